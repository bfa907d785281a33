#ifndef ZAVPL_TALAIRACH_H
#define ZAVPL_TALAIRACH_H

// Talairach-style grid coordinates: each axis of the brain divided into a
// fixed number of planes. Conversions between voxels of a volume of any size
// and the grid (by proportion), and between the grid and millimetres from the
// brain's reference planes (linear per axis).
//
// The grid settings are process-wide, with built-in defaults (128 by 128 by
// 80 planes covering -1.28..1.28, -1.28..1.28 and -0.5..1.1; brain extents
// -67..67, -86..86 and 0..75 mm), replaced on the first conversion when a file
// "brain_size.dat" is found in the current directory or, failing that, in the
// directory named by PET_ROI. Its format: a count n, then n more lines and the
// rest of the first are skipped; then nx ny nz (ints) and x_low x_high y_low
// y_high z_low z_high x_dist_minus_1 x_dist_1 y_dist_minus_1 y_dist_1
// z_dist_0 z_dist_1 (reals).

#include "Prog_utils/basic.h"

// Looks for the settings file once per process. A missing file or PET_ROI, or
// a file that cannot be read whole and sound (grid sizes of at least 1,
// distinct low and high values), prints one message and keeps the defaults.
void check_initialized(void);

// x_tal = x_voxel / nx_voxels * nx, and likewise y and z. A voxel count
// below 1 gives 0 on its axis.
void convert_voxel_to_talairach(Real x_voxel, Real y_voxel, Real z_voxel, int nx_voxels,
                                int ny_voxels, int nz_voxels, Real *x_tal, Real *y_tal,
                                Real *z_tal);

// x_voxel = x_tal / nx * nx_voxels, and likewise y and z. A voxel count below
// 1 gives 0 on its axis.
void convert_talairach_to_voxel(Real x_tal, Real y_tal, Real z_tal, int nx_voxels, int ny_voxels,
                                int nz_voxels, Real *x_voxel, Real *y_voxel, Real *z_voxel);

// Grid coordinates to millimetres and back; y millimetres are shifted by 16.
void convert_talairach_to_mm(Real x_tal, Real y_tal, Real z_tal, Real *x_mm, Real *y_mm,
                             Real *z_mm);
void convert_mm_to_talairach(Real x_mm, Real y_mm, Real z_mm, Real *x_tal, Real *y_tal,
                             Real *z_tal);

// One axis: the grid position tal of n_planes covering limit_low..limit_high
// maps linearly so that brain_limit_low and brain_limit_high fall on
// brain_dist_low and brain_dist_high millimetres.
Real convert_to_mm(Real tal, int n_planes, Real limit_low, Real limit_high, Real brain_dist_low,
                   Real brain_dist_high, Real brain_limit_low, Real brain_limit_high);
// The inverse of convert_to_mm.
Real convert_from_mm(Real mm, int n_planes, Real limit_low, Real limit_high, Real brain_dist_low,
                     Real brain_dist_high, Real brain_limit_low, Real brain_limit_high);

#endif
