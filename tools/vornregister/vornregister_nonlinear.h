#ifndef VORNREGISTER_NONLINEAR_H
#define VORNREGISTER_NONLINEAR_H

// vornregister -model nonlinear: the affine (or the -initial transform),
// then the deformation; the transform file and its displacement volume
// beside it, and on request the inverse and the resampled source.

#include "vornregister_options.h"

// The exit status: 0 after writing the outputs, 1 after one line saying
// what failed (nothing is left written then).
int run_nonlinear_command(register_command &command);

#endif
