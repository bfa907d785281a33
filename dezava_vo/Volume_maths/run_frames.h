#ifndef DEZAVA_VO_RUN_FRAMES_H
#define DEZAVA_VO_RUN_FRAMES_H

// A functional run (a 4-D volume with a time dimension) taken apart: as
// the time-by-voxel table a linear model fits, as 3-D frames, and 3-D
// volumes on its spatial grid made from values.

#include <string>
#include <vector>

#include "Volumes/volume.h"

struct run_layout {
    int time_dim = -1;
    int spatial_dims[3] = {-1, -1, -1}; // the run's other dimensions, in its order
    int sizes[MAX_DIMENSIONS] = {0};
    int64_t n_volumes = 0, n_voxels = 0;
    double step = 0.0; // the time step in seconds
};

// The layout of a 4-D run with a regular time dimension. Empty when it is
// one, else why not.
std::string run_layout_of(Volume run, run_layout *layout);

// The run's real values, row t holding volume t's voxels in the order of
// the spatial dimensions.
void run_series(Volume run, const run_layout &layout, std::vector<double> *series);

// A 3-D mask on the run's grid as one byte per voxel (1 where not 0).
// Empty when it fits, else why not.
std::string mask_bytes(Volume mask, Volume run, const run_layout &layout,
                       std::vector<unsigned char> *bytes);

// A float volume on the run's spatial grid holding values (NaN allowed),
// in the order of run_series' rows; null when it cannot be made.
Volume map_volume(Volume run, const run_layout &layout, const std::vector<double> &values);

// Frame t of the run as a 3-D float volume; null when it cannot be made.
Volume run_frame(Volume run, const run_layout &layout, int t);

// Sets frame t of the run (in memory) to a 3-D volume on its spatial grid,
// whose dimensions are in the run's order.
void set_run_frame(Volume run, const run_layout &layout, int t, Volume frame);

#endif
