// Interpolating a volume at a voxel position: a dedicated trilinear path for
// 3-D volumes, and the general tensor-product spline for every degree, with
// non-interpolating dimensions, edge fallback and outside values.

#include "Volumes/evaluate_volume.h"

#include <cmath>
#include <cstdint>

#include "Numerical/interpolating_splines.h"
#include "Prog_utils/messages.h"
#include "Volumes/evaluate_scratch.h"
#include "Volumes/hyperslab.h"
#include "Volumes/volume_access.h"

namespace {

// Shared by every evaluation in the general path and changed only by
// set_volume_interpolation_tolerance; at 0, its starting value, no point is snapped to a voxel
// centre.
Real interpolation_tolerance = 0.0;

// ---- Trilinear path --------------------------------------------------------

// Corner (a, b, c) at c8[a * 4 + b * 2 + c]: a, b, c the steps along the
// first, second and third dimension.
template <typename T>
void read_corners(const void *start, int64_t offset, int64_t s0, int64_t s1, Real c8[8]) {
    // p is the corner (0, 0, 0); s0 and s1 are element strides of the first two dimensions, and
    // the third dimension is taken as contiguous, so +1 steps along it. For example, with strides
    // 30 and 6, corner (1, 1, 0) is p[36], stored in c8[6].
    const T *p = static_cast<const T *>(start) + offset;
    c8[0] = (Real)p[0];
    c8[1] = (Real)p[1];
    c8[2] = (Real)p[s1];
    c8[3] = (Real)p[s1 + 1];
    c8[4] = (Real)p[s0];
    c8[5] = (Real)p[s0 + 1];
    c8[6] = (Real)p[s0 + s1];
    c8[7] = (Real)p[s0 + s1 + 1];
}

// The offset adds k without a stride, so this needs the third dimension contiguous and i..i+1,
// j..j+1, k..k+1 all inside the volume; the caller checks this through its inside test. An unknown
// storage type gives eight zeros.
void read_corners_in_memory(const volume_data_layout &layout, int i, int j, int k, Real c8[8]) {
    const int64_t s0 = layout.strides[0], s1 = layout.strides[1];
    const int64_t offset = (int64_t)i * s0 + (int64_t)j * s1 + k;
    switch (layout.data_type) {
    case UNSIGNED_BYTE:
        read_corners<unsigned char>(layout.start, offset, s0, s1, c8);
        break;
    case SIGNED_BYTE:
        read_corners<signed char>(layout.start, offset, s0, s1, c8);
        break;
    case UNSIGNED_SHORT:
        read_corners<unsigned short>(layout.start, offset, s0, s1, c8);
        break;
    case SIGNED_SHORT:
        read_corners<short>(layout.start, offset, s0, s1, c8);
        break;
    case UNSIGNED_INT:
        read_corners<uint32_t>(layout.start, offset, s0, s1, c8);
        break;
    case SIGNED_INT:
        read_corners<int32_t>(layout.start, offset, s0, s1, c8);
        break;
    case FLOAT:
        read_corners<float>(layout.start, offset, s0, s1, c8);
        break;
    case DOUBLE:
        read_corners<double>(layout.start, offset, s0, s1, c8);
        break;
    default:
        for (int c = 0; c < 8; ++c)
            c8[c] = 0.0;
        break;
    }
}

// The offset counts elements of the storage type, not bytes; an unknown type reads as 0.
Real read_one_in_memory(const volume_data_layout &layout, int64_t offset) {
    const void *p = layout.start;
    switch (layout.data_type) {
    case UNSIGNED_BYTE:
        return static_cast<const unsigned char *>(p)[offset];
    case SIGNED_BYTE:
        return static_cast<const signed char *>(p)[offset];
    case UNSIGNED_SHORT:
        return static_cast<const unsigned short *>(p)[offset];
    case SIGNED_SHORT:
        return static_cast<const short *>(p)[offset];
    case UNSIGNED_INT:
        return static_cast<const uint32_t *>(p)[offset];
    case SIGNED_INT:
        return static_cast<const int32_t *>(p)[offset];
    case FLOAT:
        return static_cast<const float *>(p)[offset];
    case DOUBLE:
        return static_cast<const double *>(p)[offset];
    default:
        return 0.0;
    }
}

// Corners near the edge: those inside are read, those outside take the
// outside value as a voxel value.
void read_edge_corners(Volume volume, const volume_data_layout *layout, const int sizes[3], int i,
                       int j, int k, Real outside_voxel, Real c8[8]) {
    // Walks the corners in the same a * 4 + b * 2 + c order as read_corners, so both fill c8
    // alike.
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b)
            for (int c = 0; c < 2; ++c) {
                const int x = i + a, y = j + b, z = k + c;
                Real &corner = c8[a * 4 + b * 2 + c];
                // Each corner is tested on its own, so a cell that straddles the edge mixes real
                // voxels and the outside value. For example, x = -0.5 gives i = -1: corners with a
                // = 0 are outside and those with a = 1 are read.
                if (x < 0 || x >= sizes[0] || y < 0 || y >= sizes[1] || z < 0 || z >= sizes[2]) {
                    corner = outside_voxel;
                } else if (layout != nullptr) {
                    corner = read_one_in_memory(*layout, (int64_t)x * layout->strides[0] +
                                                             (int64_t)y * layout->strides[1] + z);
                } else {
                    // Voxels not in memory go through the per-voxel accessor, with the two extra
                    // indices at 0.
                    corner = get_volume_voxel_value(volume, x, y, z, 0, 0);
                }
            }
}

// Either derivative array may be null. Second derivatives fill an n_interp by n_interp block per
// value.
void clear_derivs(int n_values, int n_interp, Real **first_deriv, Real ***second_deriv) {
    for (int v = 0; v < n_values; ++v)
        for (int i = 0; i < n_interp; ++i) {
            if (first_deriv != nullptr) first_deriv[v][i] = 0.0;
            if (second_deriv != nullptr)
                for (int j = 0; j < n_interp; ++j)
                    second_deriv[v][i][j] = 0.0;
        }
}

// Still reports one value, because the outside value is a result.
int trilinear_outside(Real outside_value, Real values[], Real **first_deriv) {
    if (values != nullptr) values[0] = outside_value;
    clear_derivs(1, 3, first_deriv, nullptr);
    return 1;
}

// The eight corners of a voxel position inside or near the volume.
void read_corners_of(Volume volume, const int sizes[3], int i, int j, int k, bool inside,
                     Real outside_value, Real c8[8]) {
    volume_data_layout layout;
    const bool in_memory = get_volume_data_layout(volume, &layout);
    if (!inside) {
        // The outside value is converted to voxel units because corners are blended in voxel units
        // and converted to a real value only at the end. An outside corner with full weight then
        // gives back outside_value.
        read_edge_corners(volume, in_memory ? &layout : nullptr, sizes, i, j, k,
                          convert_value_to_voxel(volume, outside_value), c8);
    } else if (in_memory) {
        read_corners_in_memory(layout, i, j, k, c8);
    } else {
        for (int a = 0; a < 2; ++a)
            for (int b = 0; b < 2; ++b)
                for (int c = 0; c < 2; ++c)
                    c8[a * 4 + b * 2 + c] =
                        get_volume_voxel_value(volume, i + a, j + b, k + c, 0, 0);
    }
}

// Kept short: resampling calls it millions of times, and a lean body lets
// the processor overlap the memory reads of successive calls.
int evaluate_trilinear(Volume volume, const Real voxel[], Real outside_value, Real values[],
                       Real **first_deriv) {
    const int *sizes = volume->array.sizes;
    const Real x = voxel[0], y = voxel[1], z = voxel[2];

    // No corner inside (also NaN and coordinates beyond the int range).
    if (!(x >= -1.0 && x < sizes[0]) || !(y >= -1.0 && y < sizes[1]) ||
        !(z >= -1.0 && z < sizes[2]))
        return trilinear_outside(outside_value, values, first_deriv);

    // The upper bounds are strict so that i + 1 stays inside. A point exactly at size - 1 goes the
    // edge route, where the corner beyond gets weight u = 0 and the last voxel comes back
    // unchanged.
    const bool inside = x >= 0.0 && x < sizes[0] - 1 && y >= 0.0 && y < sizes[1] - 1 && z >= 0.0 &&
                        z < sizes[2] - 1;
    // Truncation is the floor for the coordinates inside.
    const int i = inside ? (int)x : (int)std::floor(x);
    const int j = inside ? (int)y : (int)std::floor(y);
    const int k = inside ? (int)z : (int)std::floor(z);
    const Real u = x - i, v = y - j, w = z - k;

    Real c8[8];
    read_corners_of(volume, sizes, i, j, k, inside, outside_value, c8);

    // Along the first dimension, then the second, then the third.
    const Real c00 = c8[0] + u * (c8[4] - c8[0]);
    const Real c01 = c8[1] + u * (c8[5] - c8[1]);
    const Real c10 = c8[2] + u * (c8[6] - c8[2]);
    const Real c11 = c8[3] + u * (c8[7] - c8[3]);
    const Real c0 = c00 + v * (c10 - c00);
    const Real c1 = c01 + v * (c11 - c01);
    const Real value = c0 + w * (c1 - c0);
    if (values != nullptr) values[0] = convert_voxel_to_value(volume, value);

    // These are derivatives of the blend in the cell: dx blends the four first-dimension
    // differences by v and w. dy and dz are the derivatives of the v and w blends. They are per
    // voxel step, scaled to real units only when a real range is set.
    if (first_deriv != nullptr) {
        const Real scale = volume->real_range_set ? volume->real_value_scale : 1.0;
        const Real d00 = c8[4] - c8[0], d01 = c8[5] - c8[1];
        const Real d10 = c8[6] - c8[2], d11 = c8[7] - c8[3];
        const Real d0 = d00 + v * (d10 - d00), d1 = d01 + v * (d11 - d01);
        const Real dx = d0 + w * (d1 - d0);
        const Real dy = (c10 - c00) + w * ((c11 - c01) - (c10 - c00));
        const Real dz = c1 - c0;
        first_deriv[0][0] = dx * scale;
        first_deriv[0][1] = dy * scale;
        first_deriv[0][2] = dz * scale;
    }
    return 1;
}

// The common case, a 3-D volume in memory, in one function per storage type:
// no calls and few instructions between the reads, so that the reads of
// successive points overlap.
template <typename T>
int trilinear_in_memory(Volume volume, const T *data, const Real voxel[], Real outside_value,
                        Real values[], Real **first_deriv) {
    const int *sizes = volume->array.sizes;
    const Real x = voxel[0], y = voxel[1], z = voxel[2];
    // Only interior points without derivatives stay here. Edges, outside points and derivative
    // requests go to evaluate_trilinear.
    if (!(x >= 0.0 && x < sizes[0] - 1 && y >= 0.0 && y < sizes[1] - 1 && z >= 0.0 &&
          z < sizes[2] - 1) ||
        first_deriv != nullptr)
        return evaluate_trilinear(volume, voxel, outside_value, values, first_deriv);

    const int i = (int)x, j = (int)y, k = (int)z;
    const Real u = x - i, v = y - j, w = z - k;
    // Strides are derived from the sizes, so this path takes the data as contiguous with the last
    // dimension fastest. For example, sizes 10 x 20 x 30 give s1 = 30 and s0 = 600.
    const int64_t s1 = sizes[2], s0 = (int64_t)sizes[1] * sizes[2];
    const T *c = data + ((int64_t)i * s0 + (int64_t)j * s1 + k);
    const Real c00 = (Real)c[0] + u * ((Real)c[s0] - (Real)c[0]);
    const Real c01 = (Real)c[1] + u * ((Real)c[s0 + 1] - (Real)c[1]);
    const Real c10 = (Real)c[s1] + u * ((Real)c[s0 + s1] - (Real)c[s1]);
    const Real c11 = (Real)c[s1 + 1] + u * ((Real)c[s0 + s1 + 1] - (Real)c[s1 + 1]);
    const Real c0 = c00 + v * (c10 - c00);
    const Real c1 = c01 + v * (c11 - c01);
    if (values != nullptr) values[0] = convert_voxel_to_value(volume, c0 + w * (c1 - c0));
    return 1;
}

int trilinear(Volume volume, const void *data, const Real voxel[], Real outside_value,
              Real values[], Real **first_deriv) {
// One case per storage type, each casting the data pointer to that type; the macro is undefined
// after the switch.
#define DEZAVA_VO_TRILINEAR(TYPE, T)                                                               \
    case TYPE:                                                                                     \
        return trilinear_in_memory(volume, static_cast<const T *>(data), voxel, outside_value,     \
                                   values, first_deriv);
    switch (volume->array.data_type) {
        DEZAVA_VO_TRILINEAR(UNSIGNED_BYTE, unsigned char)
        DEZAVA_VO_TRILINEAR(SIGNED_BYTE, signed char)
        DEZAVA_VO_TRILINEAR(UNSIGNED_SHORT, unsigned short)
        DEZAVA_VO_TRILINEAR(SIGNED_SHORT, short)
        DEZAVA_VO_TRILINEAR(UNSIGNED_INT, uint32_t)
        DEZAVA_VO_TRILINEAR(SIGNED_INT, int32_t)
        DEZAVA_VO_TRILINEAR(FLOAT, float)
        DEZAVA_VO_TRILINEAR(DOUBLE, double)
    default:
        // Unknown storage types take the accessor-based path.
        return evaluate_trilinear(volume, voxel, outside_value, values, first_deriv);
    }
#undef DEZAVA_VO_TRILINEAR
}

// ---- General path ----------------------------------------------------------

bool near_voxel_centres(int n_dims, const bool interp[], const Real voxel[], Real tolerance) {
    // Only interpolating dimensions are tested, against the nearest integer floor(x + 0.5). For
    // example, with tolerance 0.01, 3.005 passes and 2.49 fails. NaN fails every comparison.
    for (int d = 0; d < n_dims; ++d) {
        if (!interp[d]) continue;
        const Real centre = std::floor(voxel[d] + 0.5);
        if (!(voxel[d] >= centre - tolerance && voxel[d] <= centre + tolerance)) return false;
    }
    return true;
}

// Lowers the degree until every interpolating coordinate is inside its margin:
// cubic and quadratic to linear, linear to nearest voxel.
int degrees_inside_edges(int n_dims, const bool interp[], const Real voxel[], const int sizes[],
                         int degrees) {
    // The margin is degrees / 2: 1 for cubic, 0.5 for quadratic, 0 for linear. A failing dimension
    // drops the degree to linear, then to nearest, and later dimensions are tested at the lowered
    // degree. For example, size 10, cubic, x = 0.5 < 1 gives linear, which accepts 0.5. The
    // equality case catches dimensions too short for the degree, such as size 3 for cubic.
    for (int d = 0; d < n_dims && degrees >= 0; ++d) {
        if (!interp[d]) continue;
        Real margin = degrees * 0.5;
        while (degrees >= 0 && (voxel[d] < margin || voxel[d] > sizes[d] - 1 - margin ||
                                margin == sizes[d] - 1 - margin)) {
            degrees = degrees > 0 ? 0 : -1;
            margin = degrees * 0.5;
        }
    }
    return degrees;
}

// Used only with small exponents, up to the number of dimensions.
int pow_int(int base, int exponent) {
    int result = 1;
    for (int e = 0; e < exponent; ++e)
        result *= base;
    return result;
}

int evaluate_general(Volume volume, const Real voxel[], const bool interp[], int degrees,
                     BOOLEAN use_linear_at_edge, Real outside_value, Real values[],
                     Real **first_deriv, Real ***second_deriv) {
    const int n_dims = get_volume_n_dimensions(volume);
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);

    // n_values is the product of the non-interpolating sizes, one output per combination of their
    // indexes.
    int n_interp = 0;
    int64_t n_values = 1;
    for (int d = 0; d < n_dims; ++d) {
        if (interp[d])
            ++n_interp;
        else
            n_values *= sizes[d];
    }
    if (n_values > INT32_MAX) {
        print_error("evaluate_volume(): %lld values do not fit in one evaluation.\n",
                    (long long)n_values);
        return 0;
    }
    const int n_out = (int)n_values;
    const bool derivs_wanted = first_deriv != nullptr || second_deriv != nullptr;

    // Snapping is skipped when derivatives are wanted, because the nearest voxel would give them
    // as zero.
    if (interpolation_tolerance > 0.0 && !derivs_wanted &&
        near_voxel_centres(n_dims, interp, voxel, interpolation_tolerance))
        degrees = -1;
    if (use_linear_at_edge && degrees >= 0)
        degrees = degrees_inside_edges(n_dims, interp, voxel, sizes, degrees);

    // k is the control values per dimension: 1, 2, 3, 4 for degrees -1 to 2. Subtracting the
    // margin makes start the first of them. For example, cubic at 5.3 gives pos 4.3, voxels 4 to 7
    // and fraction 0.3. Nearest at 5.6 gives pos 6.1, voxel 6, which is rounding.
    const int k = degrees + 2;
    const Real margin = degrees * 0.5;
    int start[MAX_DIMENSIONS], end[MAX_DIMENSIONS];
    Real fractions[MAX_DIMENSIONS];
    int n_fractions = 0;
    bool fully_outside = false, partly_outside = false;
    for (int d = 0; d < n_dims; ++d) {
        if (!interp[d]) {
            start[d] = 0;
            end[d] = sizes[d];
            continue;
        }
        const Real pos = voxel[d] - margin;
        // No control value inside, including NaN and positions beyond ints.
        if (!(pos >= -k && pos <= sizes[d])) {
            fully_outside = true;
            break;
        }
        start[d] = (int)std::floor(pos);
        Real fraction = pos - start[d];
        // At the exact top of the range, the window shifts down one with fraction 1 so that it
        // ends at sizes[d]. For example, cubic, size 10, voxel 8: start 7 would end at 11, so the
        // window uses 6 to 9 instead.
        if (voxel[d] == sizes[d] - 1 - margin) {
            --start[d];
            fraction = 1.0;
        }
        end[d] = start[d] + k;
        fractions[n_fractions++] = fraction;
        // The window misses the volume entirely along this dimension.
        if (end[d] < 1 || start[d] >= sizes[d]) {
            fully_outside = true;
            break;
        }
        if (start[d] < 0 || end[d] > sizes[d]) partly_outside = true;
    }

    // Every output takes outside_value, and every derivative is zeroed.
    if (fully_outside) {
        if (values != nullptr)
            for (int v = 0; v < n_out; ++v)
                values[v] = outside_value;
        clear_derivs(n_out, n_interp, first_deriv, second_deriv);
        return n_out;
    }

    // Interpolating dimensions slowest, k each, in volume order; the
    // non-interpolating ones whole and fastest, in volume order.
    int64_t inc[MAX_DIMENSIONS];
    // Coefficients are laid out as k per interpolating dimension (slowest), then whole
    // non-interpolating dimensions (fastest). For example, three cubic dimensions and a fourth of
    // size 5 give inc 80, 20, 5, 1 and 320 coefficients, n_out consecutive per control point.
    int64_t n_coefs = 1;
    for (int d = n_dims - 1; d >= 0; --d)
        if (!interp[d]) {
            inc[d] = n_coefs;
            n_coefs *= sizes[d];
        }
    for (int d = n_dims - 1; d >= 0; --d)
        if (interp[d]) {
            inc[d] = n_coefs;
            n_coefs *= k;
        }
    // Volume order equals coefficient order unless a whole dimension comes
    // before an interpolating one.
    bool volume_order = true;
    // For example, interpolation pattern (false, true, true) breaks volume order, because the
    // whole dimension would be slowest in a hyperslab.
    for (int d = 1; d < n_dims; ++d)
        if (interp[d] && !interp[d - 1]) volume_order = false;

    // Up to 1000 coefficients stay on the stack; larger windows are allocated.
    evaluate_scratch<1000> coef_buffer;
    Real *coefs = coef_buffer.get((size_t)n_coefs);
    if (coefs == nullptr) return 0;
    // The fill comes first because extract_coefficients leaves entries outside the volume
    // untouched, so they keep outside_value.
    if (partly_outside || !volume_order) {
        for (int64_t c = 0; c < n_coefs; ++c)
            coefs[c] = outside_value;
        extract_coefficients(volume, start, end, coefs, inc);
    } else {
        // Dimensions past n_dims are read with start 0 and count 1.
        int s[MAX_DIMENSIONS] = {0, 0, 0, 0, 0}, n[MAX_DIMENSIONS] = {1, 1, 1, 1, 1};
        for (int d = 0; d < n_dims; ++d) {
            s[d] = start[d];
            n[d] = end[d] - start[d];
        }
        if (get_volume_value_hyperslab(volume, s[0], s[1], s[2], s[3], s[4], n[0], n[1], n[2], n[3],
                                       n[4], coefs) != OK)
            return 0;
    }

    // With nearest voxel or no interpolating dimension, the window holds one control point, so
    // coefs[v] is already the value.
    if (degrees == -1 || n_interp == 0) {
        if (values != nullptr)
            for (int v = 0; v < n_out; ++v)
                values[v] = coefs[v];
        clear_derivs(n_out, n_interp, first_deriv, second_deriv);
        return n_out;
    }

    // A request for second derivatives also computes the first, since they share the result block.
    const int n_derivs = second_deriv != nullptr ? 2 : first_deriv != nullptr ? 1 : 0;
    // Each value gets one entry per combination of derivative orders 0 to n_derivs along each
    // interpolating dimension. For example, three dimensions with second derivatives give 27.
    const int per_value = pow_int(n_derivs + 1, n_interp);
    evaluate_scratch<100> result_buffer;
    Real *result = result_buffer.get((size_t)per_value * (size_t)n_out);
    if (result == nullptr) return 0;
    evaluate_interpolating_spline(n_interp, fractions, k, n_out, coefs, n_derivs, result);

    // Entry of derivative orders r in a value's block: the last dimension's
    // order fastest.
    int place[MAX_DIMENSIONS];
    // place[i] is the entry for order 1 along dimension i alone. For example, n_derivs 2 and three
    // dimensions give 9, 3, 1: d/d0 is r[9], d2/d0d1 is r[12], and d2/d0d0 is r[18].
    for (int i = 0; i < n_interp; ++i)
        place[i] = pow_int(n_derivs + 1, n_interp - 1 - i);
    for (int v = 0; v < n_out; ++v) {
        const Real *r = result + (size_t)v * (size_t)per_value;
        if (values != nullptr) values[v] = r[0];
        for (int i = 0; i < n_interp; ++i) {
            if (first_deriv != nullptr) first_deriv[v][i] = r[place[i]];
            if (second_deriv != nullptr)
                for (int j = 0; j < n_interp; ++j)
                    second_deriv[v][i][j] = r[place[i] + place[j]];
        }
    }
    return n_out;
}

} // namespace

// Checks run in order: null volume, then the trilinear fast path, then allocation, then the
// general path.
int evaluate_volume(Volume volume, const Real voxel[], const BOOLEAN interpolating_dimensions[],
                    int degrees_continuity, BOOLEAN use_linear_at_edge, Real outside_value,
                    Real values[], Real **first_deriv, Real ***second_deriv) {
    if (volume == nullptr) {
        print_error("evaluate_volume(): null volume.\n");
        return 0;
    }
    // Linear, no second derivatives, 3-D, all interpolating: typed in-memory reads when a data
    // start exists, otherwise the accessor trilinear. This path handles edges by outside corners
    // and ignores use_linear_at_edge and the tolerance.
    if (degrees_continuity == 0 && second_deriv == nullptr && volume->array.n_dimensions == 3 &&
        (interpolating_dimensions == nullptr ||
         (interpolating_dimensions[0] && interpolating_dimensions[1] &&
          interpolating_dimensions[2]))) {
        const void *data = get_volume_data_start(volume);
        if (data != nullptr)
            return trilinear(volume, data, voxel, outside_value, values, first_deriv);
        if (volume_is_alloced(volume))
            return evaluate_trilinear(volume, voxel, outside_value, values, first_deriv);
    }
    if (!volume_is_alloced(volume)) {
        print_error("evaluate_volume(): the volume's voxels are not allocated.\n");
        return 0;
    }
    const int n_dims = get_volume_n_dimensions(volume);
    bool interp[MAX_DIMENSIONS];
    bool all_interp = true;
    for (int d = 0; d < n_dims; ++d) {
        interp[d] = interpolating_dimensions == nullptr || interpolating_dimensions[d];
        all_interp = all_interp && interp[d];
    }

    if (n_dims == 3 && degrees_continuity == 0 && second_deriv == nullptr && all_interp)
        return evaluate_trilinear(volume, voxel, outside_value, values, first_deriv);

    // An out-of-range degree warns and falls back to linear, but in the general path.
    if (degrees_continuity < -1 || degrees_continuity > 2) {
        print_error("Warning: evaluate_volume(), degrees invalid: %d\n", degrees_continuity);
        degrees_continuity = 0;
    }
    return evaluate_general(volume, voxel, interp, degrees_continuity, use_linear_at_edge,
                            outside_value, values, first_deriv, second_deriv);
}

// Affects every later general-path evaluation in the process.
void set_volume_interpolation_tolerance(Real tolerance) {
    interpolation_tolerance = tolerance;
}
