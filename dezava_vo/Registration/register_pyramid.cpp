// The pyramid's levels: a separable Gaussian blur, one axis at a time, that
// computes only the voxels it keeps.

#include "Registration/register_pyramid.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "Prog_utils/shared_runs.h"

namespace {

// One pass along one axis: out has in's sizes but n_out along axis, and its
// voxel v along axis is the blur of in about voxel factor * v + offset. The
// weights are normalised over the voxels inside, so the edges keep their
// level.
struct axis_pass {
    const float *in;
    int in_n[3];
    float *out;
    int out_n[3];
    int axis;
    int factor;
    int offset;
    std::vector<Real> weights; // at -radius .. radius
    int radius;

    // Input position of output voxel v along the axis, before the taps.
    int centre_of(int v) const { return factor * v + offset; }
};

void run_x_rows(void *data, int64_t first, int64_t end, int) {
    const axis_pass &p = *static_cast<const axis_pass *>(data);
    const int n_in = p.in_n[0];
    for (int64_t row = first; row < end; ++row) {
        const float *in = p.in + row * n_in;
        float *out = p.out + row * p.out_n[0];
        for (int v = 0; v < p.out_n[0]; ++v) {
            const int c = p.centre_of(v);
            const int lo = std::max(c - p.radius, 0), hi = std::min(c + p.radius, n_in - 1);
            Real sum = 0.0, weight = 0.0;
            for (int t = lo; t <= hi; ++t) {
                const Real w = p.weights[(size_t)(t - c + p.radius)];
                sum += w * in[t];
                weight += w;
            }
            out[v] = (float)(sum / weight);
        }
    }
}

// Along y or z: each output row along x is a weighted sum of input rows.
void run_yz_rows(void *data, int64_t first, int64_t end, int) {
    const axis_pass &p = *static_cast<const axis_pass *>(data);
    const int nx = p.out_n[0];
    std::vector<Real> sum((size_t)nx);
    for (int64_t row = first; row < end; ++row) {
        const int j = (int)(row % p.out_n[1]), k = (int)(row / p.out_n[1]);
        const int v = p.axis == 1 ? j : k;
        const int c = p.centre_of(v);
        const int n_in = p.in_n[p.axis];
        const int lo = std::max(c - p.radius, 0), hi = std::min(c + p.radius, n_in - 1);
        std::fill(sum.begin(), sum.end(), 0.0);
        Real weight = 0.0;
        for (int t = lo; t <= hi; ++t) {
            const Real w = p.weights[(size_t)(t - c + p.radius)];
            const int64_t in_row = p.axis == 1 ? (int64_t)k * p.in_n[1] + t
                                               : (int64_t)t * p.in_n[1] + j;
            const float *in = p.in + in_row * nx;
            for (int i = 0; i < nx; ++i)
                sum[(size_t)i] += w * in[i];
            weight += w;
        }
        float *out = p.out + row * nx;
        for (int i = 0; i < nx; ++i)
            out[i] = (float)(sum[(size_t)i] / weight);
    }
}

int kept_count(int n, int factor) {
    return (n - 1) / factor + 1;
}

// The first voxel kept: the kept voxels sit in the middle of the axis.
int first_kept(int n, int factor) {
    return ((n - 1) - factor * (kept_count(n, factor) - 1)) / 2;
}

} // namespace

void get_level_factors(const register_image &image, Real step, int factors[3]) {
    Real steps[3];
    image.steps(steps);
    for (int a = 0; a < 3; ++a) {
        int f = std::max(1, (int)std::floor(step / steps[a] + 0.5));
        // A level keeps 4 voxels a side; an axis already shorter (a slab of a
        // few slices) is not shrunk at all.
        const int most = std::max(1, (image.n[a] - 1) / 3);
        factors[a] = std::min(f, most);
    }
}

namespace {

// The Gaussian's standard deviation in voxels along an axis of voxels of
// `voxel` mm, for a level of step mm.
Real level_sigma(Real step, Real voxel) {
    const Real ratio = step / voxel;
    return ratio > 1.0 ? 0.5 * std::sqrt(ratio * ratio - 1.0) : 0.0;
}

} // namespace

BOOLEAN level_is_image(const register_image &image, Real step) {
    int factors[3];
    get_level_factors(image, step, factors);
    Real steps[3];
    image.steps(steps);
    for (int a = 0; a < 3; ++a)
        if (factors[a] != 1 || level_sigma(step, steps[a]) >= 0.05) return FALSE;
    return TRUE;
}

void make_level_image(const register_image &image, Real step, int n_threads,
                      register_image *level) {
    int factors[3];
    get_level_factors(image, step, factors);
    Real steps[3];
    image.steps(steps);

    // Each pass reads the one before (the image itself first) and writes the
    // other of two buffers.
    const float *current = image.values.data();
    image_values buffers[2];
    int next = 0;
    int n[3] = {image.n[0], image.n[1], image.n[2]};
    int offsets[3];
    for (int a = 0; a < 3; ++a) {
        offsets[a] = first_kept(image.n[a], factors[a]);
        const Real sigma = level_sigma(step, steps[a]);
        if (sigma < 0.05 && factors[a] == 1) continue; // nothing to do along this axis

        axis_pass pass;
        pass.in = current;
        std::copy(n, n + 3, pass.in_n);
        std::copy(n, n + 3, pass.out_n);
        pass.out_n[a] = kept_count(n[a], factors[a]);
        pass.axis = a;
        pass.factor = factors[a];
        pass.offset = offsets[a];
        pass.radius = sigma < 0.05 ? 0 : (int)std::ceil(3.0 * sigma);
        for (int t = -pass.radius; t <= pass.radius; ++t)
            pass.weights.push_back(pass.radius == 0 ? 1.0
                                                    : std::exp(-0.5 * t * t / (sigma * sigma)));
        image_values &out = buffers[next];
        out.resize((size_t)pass.out_n[0] * pass.out_n[1] * pass.out_n[2]);
        pass.out = out.data();
        const int64_t n_rows = (int64_t)pass.out_n[1] * pass.out_n[2];
        const int64_t per_run = std::max<int64_t>(1, 4096 / std::max(pass.out_n[0], 1));
        run_shared_runs(n_rows, per_run, n_threads, nullptr, a == 0 ? run_x_rows : run_yz_rows,
                        &pass);
        current = out.data();
        next = 1 - next;
        n[a] = pass.out_n[a];
    }

    if (current == image.values.data())
        level->values = image.values;
    else
        level->values = std::move(buffers[1 - next]);
    std::copy(n, n + 3, level->n);
    // A blur stays within the image's range.
    level->low = image.low;
    level->high = image.high;
    // Level voxel v is image voxel factor * v + offset.
    for (int r = 0; r < 3; ++r) {
        level->to_world[r][3] = image.to_world[r][3];
        for (int c = 0; c < 3; ++c) {
            level->to_world[r][c] = image.to_world[r][c] * factors[c];
            level->to_world[r][3] += image.to_world[r][c] * offsets[c];
        }
    }
    for (int r = 0; r < 3; ++r) {
        level->to_voxel[r][3] = (image.to_voxel[r][3] - offsets[r]) / factors[r];
        for (int c = 0; c < 3; ++c)
            level->to_voxel[r][c] = image.to_voxel[r][c] / factors[r];
    }
    level->mask.clear();
    if (!image.mask.empty()) {
        level->mask.resize((size_t)level->n_voxels());
        for (int k = 0; k < n[2]; ++k)
            for (int j = 0; j < n[1]; ++j)
                for (int i = 0; i < n[0]; ++i)
                    level->mask[(size_t)level->index(i, j, k)] =
                        image.mask[(size_t)image.index(factors[0] * i + offsets[0],
                                                       factors[1] * j + offsets[1],
                                                       factors[2] * k + offsets[2])];
    }
}
