#ifndef DEZAVA_VO_THIN_PLATE_SPLINE_H
#define DEZAVA_VO_THIN_PLATE_SPLINE_H

// Thin-plate splines: radial kernels centred on landmarks plus an affine
// part. points holds n_points landmarks of n_dims coordinates; weights has
// n_points + n_dims + 1 rows: the landmarks' kernel weights, the constant
// term, then the rows multiplying each input coordinate. n_dims is 1 to 3.

#include "Prog_utils/basic.h"

// Work record of the spline inverse.
struct spline_data_struct {
    Real **points;
    Real **weights;
    int n_points;
    int n_dims;
};

// The kernel of pos about landmark: |d|^3 in 1-D, r^2 ln r^2 in 2-D (0 at
// r = 0), r in 3-D; other counts report an internal error and give 0.
Real thin_plate_spline_U(const Real pos[], const Real landmark[], int n_dims);

// The spline's first n_values values at pos and, when derivs is not null,
// derivs[v][d], the derivative of value v along coordinate d.
void evaluate_thin_plate_spline(int n_dims, int n_values, int n_points, Real **points,
                                Real **weights, const Real pos[], Real values[], Real **derivs);

// The spline's value at (x, y, z): the first n_dims outputs are mapped, the
// others carry the input coordinates, so splines of 1 and 2 dimensions
// compose with 3-D transforms.
void thin_plate_spline_transform(int n_dims, int n_points, Real **points, Real **weights, Real x,
                                 Real y, Real z, Real *x_transformed, Real *y_transformed,
                                 Real *z_transformed);

// The point whose spline value is (x, y, z), by Newton iteration from
// (x, y, z) itself; the target when the iteration fails. Outputs beyond
// n_dims carry the input coordinates.
void thin_plate_spline_inverse_transform(int n_dims, int n_points, Real **points, Real **weights,
                                         Real x, Real y, Real z, Real *x_transformed,
                                         Real *y_transformed, Real *z_transformed);

#endif
