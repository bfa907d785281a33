#ifndef VORNCONVERT_OPTIONS_H
#define VORNCONVERT_OPTIONS_H

// The command line of vornconvert.

#include <string>

#include <dezava_vo.h>

struct convert_command {
    std::string input, output;
    nc_type type;        // NC_NAT: the input's
    BOOLEAN signed_flag; // with type
    int file_version;    // 0: the default for the output's kind
    int compression;     // -1: the default
    bool overwrite;
    std::string history; // the command as typed
};

// Parses the arguments: -1 when the command is to run, else the exit status
// after the usage (0, for -help) or one line saying what is wrong (1).
int parse_convert_command(int argc, char *argv[], convert_command *command);

#endif
