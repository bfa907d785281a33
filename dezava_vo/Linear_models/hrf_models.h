#ifndef DEZAVA_VO_HRF_MODELS_H
#define DEZAVA_VO_HRF_MODELS_H

// The haemodynamic response functions a first-level design convolves its
// conditions with, as differences of gamma densities
// g(t; k, theta) = t^(k-1) e^(-t/theta) / (Gamma(k) theta^k):
//   spm:    h(t) = g(t; 6, 1) - g(t; 16, 1) / 6
//   glover: h(t) = g(t; 6/0.9, 0.9) - 0.35 g(t; 12/0.9, 0.9)
// each cut at 32 s and divided by its area over [0, 32], so that a
// sustained stimulus plateaus at 1. Integrals are exact (the regularised
// incomplete gamma function), never sums over a grid.

#include <string>

enum hrf_kind { HRF_SPM = 0, HRF_GLOVER = 1 };

// The response's support ends here, in seconds.
constexpr double HRF_LENGTH = 32.0;

// "spm" or "glover" to the kind; false for another name.
bool hrf_kind_of_name(const std::string &name, hrf_kind *kind);

// The regularised lower incomplete gamma function P(a, x) for a > 0
// (0 for x <= 0).
double incomplete_gamma_p(double a, double x);

// The gamma density g(t; k, theta) (0 for t <= 0).
double gamma_density(double t, double shape, double scale);

// The unit-area response at t seconds after an impulse (0 outside (0, 32]).
double hrf_value(hrf_kind kind, double t);

// Its derivative in t (0 outside (0, 32]).
double hrf_derivative(hrf_kind kind, double t);

// Its integral from 0 to t (0 before 0, 1 after 32).
double hrf_integral(hrf_kind kind, double t);

#endif
