// Tails of Student's t and of the normal in logarithms.

#include "Linear_models/t_to_z.h"

#include <cmath>
#include <limits>

namespace {

const double log_sqrt_2pi = 0.5 * std::log(2.0 * std::acos(-1.0));

// The continued fraction of the incomplete beta function I_x(a, b)
// (modified Lentz), for x below (a + 1) / (a + b + 2) where it converges
// fast.
double beta_fraction(double a, double b, double x) {
    const double tiny = 1e-300;
    double c = 1.0, d = 1.0 - (a + b) * x / (a + 1.0);
    if (std::fabs(d) < tiny) d = tiny;
    d = 1.0 / d;
    double f = d;
    for (int m = 1; m < 10000; ++m) {
        const double m2 = 2.0 * m;
        double an = m * (b - m) * x / ((a + m2 - 1.0) * (a + m2));
        d = 1.0 + an * d;
        if (std::fabs(d) < tiny) d = tiny;
        c = 1.0 + an / c;
        if (std::fabs(c) < tiny) c = tiny;
        d = 1.0 / d;
        f *= d * c;
        an = -(a + m) * (a + b + m) * x / ((a + m2) * (a + m2 + 1.0));
        d = 1.0 + an * d;
        if (std::fabs(d) < tiny) d = tiny;
        c = 1.0 + an / c;
        if (std::fabs(c) < tiny) c = tiny;
        d = 1.0 / d;
        const double delta = d * c;
        f *= delta;
        if (std::fabs(delta - 1.0) < 1e-16) break;
    }
    return f;
}

double log_beta(double a, double b) { return std::lgamma(a) + std::lgamma(b) - std::lgamma(a + b); }

} // namespace

// P(T > |t|) = I_x(dof/2, 1/2) / 2 with x = dof / (dof + t^2); 1 - x is
// taken as t^2 / (dof + t^2) so that neither loses digits.
double log_t_upper_tail(double t, double dof) {
    const double t2 = t * t, a = dof / 2.0, b = 0.5;
    const double x = dof / (dof + t2), y = t2 / (dof + t2);
    if (t2 == 0.0) return std::log(0.5);
    if (std::isinf(t2)) return -std::numeric_limits<double>::infinity();
    const double log_x = std::log(dof) - std::log(dof + t2), log_y = std::log(t2) - std::log(dof + t2);
    if (x < (a + 1.0) / (a + b + 2.0)) {
        const double log_i = a * log_x + b * log_y - std::log(a) - log_beta(a, b) +
                             std::log(beta_fraction(a, b, x));
        return log_i - std::log(2.0);
    }
    const double i_y = std::exp(b * log_y + a * log_x - std::log(b) - log_beta(a, b)) *
                       beta_fraction(b, a, y);
    return std::log1p(-i_y) - std::log(2.0);
}

double t_upper_p(double t, double dof) {
    if (std::isnan(t)) return t;
    const double log_tail = log_t_upper_tail(t, dof);
    return t >= 0.0 ? std::exp(log_tail) : -std::expm1(log_tail);
}

// erfc where it keeps its digits; beyond, the normal density times Mills'
// ratio, from its continued fraction (which converges fast out there).
double log_normal_upper_tail(double z) {
    if (z < 8.0) return std::log(0.5 * std::erfc(z / std::sqrt(2.0)));
    double fraction = z;
    for (int k = 60; k >= 1; --k)
        fraction = z + k / fraction;
    return -0.5 * z * z - log_sqrt_2pi - std::log(fraction);
}

double z_of_t(double t, double dof) {
    if (std::isnan(t)) return t;
    if (std::isinf(t)) return t;
    if (t == 0.0) return 0.0;
    const double target = log_t_upper_tail(t, dof); // log p, p <= 1/2
    // Newton on log Q(z) = target, which is concave and falls in z; a
    // start above the root (where the Newton steps come from the right)
    // makes the iteration monotone.
    double z = std::sqrt(std::max(0.0, -2.0 * target)) + 1.0;
    for (int iteration = 0; iteration < 100; ++iteration) {
        const double log_q = log_normal_upper_tail(z);
        const double log_density = -0.5 * z * z - log_sqrt_2pi;
        const double slope = -std::exp(log_density - log_q); // d log Q / dz
        const double step = (log_q - target) / slope;
        z -= step;
        if (std::fabs(step) <= 1e-15 * std::max(1.0, std::fabs(z))) break;
    }
    return t < 0 ? -z : z;
}
