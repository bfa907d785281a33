#ifndef DEZAVA_VO_RESULT_VOLUMES_H
#define DEZAVA_VO_RESULT_VOLUMES_H

// The volumes that smoothing, voxel arithmetic and masks give back: on the
// grid of one of their inputs, voxels in memory, real values equal to the
// stored ones.

#include <netcdf.h>

#include "Volumes/volume.h"

// A new volume on like's grid (dimensions, sizes, steps, starts, direction
// cosines, space type) of the given type, its voxels allocated in memory
// whatever the cache threshold, its real values its voxel values. Null
// after "caller: ..." when it cannot be made.
Volume create_result_volume(const char *caller, Volume like, nc_type nc_data_type,
                            BOOLEAN signed_flag);

// A float or double result's voxel range becomes the span of its finite
// values (a volume without any keeps its type's full range).
void set_result_voxel_range(Volume result);

#endif
