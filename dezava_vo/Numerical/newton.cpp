/*
 * Runs Newton's method on a caller's function. Each pass evaluates the values and the derivative
 * matrix, keeps in solution the position with the lowest summed absolute residual so far, and
 * solves derivative times step equals residual for the next step. newton_work owns the work
 * arrays, so every return releases them.
 */
#include "Numerical/newton.h"

#include <cmath>

#include "Geometry/gaussian_elimination.h"
#include "Prog_utils/alloc.h"
#include "Prog_utils/messages.h"

namespace {

// Work arrays of one search, released however the search ends.
struct newton_work {
    Real *position = nullptr;
    Real *values = nullptr;
    Real *residual = nullptr;
    Real *delta = nullptr;
    Real **derivs = nullptr;

    ~newton_work() {
        if (position != nullptr) FREE(position);
        if (values != nullptr) FREE(values);
        if (residual != nullptr) FREE(residual);
        if (delta != nullptr) FREE(delta);
        if (derivs != nullptr) FREE2D(derivs);
    }

    // Allocates all five arrays for n unknowns and answers false if any is missing; the destructor
    // still releases those that were made.
    bool make(int n) {
        ALLOC(position, n);
        ALLOC(values, n);
        ALLOC(residual, n);
        ALLOC(delta, n);
        ALLOC2D(derivs, n, n);
        return position != nullptr && values != nullptr && residual != nullptr &&
               delta != nullptr && derivs != nullptr;
    }
};

} // namespace

BOOLEAN newton_root_find(int n_dimensions, newton_function_type function, void *function_data,
                         const Real initial_guess[], const Real desired_values[], Real solution[],
                         Real function_tolerance, Real delta_tolerance, int max_iterations) {
    if (n_dimensions < 1) {
        print_error("newton_root_find: invalid n dimensions: %d\n", n_dimensions);
        return FALSE;
    }
    const int n = n_dimensions;

    // The answer is never left unset, even when no step is allowed.
    for (int i = 0; i < n; ++i)
        solution[i] = initial_guess[i];

    newton_work work;
    if (!work.make(n)) return FALSE;
    for (int i = 0; i < n; ++i)
        work.position[i] = initial_guess[i];

    bool have_best = false;
    Real best_error = 0.0;
    // A negative max_iterations never ends the loop by count; 0 evaluates nothing and fails with
    // solution still the initial guess.
    for (int iteration = 0; max_iterations < 0 || iteration < max_iterations; ++iteration) {
        function(function_data, work.position, work.values, work.derivs);

        Real error = 0.0;
        for (int i = 0; i < n; ++i) {
            work.residual[i] = desired_values[i] - work.values[i];
            error += std::fabs(work.residual[i]);
        }

        // A NaN best error would otherwise keep every later position out.
        if (!have_best || error < best_error || (std::isnan(best_error) && !std::isnan(error))) {
            for (int i = 0; i < n; ++i)
                solution[i] = work.position[i];
            if (error < function_tolerance) return TRUE;
            best_error = error;
            have_best = true;
        }

        // The residual is the right-hand side, so the step moves the values toward desired_values
        // to first order; a failed solve ends the search with the best position kept.
        if (!solve_linear_system(n, work.derivs, work.residual, work.delta)) return FALSE;

        Real step = 0.0;
        for (int i = 0; i < n; ++i) {
            work.position[i] += work.delta[i];
            step += std::fabs(work.delta[i]);
        }
        // Success on a small step leaves solution at the best evaluated position, not at the
        // position just stepped to, which is never evaluated.
        if (step < delta_tolerance) return TRUE;
    }
    return FALSE;
}
