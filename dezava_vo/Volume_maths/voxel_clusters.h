#ifndef DEZAVA_VO_VOXEL_CLUSTERS_H
#define DEZAVA_VO_VOXEL_CLUSTERS_H

// Connected pieces of a mask held as bytes on a 3-D grid, at any of the
// three usual connectivities: 6 (voxels sharing a face), 18 (a face or an
// edge) and 26 (a face, an edge or a corner), as scipy.ndimage.label joins
// them with generate_binary_structure(3, 1), (3, 2) and (3, 3).

#include <cstdint>

// Numbers every piece of the non-zero bytes of mask (sizes[0] x sizes[1] x
// sizes[2], the last index fastest) from 1, in the order of each piece's
// first voxel, into labels (0 outside the mask). Returns the number of
// pieces, or -1 for a connectivity other than 6, 18 or 26. Throws
// std::bad_alloc.
int64_t label_voxel_clusters(const uint8_t *mask, const int64_t sizes[3], int connectivity,
                             int32_t *labels);

#endif
