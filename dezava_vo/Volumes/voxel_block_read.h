#ifndef DEZAVA_VO_VOXEL_BLOCK_READ_H
#define DEZAVA_VO_VOXEL_BLOCK_READ_H

// Inside the library: the block walker behind get_voxel_values, with the
// value mapping optionally applied in the same pass.

#include <cstdint>

#include "Prog_utils/basic.h"
#include "Volumes/data_types.h"

struct voxel_value_mapping {
    Real scale;
    Real translation;
};

// As get_voxel_values_1d .. _5d for n_walked 0 to 5; with mapping, each
// value is voxel * scale + translation. Unknown types write zeros.
void read_voxel_block(Data_types data_type, const void *data_ptr, int n_walked,
                      const int64_t steps[], const int counts[], Real values[],
                      const voxel_value_mapping *mapping);

#endif
