// Haemodynamic responses from the incomplete gamma function.

#include "Linear_models/hrf_models.h"

#include <cmath>

namespace {

// The two gamma terms of a response: h = g(k1, theta) - ratio g(k2, theta),
// before division by the area.
struct gamma_pair {
    double shape1, shape2, scale, ratio;
};

gamma_pair pair_of(hrf_kind kind) {
    if (kind == HRF_GLOVER) return {6.0 / 0.9, 12.0 / 0.9, 0.9, 0.35};
    return {6.0, 16.0, 1.0, 1.0 / 6.0};
}

// The uncut, unscaled integral from 0 to t.
double raw_integral(const gamma_pair &g, double t) {
    return incomplete_gamma_p(g.shape1, t / g.scale) -
           g.ratio * incomplete_gamma_p(g.shape2, t / g.scale);
}

double area(hrf_kind kind) { return raw_integral(pair_of(kind), HRF_LENGTH); }

} // namespace

bool hrf_kind_of_name(const std::string &name, hrf_kind *kind) {
    if (name == "spm") *kind = HRF_SPM;
    else if (name == "glover") *kind = HRF_GLOVER;
    else return false;
    return true;
}

// P(a, x) by its power series below a + 1 and by the continued fraction of
// Q = 1 - P above, each converging fast on its side.
double incomplete_gamma_p(double a, double x) {
    if (!(x > 0.0)) return 0.0;
    const double log_front = a * std::log(x) - x - std::lgamma(a);
    if (x < a + 1.0) {
        double term = 1.0 / a, sum = term;
        for (int n = 1; n < 1000; ++n) {
            term *= x / (a + n);
            sum += term;
            if (std::fabs(term) < std::fabs(sum) * 1e-17) break;
        }
        return sum * std::exp(log_front);
    }
    // Modified Lentz evaluation of the fraction for Q(a, x).
    const double tiny = 1e-300;
    double b = x + 1.0 - a, c = 1.0 / tiny, d = 1.0 / b, f = d;
    for (int n = 1; n < 1000; ++n) {
        const double an = -n * (n - a);
        b += 2.0;
        d = an * d + b;
        if (std::fabs(d) < tiny) d = tiny;
        c = b + an / c;
        if (std::fabs(c) < tiny) c = tiny;
        d = 1.0 / d;
        const double delta = d * c;
        f *= delta;
        if (std::fabs(delta - 1.0) < 1e-17) break;
    }
    return 1.0 - std::exp(log_front) * f;
}

double gamma_density(double t, double shape, double scale) {
    if (!(t > 0.0)) return 0.0;
    return std::exp((shape - 1.0) * std::log(t) - t / scale - std::lgamma(shape) -
                    shape * std::log(scale));
}

double hrf_value(hrf_kind kind, double t) {
    if (!(t > 0.0) || t > HRF_LENGTH) return 0.0;
    const gamma_pair g = pair_of(kind);
    return (gamma_density(t, g.shape1, g.scale) - g.ratio * gamma_density(t, g.shape2, g.scale)) /
           area(kind);
}

double hrf_derivative(hrf_kind kind, double t) {
    if (!(t > 0.0) || t > HRF_LENGTH) return 0.0;
    const gamma_pair g = pair_of(kind);
    // g'(t) = g(t) ((k - 1)/t - 1/theta)
    const double d1 = gamma_density(t, g.shape1, g.scale) * ((g.shape1 - 1.0) / t - 1.0 / g.scale);
    const double d2 = gamma_density(t, g.shape2, g.scale) * ((g.shape2 - 1.0) / t - 1.0 / g.scale);
    return (d1 - g.ratio * d2) / area(kind);
}

double hrf_integral(hrf_kind kind, double t) {
    if (!(t > 0.0)) return 0.0;
    if (t >= HRF_LENGTH) return 1.0;
    return raw_integral(pair_of(kind), t) / area(kind);
}
