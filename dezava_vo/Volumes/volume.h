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
#include <type_traits>

#include <netcdf.h>

#include "Prog_utils/basic.h"
#include "Geometry/general_transform.h"
#include "Volumes/data_types.h"
#include "Volumes/multidim_array.h"
#include "Volume_files/volume_cache.h"

// The codes of a NIfTI header that the volume model does not otherwise
// hold: what its sform and qform mean (NIFTI_XFORM_*), and its intent. set is
// FALSE for a volume that never came from a NIfTI file. Volume files keep
// them as attributes of the variable NIFTI_HEADER_VARIABLE.
#define NIFTI_HEADER_VARIABLE "nifti_header"
struct nifti_codes_struct {
    BOOLEAN set;
    int sform_code;
    int qform_code;
    int intent_code;
    Real intent_params[3];
    char intent_name[16]; // NUL-terminated
    // Slice acquisition (NIfTI's dim_info, slice_code, slice_start,
    // slice_end, and slice_duration in seconds), kept through programs so
    // that slice timing can still be corrected downstream.
    int dim_info;
    int slice_code;
    long slice_start, slice_end;
    Real slice_duration;
};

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
    // What the NIfTI file the volume came from (directly, or through VORN
    // files written from it) says of its geometry and meaning, kept for NIfTI
    // files written from it.
    nifti_codes_struct nifti_codes;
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

// Element (v0, ..., v(N-1)) through the pointer levels of the array.
template <typename T, int N> inline T *element(void *data, int v0, int v1, int v2, int v3, int v4) {
    if constexpr (N == 1) {
        (void)v1, (void)v2, (void)v3, (void)v4;
        return &static_cast<T *>(data)[v0];
    } else if constexpr (N == 2) {
        (void)v2, (void)v3, (void)v4;
        return &static_cast<T **>(data)[v0][v1];
    } else if constexpr (N == 3) {
        (void)v3, (void)v4;
        return &static_cast<T ***>(data)[v0][v1][v2];
    } else if constexpr (N == 4) {
        (void)v4;
        return &static_cast<T ****>(data)[v0][v1][v2][v3];
    } else {
        return &static_cast<T *****>(data)[v0][v1][v2][v3][v4];
    }
}

// A double in the storage type T. Integers: truncation toward zero, NaN as
// 0, saturated at the type's bounds, except that 32-bit unsigned storage
// keeps the low 32 bits of the value taken as a (saturated) 64-bit integer.
// FLOAT: finite values beyond the type saturate; infinities and NaN stay.
template <typename T> inline T to_storage(Real value) {
    if constexpr (std::is_same_v<T, double>) {
        return value;
    } else if constexpr (std::is_same_v<T, float>) {
        if (value > FLT_MAX) return std::isinf(value) ? (float)value : FLT_MAX;
        if (value < -FLT_MAX) return std::isinf(value) ? (float)value : -FLT_MAX;
        return (float)value;
    } else if constexpr (std::is_same_v<T, uint32_t>) {
        if (!(value == value)) return 0;
        int64_t whole;
        if (value >= 9223372036854775808.0)
            whole = INT64_MAX;
        else if (value <= -9223372036854775808.0)
            whole = INT64_MIN;
        else
            whole = (int64_t)value;
        return (uint32_t)(uint64_t)whole;
    } else {
        // Written so that the clamps become single min and max instructions;
        // a NaN fails the first comparison.
        constexpr Real lowest = (Real)std::numeric_limits<T>::min();
        constexpr Real highest = (Real)std::numeric_limits<T>::max();
        Real clamped = value > lowest ? value : lowest;
        clamped = clamped < highest ? clamped : highest;
        if constexpr (lowest != 0.0)
            if (!(value == value)) return 0;
        return (T)clamped;
    }
}

// The cases off the array path: null, cached or unallocated volumes.
// Marked cold so that loops over voxels keep their values in registers on
// the array path.
__attribute__((cold)) Real get_voxel_off_array(Volume volume, int v0, int v1, int v2, int v3,
                                               int v4);
__attribute__((cold)) void set_voxel_off_array(Volume volume, int v0, int v1, int v2, int v3,
                                               int v4, Real voxel);

inline bool on_array(Volume volume) {
    return __builtin_expect(
        volume != nullptr && !volume->is_cached_volume && volume->array.data != nullptr, 1);
}

// One access path per storage type and dimension count, chosen by a single
// jump. An array's count is 1 to 5, or 0 after a refused count (such an
// array never has data); the mask keeps any other value off the table's
// neighbouring types.
constexpr int path(int type, int n_dimensions) {
    return type * 8 + (n_dimensions & 7);
}

} // namespace volume_access_detail

// Applies X(TYPE, T, N) for every storage type and dimension count.
#define DEZAVA_VO_VOXEL_PATHS_OF(X, TYPE, T)                                                       \
    X(TYPE, T, 1) X(TYPE, T, 2) X(TYPE, T, 3) X(TYPE, T, 4) X(TYPE, T, 5)
#define DEZAVA_VO_VOXEL_PATHS(X)                                                                   \
    DEZAVA_VO_VOXEL_PATHS_OF(X, UNSIGNED_BYTE, unsigned char)                                      \
    DEZAVA_VO_VOXEL_PATHS_OF(X, SIGNED_BYTE, signed char)                                          \
    DEZAVA_VO_VOXEL_PATHS_OF(X, UNSIGNED_SHORT, unsigned short)                                    \
    DEZAVA_VO_VOXEL_PATHS_OF(X, SIGNED_SHORT, short)                                               \
    DEZAVA_VO_VOXEL_PATHS_OF(X, UNSIGNED_INT, uint32_t)                                            \
    DEZAVA_VO_VOXEL_PATHS_OF(X, SIGNED_INT, int32_t)                                               \
    DEZAVA_VO_VOXEL_PATHS_OF(X, FLOAT, float)                                                      \
    DEZAVA_VO_VOXEL_PATHS_OF(X, DOUBLE, double)

// The stored value as a double (UNSIGNED_INT read as unsigned); 0 for an
// unknown type.
inline Real get_volume_voxel_value(Volume volume, int v0, int v1, int v2, int v3, int v4) {
    namespace detail = volume_access_detail;
    if (!detail::on_array(volume)) return detail::get_voxel_off_array(volume, v0, v1, v2, v3, v4);
    void *data = volume->array.data;
    switch (detail::path(volume->array.data_type, volume->array.n_dimensions)) {
#define DEZAVA_VO_GET_PATH(TYPE, T, N)                                                             \
    case detail::path(TYPE, N):                                                                    \
        return (Real)*detail::element<T, N>(data, v0, v1, v2, v3, v4);
        DEZAVA_VO_VOXEL_PATHS(DEZAVA_VO_GET_PATH)
#undef DEZAVA_VO_GET_PATH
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
    switch (detail::path(volume->array.data_type, volume->array.n_dimensions)) {
#define DEZAVA_VO_SET_PATH(TYPE, T, N)                                                             \
    case detail::path(TYPE, N):                                                                    \
        *detail::element<T, N>(data, v0, v1, v2, v3, v4) = detail::to_storage<T>(voxel);           \
        break;
        DEZAVA_VO_VOXEL_PATHS(DEZAVA_VO_SET_PATH)
#undef DEZAVA_VO_SET_PATH
    default:
        break;
    }
}

#undef DEZAVA_VO_VOXEL_PATHS
#undef DEZAVA_VO_VOXEL_PATHS_OF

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
