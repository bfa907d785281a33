#ifndef DEZAVA_VO_THIN_PLATE_SPLINE_H
#define DEZAVA_VO_THIN_PLATE_SPLINE_H

// Evaluation of thin-plate-spline transforms: landmarks points (n_points by
// n_dims) and weights (n_points + n_dims + 1 rows of n_dims values). Only the
// first n_dims coordinates are mapped.

#include "Prog_utils/basic.h"

// The spline's value at (x, y, z).
void thin_plate_spline_transform(int n_dims, int n_points, Real **points, Real **weights, Real x,
                                 Real y, Real z, Real *x_transformed, Real *y_transformed,
                                 Real *z_transformed);

// The point whose spline value is (x, y, z).
void thin_plate_spline_inverse_transform(int n_dims, int n_points, Real **points, Real **weights,
                                         Real x, Real y, Real z, Real *x_transformed,
                                         Real *y_transformed, Real *z_transformed);

#endif
