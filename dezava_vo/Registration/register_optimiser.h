#ifndef DEZAVA_VO_REGISTER_OPTIMISER_H
#define DEZAVA_VO_REGISTER_OPTIMISER_H

// A quasi-Newton minimiser (BFGS with a backtracking line search) of a
// smooth function of a few parameters. It knows nothing of images: it asks
// the function for values and gradients, and the caller's measure for how
// far a step moves, which is what it stops on.

#include "Prog_utils/basic.h"

#define OPTIMISER_MAX_PARAMETERS 16

// The value at x and, when gradient is not null, the gradient there.
// HUGE_VAL (or any value that is not finite) where the function is not
// defined; the search steps back from there.
typedef Real (*optimiser_function)(void *data, const Real x[], Real gradient[]);

// How far the step from one point to another moves, in the units of the
// tolerance; null for the largest change of one parameter.
typedef Real (*optimiser_step_measure)(void *data, const Real from[], const Real to[]);

struct optimiser_settings {
    int max_iterations;
    Real tolerance; // stop once a step moves less than this
    Real max_step;  // no step moves further than this
};

struct optimiser_result {
    Real value;
    int n_iterations;  // steps taken
    int n_evaluations; // function calls
    BOOLEAN converged; // stopped by the tolerance, not the iteration cap
};

// Minimises function over n parameters (at most OPTIMISER_MAX_PARAMETERS)
// from x, which ends at the best point found. The first step goes down the
// gradient by max_step; later ones follow the BFGS estimate of the inverse
// Hessian. A step that does not lower the value is halved (by quadratic
// interpolation) until it does or until it moves less than the tolerance.
void minimise_function(int n, Real x[], optimiser_function function,
                       optimiser_step_measure measure, void *data,
                       const optimiser_settings *settings, optimiser_result *result);

#endif
