#ifndef DEZAVA_VO_HYPERSLAB_H
#define DEZAVA_VO_HYPERSLAB_H

// Rectangular blocks of voxels copied out of a volume into flat arrays of
// doubles, last index fastest, and written back from them: as stored voxel
// values, or as real values through the volume's value mapping. Blocks are
// given by a start and a count per dimension; a block that reaches outside
// the volume, or a negative count, is refused with a message and ERROR, and
// nothing is written.

#include <cstdint>

#include "Prog_utils/basic.h"
#include "Volumes/data_types.h"
#include "Volumes/volume.h"

// Dispatch on the volume's dimension count; starts and counts beyond it are
// ignored.
Status get_volume_voxel_hyperslab(Volume volume, int v0, int v1, int v2, int v3, int v4, int n0,
                                  int n1, int n2, int n3, int n4, Real voxels[]);
Status get_volume_value_hyperslab(Volume volume, int v0, int v1, int v2, int v3, int v4, int n0,
                                  int n1, int n2, int n3, int n4, Real values[]);

// The counterparts that write a block from a flat array, last index
// fastest, with the same arguments and the same refusals (nothing is written
// then); a null array is refused unless the block is empty. The voxel form
// stores each voxel as set_volume_voxel_value does. The value form maps each
// real value to a voxel as convert_value_to_voxel does, clamps it to the
// volume's voxel range (within its type's) and, for integer types, rounds
// half up as set_volume_real_value does; NaN stores as 0 (clamped) in
// integer types. In-memory volumes are written in one typed pass, cached
// volumes voxel by voxel through the cache.
Status set_volume_voxel_hyperslab(Volume volume, int v0, int v1, int v2, int v3, int v4, int n0,
                                  int n1, int n2, int n3, int n4, const Real voxels[]);
Status set_volume_value_hyperslab(Volume volume, int v0, int v1, int v2, int v3, int v4, int n0,
                                  int n1, int n2, int n3, int n4, const Real values[]);

// The forms for a volume of exactly that many dimensions.
Status get_volume_voxel_hyperslab_1d(Volume volume, int v0, int n0, Real values[]);
Status get_volume_voxel_hyperslab_2d(Volume volume, int v0, int v1, int n0, int n1, Real values[]);
Status get_volume_voxel_hyperslab_3d(Volume volume, int v0, int v1, int v2, int n0, int n1, int n2,
                                     Real values[]);
Status get_volume_voxel_hyperslab_4d(Volume volume, int v0, int v1, int v2, int v3, int n0, int n1,
                                     int n2, int n3, Real values[]);
Status get_volume_voxel_hyperslab_5d(Volume volume, int v0, int v1, int v2, int v3, int v4, int n0,
                                     int n1, int n2, int n3, int n4, Real values[]);

Status get_volume_value_hyperslab_1d(Volume volume, int v0, int n0, Real values[]);
Status get_volume_value_hyperslab_2d(Volume volume, int v0, int v1, int n0, int n1, Real values[]);
Status get_volume_value_hyperslab_3d(Volume volume, int v0, int v1, int v2, int n0, int n1, int n2,
                                     Real values[]);
Status get_volume_value_hyperslab_4d(Volume volume, int v0, int v1, int v2, int v3, int n0, int n1,
                                     int n2, int n3, Real values[]);
Status get_volume_value_hyperslab_5d(Volume volume, int v0, int v1, int v2, int v3, int v4, int n0,
                                     int n1, int n2, int n3, int n4, Real values[]);

// values[i] = voxels[i] * scale + translation while the volume has a real
// range, else a copy. values may be voxels.
void convert_voxels_to_values(Volume volume, int64_t n_voxels, const Real voxels[], Real values[]);

// One get_volume_voxel_value per voxel, last index fastest; counts of
// dimensions beyond the volume's count as 1. Checked like the fast forms.
Status slow_get_volume_voxel_hyperslab(Volume volume, int v0, int v1, int v2, int v3, int v4,
                                       int n0, int n1, int n2, int n3, int n4, Real values[]);

// Reads the elements of a block in memory: data_ptr addresses its first
// element, steps (in elements) and counts give the walked dimensions,
// slowest first (0 walked dimensions read one element). The caller keeps the
// block inside its array.
void get_voxel_values(Volume volume, const void *data_ptr, int n_dims, const int64_t steps[],
                      const int counts[], Real values[]);
void get_voxel_values_1d(Data_types data_type, const void *void_ptr, const int64_t steps[],
                         const int counts[], Real values[]);
void get_voxel_values_2d(Data_types data_type, const void *void_ptr, const int64_t steps[],
                         const int counts[], Real values[]);
void get_voxel_values_3d(Data_types data_type, const void *void_ptr, const int64_t steps[],
                         const int counts[], Real values[]);
void get_voxel_values_4d(Data_types data_type, const void *void_ptr, const int64_t steps[],
                         const int counts[], Real values[]);
void get_voxel_values_5d(Data_types data_type, const void *void_ptr, const int64_t steps[],
                         const int counts[], Real values[]);

// Builds, once per process, the table of the double value of every integer
// from -32768 to 65535 that byte and short voxels are converted through.
void check_real_conversion_lookup(void);

#endif
