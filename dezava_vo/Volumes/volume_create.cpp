// Creation, storage, copies and deletion of volumes.

#include "Volumes/volume.h"

#include <cstring>
#include <string>

#include "Prog_utils/alloc.h"
#include "Prog_utils/messages.h"
#include "Prog_utils/size_limits.h"
#include "Prog_utils/string_funcs.h"
#include "Volumes/volume_access.h"
#include "Volumes/volume_fits.h"
#include "Volumes/voxel_to_world.h"

Volume create_volume(int n_dimensions, const char *const dimension_names[], nc_type nc_data_type,
                     BOOLEAN signed_flag, Real voxel_min, Real voxel_max) {
    // Counts outside 1 to MAX_DIMENSIONS are refused before anything is allocated, so a null
    // result here never leaks a record.
    if (n_dimensions < 1 || n_dimensions > MAX_DIMENSIONS) {
        print_error("create_volume(): n_dimensions (%d) not in range 1 to %d.\n", n_dimensions,
                    MAX_DIMENSIONS);
        return nullptr;
    }
    Volume volume;
    ALLOC(volume, 1);
    if (volume == nullptr) return nullptr;
    *volume = volume_struct{};

    volume->is_cached_volume = FALSE;
    volume->is_rgba_data = FALSE;
    volume->real_range_set = FALSE;
    volume->real_value_scale = 1.0;
    volume->real_value_translation = 0.0;
    for (int c = 0; c < N_DIMENSIONS; ++c)
        volume->spatial_axes[c] = -1;

    // The defaults are used only when dimension_names is null; a count that passed the check above
    // always has default names.
    const char *const *defaults = get_default_dim_names(n_dimensions);
    for (int d = 0; d < n_dimensions; ++d) {
        volume->starts[d] = 0.0;
        volume->separations[d] = 1.0;
        const char *name = dimension_names != nullptr ? dimension_names[d] : defaults[d];
        int axis;
        // A spatial name records its dimension and a unit direction along its own axis. With names
        // "zspace", "yspace", "xspace", spatial_axes becomes {2, 1, 0} and dimension 0 points
        // along z. Other names get no cosine.
        if (convert_dim_name_to_spatial_axis(name, &axis)) {
            volume->spatial_axes[axis] = d;
            volume->direction_cosines[d][axis] = 1.0;
        }
        volume->dimension_names[d] = create_string(name);
    }

    // Storage starts untyped with every size 0, so nothing is allocated until sizes are set and
    // alloc_volume_data runs.
    create_empty_multidim_array(&volume->array, n_dimensions, NO_DATA_TYPE);
    for (int d = 0; d < MAX_DIMENSIONS; ++d)
        volume->array.sizes[d] = 0;
    // NC_NAT is set first, so a type that set_volume_type refuses leaves a known value; its status
    // is not checked.
    volume->nc_data_type = NC_NAT;
    set_volume_type(volume, nc_data_type, signed_flag, voxel_min, voxel_max);

    // The identity transform is marked current, so conversions need not rebuild it before the
    // geometry changes.
    create_linear_transform(&volume->voxel_to_world_transform, nullptr);
    volume->voxel_to_world_transform_uptodate = TRUE;
    volume->coordinate_system_name = create_string("unknown___");
    return volume;
}

void delete_volume(Volume volume) {
    if (volume == nullptr) {
        print_error("delete_volume():  cannot delete a null volume.\n");
        return;
    }
    // Voxels, or the cache, are released before the rest of the record they belong to.
    free_volume_data(volume);
    delete_general_transform(&volume->voxel_to_world_transform);
    for (int d = 0; d < MAX_DIMENSIONS; ++d) {
        delete_string(volume->dimension_names[d]);
        if (volume->irregular_starts[d] != nullptr) FREE(volume->irregular_starts[d]);
        if (volume->irregular_widths[d] != nullptr) FREE(volume->irregular_widths[d]);
    }
    delete_string(volume->coordinate_system_name);
    FREE(volume);
}

Status alloc_volume_data(Volume volume) {
    if (volume == nullptr) {
        print_error("alloc_volume_data(): null volume.\n");
        return ERROR;
    }
    // Calling this again, for example after set_volume_sizes, releases the old voxels before
    // allocating for the new sizes.
    if (volume_is_alloced(volume)) free_volume_data(volume);

    // The true byte count, saturated: a count too large to represent is
    // certainly above any threshold.
    uint64_t n_bytes;
    // The multiplication saturates. For example, 2^62 voxels of 8 bytes overflow and give
    // UINT64_MAX, which exceeds any threshold.
    if (__builtin_mul_overflow(get_volume_total_n_voxels(volume),
                               (uint64_t)get_type_size(get_volume_data_type(volume)), &n_bytes))
        n_bytes = UINT64_MAX;

    // A negative threshold, the default -1, caches nothing. A threshold of 0 caches every volume
    // with at least one byte.
    int64_t threshold = get_n_bytes_cache_threshold();
    if (threshold >= 0 && n_bytes > (uint64_t)threshold) {
        volume->is_cached_volume = TRUE;
        // If the cache cannot be set up, it is torn down and the flag is cleared, so no access is
        // sent to a released cache.
        if (initialize_volume_cache(&volume->cache, volume) == OK) return OK;
        delete_volume_cache(&volume->cache, volume);
        volume->is_cached_volume = FALSE;
        return ERROR;
    }
    volume->is_cached_volume = FALSE;
    // The sizes are described only to name the volume in a message from check_size_fits.
    char sizes[256];
    describe_volume_sizes(volume, sizes, sizeof(sizes));
    const std::string what = std::string("a volume of ") + sizes;
    // The check comes before allocation, so a volume that does not fit returns ERROR with nothing
    // allocated.
    if (check_size_fits(what.c_str(), n_bytes, nullptr) != OK) return ERROR;
    return alloc_multidim_array(&volume->array);
}

void free_volume_data(Volume volume) {
    if (volume == nullptr) return;
    if (volume->is_cached_volume) {
        delete_volume_cache(&volume->cache, volume);
        // No access may reach the released cache.
        volume->is_cached_volume = FALSE;
    } else if (multidim_array_is_alloced(&volume->array)) {
        delete_multidim_array(&volume->array);
    }
}

BOOLEAN volume_is_alloced(Volume volume) {
    if (volume == nullptr) return FALSE;
    if (volume->is_cached_volume) return volume_cache_is_alloced(&volume->cache);
    return multidim_array_is_alloced(&volume->array);
}

namespace {

// Irregular positions are copied with their counts, only for the source's dimensions.
void copy_irregular_positions(Volume volume, Volume copy) {
    for (int d = 0; d < volume->array.n_dimensions; ++d) {
        if (volume->irregular_starts[d] != nullptr)
            set_volume_irregular_starts(copy, d, volume->n_irregular_starts[d],
                                        volume->irregular_starts[d]);
        if (volume->irregular_widths[d] != nullptr)
            set_volume_irregular_widths(copy, d, volume->n_irregular_widths[d],
                                        volume->irregular_widths[d]);
    }
}

} // namespace

Volume copy_volume_definition_no_alloc(Volume volume, nc_type nc_data_type, BOOLEAN signed_flag,
                                       Real voxel_min, Real voxel_max) {
    if (volume == nullptr) {
        print_error("copy_volume_definition(): null volume.\n");
        return nullptr;
    }
    // With NC_NAT the copy takes the source's type, sign and voxel range; otherwise the arguments
    // are used.
    bool same_type = nc_data_type == NC_NAT;
    if (same_type) {
        nc_data_type = volume->nc_data_type;
        signed_flag = volume->signed_flag;
        voxel_min = volume->voxel_min;
        voxel_max = volume->voxel_max;
    }

    int n = get_volume_n_dimensions(volume);
    Volume copy =
        create_volume(n, volume->dimension_names, nc_data_type, signed_flag, voxel_min, voxel_max);
    if (copy == nullptr) return nullptr;
    // This holds only when the source itself has no file type. create_volume then left the storage
    // untyped, so the source's storage type, sign and range are copied directly.
    if (same_type && nc_data_type == NC_NAT) {
        // A storage type chosen without a file type still carries over.
        set_multidim_data_type(&copy->array, get_volume_data_type(volume));
        copy->signed_flag = volume->signed_flag;
        copy->voxel_min = volume->voxel_min;
        copy->voxel_max = volume->voxel_max;
    }

    for (int c = 0; c < N_DIMENSIONS; ++c)
        copy->spatial_axes[c] = volume->spatial_axes[c];
    // The copy maps its own voxel range onto the source's real range, so real values agree even
    // when the storage type differs.
    set_volume_real_range(copy, get_volume_real_min(volume), get_volume_real_max(volume));

    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);
    // Sizes are set before separations, starts and cosines, and each cosine goes through the unit
    // setter.
    set_volume_sizes(copy, sizes);
    set_volume_separations(copy, volume->separations);
    set_volume_starts(copy, volume->starts);
    for (int d = 0; d < n; ++d) {
        Real dir[N_DIMENSIONS];
        get_volume_direction_cosine(volume, d, dir);
        set_volume_direction_unit_cosine(copy, d, dir);
    }
    // The mapping itself carries over too: a transform set from outside
    // (non-linear, say) is not recoverable from the geometry.
    if (volume->voxel_to_world_transform_uptodate) {
        // The identity transform made by create_volume is deleted before the copy replaces it, so
        // it is not leaked.
        delete_general_transform(&copy->voxel_to_world_transform);
        copy_general_transform(&volume->voxel_to_world_transform, &copy->voxel_to_world_transform);
        copy->voxel_to_world_transform_uptodate = TRUE;
    }
    // get_volume_space_type returns a new string, which is freed once it has been copied in.
    STRING space = get_volume_space_type(volume);
    set_volume_space_type(copy, space);
    delete_string(space);
    copy_irregular_positions(volume, copy);
    return copy;
}

Volume copy_volume_definition(Volume volume, nc_type nc_data_type, BOOLEAN signed_flag,
                              Real voxel_min, Real voxel_max) {
    Volume copy =
        copy_volume_definition_no_alloc(volume, nc_data_type, signed_flag, voxel_min, voxel_max);
    // The allocation status is not returned; copy_volume finds missing storage through the layout
    // check.
    if (copy != nullptr) alloc_volume_data(copy);
    return copy;
}

Volume copy_volume(Volume volume) {
    if (volume == nullptr) {
        print_error("copy_volume(): null volume.\n");
        return nullptr;
    }
    if (volume->is_cached_volume) {
        print_error("copy_volume():  copying cached volumes not implemented.\n");
        return nullptr;
    }
    // A source without voxels gives a copy of its definition only.
    if (!volume_is_alloced(volume))
        return copy_volume_definition_no_alloc(volume, NC_NAT, FALSE, 0.0, 0.0);

    Volume copy = copy_volume_definition(volume, NC_NAT, FALSE, 0.0, 0.0);
    if (copy == nullptr) return nullptr;
    // The copy can come out cached when its byte count passes the threshold, and a cached volume
    // has no memory block to copy into.
    if (copy->is_cached_volume) {
        handle_internal_error("Cannot get pointer to cached Volume.\n");
        delete_volume(copy);
        return nullptr;
    }

    volume_data_layout from, to;
    // Both volumes must have memory blocks with the same voxel count and element size before the
    // bytes are copied.
    if (!get_volume_data_layout(volume, &from) || !get_volume_data_layout(copy, &to) ||
        from.n_voxels != to.n_voxels || from.type_size != to.type_size) {
        // The copy's storage could not be allocated (already reported).
        delete_volume(copy);
        return nullptr;
    }
    // Both blocks are contiguous with the last index fastest, so one memcpy copies every voxel.
    memcpy(to.start, from.start, (size_t)(from.n_voxels * from.type_size));
    return copy;
}
