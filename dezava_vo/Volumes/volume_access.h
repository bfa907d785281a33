#ifndef DEZAVA_VO_VOLUME_ACCESS_H
#define DEZAVA_VO_VOLUME_ACCESS_H

// For bulk readers and writers inside the library: where the voxels of an
// uncached volume lie. The elements form one contiguous block, last index
// fastest.

#include <cstddef>
#include <cstdint>

#include "Volumes/volume.h"

struct volume_data_layout {
    void *start; // element (0, ..., 0)
    int n_dimensions;
    Data_types data_type;
    size_t type_size;
    int64_t sizes[MAX_DIMENSIONS];
    int64_t strides[MAX_DIMENSIONS]; // in elements
    uint64_t n_voxels;
};

// TRUE and the layout for a volume whose voxels are allocated in memory;
// FALSE for null, cached or unallocated volumes.
BOOLEAN get_volume_data_layout(Volume volume, volume_data_layout *layout);

// Element (0, ..., 0) of a volume whose voxels are in memory, or null for
// null, cached or unallocated volumes. Inline for callers that need only the
// start, once per point.
inline void *get_volume_data_start(Volume volume) {
    if (volume == nullptr || volume->is_cached_volume || volume->array.data == nullptr)
        return nullptr;
    void *block = volume->array.data;
    for (int level = 0; level < volume->array.n_dimensions - 1; ++level)
        block = *static_cast<void **>(block);
    return block;
}

#endif
