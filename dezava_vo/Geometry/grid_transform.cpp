// Grid transforms: the displacement at a point is interpolated from at most
// 4 x 4 x 4 voxels of each of the three vector entries, gathered into a fixed
// buffer; cubic inside, falling to linear and nearest voxel near the edge.

#include "Geometry/grid_transform.h"

#include <cmath>
#include <cstdint>

#include "Numerical/interpolating_splines.h"
#include "Numerical/spline_weights.h"
#include "Prog_utils/messages.h"
#include "Volumes/volume_access.h"
#include "Volumes/voxel_to_world.h"

namespace {

// The most values one evaluation gathers: a cubic 4 x 4 x 4 neighbourhood times the three vector
// entries, which is 192.
constexpr int max_samples = 4 * 4 * 4 * 3;

// Where the spatial dimensions and the vector dimension sit among the volume's four, as
// grid_shape_of finds them.
struct grid_shape {
    int spatial[3]; // the spatial dimensions in volume order
    int vector_dimension;
    int sizes[MAX_DIMENSIONS];
};

// Four dimensions: the three spatial axes once each and one more of size 3.
bool grid_shape_of(Volume volume, grid_shape *shape) {
    // Unlike the creation check, this goes by volume->spatial_axes rather than by dimension names.
    if (volume == nullptr || get_volume_n_dimensions(volume) != 4) {
        handle_internal_error("evaluate_grid_volume");
        return false;
    }
    get_volume_sizes(volume, shape->sizes);
    bool is_spatial[4] = {false, false, false, false};
    for (int c = 0; c < N_DIMENSIONS; ++c) {
        const int d = volume->spatial_axes[c];
        // Each world axis must map to a distinct dimension in 0..3. A repeated or out-of-range
        // index would leave fewer than three spatial dimensions.
        if (d < 0 || d >= 4 || is_spatial[d]) {
            handle_internal_error("evaluate_grid_volume: the volume lacks three spatial axes");
            return false;
        }
        is_spatial[d] = true;
    }
    int n_spatial = 0;
    shape->vector_dimension = -1;
    // Spatial dimensions are listed in volume order, not x, y, z order. Three distinct ones out of
    // four leave exactly one for the vector dimension, so it is never -1 below.
    for (int d = 0; d < 4; ++d) {
        if (is_spatial[d])
            shape->spatial[n_spatial++] = d;
        else if (shape->vector_dimension < 0)
            shape->vector_dimension = d;
    }
    if (shape->sizes[shape->vector_dimension] != 3) {
        handle_internal_error("evaluate_grid_volume: the vector dimension is not of size 3");
        return false;
    }
    if (!volume_is_alloced(volume)) {
        handle_internal_error("evaluate_grid_volume: the volume has no voxels");
        return false;
    }
    return true;
}

// samples[((a * n + b) * n + c) * 3 + e]: the real value of voxel start +
// (a, b, c) of the spatial dimensions in volume order, vector entry e.
template <typename T, bool Mapped>
void gather(const void *data, int64_t first, const int64_t step[3], int64_t vector_step, int n,
            Real scale, Real translation, Real samples[]) {
    // The pointer advances in elements of T, so the offsets and strides are counted in elements.
    const T *p = static_cast<const T *>(data) + first;
    Real *out = samples;
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b)
            for (int c = 0; c < n; ++c) {
                // With n = 2 and strides (s0, s1, s2), this visits the eight corners p + {0, s0} +
                // {0, s1} + {0, s2}.
                const T *q = p + a * step[0] + b * step[1] + c * step[2];
                for (int e = 0; e < 3; ++e) {
                    const Real voxel = (Real)q[e * vector_step];
                    // Mapped is a template argument, so the unmapped instantiation does no
                    // multiply-add per voxel.
                    out[e] = Mapped ? voxel * scale + translation : voxel;
                }
                out += 3;
            }
}

template <typename T>
void gather_mapped(Volume volume, const void *data, int64_t first, const int64_t step[3],
                   int64_t vector_step, int n, Real samples[]) {
    // Without a real range, the raw voxel values are used as real values.
    if (volume->real_range_set)
        gather<T, true>(data, first, step, vector_step, n, volume->real_value_scale,
                        volume->real_value_translation, samples);
    else
        gather<T, false>(data, first, step, vector_step, n, 1.0, 0.0, samples);
}

void gather_in_memory(Volume volume, const volume_data_layout &layout, const grid_shape &shape,
                      const int start[3], int n, Real samples[]) {
    // Offset of the start corner: start (2, 5, 7) with spatial strides (1, 10, 100) gives 2 + 50 +
    // 700 = 752.
    int64_t first = 0;
    int64_t step[3];
    for (int i = 0; i < 3; ++i) {
        step[i] = layout.strides[shape.spatial[i]];
        first += (int64_t)start[i] * step[i];
    }
    const int64_t vs = layout.strides[shape.vector_dimension];
    const void *data = layout.start;
    switch (layout.data_type) {
    case UNSIGNED_BYTE:
        gather_mapped<unsigned char>(volume, data, first, step, vs, n, samples);
        break;
    case SIGNED_BYTE:
        gather_mapped<signed char>(volume, data, first, step, vs, n, samples);
        break;
    case UNSIGNED_SHORT:
        gather_mapped<unsigned short>(volume, data, first, step, vs, n, samples);
        break;
    case SIGNED_SHORT:
        gather_mapped<short>(volume, data, first, step, vs, n, samples);
        break;
    case UNSIGNED_INT:
        gather_mapped<uint32_t>(volume, data, first, step, vs, n, samples);
        break;
    case SIGNED_INT:
        gather_mapped<int32_t>(volume, data, first, step, vs, n, samples);
        break;
    case FLOAT:
        gather_mapped<float>(volume, data, first, step, vs, n, samples);
        break;
    case DOUBLE:
        gather_mapped<double>(volume, data, first, step, vs, n, samples);
        break;
    default:
        // An unhandled data type gives zero samples, and hence no displacement.
        for (int i = 0; i < n * n * n * 3; ++i)
            samples[i] = 0.0;
        break;
    }
}

// Used when no direct layout is available: the same a, b, c, e order as gather, one converted
// voxel lookup at a time.
void gather_voxel_by_voxel(Volume volume, const grid_shape &shape, const int start[3], int n,
                           Real samples[]) {
    Real *out = samples;
    int index[4];
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b)
            for (int c = 0; c < n; ++c)
                for (int e = 0; e < 3; ++e) {
                    index[shape.spatial[0]] = start[0] + a;
                    index[shape.spatial[1]] = start[1] + b;
                    index[shape.spatial[2]] = start[2] + c;
                    // The index array is filled in volume order, so the four arguments below line
                    // up with the volume's dimensions.
                    index[shape.vector_dimension] = e;
                    *out++ = convert_voxel_to_value(
                        volume,
                        get_volume_voxel_value(volume, index[0], index[1], index[2], index[3], 0));
                }
}

// The interpolating spline of k control values per dimension over three
// dimensions and three values, as evaluate_interpolating_spline computes it
// (the same sums in the same order, so the same results), unrolled for the
// two sizes a grid uses: the general routine dominated a grid evaluation.
template <int K> const Real *spline_table() {
    // Built once per K, on the first call; C++ makes the initialisation of a static local
    // thread-safe. rows gives the coefficient routines a K by K view of flat.
    static const Real *const table = [] {
        static Real flat[K * K];
        Real *rows[K];
        for (int r = 0; r < K; ++r)
            rows[r] = &flat[r * K];
        if (K == 2)
            get_linear_spline_coefs(rows);
        else
            get_cubic_spline_coefs(rows);
        return static_cast<const Real *>(flat);
    }();
    return table;
}

// Contracts in (K by Rest, slowest first) along its slowest dimension.
template <int K, int Rest> void contract(const Real *in, const Real weights[K], Real *out) {
    for (int i = 0; i < Rest; ++i)
        out[i] = 0.0;
    for (int m = 0; m < K; ++m) {
        const Real w = weights[m];
        // A zero weight skips a whole slab of Rest multiply-adds.
        if (w == 0.0) continue;
        const Real *slab = in + m * Rest;
        for (int i = 0; i < Rest; ++i)
            out[i] += w * slab[i];
    }
}

// Contracts the slowest spatial dimension first. For K = 4 the 192 samples become 48, then 12,
// then the 3 vector entries.
template <int K> void spline_3d(const Real fractions[3], const Real samples[], Real out[3]) {
    Real weights[3][K];
    for (int d = 0; d < 3; ++d)
        spline_weights<K>(fractions[d], spline_table<K>(), weights[d]);
    Real first[K * K * 3], second[K * 3];
    contract<K, K * K * 3>(samples, weights[0], first);
    contract<K, K * 3>(first, weights[1], second);
    contract<K, 3>(second, weights[2], out);
}

// The displacement at world (x, y, z); false, after an internal error, for a
// volume that is not a usable grid.
bool evaluate_grid_volume(Volume volume, Real x, Real y, Real z, Real displacement[3]) {
    grid_shape shape;
    if (!grid_shape_of(volume, &shape)) return false;
    // Zeroed before the edge tests, so a point outside the volume still returns true with no
    // displacement.
    displacement[0] = displacement[1] = displacement[2] = 0.0;

    Real voxel[MAX_DIMENSIONS];
    convert_world_to_voxel(volume, x, y, z, voxel);

    // One interpolation for all three dimensions: cubic (margin 1), linear
    // (0), nearest voxel (-0.5) or outside. NaN fails every test and ends
    // outside, before any index is formed.
    int degrees = 2;
    Real margin = 1.0;
    // The degree ladder runs cubic (2, valid for v in [1, size - 2]), linear (0, [0, size - 1]),
    // nearest (-1, [-0.5, size - 0.5]), then -2 for outside. A drop on one axis carries over to
    // later axes, and earlier axes still pass because the intervals only widen. An interval that
    // shrinks to a single point also drops a degree: size 3 cubic gives 1 == 1. Example: size 10
    // with v = 0.4 fails the cubic test and passes the linear one.
    for (int i = 0; i < 3 && degrees >= -1; ++i) {
        const Real v = voxel[shape.spatial[i]];
        const int size = shape.sizes[shape.spatial[i]];
        while (degrees >= -1 &&
               (!(v >= margin && v <= size - 1 - margin) || margin == size - 1 - margin)) {
            degrees = degrees == 2 ? 0 : degrees - 1;
            margin = degrees * 0.5;
        }
    }
    // A degree of -2 means outside on some axis, and the zeroed displacement is returned.
    if (degrees < -1) return true;

    // Samples per dimension: 4 for cubic, 2 for linear, 1 for nearest.
    const int n = degrees + 2;
    int start[3];
    Real fractions[3];
    for (int i = 0; i < 3; ++i) {
        const Real v = voxel[shape.spatial[i]];
        const int size = shape.sizes[shape.spatial[i]];
        // Cubic example: v = 5.3 gives pos 4.3, start 4 and fraction 0.3, so voxels 4..7 are read,
        // with v between the middle two. Nearest example: v = 3.7 gives pos 4.2 and start 4, the
        // rounded voxel.
        const Real pos = v - margin;
        start[i] = (int)std::floor(pos);
        fractions[i] = pos - start[i];
        // At the top of the interval, start would step past the last voxel. Linear example: size
        // 10 with v = 9 would read voxel 10, so it uses start 8 with fraction 1 instead.
        if (v == size - 1 - margin) {
            --start[i];
            fractions[i] = 1.0;
        }
    }

    Real samples[max_samples];
    volume_data_layout layout;
    if (get_volume_data_layout(volume, &layout))
        gather_in_memory(volume, layout, shape, start, n, samples);
    else
        gather_voxel_by_voxel(volume, shape, start, n, samples);

    // Nearest-voxel case: the single voxel's three entries are the displacement, with no
    // weighting.
    if (n == 1) {
        for (int e = 0; e < 3; ++e)
            displacement[e] = samples[e];
    } else if (n == 2) {
        spline_3d<2>(fractions, samples, displacement);
    } else {
        spline_3d<4>(fractions, samples, displacement);
    }
    return true;
}

} // namespace

void grid_transform_point(const General_transform *transform, Real x, Real y, Real z,
                          Real *x_transformed, Real *y_transformed, Real *z_transformed) {
    Real displacement[3] = {0.0, 0.0, 0.0};
    // A failed evaluation has already reported an internal error; the point is then returned
    // unmoved.
    if (!evaluate_grid_volume(transform->displacement_volume, x, y, z, displacement))
        displacement[0] = displacement[1] = displacement[2] = 0.0;
    *x_transformed = x + displacement[0];
    *y_transformed = y + displacement[1];
    *z_transformed = z + displacement[2];
}

void grid_inverse_transform_point(const General_transform *transform, Real x, Real y, Real z,
                                  Real *x_transformed, Real *y_transformed, Real *z_transformed) {
    const Real target[3] = {x, y, z};
    Real forward[3];
    grid_transform_point(transform, x, y, z, &forward[0], &forward[1], &forward[2]);

    Real guess[3], error[3];
    for (int i = 0; i < 3; ++i)
        guess[i] = target[i] - (forward[i] - target[i]);
    grid_transform_point(transform, guess[0], guess[1], guess[2], &forward[0], &forward[1],
                         &forward[2]);
    Real best[3];
    Real best_error = 0.0;
    for (int i = 0; i < 3; ++i) {
        error[i] = target[i] - forward[i];
        best_error += std::fabs(error[i]);
        best[i] = guess[i];
    }

    // At most nine damped steps of 0.67 times the residual, stopping once the summed absolute
    // error is 0.05 or less in world units.
    for (int step = 0; step < 9 && best_error > 0.05; ++step) {
        for (int i = 0; i < 3; ++i)
            guess[i] += 0.67 * error[i];
        grid_transform_point(transform, guess[0], guess[1], guess[2], &forward[0], &forward[1],
                             &forward[2]);
        Real sum = 0.0;
        for (int i = 0; i < 3; ++i) {
            error[i] = target[i] - forward[i];
            sum += std::fabs(error[i]);
        }
        // Only strict improvements replace best, so a diverging iteration still returns the best
        // guess seen.
        if (sum < best_error) {
            best_error = sum;
            for (int i = 0; i < 3; ++i)
                best[i] = guess[i];
        }
    }
    *x_transformed = best[0];
    *y_transformed = best[1];
    *z_transformed = best[2];
}
