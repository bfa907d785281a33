#ifndef TOOL_PROGRAM_OPTIONS_H
#define TOOL_PROGRAM_OPTIONS_H

// The option parsing the programs share: ParseArgv over a table, "-help"
// answered with the usage line and the table's summary, anything else it
// says, and any option left among the operands, told on one line.

#include "ParseArgv.h"

// Parses the table's options out of argv. Returns -1 when the program may
// go on (argv then holds the program's name and its operands), 0 after the
// summary for -help, 1 after "program: ..." on one line for an unknown
// option or a bad value.
int parse_program_options(const char *program, const char *usage, const ArgvInfo *table,
                          int *argc, char *argv[]);

#endif
