#ifndef VORNRESAMPLE_RUN_H
#define VORNRESAMPLE_RUN_H

// The work of vornresample once its command line is checked: read the
// transform, the grid and the input, resample, write.

#include "vornresample_options.h"

// The exit status: 0 after writing the output, 1 after one line saying what
// failed (nothing of the output is left then).
int run_resample_command(const resample_command &command);

#endif
