#ifndef ZAVPL_SCAN_GRID_H
#define ZAVPL_SCAN_GRID_H

// What the scan-conversion primitives share: the checked pair of volumes
// with the linear mapping between world and voxel coordinates, index ranges
// clipped to the volume, and the writing of the label.

#include <cmath>
#include <cstdint>

#include "Prog_utils/basic.h"
#include "Objects/objects.h"
#include "Volumes/volume.h"

struct scan_grid {
    Volume label_volume;
    Real label;
    // Voxel counts along x, y, z, and the volume dimension of each.
    int64_t sizes[N_DIMENSIONS];
    int dimension[N_DIMENSIONS];
    // Voxel coordinates (x, y, z order) to world: column 3 is the origin.
    Real to_world[N_DIMENSIONS][4];
    // World to voxel coordinates (x, y, z order).
    Real to_voxel[N_DIMENSIONS][4];
    // How far along each voxel axis one world unit can reach.
    Real reach[N_DIMENSIONS];
    BOOLEAN empty; // some dimension has no voxels
};

// TRUE and the grid when the volumes fit together and label_volume's type
// holds label; otherwise a message beginning with caller and FALSE.
BOOLEAN start_scan_grid(const char *caller, Volume volume, Volume label_volume, int label,
                        scan_grid *grid);

// TRUE and the checked counts of a record of items over a point list;
// otherwise a message beginning with caller and FALSE.
BOOLEAN check_scan_items(const char *caller, int n_points, const Point *points, int n_items,
                         const int *end_indices, const int *indices);

// Voxel coordinates (x, y, z order) of a world point; FALSE when the point
// or its voxel coordinates are not finite.
inline BOOLEAN scan_world_to_voxel(const scan_grid &grid, const Real world[N_DIMENSIONS],
                                   Real voxel[N_DIMENSIONS]) {
    BOOLEAN finite = TRUE;
    for (int c = 0; c < N_DIMENSIONS; ++c) {
        const Real *row = grid.to_voxel[c];
        voxel[c] = row[0] * world[0] + row[1] * world[1] + row[2] * world[2] + row[3];
        if (!std::isfinite(world[c]) || !std::isfinite(voxel[c])) finite = FALSE;
    }
    return finite;
}

// The indices i with low <= i <= high and 0 <= i < size; FALSE when there
// are none. Worked out in floating point, so any coordinates are safe.
inline BOOLEAN scan_index_range(Real low, Real high, int64_t size, int64_t *first, int64_t *last) {
    if (!(low <= high)) return FALSE;
    Real f = std::ceil(low), l = std::floor(high);
    if (f < 0.0) f = 0.0;
    if (l > (Real)(size - 1)) l = (Real)(size - 1);
    if (f > l) return FALSE;
    *first = (int64_t)f;
    *last = (int64_t)l;
    return TRUE;
}

// Writes the label at voxel (x, y, z), which must lie inside the volume.
inline void set_scan_label(const scan_grid &grid, int64_t x, int64_t y, int64_t z) {
    int v[MAX_DIMENSIONS] = {0, 0, 0, 0, 0};
    v[grid.dimension[X_AXIS]] = (int)x;
    v[grid.dimension[Y_AXIS]] = (int)y;
    v[grid.dimension[Z_AXIS]] = (int)z;
    set_volume_voxel_value(grid.label_volume, v[0], v[1], v[2], v[3], v[4], grid.label);
}

// The same after checking that the voxel lies inside.
inline void set_scan_label_inside(const scan_grid &grid, int64_t x, int64_t y, int64_t z) {
    if (x >= 0 && y >= 0 && z >= 0 && x < grid.sizes[X_AXIS] && y < grid.sizes[Y_AXIS] &&
        z < grid.sizes[Z_AXIS])
        set_scan_label(grid, x, y, z);
}

// Records of fewer than twice this many triangles (or, for polygon sets,
// indices) are scanned by one thread, larger ones by two. For tests of the
// split on small records; 16384 unless set. Answers the previous value.
int64_t set_scan_min_triangles_per_thread(int64_t n_triangles);

#endif
