#ifndef DEZAVA_VO_VOLUME_GRIDS_H
#define DEZAVA_VO_VOLUME_GRIDS_H

// The volumes that label statistics, smoothing and voxel arithmetic take:
// in memory, and, when several go together, on one grid.

#include <string>

#include "Volumes/volume.h"

// How far two grids' steps, starts and direction cosines may differ and
// still count as one grid (relative, and absolute near 0).
#define VOLUME_GRID_TOLERANCE 1e-5

// Why the grids of a and b differ, naming the first thing that does:
// "sizes 10 12 8 against 10 12 9" (in the volumes' dimension order), or
// the dimension names, steps, the axes' directions in the world or the
// first voxels' places; "" when every voxel of one lies where the same voxel
// of the other does, within VOLUME_GRID_TOLERANCE (a negative step along a
// cosine is the same axis as the positive step along its opposite).
std::string volume_grid_difference(Volume a, Volume b);

// OK for a volume whose voxels are allocated in memory (not cached), with
// at least one voxel and a known storage type; otherwise ERROR after a
// message "caller: the what ..." saying why.
Status check_volume_in_memory(const char *caller, Volume volume, const char *what);

// As check_volume_in_memory, and the volume has three dimensions, each
// spatial.
Status check_spatial_volume(const char *caller, Volume volume, const char *what);

// OK when b lies on a's grid; otherwise ERROR after the message
// "caller: the what_b lies on another grid than the what_a: <difference>".
Status check_same_grid(const char *caller, Volume a, const char *what_a, Volume b,
                       const char *what_b);

// The number of threads a pass uses for n_threads as options give it: the
// cores this process may use for 0 or less.
int volume_pass_threads(int n_threads);

#endif
