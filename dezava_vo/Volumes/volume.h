#ifndef DEZAVA_VO_VOLUME_H
#define DEZAVA_VO_VOLUME_H

// An in-memory volume of 1 to 5 dimensions, all voxels of one storage type,
// with its dimension names, spatial axes, geometry, voxel range and the
// linear mapping from stored voxel values to real values. The voxels live in
// a multidimensional array, or in a block cache for volumes above the cache
// threshold. The geometry and coordinate conversions are in voxel_to_world.h.

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include <netcdf.h>

#include "Prog_utils/basic.h"
#include "Geometry/general_transform.h"
#include "Volumes/data_types.h"
#include "Volumes/multidim_array.h"
#include "Volumes/volume_cache.h"

struct volume_struct {
    BOOLEAN is_cached_volume;
    volume_cache_struct cache;
    multidim_array array;
    STRING dimension_names[MAX_DIMENSIONS];
    // For world axis x, y, z: the volume dimension holding it, or -1.
    int spatial_axes[N_DIMENSIONS];
    nc_type nc_data_type;
    BOOLEAN signed_flag;
    BOOLEAN is_rgba_data;
    Real voxel_min;
    Real voxel_max;
    // real = voxel * real_value_scale + real_value_translation while set.
    BOOLEAN real_range_set;
    Real real_value_scale;
    Real real_value_translation;
    Real separations[MAX_DIMENSIONS];
    Real starts[MAX_DIMENSIONS];
    Real direction_cosines[MAX_DIMENSIONS][N_DIMENSIONS];
    BOOLEAN voxel_to_world_transform_uptodate;
    General_transform voxel_to_world_transform;
    STRING coordinate_system_name;
    Real *irregular_starts[MAX_DIMENSIONS];
    Real *irregular_widths[MAX_DIMENSIONS];
    // How many values each irregular array holds, so no read passes its end.
    int n_irregular_starts[MAX_DIMENSIONS];
    int n_irregular_widths[MAX_DIMENSIONS];
};
typedef volume_struct *Volume;
typedef Volume VIO_Volume;

// Creation, storage and copies.

// A volume without storage, all sizes 0, identity voxel-to-world transform.
// Names default to get_default_dim_names(n_dimensions). Null, after a
// message, for a count outside 1..5.
Volume create_volume(int n_dimensions, const char *const dimension_names[], nc_type nc_data_type,
                     BOOLEAN signed_flag, Real voxel_min, Real voxel_max);

// Frees the storage, transform, names and irregular arrays, and the record.
void delete_volume(Volume volume);

// Allocates the voxels for the current sizes and type, or makes the volume
// cached when its byte count exceeds a non-negative cache threshold.
Status alloc_volume_data(Volume volume);

// Frees the voxels (or the cache); sizes and type stay.
void free_volume_data(Volume volume);

BOOLEAN volume_is_alloced(Volume volume);

// A new volume with the definition of volume (type and range from the
// arguments unless nc_data_type is NC_NAT), without storage / with storage.
Volume copy_volume_definition_no_alloc(Volume volume, nc_type nc_data_type, BOOLEAN signed_flag,
                                       Real voxel_min, Real voxel_max);
Volume copy_volume_definition(Volume volume, nc_type nc_data_type, BOOLEAN signed_flag,
                              Real voxel_min, Real voxel_max);

// An independent copy with the same definition and voxels; a volume without
// storage gives a copy without storage. Null, after a message, for a cached
// volume (or when the copy would come out cached).
Volume copy_volume(Volume volume);

// Type, sizes and ranges.

// NC_NAT stores only nc_data_type. Otherwise the storage type follows from
// nc_data_type and signed_flag (NC_BYTE, NC_SHORT, NC_INT, NC_FLOAT,
// NC_DOUBLE) and the voxel range is set; any other type is refused with a
// message (ERROR) and the volume is unchanged.
Status set_volume_type(Volume volume, nc_type nc_data_type, BOOLEAN signed_flag, Real voxel_min,
                       Real voxel_max);
nc_type get_volume_nc_data_type(Volume volume, BOOLEAN *signed_flag);
Data_types get_volume_data_type(Volume volume);

// Setting sizes does not allocate.
void set_volume_sizes(Volume volume, const int sizes[]);
void get_volume_sizes(Volume volume, int sizes[]);
int get_volume_n_dimensions(Volume volume);
uint64_t get_volume_total_n_voxels(Volume volume);

// A minimum not below the maximum selects the storage type's full range.
// With a real range set, the real range is kept and the mapping follows.
void set_volume_voxel_range(Volume volume, Real voxel_min, Real voxel_max);
Real get_volume_voxel_min(Volume volume);
Real get_volume_voxel_max(Volume volume);
void get_volume_voxel_range(Volume volume, Real *voxel_min, Real *voxel_max);

// Integer storage: maps the voxel range onto [real_min, real_max] for good.
// FLOAT and DOUBLE: sets the voxel range itself, the mapping stays identity.
void set_volume_real_range(Volume volume, Real real_min, Real real_max);
Real get_volume_real_min(Volume volume);
Real get_volume_real_max(Volume volume);
void get_volume_real_range(Volume volume, Real *real_min, Real *real_max);

// Packed colours are allowed only with UNSIGNED_INT storage; other calls
// with TRUE are ignored.
void set_rgb_volume_flag(Volume volume, BOOLEAN flag);
BOOLEAN is_an_rgb_volume(Volume volume);

// Names and space.

// The default names for 1 to 5 dimensions (static); null for other counts.
const char *const *get_default_dim_names(int n_dimensions);

// TRUE with axis 0, 1 or 2 for "xspace", "yspace", "zspace"; else FALSE, -1.
BOOLEAN convert_dim_name_to_spatial_axis(const char *name, int *axis);

// New copies of the names, spatial dimensions under their canonical names;
// free with delete_dimension_names.
STRING *get_volume_dimension_names(Volume volume);
void delete_dimension_names(Volume volume, STRING dimension_names[]);

// A new copy of the space type (caller frees) / replaces it by a copy.
STRING get_volume_space_type(Volume volume);
void set_volume_space_type(Volume volume, const char *name);

// Value mapping.

inline Real convert_voxel_to_value(Volume volume, Real voxel) {
    if (!volume->real_range_set) return voxel;
    return voxel * volume->real_value_scale + volume->real_value_translation;
}

// A mapping of scale 0 (equal real minimum and maximum) gives the voxel
// minimum.
inline Real convert_value_to_voxel(Volume volume, Real value) {
    if (!volume->real_range_set) return value;
    if (volume->real_value_scale == 0.0) return volume->voxel_min;
    return (value - volume->real_value_translation) / volume->real_value_scale;
}

// Single-voxel access. Indexes beyond the dimension count are ignored and the
// others are not checked. These sit on the inner loop of every consumer, so
// the array path is inline: one branch for the unusual cases, then one path
// per storage type and dimension count.

namespace volume_access_detail {

template <typename T>
inline T *element(void *data, int n_dimensions, int v0, int v1, int v2, int v3, int v4) {
    switch (n_dimensions) {
    case 1:
        return &static_cast<T *>(data)[v0];
    case 2:
        return &static_cast<T **>(data)[v0][v1];
    case 3:
        return &static_cast<T ***>(data)[v0][v1][v2];
    case 4:
        return &static_cast<T ****>(data)[v0][v1][v2][v3];
    default:
        return &static_cast<T *****>(data)[v0][v1][v2][v3][v4];
    }
}

// Integer storage: truncation toward zero, NaN as 0, saturated at the
// type's bounds.
template <typename T> inline T saturate(Real value) {
    constexpr Real lowest = (Real)std::numeric_limits<T>::min();
    constexpr Real highest = (Real)std::numeric_limits<T>::max();
    if (!(value == value)) return 0;
    if (value <= lowest) return (T)lowest;
    if (value >= highest) return (T)highest;
    return (T)value;
}

// UNSIGNED_INT keeps the low 32 bits of the value taken as a 64-bit integer.
inline uint32_t low_32_bits(Real value) {
    if (!(value == value)) return 0;
    int64_t whole;
    if (value >= 9223372036854775808.0)
        whole = INT64_MAX;
    else if (value <= -9223372036854775808.0)
        whole = INT64_MIN;
    else
        whole = (int64_t)value;
    return (uint32_t)(uint64_t)whole;
}

// FLOAT: finite values beyond the type saturate; infinities and NaN stay.
inline float to_float(Real value) {
    if (value > FLT_MAX) return std::isinf(value) ? (float)value : FLT_MAX;
    if (value < -FLT_MAX) return std::isinf(value) ? (float)value : -FLT_MAX;
    return (float)value;
}

// The cases off the array path: null, cached or unallocated volumes and bad
// dimension counts.
Real get_voxel_off_array(Volume volume, int v0, int v1, int v2, int v3, int v4);
void set_voxel_off_array(Volume volume, int v0, int v1, int v2, int v3, int v4, Real voxel);

inline bool on_array(Volume volume) {
    return volume != nullptr && !volume->is_cached_volume && volume->array.data != nullptr &&
           volume->array.n_dimensions >= 1 && volume->array.n_dimensions <= MAX_DIMENSIONS;
}

} // namespace volume_access_detail

// The stored value as a double (UNSIGNED_INT read as unsigned); 0 for an
// unknown type.
inline Real get_volume_voxel_value(Volume volume, int v0, int v1, int v2, int v3, int v4) {
    namespace detail = volume_access_detail;
    if (!detail::on_array(volume)) return detail::get_voxel_off_array(volume, v0, v1, v2, v3, v4);
    void *data = volume->array.data;
    int n = volume->array.n_dimensions;
    switch (volume->array.data_type) {
    case UNSIGNED_BYTE:
        return *detail::element<unsigned char>(data, n, v0, v1, v2, v3, v4);
    case SIGNED_BYTE:
        return *detail::element<signed char>(data, n, v0, v1, v2, v3, v4);
    case UNSIGNED_SHORT:
        return *detail::element<unsigned short>(data, n, v0, v1, v2, v3, v4);
    case SIGNED_SHORT:
        return *detail::element<short>(data, n, v0, v1, v2, v3, v4);
    case UNSIGNED_INT:
        return *detail::element<uint32_t>(data, n, v0, v1, v2, v3, v4);
    case SIGNED_INT:
        return *detail::element<int32_t>(data, n, v0, v1, v2, v3, v4);
    case FLOAT:
        return *detail::element<float>(data, n, v0, v1, v2, v3, v4);
    case DOUBLE:
        return *detail::element<double>(data, n, v0, v1, v2, v3, v4);
    default:
        return 0.0;
    }
}

// Stores voxel in the storage type: integers truncated toward zero and
// saturated (NaN stores 0; UNSIGNED_INT keeps the low 32 bits of the 64-bit
// integer), FLOAT rounded to single precision, DOUBLE unchanged.
inline void set_volume_voxel_value(Volume volume, int v0, int v1, int v2, int v3, int v4,
                                   Real voxel) {
    namespace detail = volume_access_detail;
    if (!detail::on_array(volume)) {
        detail::set_voxel_off_array(volume, v0, v1, v2, v3, v4, voxel);
        return;
    }
    void *data = volume->array.data;
    int n = volume->array.n_dimensions;
    switch (volume->array.data_type) {
    case UNSIGNED_BYTE:
        *detail::element<unsigned char>(data, n, v0, v1, v2, v3, v4) =
            detail::saturate<unsigned char>(voxel);
        break;
    case SIGNED_BYTE:
        *detail::element<signed char>(data, n, v0, v1, v2, v3, v4) =
            detail::saturate<signed char>(voxel);
        break;
    case UNSIGNED_SHORT:
        *detail::element<unsigned short>(data, n, v0, v1, v2, v3, v4) =
            detail::saturate<unsigned short>(voxel);
        break;
    case SIGNED_SHORT:
        *detail::element<short>(data, n, v0, v1, v2, v3, v4) = detail::saturate<short>(voxel);
        break;
    case UNSIGNED_INT:
        *detail::element<uint32_t>(data, n, v0, v1, v2, v3, v4) = detail::low_32_bits(voxel);
        break;
    case SIGNED_INT:
        *detail::element<int32_t>(data, n, v0, v1, v2, v3, v4) = detail::saturate<int32_t>(voxel);
        break;
    case FLOAT:
        *detail::element<float>(data, n, v0, v1, v2, v3, v4) = detail::to_float(voxel);
        break;
    case DOUBLE:
        *detail::element<double>(data, n, v0, v1, v2, v3, v4) = voxel;
        break;
    default:
        break;
    }
}

inline Real get_volume_real_value(Volume volume, int v0, int v1, int v2, int v3, int v4) {
    if (volume == nullptr)
        return volume_access_detail::get_voxel_off_array(volume, v0, v1, v2, v3, v4);
    return convert_voxel_to_value(volume, get_volume_voxel_value(volume, v0, v1, v2, v3, v4));
}

// Integer storage rounds half up in 64 bits, so packed colours above
// 0x7FFFFFFF survive.
inline void set_volume_real_value(Volume volume, int v0, int v1, int v2, int v3, int v4,
                                  Real value) {
    if (volume == nullptr) {
        volume_access_detail::set_voxel_off_array(volume, v0, v1, v2, v3, v4, value);
        return;
    }
    Real voxel = convert_value_to_voxel(volume, value);
    Data_types type = volume->array.data_type;
    if (type != FLOAT && type != DOUBLE) voxel = std::floor(voxel + 0.5);
    set_volume_voxel_value(volume, v0, v1, v2, v3, v4, voxel);
}

#endif
