#ifndef DEZAVA_VO_VOXEL_COMPONENTS_H
#define DEZAVA_VO_VOXEL_COMPONENTS_H

// Connected pieces of the voxels of a volume that are "in" (their real
// value a number other than 0): two in-voxels are joined when they share a
// face (6-connectivity, as scipy.ndimage.label's default and as the
// isosurfaces keep apart voxels that touch only along an edge or at a
// corner).

#include <cstdint>

#include "Prog_utils/basic.h"
#include "Volumes/volume.h"

// Sets to 0 every in-voxel outside the largest piece (the most voxels; of
// equal ones, the piece of the first voxel in the volume's order), so that
// only the largest piece stays. *n_pieces (may be null) gets the number of
// pieces there were. The volume must have three dimensions and be in
// memory; ERROR after a message otherwise.
Status keep_largest_voxel_piece(Volume volume, int64_t *n_pieces);

#endif
