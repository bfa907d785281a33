#ifndef TOOL_VOLUME_OUTPUTS_H
#define TOOL_VOLUME_OUTPUTS_H

// What the programs that write volume files share: the names of the
// storage types, the history line, the checks on the output's name made
// before anything is read, and the write itself.

#include <string>
#include <vector>

#include <dezava_vo.h>

// "byte", "short", "int", "float" or "double" to the file type, and the
// sign it takes by default (bytes unsigned, the others signed); false for
// another name.
bool volume_type_of_name(const char *name, nc_type *type, BOOLEAN *default_signed);

// The stored type and sign the options -type NAME, -signed and -unsigned
// ask for (sign 1 for -signed, 0 for -unsigned, -1 for neither): NC_NAT
// without -type. Empty when they make sense, else why not.
std::string stored_type_choice(const char *type_name, int sign, nc_type *type,
                               BOOLEAN *signed_flag);

// The history line a written volume carries: the date, then the command.
std::string history_line(const std::string &command);

// The name expanded as the libraries expand names (~, $VAR).
std::string expanded_name(const std::string &name);

// The command line as one text: the program's name, then its arguments.
std::string command_text(const char *program, int argc, char *argv[]);

// An input the output must not be written over: a name, and the default
// suffix its reader adds when the name has none (or null).
struct program_input {
    std::string name;
    const char *suffix;
};

// Empty when output may be written; otherwise why not: it is one of the
// inputs (also through a link or a compressed name: name.gz, .bz2, .z,
// .Z), a directory, it exists and overwrite is false, or it is new and its
// folder is missing, not a folder or not writable.
std::string output_refusal(const std::string &output, const std::vector<program_input> &inputs,
                           bool overwrite);

// Writes volume to output (complete, or not at all) in its own dimension
// order, with source's history (when given) and history appended; version 0
// follows the library's rule, 1 or 2 choose. ERROR after the library's
// message.
Status write_volume_file(const std::string &output, Volume volume, const std::string &source,
                         const std::string &history, int version);

#endif
