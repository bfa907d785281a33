/*
 * One routine marks the map voxels above a level on a zeroed scratch grid, numbers their
 * 26-connected clusters and counts each cluster's map voxels. cluster_sizes calls it once per sign
 * at the threshold. tfce_map calls it once per sign at each of TFCE_STEPS heights, adding each
 * cluster's weighted size to its voxels.
 */
#include "Volume_maths/permutation_extent.h"

#include <algorithm>
#include <cmath>

#include "Volume_maths/voxel_clusters.h"

namespace {

struct grid_scratch {
    std::vector<uint8_t> mask;
    std::vector<int32_t> labels;
    std::vector<int64_t> counts;
};

// Numbers the clusters of voxels where sign * map > level (>= with
// inclusive) and counts their voxels: scratch.counts[label].
void count_clusters(const extent_grid &grid, const Real *map, Real sign, Real level,
                    bool inclusive, grid_scratch &s) {
    const size_t n_grid = (size_t)(grid.sizes[0] * grid.sizes[1] * grid.sizes[2]);
    // Grid places holding no map voxel stay 0, as do NaN values, for which both comparisons are
    // false.
    s.mask.assign(n_grid, 0);
    s.labels.resize(n_grid);
    for (int64_t v = 0; v < grid.n_voxels; ++v) {
        const Real value = sign * map[v];
        s.mask[(size_t)grid.index[v]] = inclusive ? value >= level : value > level;
    }
    const int64_t n = label_voxel_clusters(s.mask.data(), grid.sizes, 26, s.labels.data());
    s.counts.assign((size_t)n + 1, 0);
    for (int64_t v = 0; v < grid.n_voxels; ++v)
        ++s.counts[(size_t)s.labels[(size_t)grid.index[v]]];
    // Callers take label 0 as no cluster, so its count is cleared.
    s.counts[0] = 0;
}

// Adds sign times the enhancement of the map's sign part to out.
void add_tfce(const extent_grid &grid, const Real *map, Real sign, grid_scratch &s, Real *out) {
    Real top = 0;
    for (int64_t v = 0; v < grid.n_voxels; ++v)
        top = std::max(top, sign * map[v]); // NaN never wins
    // No positive value on this side: out is left as it is.
    if (!(top > 0)) return;
    const Real dh = top / TFCE_STEPS;
    for (int step = 1; step <= TFCE_STEPS; ++step) {
        // The last height is the largest value itself, which dh * steps
        // may miss by a rounding.
        const Real h = step == TFCE_STEPS ? top : dh * step;
        count_clusters(grid, map, sign, h, true, s);
        // With top = 5 and dh = 0.05, step 1 adds 16^0.5 * 0.05^2 * 0.05 = 0.0005 to each voxel of
        // a 16-voxel cluster.
        const Real height = std::pow(h, TFCE_HEIGHT_POWER) * dh;
        for (int64_t v = 0; v < grid.n_voxels; ++v) {
            const int32_t label = s.labels[(size_t)grid.index[v]];
            if (label != 0)
                out[v] += sign * std::pow((Real)s.counts[(size_t)label], TFCE_EXTENT_POWER) * height;
        }
    }
}

} // namespace

int64_t cluster_sizes(const extent_grid &grid, const Real *map, Real threshold, bool two_sided,
                      std::vector<int64_t> &sizes) {
    sizes.assign((size_t)grid.n_voxels, 0);
    grid_scratch s;
    int64_t largest = 0;
    // The negative side is clustered in a pass of its own, so clusters of opposite sign never
    // join.
    for (Real sign : {1.0, -1.0}) {
        if (sign < 0 && !two_sided) break;
        count_clusters(grid, map, sign, threshold, false, s);
        for (int64_t v = 0; v < grid.n_voxels; ++v) {
            const int32_t label = s.labels[(size_t)grid.index[v]];
            if (label != 0) sizes[(size_t)v] = s.counts[(size_t)label];
        }
        for (size_t c = 1; c < s.counts.size(); ++c)
            largest = std::max(largest, s.counts[c]);
    }
    return largest;
}

Real tfce_map(const extent_grid &grid, const Real *map, bool two_sided, Real *out) {
    // Zeroed because add_tfce only adds.
    std::fill(out, out + grid.n_voxels, 0.0);
    grid_scratch s;
    add_tfce(grid, map, 1.0, s, out);
    if (two_sided) add_tfce(grid, map, -1.0, s, out);
    Real largest = 0;
    for (int64_t v = 0; v < grid.n_voxels; ++v)
        largest = std::max(largest, std::fabs(out[v]));
    return largest;
}
