// BFGS with a backtracking line search (the Armijo rule).

#include "Registration/register_optimiser.h"

#include <algorithm>
#include <cmath>

namespace {

const Real armijo = 1e-4;     // the share of the predicted fall a step must deliver
const int most_backtracks = 30;

struct problem {
    int n;
    optimiser_function function;
    optimiser_step_measure measure;
    void *data;
    int n_evaluations = 0;

    Real value(const Real x[], Real gradient[]) {
        ++n_evaluations;
        return function(data, x, gradient);
    }
    Real moved(const Real from[], const Real to[]) const {
        if (measure != nullptr) return measure(data, from, to);
        Real most = 0.0;
        for (int k = 0; k < n; ++k)
            most = std::max(most, std::fabs(to[k] - from[k]));
        return most;
    }
};

Real dot(int n, const Real a[], const Real b[]) {
    Real sum = 0.0;
    for (int k = 0; k < n; ++k)
        sum += a[k] * b[k];
    return sum;
}

void set_scaled_identity(int n, Real h[][OPTIMISER_MAX_PARAMETERS], Real scale) {
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            h[r][c] = r == c ? scale : 0.0;
}

// H = (I - rho s y') H (I - rho y s') + rho s s', rho = 1 / (y's): the
// inverse Hessian estimate that maps y onto s.
void update_inverse_hessian(int n, Real h[][OPTIMISER_MAX_PARAMETERS], const Real s[],
                            const Real y[]) {
    const Real rho = 1.0 / dot(n, y, s);
    Real hy[OPTIMISER_MAX_PARAMETERS];
    for (int r = 0; r < n; ++r)
        hy[r] = dot(n, h[r], y);
    const Real yhy = dot(n, y, hy);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            h[r][c] += -rho * (s[r] * hy[c] + hy[r] * s[c]) + (rho * rho * yhy + rho) * s[r] * s[c];
}

} // namespace

void minimise_function(int n, Real x[], optimiser_function function,
                       optimiser_step_measure measure, void *data,
                       const optimiser_settings *settings, optimiser_result *result) {
    problem p{n, function, measure, data};
    Real g[OPTIMISER_MAX_PARAMETERS], h[OPTIMISER_MAX_PARAMETERS][OPTIMISER_MAX_PARAMETERS];
    Real f = p.value(x, g);
    *result = optimiser_result{f, 0, 0, FALSE};
    if (!std::isfinite(f)) {
        result->n_evaluations = p.n_evaluations;
        return;
    }
    bool scaled = false; // H still the first guess
    set_scaled_identity(n, h, 1.0);
    for (int iteration = 0; iteration < settings->max_iterations; ++iteration) {
        Real d[OPTIMISER_MAX_PARAMETERS], trial[OPTIMISER_MAX_PARAMETERS];
        for (int r = 0; r < n; ++r)
            d[r] = -dot(n, h[r], g);
        Real slope = dot(n, g, d);
        if (!(slope < 0.0)) {
            // Not downhill: start the estimate again.
            set_scaled_identity(n, h, 1.0);
            scaled = false;
            for (int r = 0; r < n; ++r)
                d[r] = -g[r];
            slope = dot(n, g, d);
            if (!(slope < 0.0)) { // a zero gradient: a minimum
                result->converged = TRUE;
                break;
            }
        }
        // The first step goes max_step; none goes further.
        for (int r = 0; r < n; ++r)
            trial[r] = x[r] + d[r];
        const Real length = p.moved(x, trial);
        if (length > 0.0 && (!scaled || length > settings->max_step)) {
            const Real shrink = settings->max_step / length;
            if (!scaled || shrink < 1.0) {
                for (int r = 0; r < n; ++r)
                    d[r] *= shrink;
                slope *= shrink;
            }
        }

        Real alpha = 1.0, f_new = HUGE_VAL, g_new[OPTIMISER_MAX_PARAMETERS];
        bool accepted = false;
        for (int back = 0; back < most_backtracks; ++back) {
            for (int r = 0; r < n; ++r)
                trial[r] = x[r] + alpha * d[r];
            f_new = p.value(trial, g_new);
            if (std::isfinite(f_new) && f_new <= f + armijo * alpha * slope) {
                accepted = true;
                break;
            }
            // The minimum of the parabola through f, the slope and f_new,
            // kept within a tenth and a half of the step.
            Real next = 0.5 * alpha;
            if (std::isfinite(f_new)) {
                const Real curve = f_new - f - alpha * slope;
                if (curve > 0.0) next = -slope * alpha * alpha / (2.0 * curve);
            }
            alpha = std::clamp(next, 0.1 * alpha, 0.5 * alpha);
            for (int r = 0; r < n; ++r)
                trial[r] = x[r] + alpha * d[r];
            if (p.moved(x, trial) < settings->tolerance) break;
        }
        if (!accepted) {
            // No lower value within the tolerance along the best direction.
            result->converged = TRUE;
            break;
        }

        Real s[OPTIMISER_MAX_PARAMETERS], y[OPTIMISER_MAX_PARAMETERS];
        for (int r = 0; r < n; ++r) {
            s[r] = trial[r] - x[r];
            y[r] = g_new[r] - g[r];
        }
        const Real step = p.moved(x, trial);
        const Real sy = dot(n, s, y);
        if (sy > 1e-12 * std::sqrt(dot(n, s, s) * dot(n, y, y))) {
            if (!scaled) set_scaled_identity(n, h, sy / dot(n, y, y));
            scaled = true;
            update_inverse_hessian(n, h, s, y);
        }
        std::copy(trial, trial + n, x);
        std::copy(g_new, g_new + n, g);
        f = f_new;
        result->n_iterations = iteration + 1;
        if (step < settings->tolerance) {
            result->converged = TRUE;
            break;
        }
    }
    result->value = f;
    result->n_evaluations = p.n_evaluations;
}
