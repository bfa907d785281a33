#ifndef ZAVPL_POLYNOMIAL_ROOTS_H
#define ZAVPL_POLYNOMIAL_ROOTS_H

// Roots and value ranges of polynomials (poly[i] multiplies u^i, n
// coefficients) on an interval, by closed forms and bisection of enclosures.

#include "Prog_utils/basic.h"

// The roots in [u_min, u_max] into roots (room for n - 1), returning how many.
// Up to four coefficients they are solved in closed form (every root when
// u_min > u_max), ascending. Beyond, bisection records the midpoint of each
// sub-interval no wider than accuracy whose enclosure holds 0 (neighbours
// around one root may each record one), keeping at most n - 1 by dropping the
// second of the closest pair. Intervals stop splitting where doubles cannot
// split them, whatever the accuracy; when more than 65536 intervals at once
// may hold roots (a multiple root at a fine accuracy), refinement stops there
// with a message.
int get_roots_of_polynomial(int n, const Real poly[], Real u_min, Real u_max, Real accuracy,
                            Real roots[]);

// Narrows [u_min, u_max] by bisection towards where the polynomial may take
// values in [min_val, max_val], until it is no wider than accuracy, cannot be
// split, or the values may lie on both sides of its midpoint. FALSE (nothing
// written) when nowhere in it may; else TRUE with the interval in
// *u_min_range and *u_max_range.
BOOLEAN get_range_of_polynomial(int n, const Real poly[], Real u_min, Real u_max, Real min_val,
                                Real max_val, Real accuracy, Real *u_min_range, Real *u_max_range);

#endif
