#ifndef DEZAVA_VO_INTERPOLATING_SPLINES_H
#define DEZAVA_VO_INTERPOLATING_SPLINES_H

// Tensor-product interpolating splines through k = 1 to 4 control values per
// dimension (constant, linear, uniform quadratic B-spline, Catmull-Rom cubic).
//
// A k by k coefficient table M gives the value at u in [0, 1] as
// sum over r of u^r * sum over m of M[r][m] * v_m. Coefficient arrays of a
// multidimensional spline hold the control values with the first dimension
// slowest and the n_values values of each control point fastest.

#include "Prog_utils/basic.h"

// Copy the 2 by 2, 3 by 3 or 4 by 4 table into coefs (row pointers, [r][m]).
void get_linear_spline_coefs(Real **coefs);
void get_quadratic_spline_coefs(Real **coefs);
void get_cubic_spline_coefs(Real **coefs);

// Evaluates the spline of degree (control values per dimension, 1 to 4) over
// n_dims (1 to 100) dimensions at parameters (n_dims positions in [0, 1]),
// with derivatives up to order n_derivs in every dimension. derivs receives,
// for each value v, derivs[v][r0][r1]... with the order of the last dimension
// fastest; with n_derivs 0 that is just the interpolated values. Invalid
// arguments print a message and leave derivs untouched.
void evaluate_interpolating_spline(int n_dims, const Real parameters[], int degree, int n_values,
                                   const Real coefs[], int n_derivs, Real derivs[]);

// The same for one value in 1, 2 or 3 dimensions.
void evaluate_univariate_interpolating_spline(Real u, int degree, const Real coefs[], int n_derivs,
                                              Real derivs[]);
void evaluate_bivariate_interpolating_spline(Real u, Real v, int degree, const Real coefs[],
                                             int n_derivs, Real derivs[]);
void evaluate_trivariate_interpolating_spline(Real u, Real v, Real w, int degree,
                                              const Real coefs[], int n_derivs, Real derivs[]);

// The Catmull-Rom cubic through v0..v3 at u in [0, 1]: v1 at 0, v2 at 1.
Real cubic_interpolate(Real u, Real v0, Real v1, Real v2, Real v3);

// The general tensor product: per dimension d, degrees[d] (at least 2) control
// values, the degrees[d] by degrees[d] table bases[d] (flat, row by row), the
// position positions[d] and derivative orders up to n_derivs[d]. results is
// laid out as for evaluate_interpolating_spline. Invalid arguments, and work
// arrays too large to count in 64 bits, print a message and write nothing.
void spline_tensor_product(int n_dims, const Real positions[], const int degrees[],
                           const Real *const bases[], int n_values, const Real coefs[],
                           const int n_derivs[], Real results[]);

#endif
