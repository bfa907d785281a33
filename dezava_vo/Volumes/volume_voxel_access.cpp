// The cases of single-voxel access off the in-memory array, and the layout
// of the array for bulk access.

#include "Volumes/volume_access.h"

#include "Prog_utils/messages.h"

namespace volume_access_detail {

// Cached volumes read from the cache. Every other path returns 0.0, with a message only for a null
// volume or unallocated voxels.
Real get_voxel_off_array(Volume volume, int v0, int v1, int v2, int v3, int v4) {
    if (volume == nullptr) {
        print_error("get_volume_voxel_value(): null volume.\n");
        return 0.0;
    }
    if (volume->is_cached_volume) return get_cached_volume_voxel(volume, v0, v1, v2, v3, v4);
    if (volume->array.data == nullptr)
        print_error("get_volume_voxel_value(): the volume's voxels are not allocated.\n");
    return 0.0;
}

// The setter's counterpart: only a cached volume stores the value. A null volume or unallocated
// voxels print a message, and nothing is written.
void set_voxel_off_array(Volume volume, int v0, int v1, int v2, int v3, int v4, Real voxel) {
    if (volume == nullptr) {
        print_error("set_volume_voxel_value(): null volume.\n");
        return;
    }
    if (volume->is_cached_volume) {
        set_cached_volume_voxel(volume, v0, v1, v2, v3, v4, voxel);
        return;
    }
    if (volume->array.data == nullptr)
        print_error("set_volume_voxel_value(): the volume's voxels are not allocated.\n");
}

} // namespace volume_access_detail

// Only an allocated, uncached array has a layout. Every FALSE return leaves layout untouched.
BOOLEAN get_volume_data_layout(Volume volume, volume_data_layout *layout) {
    if (volume == nullptr || volume->is_cached_volume || volume->array.data == nullptr)
        return FALSE;
    int n = volume->array.n_dimensions;
    if (n < 1 || n > MAX_DIMENSIONS) return FALSE;

    // The pointer levels lead to the contiguous block.
    void *block = volume->array.data;
    // Each of the first n-1 levels is a table of pointers. Following its first entry n-1 times
    // reaches voxel [0,...,0] of the data block.
    for (int level = 0; level < n - 1; ++level)
        block = *static_cast<void **>(block);

    layout->start = block;
    layout->n_dimensions = n;
    layout->data_type = volume->array.data_type;
    layout->type_size = (size_t)get_type_size(volume->array.data_type);
    // Strides count elements, not bytes, and the last dimension varies fastest. For sizes 4, 5 and
    // 6 the strides are 30, 6 and 1, and n_voxels is 120.
    int64_t stride = 1;
    for (int d = n - 1; d >= 0; --d) {
        layout->sizes[d] = volume->array.sizes[d];
        layout->strides[d] = stride;
        stride *= layout->sizes[d];
    }
    // Unused dimensions get size 1 and stride 0. A caller can then loop over all MAX_DIMENSIONS
    // indices with index 0 and add nothing to the offset.
    for (int d = n; d < MAX_DIMENSIONS; ++d) {
        layout->sizes[d] = 1;
        layout->strides[d] = 0;
    }
    layout->n_voxels = (uint64_t)stride;
    return TRUE;
}
