#ifndef DEZAVA_VO_VOXEL_TO_WORLD_INTERNAL_H
#define DEZAVA_VO_VOXEL_TO_WORLD_INTERNAL_H

// The lazy rebuild of a volume's voxel-to-world transform, shared by the
// geometry and conversion files.

#include "Volumes/volume.h"

// Rebuilds the transform from the geometry (the identity when the volume has
// no spatial axis) and marks it up to date.
void rebuild_voxel_to_world_transform(Volume volume);

inline void ensure_voxel_to_world_transform(Volume volume) {
    if (!volume->voxel_to_world_transform_uptodate) rebuild_voxel_to_world_transform(volume);
}

#endif
