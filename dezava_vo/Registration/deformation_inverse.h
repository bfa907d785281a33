#ifndef DEZAVA_VO_DEFORMATION_INVERSE_H
#define DEZAVA_VO_DEFORMATION_INVERSE_H

// Inside the deformable registration: the inverse of a deformation, kept as
// a field of its own beside it so nothing inverts a field point by point
// later. The inverse b of the map x -> x + f(x) satisfies
// b(y) = -f(y + b(y)); it is found by iterating that, from the inverse of
// the step before, which is already close.

#include "Registration/deformation_field.h"

// inverse improved in place (it must be on field's grid; all zero for a
// start from nothing) by at most max_iterations steps, stopping when no
// vector changes by more than tolerance voxels. The largest remaining
// change.
Real invert_field(const deformation_field &field, int max_iterations, Real tolerance,
                  int n_threads, deformation_field *inverse);

#endif
