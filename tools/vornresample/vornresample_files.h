#ifndef VORNRESAMPLE_FILES_H
#define VORNRESAMPLE_FILES_H

// Checks on the output name made before anything is read or written.

#include <string>

#include "vornresample_options.h"

// Empty when the output may be written; otherwise why not: it is one of the
// input files (the volume, the grid's volume or the transform, through a
// link or a compressed name too), a directory, or it exists and -overwrite
// was not given.
std::string output_refusal(const resample_command &command);

#endif
