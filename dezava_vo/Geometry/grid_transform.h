#ifndef DEZAVA_VO_GRID_TRANSFORM_H
#define DEZAVA_VO_GRID_TRANSFORM_H

// Evaluation of grid transforms: a point plus the displacement interpolated
// from the transform's displacement volume, and the inverse of that mapping.

#include "Prog_utils/basic.h"
#include "Geometry/general_transform.h"

void grid_transform_point(const General_transform *transform, Real x, Real y, Real z,
                          Real *x_transformed, Real *y_transformed, Real *z_transformed);

void grid_inverse_transform_point(const General_transform *transform, Real x, Real y, Real z,
                                  Real *x_transformed, Real *y_transformed, Real *z_transformed);

#endif
