#ifndef DEZAVA_VO_NEWTON_H
#define DEZAVA_VO_NEWTON_H

// Multidimensional Newton iteration for f(position) = desired values.

#include "Prog_utils/basic.h"

// Fills the n values of f at position and the n by n derivative matrix,
// first_derivs[i][j] = d value_i / d position_j.
typedef void (*newton_function_type)(void *function_data, Real position[], Real values[],
                                     Real **first_derivs);

// Solves function(position) = desired_values for n_dimensions unknowns,
// starting at initial_guess. Succeeds (TRUE) when the summed absolute residual
// falls below function_tolerance or a step's summed absolute size falls below
// delta_tolerance; fails after max_iterations steps (none when it is 0, no
// limit when negative) or on a singular derivative matrix. Either way solution
// holds the best position evaluated (the initial guess when none was).
BOOLEAN newton_root_find(int n_dimensions, newton_function_type function, void *function_data,
                         const Real initial_guess[], const Real desired_values[], Real solution[],
                         Real function_tolerance, Real delta_tolerance, int max_iterations);

#endif
