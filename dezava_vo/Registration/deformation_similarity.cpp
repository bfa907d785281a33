// The similarity of the deformable registration and its gradient.

#include "Registration/deformation_similarity.h"

#include <algorithm>

namespace {

// The running sum along one axis of every line of the grid: stride is the
// step between a line's voxels, lines are named by (first voxel).
void box_sum_axis(const int n[3], int axis, int radius, int n_threads, std::vector<double> *v) {
    const int length = n[axis];
    const int64_t stride = axis == 0 ? 1 : axis == 1 ? (int64_t)n[0] : (int64_t)n[0] * n[1];
    // The lines: along x one per (j, k), along y one per (i, k), along z
    // one per (i, j); threads take the slices of the axis that is not the
    // line's and not the fastest of the rest.
    const int outer = axis == 2 ? n[1] : n[2];
    const int inner = axis == 0 ? n[1] : n[0];
    auto lines = [&](int64_t first, int64_t end) {
        std::vector<double> line((size_t)length);
        for (int64_t o = first; o < end; ++o)
            for (int in = 0; in < inner; ++in) {
                int64_t start;
                if (axis == 0)
                    start = ((int64_t)o * n[1] + in) * n[0];
                else if (axis == 1)
                    start = (int64_t)o * n[0] * n[1] + in;
                else
                    start = (int64_t)o * n[0] + in;
                double *p = v->data() + start;
                for (int t = 0; t < length; ++t)
                    line[(size_t)t] = p[t * stride];
                double sum = 0.0;
                for (int t = 0; t < std::min(radius, length); ++t)
                    sum += line[(size_t)t];
                for (int t = 0; t < length; ++t) {
                    if (t + radius < length) sum += line[(size_t)(t + radius)];
                    if (t - radius - 1 >= 0) sum -= line[(size_t)(t - radius - 1)];
                    p[t * stride] = sum;
                }
            }
    };
    share_runs(outer, 1, n_threads, lines);
}

// Voxels of the clipped window about t along an axis of n.
inline int window_count(int t, int n, int radius) {
    return std::min(t + radius, n - 1) - std::max(t - radius, 0) + 1;
}

// The central difference of an image along each axis at voxel (i, j, k).
inline void gradient_at(const image_values &v, const int n[3], int i, int j, int k, Real g[3]) {
    const int at[3] = {i, j, k};
    const int64_t stride[3] = {1, n[0], (int64_t)n[0] * n[1]};
    const int64_t here = ((int64_t)k * n[1] + j) * n[0] + i;
    for (int a = 0; a < 3; ++a) {
        const int lo = std::max(at[a] - 1, 0), hi = std::min(at[a] + 1, n[a] - 1);
        g[a] = hi > lo ? (v[(size_t)(here + (hi - at[a]) * stride[a])] -
                          v[(size_t)(here - (at[a] - lo) * stride[a])]) /
                             (Real)(hi - lo)
                       : 0.0;
    }
}

// Windows whose variance is below this (the images being scaled to about
// [0, 1]) are flat: they neither correlate nor pull.
const double flat = 1e-5;

} // namespace

void box_sums(const int n[3], int radius, int n_threads, std::vector<double> *values) {
    for (int axis = 0; axis < 3; ++axis)
        box_sum_axis(n, axis, radius, n_threads, values);
}

Real similarity_forces(Register_nonlinear_cost cost, int radius, const int n[3],
                       const image_values &iv, const image_values &jv, int n_threads,
                       deformation_field *force_i, deformation_field *force_j) {
    force_i->reset(n);
    force_j->reset(n);
    const int64_t n_voxels = (int64_t)n[0] * n[1] * n[2];
    std::vector<double> sums[5];
    if (cost == NONLINEAR_CROSS_CORRELATION) {
        for (auto &s : sums)
            s.resize((size_t)n_voxels);
        for (int64_t v = 0; v < n_voxels; ++v) {
            const double a = iv[(size_t)v], b = jv[(size_t)v];
            sums[0][(size_t)v] = a;
            sums[1][(size_t)v] = b;
            sums[2][(size_t)v] = a * a;
            sums[3][(size_t)v] = b * b;
            sums[4][(size_t)v] = a * b;
        }
        for (auto &s : sums)
            box_sums(n, radius, n_threads, &s);
    }
    // Each slice's share of the similarity, added in slice order after.
    std::vector<double> slice_sums((size_t)n[2], 0.0);
    auto slices = [&](int64_t first, int64_t end) {
        for (int k = (int)first; k < (int)end; ++k) {
            double total = 0.0;
            for (int j = 0; j < n[1]; ++j)
                for (int i = 0; i < n[0]; ++i) {
                    const int64_t v = ((int64_t)k * n[1] + j) * n[0] + i;
                    const double a = iv[(size_t)v], b = jv[(size_t)v];
                    Real weight_i, weight_j;
                    if (cost == NONLINEAR_CROSS_CORRELATION) {
                        const double count = (double)window_count(i, n[0], radius) *
                                             window_count(j, n[1], radius) *
                                             window_count(k, n[2], radius);
                        const double mean_a = sums[0][(size_t)v] / count;
                        const double mean_b = sums[1][(size_t)v] / count;
                        const double saa = sums[2][(size_t)v] - count * mean_a * mean_a;
                        const double sbb = sums[3][(size_t)v] - count * mean_b * mean_b;
                        const double sab = sums[4][(size_t)v] - count * mean_a * mean_b;
                        if (!(saa > flat && sbb > flat)) continue;
                        const double da = a - mean_a, db = b - mean_b;
                        // d(sab^2 / (saa sbb)) / da and / db at this voxel.
                        const double scale = 2.0 * sab / (saa * sbb);
                        weight_i = -scale * (db - sab / saa * da);
                        weight_j = -scale * (da - sab / sbb * db);
                        total += sab * sab / (saa * sbb);
                    } else {
                        weight_i = a - b;
                        weight_j = b - a;
                        total -= (a - b) * (a - b);
                    }
                    Real gi[3], gj[3];
                    gradient_at(iv, n, i, j, k, gi);
                    gradient_at(jv, n, i, j, k, gj);
                    for (int e = 0; e < 3; ++e) {
                        force_i->d[(size_t)(3 * v + e)] = (float)(weight_i * gi[e]);
                        force_j->d[(size_t)(3 * v + e)] = (float)(weight_j * gj[e]);
                    }
                }
            slice_sums[(size_t)k] = total;
        }
    };
    share_runs(n[2], 1, n_threads, slices);
    double total = 0.0;
    for (double s : slice_sums)
        total += s;
    return total / (double)n_voxels;
}
