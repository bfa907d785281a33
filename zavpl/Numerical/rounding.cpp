// Tolerant comparison and rounding to round numbers.

#include "Numerical/rounding.h"

#include <algorithm>
#include <climits>
#include <cmath>

BOOLEAN numerically_close(Real n1, Real n2, Real threshold_ratio) {
    const Real tiny = 1e-20;
    if (std::fabs(n1) < tiny || std::fabs(n2) < tiny)
        return threshold_ratio > std::fabs(n1) && threshold_ratio > std::fabs(n2);

    Real diff = std::fabs(n1 - n2);
    const Real average = (n1 + n2) * 0.5;
    if (average != 0.0) diff /= std::fabs(average);
    return diff <= threshold_ratio;
}

Real get_good_round_value(Real value) {
    if (value == 0.0) return 0.0;
    const Real sign = value < 0.0 ? -1.0 : 1.0;
    const Real magnitude = std::fabs(value);

    // Truncated in floating point: an int cast of the exponent of a NaN or an
    // infinity would be undefined.
    const Real round = std::pow(10.0, std::trunc(std::log10(magnitude)));
    Real five = 5.0 * round;
    if (magnitude < five) five /= 10.0;
    return sign * std::max(round, five);
}

Real round_to_nearest_multiple(Real value, Real multiple_value) {
    const Real multiple = std::fabs(multiple_value);
    // Dividing by a zero, infinite or NaN multiple gives no count to round.
    if (!(multiple > 0.0) || std::isinf(multiple) || std::isnan(value)) return value;

    const Real factor = value / multiple;
    if (factor > INT_MAX || factor < INT_MIN) return value;
    return static_cast<int>(std::floor(factor + 0.5)) * multiple;
}
