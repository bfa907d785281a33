#ifndef ZAVPL_CUBIC_H
#define ZAVPL_CUBIC_H

// Closed-form real roots of cubics.

#include "Prog_utils/basic.h"

// Real roots of a*u^3 + b*u^2 + c*u + d by Cardano's formulas, into s (three
// slots). Returns how many were written (0 to 3), in no particular order; a
// double root counts once. With |a| below 1e-9 the quadratic b, c, d is solved.
int solve_cubic(Real a, Real b, Real c, Real d, Real s[]);

#endif
