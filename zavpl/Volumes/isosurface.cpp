// The isosurface of a volume: the field is the volume's own voxels compared
// with the level, read where they lie in memory.

#include "Volumes/isosurface.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <new>

#include "Prog_utils/messages.h"
#include "Volumes/surface_setup.h"
#include "Volumes/volume_access.h"

namespace {

const Real min_crossing = 1e-3;

float least_float_at_or_above(Real x) {
    const float most = std::numeric_limits<float>::max(),
                infinity = std::numeric_limits<float>::infinity();
    if (x > (Real)most) return infinity;
    if (x < -(Real)most) return -most;
    float f = (float)x;
    return (Real)f < x ? std::nextafter(f, infinity) : f;
}

// Voxels of type T, last index fastest, against a level in the same units.
// Interpolation along an edge is the same in voxel and in real units, as
// the mapping between them is linear.
template <typename T> struct threshold_field {
    using Row = const T *;
    const T *data;
    int64_t n1, n2;
    Real level;

    Row row(int64_t i0, int64_t i1) const { return data + (i0 * n1 + i1) * n2; }
    void inside_flags(Row r, int64_t i2, int64_t n, unsigned char flags[]) const {
        const T *v = r + i2;
        if constexpr (std::is_same<T, float>::value) {
            // Floats compared as floats, against the least float at or
            // above the level: the same answers, in a loop the compiler
            // can widen.
            const float low = least_float_at_or_above(level);
            for (int64_t j = 0; j < n; ++j)
                flags[j] = v[j] >= low;
        } else {
            for (int64_t j = 0; j < n; ++j)
                flags[j] = (Real)v[j] >= level;
        }
    }
    Real crossing(Row a, int64_t ia, Row b, int64_t ib) const {
        Real va = (Real)a[ia], vb = (Real)b[ib];
        Real t = (level - va) / (vb - va);
        // Infinite values give no number: the middle of the edge will do.
        if (!(t >= 0.0 && t <= 1.0)) return 0.5;
        // A voxel exactly at the level would put the points of all its
        // edges on its centre, and the triangles between them would have
        // no area (and no normal): they stay a little way off.
        return std::min(std::max(t, min_crossing), 1.0 - min_crossing);
    }
};

template <typename T>
Status draw(const void *data, const int sizes[3], Real level, const surface_grid_struct &grid,
            polygons_struct *polygons) {
    threshold_field<T> field{static_cast<const T *>(data), sizes[1], sizes[2], level};
    return draw_field_surface(field, grid, polygons);
}

Status draw_in_memory(Volume volume, const int sizes[3], Real level,
                      const surface_grid_struct &grid, polygons_struct *polygons) {
    const void *data = get_volume_data_start(volume);
    Real voxel_level = convert_value_to_voxel(volume, level);
    switch (get_volume_data_type(volume)) {
    case UNSIGNED_BYTE:
        return draw<unsigned char>(data, sizes, voxel_level, grid, polygons);
    case SIGNED_BYTE:
        return draw<signed char>(data, sizes, voxel_level, grid, polygons);
    case UNSIGNED_SHORT:
        return draw<unsigned short>(data, sizes, voxel_level, grid, polygons);
    case SIGNED_SHORT:
        return draw<short>(data, sizes, voxel_level, grid, polygons);
    case UNSIGNED_INT:
        return draw<uint32_t>(data, sizes, voxel_level, grid, polygons);
    case SIGNED_INT:
        return draw<int32_t>(data, sizes, voxel_level, grid, polygons);
    case FLOAT:
        return draw<float>(data, sizes, voxel_level, grid, polygons);
    case DOUBLE:
        return draw<double>(data, sizes, voxel_level, grid, polygons);
    default:
        print_error("extract_isosurface: the volume's voxels have no known type.\n");
        return ERROR;
    }
}

} // namespace

void initialize_surface_options(surface_options_struct *options) {
    options->enclose_below = FALSE;
    options->n_smoothing_passes = 0;
    options->largest_piece_only = FALSE;
}

Status extract_isosurface(Volume volume, Real level, const surface_options_struct *options,
                          polygons_struct *polygons) {
    const char *caller = "extract_isosurface";
    initialize_polygons(polygons, make_Colour(255, 255, 255), nullptr);
    surface_grid_struct grid;
    if (!start_surface_grid(caller, volume, options, &grid)) return ERROR;
    if (!std::isfinite(level)) {
        print_error("%s: the level is not a number.\n", caller);
        return ERROR;
    }
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);
    Status status = ERROR;
    try {
        // Voxels in memory are read as they are while a higher voxel means a
        // higher value; otherwise the engine reads a copy of the values.
        bool rising = !volume->real_range_set || volume->real_value_scale > 0.0;
        if (get_volume_data_start(volume) != nullptr && rising) {
            status = draw_in_memory(volume, sizes, level, grid, polygons);
        } else {
            std::vector<Real> values = copy_real_values(caller, volume);
            if (!values.empty()) status = draw<Real>(values.data(), sizes, level, grid, polygons);
        }
        if (status == OK) finish_surface(polygons, surface_options_or_defaults(options));
    } catch (const std::bad_alloc &) {
        print_error("%s: not enough memory for the surface.\n", caller);
        status = ERROR;
    }
    if (status != OK) {
        delete_polygons(polygons);
        initialize_polygons(polygons, make_Colour(255, 255, 255), nullptr);
    }
    return status;
}
