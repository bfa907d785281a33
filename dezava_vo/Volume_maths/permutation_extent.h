#ifndef DEZAVA_VO_PERMUTATION_EXTENT_H
#define DEZAVA_VO_PERMUTATION_EXTENT_H

// What a statistic map's spatial extent gives a permutation test: the size
// of the cluster each voxel lies in, and threshold-free cluster
// enhancement. Maps are given at n_voxels places (index) of a grid;
// clusters are 26-connected, and those of each sign apart.

#include <cstdint>
#include <vector>

#include "Prog_utils/basic.h"

struct extent_grid {
    int64_t sizes[3];      // the grid, last index fastest
    const int64_t *index;  // each map voxel's place in the grid
    int64_t n_voxels;
};

// TFCE's exponents and the number of steps from 0 to a map's largest value.
#define TFCE_EXTENT_POWER 0.5
#define TFCE_HEIGHT_POWER 2.0
#define TFCE_STEPS 100

// sizes[v]: the voxels of the cluster of map voxel v, where map > threshold
// (or, two_sided, < -threshold, as a cluster of its own), else 0. Returns
// the largest. Throws std::bad_alloc.
int64_t cluster_sizes(const extent_grid &grid, const Real *map, Real threshold, bool two_sided,
                      std::vector<int64_t> &sizes);

// out[v]: the enhancement of map voxel v, the sum over heights h = dh, 2 dh,
// ... up to its value of e(h)^0.5 h^2 dh, e(h) the voxels of its cluster
// above h, with dh the map's largest value over TFCE_STEPS; two_sided,
// negative values get minus that of the negated map. Returns the largest
// |out|. Throws std::bad_alloc.
Real tfce_map(const extent_grid &grid, const Real *map, bool two_sided, Real *out);

#endif
