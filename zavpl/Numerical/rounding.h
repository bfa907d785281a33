#ifndef ZAVPL_ROUNDING_H
#define ZAVPL_ROUNDING_H

// Tolerant comparison and rounding to round numbers.

#include "Prog_utils/basic.h"

// TRUE when n1 and n2 differ by at most threshold_ratio relative to their
// mean (absolutely when the mean is 0). When either is below 1e-20 in
// magnitude, TRUE when threshold_ratio exceeds both magnitudes.
BOOLEAN numerically_close(Real n1, Real n2, Real threshold_ratio);

// A round number near value, keeping its sign: with r the power of ten of
// |value|'s decimal exponent truncated towards zero, the larger of r and
// either 5 * r (when |value| reaches it) or r / 2 (7 gives 5, 3 gives 1, 0.3
// gives 1). 0 stays 0; NaN and infinities come back as they are.
Real get_good_round_value(Real value);

// The multiple of |multiple_value| nearest to value (halves upwards). value
// comes back unchanged when the multiple count would not fit an int, when
// the multiple is 0, infinite or NaN, or when value is NaN.
Real round_to_nearest_multiple(Real value, Real multiple_value);

#endif
