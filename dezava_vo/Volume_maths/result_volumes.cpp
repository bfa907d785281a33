/*
 * Makes the in-memory volumes that passes write into, and then narrows a floating result's voxel
 * range to its finite values. create_result_volume copies like's grid and sets scale 1 and
 * translation 0, so a real value equals its stored value. It allocates the voxels with the block
 * cache switched off. set_result_voxel_range reads the written voxels, so it belongs after a pass
 * has filled them.
 */
#include "Volume_maths/result_volumes.h"

#include <algorithm>
#include <cmath>

#include "Prog_utils/messages.h"
#include "Volume_maths/voxel_dispatch.h"
#include "Volumes/volume_access.h"
#include "Volume_files/volume_cache.h"

Volume create_result_volume(const char *caller, Volume like, nc_type nc_data_type,
                            BOOLEAN signed_flag) {
    Volume result = copy_volume_definition_no_alloc(like, nc_data_type, signed_flag, 0.0, 0.0);
    if (result == nullptr) {
        print_error("%s: the result volume cannot be made.\n", caller);
        return nullptr;
    }
    // Real values are the stored ones: the full range of the type.
    result->real_range_set = FALSE;
    result->real_value_scale = 1.0;
    result->real_value_translation = 0.0;
    set_volume_voxel_range(result, 0.0, 0.0);
    // The passes write the voxels in memory, never through the cache.
    const int64_t threshold = get_n_bytes_cache_threshold();
    set_n_bytes_cache_threshold(-1);
    const Status allocated = alloc_volume_data(result);
    set_n_bytes_cache_threshold(threshold);
    // A null data start also counts as failure, because the passes write straight through that
    // pointer.
    if (allocated != OK || get_volume_data_start(result) == nullptr) {
        print_error("%s: not enough memory for the result volume.\n", caller);
        delete_volume(result);
        return nullptr;
    }
    return result;
}

void set_result_voxel_range(Volume result) {
    volume_data_layout layout;
    if (!get_volume_data_layout(result, &layout)) return;
    // Integer results keep the range they were given; only float and double ones are narrowed.
    if (layout.data_type != FLOAT && layout.data_type != DOUBLE) return;
    Real low = INFINITY, high = -INFINITY;
    with_voxel_type(layout.data_type, [&](auto type) {
        using T = std::remove_const_t<std::remove_pointer_t<decltype(type)>>;
        const T *values = static_cast<const T *>(layout.start);
        for (uint64_t i = 0; i < layout.n_voxels; ++i)
            if (std::isfinite(values[i])) {
                low = std::min(low, (Real)values[i]);
                high = std::max(high, (Real)values[i]);
            }
    });
    // low <= high fails only when no voxel was finite (both bounds still infinite); such a volume
    // keeps its earlier range.
    if (low <= high) set_volume_voxel_range(result, low, high);
}
