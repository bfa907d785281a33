#ifndef VORNREGISTER_OPTIONS_H
#define VORNREGISTER_OPTIONS_H

// The command line of vornregister: the two volumes, the transform file to
// write, and how the registration runs.

#include <string>

#include <dezava_vo.h>

struct register_command {
    std::string source, target, output;
    std::string resampled;    // empty: none
    std::string source_mask;  // empty: none
    std::string target_mask;  // empty: none
    std::string init_file;    // a transform file to start from; empty: none
    register_options options; // init and masks filled in when the files are read
    // With -model nonlinear: the deformation's options, and where its
    // inverse goes (empty: nowhere).
    nonlinear_options nonlinear;
    std::string inverse;
    bool overwrite;
    std::string history; // the command line
};

// Parses argv into command. Returns -1 when it may go on, otherwise the exit
// status: 0 after the option summary, 1 after one line saying what is wrong.
int parse_register_command(int argc, char *argv[], register_command *command);

#endif
