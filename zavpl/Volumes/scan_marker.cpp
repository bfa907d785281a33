// Our scan conversion of markers: the voxel holding the position.

#include "Volumes/scan_voxels.h"

#include <cmath>

#include "Prog_utils/messages.h"
#include "Volumes/scan_grid.h"

void scan_marker_to_voxels(marker_struct *marker, Volume volume, Volume label_volume, int label) {
    const char *caller = "scan_marker_to_voxels";
    if (marker == nullptr) {
        print_error("%s: no marker.\n", caller);
        return;
    }
    scan_grid grid;
    if (!start_scan_grid(caller, volume, label_volume, label, &grid) || grid.empty) return;

    const float *coords = marker->position.coords;
    Real world[N_DIMENSIONS] = {coords[0], coords[1], coords[2]};
    Real voxel[N_DIMENSIONS];
    if (!scan_world_to_voxel(grid, world, voxel)) return;
    // Voxel i covers [i - 1/2, i + 1/2); out-of-range coordinates stay in
    // floating point until they are known to lie inside.
    int64_t index[N_DIMENSIONS];
    for (int c = 0; c < N_DIMENSIONS; ++c) {
        Real i = std::floor(voxel[c] + 0.5);
        if (!(i >= 0.0 && i < (Real)grid.sizes[c])) return;
        index[c] = (int64_t)i;
    }
    set_scan_label(grid, index[X_AXIS], index[Y_AXIS], index[Z_AXIS]);
}
