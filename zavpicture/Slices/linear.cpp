#include "Slices/linear.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

// The layout of a volume held in memory, which the library's own
// evaluation reads it by.
#include "Numerical/trilinear_blend.h"
#include "Volumes/volume_access.h"

namespace {

// Voxels of the volume in memory: those of the box from lo on, at strides
// s0 and s1 along the first two dimensions and 1 along the last.
template <typename T> struct Voxels {
    const T *data;
    int lo[3];
    int64_t s0, s1;

    const T *at(int i, int j, int k) const {
        return data + ((int64_t)(i - lo[0]) * s0 + (int64_t)(j - lo[1]) * s1 + (k - lo[2]));
    }
};

// The corners of a position inside the volume, c its first.
template <typename T>
inline Real blend_inside(const T *c, int64_t s0, int64_t s1, Real u, Real v, Real w) {
    const Real c8[8] = {(Real)c[0],  (Real)c[1],      (Real)c[s1],      (Real)c[s1 + 1],
                        (Real)c[s0], (Real)c[s0 + 1], (Real)c[s0 + s1], (Real)c[s0 + s1 + 1]};
    return trilinear_blend(c8, u, v, w);
}

// The same blend where some fractions are exactly 0, as on grids through
// voxel centres: there a + 0 * (b - a) is a itself, as long as b - a is
// finite, which whole-number voxels always are. Only the dimensions with
// a fraction are blended, in the same order, so the value is the very
// one blend_inside gives.
template <typename T>
[[gnu::always_inline]] inline Real blend_inside_sparse(const T *c, int64_t s0, int64_t s1, Real u,
                                                       Real v, Real w) {
    static_assert(std::is_integral<T>::value, "finite voxels only");
    const Real c0 = (Real)c[0];
    if (v == 0 && w == 0) return u == 0 ? c0 : c0 + u * ((Real)c[s0] - c0);
    if (u == 0 && w == 0) return c0 + v * ((Real)c[s1] - c0);
    if (u == 0 && v == 0) return c0 + w * ((Real)c[1] - c0);
    return blend_inside(c, s0, s1, u, v, w);
}

// blend_inside, or its sparse form where that is the same.
template <typename T>
[[gnu::always_inline]] inline Real blend_any(const T *c, int64_t s0, int64_t s1, Real u, Real v,
                                             Real w) {
    if constexpr (std::is_integral<T>::value)
        return blend_inside_sparse(c, s0, s1, u, v, w);
    else
        return blend_inside(c, s0, s1, u, v, w);
}

// The value at a position on the last voxel of some dimension: corners
// beyond it take outside_voxel, as in the library's edge rule.
template <typename T>
[[gnu::noinline]] Real edge_value(const Voxels<T> &voxels, const int *sizes, Real x, Real y, Real z,
                                  Real outside_voxel) {
    const int i = (int)x, j = (int)y, k = (int)z;
    Real c8[8];
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b)
            for (int c = 0; c < 2; ++c)
                c8[a * 4 + b * 2 + c] = i + a >= sizes[0] || j + b >= sizes[1] || k + c >= sizes[2]
                                            ? outside_voxel
                                            : (Real)*voxels.at(i + a, j + b, k + c);
    return trilinear_blend(c8, x - i, y - j, z - k);
}

// As the library maps voxel values to real ones; a corner beyond the last
// voxel takes the real value 0.
struct ValueMapping {
    explicit ValueMapping(Volume volume)
        : mapped(volume->real_range_set), scale(volume->real_value_scale),
          translation(volume->real_value_translation),
          outside_voxel(convert_value_to_voxel(volume, 0.0)) {}

    float real(Real voxel) const { return (float)(mapped ? voxel * scale + translation : voxel); }

    bool mapped;
    Real scale, translation, outside_voxel;
};

template <typename T>
void sample_linear(Volume volume, const Voxels<T> &voxels, const GridWalk &walk,
                   const SliceGrid &grid, SliceSamples *samples) {
    samples->fill_nan();
    const int *sizes = volume->array.sizes;
    const ValueMapping mapping(volume);
    const Real x0 = walk.start[0], y0 = walk.start[1], z0 = walk.start[2];
    const Real ax = walk.across[0], ay = walk.across[1], az = walk.across[2];
    const Real ux = walk.upper[0], uy = walk.upper[1], uz = walk.upper[2];
    const Real lx = walk.last[0], ly = walk.last[1], lz = walk.last[2];
    for (int r = 0; r < grid.nv; ++r) {
        const Real dx = r * walk.down[0], dy = r * walk.down[1], dz = r * walk.down[2];
        float *row = &samples->values[(size_t)r * grid.nh];
        for (int n = 0; n < grid.nh; ++n) {
            Real x = x0 + n * ax + dx;
            Real y = y0 + n * ay + dy;
            Real z = z0 + n * az + dz;
            if (!(x >= -0.5 && x < ux && y >= -0.5 && y < uy && z >= -0.5 && z < uz)) continue;
            // The outer half voxel shows the edge voxel rather than a blend
            // with nothing.
            x = std::clamp(x, 0.0, lx);
            y = std::clamp(y, 0.0, ly);
            z = std::clamp(z, 0.0, lz);
            Real value;
            if (x < lx && y < ly && z < lz) {
                const int i = (int)x, j = (int)y, k = (int)z;
                value = blend_inside(voxels.at(i, j, k), voxels.s0, voxels.s1, x - i, y - j, z - k);
            } else {
                value = edge_value(voxels, sizes, x, y, z, mapping.outside_voxel);
            }
            row[n] = mapping.real(value);
        }
    }
}

// Floor and ceiling of x / y, y not 0.
int64_t floor_div(int64_t x, int64_t y) {
    if (y < 0) x = -x, y = -y;
    return x >= 0 ? x / y : -((-x + y - 1) / y);
}

int64_t ceil_div(int64_t x, int64_t y) {
    return -floor_div(-x, y);
}

// The samples [first, end) of a row whose positions along a dimension,
// start + n * across + down, are whole voxels from 0 to last - 1: those
// where the position needs no check and no clamp and its fraction is 0.
// Empty unless start, across and down are whole numbers (as on grids
// through voxel centres), whose sums are then exact.
struct WholeRun {
    int first = 0, end = 0;
    int64_t at = 0, step = 0; // the voxel at first, and the step along n
};

WholeRun whole_voxel_run(Real start, Real across, Real down, Real last, int nh) {
    WholeRun run;
    const Real limit = 1 << 30;
    for (Real x : {start, across, down, last})
        if (!(std::fabs(x) < limit && x == std::floor(x))) return run;
    const int64_t s = (int64_t)start + (int64_t)down, a = (int64_t)across, top = (int64_t)last - 1;
    if (a == 0 || top < 0) return run;
    // 0 <= s + n * a <= top
    int64_t lo = a > 0 ? ceil_div(-s, a) : ceil_div(top - s, a);
    int64_t hi = a > 0 ? floor_div(top - s, a) : floor_div(-s, a);
    lo = std::max<int64_t>(lo, 0);
    hi = std::min<int64_t>(hi, nh - 1);
    if (lo > hi) return run;
    run.first = (int)lo;
    run.end = (int)hi + 1;
    run.at = s + lo * a;
    run.step = a;
    return run;
}

// Calls each(u, v, w) with the fractions, dimension D's 0, and every one
// that is 0 passed as the constant 0: inlined, the blend then picks its
// corners once for a whole run rather than sample by sample.
template <int D, typename Each>
[[gnu::always_inline]] inline void with_zeros(const Real f[3], const Each &each) {
    constexpr int a = D == 0 ? 1 : 0, b = D == 2 ? 1 : 2; // the other two
    auto call = [&](Real fa, Real fb) __attribute__((always_inline)) {
        Real g[3];
        g[D] = 0.0;
        g[a] = fa;
        g[b] = fb;
        each(g[0], g[1], g[2]);
    };
    if (f[a] == 0 && f[b] == 0)
        call(0.0, 0.0);
    else if (f[a] == 0)
        call(0.0, f[b]);
    else if (f[b] == 0)
        call(f[a], 0.0);
    else
        call(f[a], f[b]);
}

// The same for grids along which only voxel dimension D changes, as on
// volumes whose axes are the world's: the other two positions, their
// checks and fractions are worked out once a row. They are the very
// values the sample by sample walk finds, since n * 0 is the same zero for
// every n.
template <typename T, int D>
void sample_linear_along(Volume volume, const Voxels<T> &voxels, const GridWalk &walk,
                         const SliceGrid &grid, SliceSamples *samples) {
    // Every sample is written below, NaN where outside: no clearing first.
    const int *sizes = volume->array.sizes;
    const ValueMapping mapping(volume);
    const Real start = walk.start[D], across = walk.across[D];
    const Real upper = walk.upper[D], last = walk.last[D];
    for (int r = 0; r < grid.nv; ++r) {
        Real p[3];
        int index[3] = {0, 0, 0};
        Real fraction[3] = {0, 0, 0};
        bool row_inside = true, rest_before_last = true;
        for (int e = 0; e < 3; ++e) {
            if (e == D) continue;
            p[e] = walk.start[e] + 0 * walk.across[e] + r * walk.down[e];
            if (!(p[e] >= -0.5 && p[e] < walk.upper[e])) row_inside = false;
            p[e] = std::clamp(p[e], 0.0, walk.last[e]);
            rest_before_last = rest_before_last && p[e] < walk.last[e];
            index[e] = (int)p[e];
            fraction[e] = p[e] - index[e];
        }
        float *row = &samples->values[(size_t)r * grid.nh];
        if (!row_inside) {
            std::fill(row, row + grid.nh, NAN);
            continue;
        }
        const Real down = r * walk.down[D];
        auto sample = [&](int n) {
            Real q = start + n * across + down;
            if (!(q >= -0.5 && q < upper)) {
                row[n] = NAN;
                return;
            }
            q = std::clamp(q, 0.0, last);
            Real value;
            if (rest_before_last && q < last) {
                const int at = (int)q;
                const Real f = q - at;
                const int i = D == 0 ? at : index[0], j = D == 1 ? at : index[1],
                          k = D == 2 ? at : index[2];
                const Real u = D == 0 ? f : fraction[0], v = D == 1 ? f : fraction[1],
                           w = D == 2 ? f : fraction[2];
                value = blend_any(voxels.at(i, j, k), voxels.s0, voxels.s1, u, v, w);
            } else {
                p[D] = q;
                value = edge_value(voxels, sizes, p[0], p[1], p[2], mapping.outside_voxel);
            }
            row[n] = mapping.real(value);
        };
        // On whole voxels the walk's own sums need not be done sample by
        // sample: the corner moves by a fixed stride, the fractions stay.
        // Only whole-number voxels: there a fraction of -0 and one of +0
        // give the same blend.
        WholeRun run;
        if constexpr (std::is_integral<T>::value)
            if (rest_before_last) run = whole_voxel_run(start, across, down, last, grid.nh);
        for (int n = 0; n < run.first; ++n)
            sample(n);
        if (run.first < run.end) {
            int corner[3] = {index[0], index[1], index[2]};
            corner[D] = (int)run.at;
            const int64_t stride = run.step * (D == 0 ? voxels.s0 : D == 1 ? voxels.s1 : 1);
            const T *first = voxels.at(corner[0], corner[1], corner[2]);
            with_zeros<D>(
                fraction, [&](Real u, Real v, Real w) __attribute__((always_inline)) {
                    const T *c = first;
                    for (int n = run.first; n < run.end; ++n, c += stride)
                        row[n] = mapping.real(blend_any(c, voxels.s0, voxels.s1, u, v, w));
                });
        }
        for (int n = std::max(run.first, run.end); n < grid.nh; ++n)
            sample(n);
    }
}

// The one voxel dimension that changes along the grid's rows, or -1.
int only_changing_dimension(const GridWalk &walk) {
    int changing = -1;
    for (int d = 0; d < 3; ++d) {
        if (walk.across[d] == 0.0) continue;
        if (changing >= 0) return -1;
        changing = d;
    }
    return changing;
}

template <typename T>
void sample_linear_any(Volume volume, const Voxels<T> &voxels, const GridWalk &walk,
                       const SliceGrid &grid, SliceSamples *samples) {
    switch (only_changing_dimension(walk)) {
    case 0:
        sample_linear_along<T, 0>(volume, voxels, walk, grid, samples);
        break;
    case 1:
        sample_linear_along<T, 1>(volume, voxels, walk, grid, samples);
        break;
    case 2:
        sample_linear_along<T, 2>(volume, voxels, walk, grid, samples);
        break;
    default:
        sample_linear(volume, voxels, walk, grid, samples);
        break;
    }
}

// Calls sample_linear with the storage type of the volume; false for a type
// the library's trilinear path does not read directly.
bool sample_typed(Volume volume, const void *data, const int lo[3], int64_t s0, int64_t s1,
                  const GridWalk &walk, const SliceGrid &grid, SliceSamples *samples) {
    auto run = [&](auto *typed) {
        using T = std::remove_const_t<std::remove_pointer_t<decltype(typed)>>;
        Voxels<T> voxels{static_cast<const T *>(data), {lo[0], lo[1], lo[2]}, s0, s1};
        sample_linear_any(volume, voxels, walk, grid, samples);
        return true;
    };
    switch (get_volume_data_type(volume)) {
    case UNSIGNED_BYTE:
        return run((const unsigned char *)nullptr);
    case SIGNED_BYTE:
        return run((const signed char *)nullptr);
    case UNSIGNED_SHORT:
        return run((const unsigned short *)nullptr);
    case SIGNED_SHORT:
        return run((const short *)nullptr);
    case UNSIGNED_INT:
        return run((const uint32_t *)nullptr);
    case SIGNED_INT:
        return run((const int32_t *)nullptr);
    case FLOAT:
        return run((const float *)nullptr);
    case DOUBLE:
        return run((const double *)nullptr);
    default:
        return false;
    }
}

} // namespace

bool sample_linear_in_memory(Volume volume, const SliceGrid &grid, SliceSamples *samples) {
    volume_data_layout layout;
    if (get_volume_n_dimensions(volume) != 3 || !get_volume_data_layout(volume, &layout))
        return false;
    const int lo[3] = {0, 0, 0};
    return layout.strides[2] == 1 &&
           sample_typed(volume, layout.start, lo, layout.strides[0], layout.strides[1],
                        GridWalk(volume, grid), grid, samples);
}

void sample_linear_block(Volume volume, const GridWalk &walk, const SliceGrid &grid,
                         const VoxelBlock &block, SliceSamples *samples) {
    const VoxelBox &box = block.box;
    const int64_t n2 = box.hi[2] - box.lo[2] + 1, n1 = box.hi[1] - box.lo[1] + 1;
    if (!sample_typed(volume, block.bytes, box.lo, n1 * n2, n2, walk, grid, samples))
        samples->fill_nan();
}
