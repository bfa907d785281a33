// Storage type, sizes, voxel and real ranges, and the colour flag.

#include "Volumes/volume.h"

#include "Prog_utils/messages.h"

namespace {

// The storage type for a file type and sign; NO_DATA_TYPE for file types
// that have none.
Data_types storage_type(nc_type nc_data_type, BOOLEAN signed_flag) {
    switch (nc_data_type) {
    case NC_BYTE:
        return signed_flag ? SIGNED_BYTE : UNSIGNED_BYTE;
    case NC_SHORT:
        return signed_flag ? SIGNED_SHORT : UNSIGNED_SHORT;
    case NC_INT:
        return signed_flag ? SIGNED_INT : UNSIGNED_INT;
    case NC_FLOAT:
        return FLOAT;
    case NC_DOUBLE:
        return DOUBLE;
    default:
        return NO_DATA_TYPE;
    }
}

} // namespace

Status set_volume_type(Volume volume, nc_type nc_data_type, BOOLEAN signed_flag, Real voxel_min,
                       Real voxel_max) {
    if (nc_data_type == NC_NAT) {
        volume->nc_data_type = NC_NAT;
        return OK;
    }
    Data_types type = storage_type(nc_data_type, signed_flag);
    if (type == NO_DATA_TYPE) {
        print_error("set_volume_type(): voxels cannot be stored as type %d.\n", (int)nc_data_type);
        return ERROR;
    }
    // Allocated voxels are addressed by their element size: changing it
    // under them would send every access past the data.
    if (volume_is_alloced(volume) &&
        get_type_size(type) != get_type_size(get_volume_data_type(volume))) {
        print_error("set_volume_type(): cannot change the voxel size of a volume whose voxels "
                    "are allocated.\n");
        return ERROR;
    }
    set_multidim_data_type(&volume->array, type);
    if (type != UNSIGNED_INT) volume->is_rgba_data = FALSE; // colours are packed in 32 bits
    volume->signed_flag = signed_flag;
    set_volume_voxel_range(volume, voxel_min, voxel_max);
    volume->nc_data_type = nc_data_type;
    return OK;
}

nc_type get_volume_nc_data_type(Volume volume, BOOLEAN *signed_flag) {
    if (signed_flag != nullptr) *signed_flag = volume->signed_flag;
    return volume->nc_data_type;
}

Data_types get_volume_data_type(Volume volume) {
    return get_multidim_data_type(&volume->array);
}

void set_volume_sizes(Volume volume, const int sizes[]) {
    int n = get_volume_n_dimensions(volume);
    bool changed = false;
    for (int d = 0; d < n; ++d)
        changed = changed || sizes[d] != volume->array.sizes[d];
    // Storage laid out for other sizes must not be indexed with the new
    // ones: it is released and allocated again by alloc_volume_data.
    if (changed && volume_is_alloced(volume)) free_volume_data(volume);
    set_multidim_sizes(&volume->array, sizes);
}

void get_volume_sizes(Volume volume, int sizes[]) {
    get_multidim_sizes(&volume->array, sizes);
}

int get_volume_n_dimensions(Volume volume) {
    return get_multidim_n_dimensions(&volume->array);
}

uint64_t get_volume_total_n_voxels(Volume volume) {
    uint64_t n_voxels = 1;
    for (int d = 0; d < get_volume_n_dimensions(volume); ++d) {
        if (volume->array.sizes[d] <= 0) return 0;
        // Five sizes near 2^31 do not fit: saturate rather than wrap.
        if (__builtin_mul_overflow(n_voxels, (uint64_t)volume->array.sizes[d], &n_voxels))
            return UINT64_MAX;
    }
    return n_voxels;
}

void set_volume_voxel_range(Volume volume, Real voxel_min, Real voxel_max) {
    if (voxel_min >= voxel_max)
        get_type_range(get_volume_data_type(volume), &voxel_min, &voxel_max);

    Real real_min = 0.0, real_max = 0.0;
    bool keep_real_range = volume->real_range_set;
    if (keep_real_range) get_volume_real_range(volume, &real_min, &real_max);

    volume->voxel_min = voxel_min;
    volume->voxel_max = voxel_max;

    if (keep_real_range)
        set_volume_real_range(volume, real_min, real_max);
    else
        cache_volume_range_has_changed(volume);
}

Real get_volume_voxel_min(Volume volume) {
    return volume->voxel_min;
}

Real get_volume_voxel_max(Volume volume) {
    return volume->voxel_max;
}

void get_volume_voxel_range(Volume volume, Real *voxel_min, Real *voxel_max) {
    *voxel_min = volume->voxel_min;
    *voxel_max = volume->voxel_max;
}

void set_volume_real_range(Volume volume, Real real_min, Real real_max) {
    Data_types type = get_volume_data_type(volume);
    if (type == FLOAT || type == DOUBLE) {
        // Real values are the voxel values. A mapping left from integer
        // storage is dropped first, or setting the voxel range would come
        // back here for ever.
        volume->real_range_set = FALSE;
        set_volume_voxel_range(volume, real_min, real_max);
        volume->real_value_scale = 1.0;
        volume->real_value_translation = 0.0;
    } else {
        Real voxel_min, voxel_max;
        get_volume_voxel_range(volume, &voxel_min, &voxel_max);
        if (voxel_min < voxel_max) {
            volume->real_value_scale = (real_max - real_min) / (voxel_max - voxel_min);
            volume->real_value_translation = real_min - voxel_min * volume->real_value_scale;
        } else {
            volume->real_value_scale = 0.0;
            volume->real_value_translation = real_min;
        }
        volume->real_range_set = TRUE;
    }
    if (volume->is_cached_volume) cache_volume_range_has_changed(volume);
}

Real get_volume_real_min(Volume volume) {
    return convert_voxel_to_value(volume, volume->voxel_min);
}

Real get_volume_real_max(Volume volume) {
    return convert_voxel_to_value(volume, volume->voxel_max);
}

void get_volume_real_range(Volume volume, Real *real_min, Real *real_max) {
    *real_min = get_volume_real_min(volume);
    *real_max = get_volume_real_max(volume);
}

void set_rgb_volume_flag(Volume volume, BOOLEAN flag) {
    if (!flag || get_volume_data_type(volume) == UNSIGNED_INT) volume->is_rgba_data = flag;
}

BOOLEAN is_an_rgb_volume(Volume volume) {
    return volume->is_rgba_data;
}
