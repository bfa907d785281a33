#ifndef VORNRESAMPLE_OPTIONS_H
#define VORNRESAMPLE_OPTIONS_H

// The command line of vornresample: files, the target grid (a volume file or
// numbers), the transform, and how values are made and stored.

#include <string>

#include <dezava_vo.h>

struct resample_command {
    std::string input, output;
    std::string grid_file;      // empty: the grid in numbers below
    int sizes[3];               // x, y, z
    Real steps[3], starts[3];   // x, y, z
    Real cosines[3][3];         // rows for x, y and z
    std::string transform_file; // empty: none
    bool inverse;               // the file maps target world to source world
    int degrees_continuity;     // -1 .. 2
    Real fill_value;
    nc_type type; // NC_NAT: the input's
    BOOLEAN signed_flag;
    int file_version; // 0: the library's rule
    bool overwrite;
    int n_threads;          // 0: every core
    int lattice_step;       // 0: exact
    std::string size_limit; // empty: the environment's or the system's
    std::string history;    // the command line
};

// Parses argv into command. Returns -1 when it may go on, otherwise the exit
// status: 0 after the option summary, 1 after one line saying what is wrong.
int parse_resample_command(int argc, char *argv[], resample_command *command);

#endif
