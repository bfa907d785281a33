#ifndef TARVEX_BENCH_VOLUME_CUBE_H
#define TARVEX_BENCH_VOLUME_CUBE_H

// Cubic in-memory volumes for the volume benchmarks, and the contiguous
// block of their voxels that plain loops run over.

#include <cstdlib>

#include <dezava_vo.h>

#include "Volumes/volume_access.h"

// The voxels of a volume in memory, last index fastest.
template <typename T> T *block_of(Volume volume) {
    volume_data_layout layout;
    if (!get_volume_data_layout(volume, &layout)) abort();
    return static_cast<T *>(layout.start);
}

// An allocated side-cubed volume of nc_type type in the default dimension
// order, its voxel range the type's.
inline Volume make_cube(nc_type type, int side) {
    Volume volume = create_volume(3, nullptr, type, FALSE, 0, 0);
    int sizes[3] = {side, side, side};
    set_volume_sizes(volume, sizes);
    if (alloc_volume_data(volume) != OK) abort();
    return volume;
}

#endif
