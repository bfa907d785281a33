#ifndef VORNREGISTER_RUN_H
#define VORNREGISTER_RUN_H

// The work of vornregister once its command line is checked: read the
// volumes (and masks, and the starting transform), register, write.

#include "vornregister_options.h"

// The name the transform file is written under: the output, with ".xfm"
// added when it has no extension (as the transform file writer adds it).
std::string transform_file_name(const std::string &output);

// The exit status: 0 after writing the outputs, 1 after one line saying
// what failed (no output is left then).
int run_register_command(register_command &command);

#endif
