#ifndef ZAVPICTURE_SLICES_LINEAR_H
#define ZAVPICTURE_SLICES_LINEAR_H

// Linear sampling of slices from voxels in memory, written out in the very
// arithmetic of the library's trilinear evaluation (the same corners, the
// same order of operations, the same rules at the last voxel), so that the
// values are the same bit for bit without a call per point. The samples
// are laid out for the grid (lay_out_samples).

#include <dezava_vo.h>

#include "Slices/plane.h"

// From a 3-D volume whose voxels are in memory; false, having sampled
// nothing, for any other volume.
bool sample_linear_in_memory(Volume volume, const SliceGrid &grid, SliceSamples *samples);

// From a block holding every voxel the grid looks at (grid_voxel_box at
// linear) of the 3-D volume, whose voxels need not be in memory; walk is
// the grid's. Reads the volume's sizes and value mapping and nothing else
// of the libraries, so that two threads may sample at once.
void sample_linear_block(Volume volume, const GridWalk &walk, const SliceGrid &grid,
                         const VoxelBlock &block, SliceSamples *samples);

#endif
