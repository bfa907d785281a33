#ifndef ZAVPL_POLYNOMIAL_H
#define ZAVPL_POLYNOMIAL_H

// Polynomials as coefficient arrays: poly[i] multiplies u^i, n coefficients
// (degree n - 1). Values over an interval are enclosed by interval arithmetic.

#include "Prog_utils/basic.h"

// The value at u by Horner's rule; 0 when n <= 0.
Real evaluate_polynomial(int n, const Real poly[], Real u);

// An interval [*min_val_ptr, *max_val_ptr] holding every value of the
// polynomial on [u_min, u_max]; it may be wider than the true range. [0, 0]
// when n <= 0.
void interval_value_range(int n, const Real poly[], Real u_min, Real u_max, Real *min_val_ptr,
                          Real *max_val_ptr);

// TRUE when the enclosure on [u_min, u_max] meets [min_val, max_val].
BOOLEAN polynomial_may_include_range(int n, const Real poly[], Real u_min, Real u_max, Real min_val,
                                     Real max_val);

#endif
