#ifndef PROGRAM_OUTPUTS_H
#define PROGRAM_OUTPUTS_H

// What the programs that write files share about them: the checks made on
// an output's name before anything is read or written, and the history line
// an output volume carries.

#include <string>
#include <vector>

// A file a program reads, and the suffix its reader adds when the name
// alone does not exist (null: none).
struct program_input {
    std::string name;
    const char *default_suffix;
};

// Empty when output may be written; otherwise why not: it is one of the
// inputs (through a link or a compressed name too), a directory, or it
// exists and overwrite is false (the program's -overwrite).
std::string output_refusal(const std::string &output, const std::vector<program_input> &inputs,
                           bool overwrite);

// The name expanded as the libraries expand names (~, $VAR).
std::string expanded_name(const std::string &name);

// The history line of an output: the date, and the command.
std::string history_line(const std::string &command);

#endif
