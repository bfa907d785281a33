#ifndef SURFACE_OPTIONS_H
#define SURFACE_OPTIONS_H

// The command lines of vornsurface and vornsample: integer options checked
// as they are parsed, then the options and operands checked in one call.

#include <vector>

#include "ParseArgv.h"

// An integer option's value: the whole text a decimal number within
// [low, high]; false after one line on standard error otherwise.
bool parse_int_option(const char *program, const char *key, const char *text, int low, int high,
                      int *value);

// The dst of an OPT_HANDLER row whose handler is take_int_option. Each
// value given within [low, high] goes to *value, or is appended to *values
// when that is set; a bad one is said on its line (as program's) and fails
// parse_program_arguments.
struct IntOption {
    const char *program;
    int low, high;
    int *value;
    std::vector<int> *values;
};

int take_int_option(void *dst, const char *key, char *next);

// The dst of an OPT_HANDLER row whose handler is take_real_option: the value
// given, a finite number (the whole text), goes to *value and *given is set;
// NaN, an infinity or other text is said on its line (as program's) and
// fails parse_program_arguments.
struct RealOption {
    const char *program;
    double *value;
    bool *given;
};

int take_real_option(void *dst, const char *key, char *next);

// The options of table parsed out of argv, and n_operands left after them.
// False when not so, after "usage: NAME usage_rest" on standard error (NAME
// the program's own from argv[0]), or only an option's own line when its
// value was bad; the program then exits with status 1.
bool parse_program_arguments(const char *program, int *argc, char *argv[], const ArgvInfo *table,
                             int n_operands, const char *usage_rest);

#endif
