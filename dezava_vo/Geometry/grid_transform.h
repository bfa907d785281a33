#ifndef DEZAVA_VO_GRID_TRANSFORM_H
#define DEZAVA_VO_GRID_TRANSFORM_H

// Evaluation of grid transforms: a point plus the displacement interpolated
// from the transform's displacement volume (three spatial dimensions and a
// vector dimension of 3, entry k along world axis k), and the inverse of that
// mapping. Points more than half a voxel outside the volume are not moved;
// a volume of the wrong shape reports an internal error and moves nothing.

#include "Prog_utils/basic.h"
#include "Geometry/general_transform.h"

void grid_transform_point(const General_transform *transform, Real x, Real y, Real z,
                          Real *x_transformed, Real *y_transformed, Real *z_transformed);

// The point whose forward image is (x, y, z), by damped fixed-point steps:
// the best of at most ten guesses.
void grid_inverse_transform_point(const General_transform *transform, Real x, Real y, Real z,
                                  Real *x_transformed, Real *y_transformed, Real *z_transformed);

#endif
