#ifndef DEZAVA_VO_DEFORMATION_SIMILARITY_H
#define DEZAVA_VO_DEFORMATION_SIMILARITY_H

// Inside the deformable registration: how well two images on one grid
// match, and where each image's content should move to match better (the
// similarity's gradient with respect to moving that image's content).
//
// Local normalised cross-correlation compares the two in a box of
// (2 radius + 1)^3 voxels about each voxel (clipped at the edges); its
// sums come from running sums along each axis in turn, so a voxel costs
// the same whatever the radius. Mean squares compares values directly.

#include "Registration/deformation_field.h"
#include "Registration/register_nonlinear.h"

// The sums of values over the box of `radius` voxels about each voxel
// (clipped at the grid's edges), in place.
void box_sums(const int n[3], int radius, int n_threads, std::vector<double> *values);

// The similarity of i and j (higher is better: the mean over the voxels of
// the squared local correlation, or minus the mean squared difference), and
// in force_i and force_j the unscaled direction in voxels in which moving
// i's (j's) content raises it.
Real similarity_forces(Register_nonlinear_cost cost, int radius, const int n[3],
                       const image_values &i, const image_values &j, int n_threads,
                       deformation_field *force_i, deformation_field *force_j);

#endif
