#ifndef TOOL_SUPPORT_VOLUME_OUTPUTS_H
#define TOOL_SUPPORT_VOLUME_OUTPUTS_H

// What the programs that write volume files share: the checks on the output
// name made before anything is read or written, the stored types their
// -type options name, and the history line they add.

#include <string>
#include <vector>

#include <dezava_vo.h>

// A file the program reads, with the suffix its reader adds to a name
// without one (null: none).
struct read_file_name {
    std::string name;
    const char *default_suffix;
};

// Empty when the output may be written; otherwise why not: it is one of the
// files read (by name, through a link or a compressed name), a directory, or
// it exists and overwrite is false.
std::string output_refusal(const std::string &output, const std::vector<read_file_name> &inputs,
                           bool overwrite);

// The stored type a -type option names (byte, short, int, float, double)
// and the sign that goes with it unless -signed or -unsigned says otherwise;
// false for another name.
bool stored_type_of(const char *name, nc_type *type, BOOLEAN *default_sign);

// The history line of an output: the date, and the command.
std::string history_line(const std::string &command);

#endif
