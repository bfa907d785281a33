// Displacement fields: lookups, composition, warping, regridding and the
// Jacobian, each voxel computed alone so threads may share slices freely.

#include "Registration/deformation_field.h"

#include <algorithm>
#include <cmath>

void deformation_field::reset(const int sizes[3]) {
    for (int c = 0; c < 3; ++c)
        n[c] = sizes[c];
    // Three floats per voxel, stored interleaved as x, y, z. Every displacement starts at zero,
    // the identity map.
    d.assign((size_t)(3 * n_voxels()), 0.0f);
}

namespace {

// The cell of position x along an axis of n voxels, clamped to the grid,
// and the fraction across it.
inline void cell_of(Real x, int n, int *low, Real *fraction) {
    // An axis of one voxel, or a position at or below 0 (NaN included, since !(x > 0) holds for
    // it), clamps to the first voxel with fraction 0.
    if (n < 2 || !(x > 0.0)) {
        *low = 0;
        *fraction = 0.0;
        return;
    }
    // A position at or past the last voxel takes the last cell with fraction 1, so only its upper
    // corner counts. For n 5 and x 7.2, this gives low 3 and fraction 1.
    if (x >= n - 1) {
        *low = n - 2;
        *fraction = 1.0;
        return;
    }
    *low = (int)x;
    *fraction = x - *low;
}

// The eight corners' offsets and weights of the trilinear lookup at p.
struct trilinear {
    int64_t offsets[8];
    Real weights[8];
    int64_t base;
    trilinear(const int n[3], const Real p[3]) {
        int lo[3];
        Real f[3];
        for (int a = 0; a < 3; ++a)
            cell_of(p[a], n[a], &lo[a], &f[a]);
        // A step of 0 on a one-voxel axis makes both corners along it the same voxel, so reads
        // stay inside the grid. The fraction there is 0, so all the weight falls on that voxel.
        const int64_t step[3] = {n[0] > 1 ? 1 : 0, n[1] > 1 ? (int64_t)n[0] : 0,
                                 n[2] > 1 ? (int64_t)n[0] * n[1] : 0};
        base = ((int64_t)lo[2] * n[1] + lo[1]) * n[0] + lo[0];
        for (int c = 0; c < 8; ++c) {
            const int bx = c & 1, by = (c >> 1) & 1, bz = (c >> 2) & 1;
            offsets[c] = bx * step[0] + by * step[1] + bz * step[2];
            // Weights are products of per-axis fractions and sum to 1. For example, f = (0.25, 0,
            // 0) gives corner 0 weight 0.75, corner 1 weight 0.25 and the rest 0.
            weights[c] = (bx ? f[0] : 1.0 - f[0]) * (by ? f[1] : 1.0 - f[1]) *
                         (bz ? f[2] : 1.0 - f[2]);
        }
    }
};

} // namespace

void sample_field(const deformation_field &field, const Real p[3], Real out[3]) {
    const trilinear t(field.n, p);
    out[0] = out[1] = out[2] = 0.0;
    for (int c = 0; c < 8; ++c) {
        const float *v = field.d.data() + 3 * (t.base + t.offsets[c]);
        for (int e = 0; e < 3; ++e)
            out[e] += t.weights[c] * v[e];
    }
}

void compose_fields(const deformation_field &a, const deformation_field &b, int n_threads,
                    deformation_field *result) {
    result->reset(a.n);
    // Each voxel moves by a's displacement, then by b's displacement sampled at that point, so the
    // two displacements add. b is read in a's voxel units, clamped to b's grid.
    auto slices = [&](int64_t first, int64_t end) {
        for (int k = (int)first; k < (int)end; ++k)
            for (int j = 0; j < a.n[1]; ++j)
                for (int i = 0; i < a.n[0]; ++i) {
                    const int64_t v = 3 * a.index(i, j, k);
                    const Real p[3] = {i + (Real)a.d[v], j + (Real)a.d[v + 1],
                                       k + (Real)a.d[v + 2]};
                    Real db[3];
                    sample_field(b, p, db);
                    for (int e = 0; e < 3; ++e)
                        result->d[v + e] = (float)(a.d[v + e] + db[e]);
                }
    };
    // Runs are single z slices. Each voxel writes only its own three entries of result, so any
    // thread may take any slice.
    share_runs(a.n[2], 1, n_threads, slices);
}

void warp_image(const register_image &image, const deformation_field &field, int n_threads,
                image_values *out) {
    // The output has the field's grid, not the image's. The image is sampled at each voxel plus
    // its displacement, clamped to the image's edges by cell_of.
    out->resize((size_t)field.n_voxels());
    auto slices = [&](int64_t first, int64_t end) {
        for (int k = (int)first; k < (int)end; ++k)
            for (int j = 0; j < field.n[1]; ++j)
                for (int i = 0; i < field.n[0]; ++i) {
                    const int64_t v = field.index(i, j, k);
                    const Real p[3] = {i + (Real)field.d[3 * v], j + (Real)field.d[3 * v + 1],
                                       k + (Real)field.d[3 * v + 2]};
                    const trilinear t(image.n, p);
                    Real value = 0.0;
                    for (int c = 0; c < 8; ++c)
                        value += t.weights[c] * image.values[(size_t)(t.base + t.offsets[c])];
                    (*out)[(size_t)v] = (float)value;
                }
    };
    share_runs(field.n[2], 1, n_threads, slices);
}

void regrid_field(const deformation_field &field, const Real to_old[3][4], const Real vectors[3][3],
                  const int sizes[3], int n_threads, deformation_field *result) {
    // For each new voxel, to_old maps its index to a position in the old grid (3x3 part plus a
    // translation column). The old displacement is sampled there and multiplied by vectors to
    // express it along the new grid's axes.
    result->reset(sizes);
    auto slices = [&](int64_t first, int64_t end) {
        for (int k = (int)first; k < (int)end; ++k)
            for (int j = 0; j < sizes[1]; ++j)
                for (int i = 0; i < sizes[0]; ++i) {
                    Real p[3], old[3];
                    for (int r = 0; r < 3; ++r)
                        p[r] = to_old[r][0] * i + to_old[r][1] * j + to_old[r][2] * k +
                               to_old[r][3];
                    sample_field(field, p, old);
                    float *out = result->d.data() + 3 * result->index(i, j, k);
                    for (int r = 0; r < 3; ++r)
                        out[r] = (float)(vectors[r][0] * old[0] + vectors[r][1] * old[1] +
                                         vectors[r][2] * old[2]);
                }
    };
    share_runs(sizes[2], 1, n_threads, slices);
}

namespace {

// The derivative of component e of the map along axis a at voxel (i, j, k).
inline Real derivative(const deformation_field &f, const int at[3], int a, int e) {
    int lo[3] = {at[0], at[1], at[2]}, hi[3] = {at[0], at[1], at[2]};
    // An axis of one voxel has no neighbours: its diagonal entry is taken as 1 and the others as
    // 0, as for the identity.
    if (f.n[a] < 2) return e == a ? 1.0 : 0.0;
    // Central differences inside, one-sided at the edges. On an axis of 5 at index 0, lo is 0 and
    // hi is 1, divided by 1. At index 2, lo is 1 and hi is 3, divided by 2.
    lo[a] = std::max(at[a] - 1, 0);
    hi[a] = std::min(at[a] + 1, f.n[a] - 1);
    const Real du = f.d[3 * f.index(hi[0], hi[1], hi[2]) + e] -
                    f.d[3 * f.index(lo[0], lo[1], lo[2]) + e];
    // The map is position plus displacement, so its derivative is the identity plus the
    // displacement's difference quotient.
    return (e == a ? 1.0 : 0.0) + du / (hi[a] - lo[a]);
}

} // namespace

void field_jacobians(const deformation_field &field, int n_threads, std::vector<float> *out) {
    out->resize((size_t)field.n_voxels());
    auto slices = [&](int64_t first, int64_t end) {
        for (int k = (int)first; k < (int)end; ++k)
            for (int j = 0; j < field.n[1]; ++j)
                for (int i = 0; i < field.n[0]; ++i) {
                    const int at[3] = {i, j, k};
                    Real m[3][3];
                    for (int e = 0; e < 3; ++e)
                        for (int a = 0; a < 3; ++a)
                            m[e][a] = derivative(field, at, a, e);
                    // Determinant by cofactor expansion along the first row. A zero field gives 1
                    // at every voxel.
                    const Real det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                                     m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                                     m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
                    (*out)[(size_t)field.index(i, j, k)] = (float)det;
                }
    };
    share_runs(field.n[2], 1, n_threads, slices);
}

Real least_jacobian(const deformation_field &field, int n_threads) {
    std::vector<float> det;
    field_jacobians(field, n_threads, &det);
    // An empty grid gives 1, the value for the identity map, instead of reading an empty range.
    return det.empty() ? 1.0 : *std::min_element(det.begin(), det.end());
}
