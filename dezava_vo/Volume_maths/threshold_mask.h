#ifndef DEZAVA_VO_THRESHOLD_MASK_H
#define DEZAVA_VO_THRESHOLD_MASK_H

// A mask made from a range of values: 1 where a voxel's real value lies in
// the range, 0 elsewhere.

#include "Prog_utils/basic.h"
#include "Volumes/volume.h"

// A new unsigned byte volume on volume's grid (three dimensions, in
// memory): 1 where low <= real value <= high (either may be infinite), 0
// elsewhere and where the value is NaN; with largest_piece_only, only the
// largest connected piece of the 1s stays (Volume_maths/voxel_components.h).
// A range no voxel falls in gives a mask of 0s. Null after a message for
// another volume, or bounds that are NaN or the wrong way round.
Volume threshold_volume(Volume volume, Real low, Real high, BOOLEAN largest_piece_only,
                        int n_threads);

#endif
