// Closed-form real roots of cubics.

#include "Numerical/cubic.h"

#include <algorithm>
#include <cmath>

#include "Numerical/quadratic.h"

namespace {

// Below this the discriminant and q count as zero.
constexpr Real CUBIC_EPSILON = 1e-9;

} // namespace

int solve_cubic(Real a, Real b, Real c, Real d, Real s[]) {
    if (-CUBIC_EPSILON < a && a < CUBIC_EPSILON) return solve_quadratic(b, c, d, &s[0], &s[1]);

    // u = t - B turns the cubic into t^3 + 3 p t + 2 q = 0.
    const Real B = b / a / 3.0;
    const Real p = c / a / 3.0 - B * B;
    const Real q = B * B * B + (d / a - (c / a) * B) * 0.5;
    const Real D = p * p * p + q * q;

    if (D >= CUBIC_EPSILON) {
        // cbrt, not pow: the real cube root of a negative number is wanted.
        const Real root = std::sqrt(D);
        s[0] = std::cbrt(root - q) - std::cbrt(root + q) - B;
        return 1;
    }
    if (D <= -CUBIC_EPSILON) {
        const Real r = std::sqrt(-p);
        // Rounding can carry the cosine a hair past 1 in magnitude.
        const Real cos_3phi = std::clamp(-q / (r * r * r), -1.0, 1.0);
        const Real phi = std::acos(cos_3phi) / 3.0;
        const Real cos_phi = std::cos(phi);
        s[0] = 2.0 * r * cos_phi - B;
        const Real middle = -r * cos_phi - B;
        const Real offset = 2.0 * r * 0.8660254037844386 * std::sin(phi);
        s[1] = middle + offset;
        s[2] = middle - offset;
        return 3;
    }
    if (std::fabs(q) < CUBIC_EPSILON) {
        s[0] = -B;
        return 1;
    }
    const Real t = std::cbrt(-q);
    s[0] = 2.0 * t - B;
    s[1] = -t - B;
    return 2;
}
