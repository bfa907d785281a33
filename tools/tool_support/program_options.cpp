/*
 * Runs ParseArgv over the shared table with its output caught, and sorts the outcome into help,
 * error or go on, turning anything the parser said into one "program: ..." line.
 */
#include "program_options.h"

#include <cstdio>
#include <string>

#include "tool_messages.h"

int parse_program_options(const char *program, const char *usage, const ArgvInfo *table,
                          int *argc, char *argv[]) {
    std::string said;
    if (parse_arguments_quietly(argc, argv, table, &said) != 0) {
        // ParseArgv's -help summary begins with this heading; it is shown whole after the usage
        // line instead of being squeezed onto one line.
        if (said.rfind("Command-specific options:", 0) == 0) {
            fprintf(stderr, "%s\n%s", usage, said.c_str());
            fflush(stderr);
            return 0;
        }
        report_failure(program, one_line(said) + " (-help lists the options)", "");
        return 1;
    }
    // ParseArgv leaves options it does not know among the operands; a lone "-" still counts as an
    // operand.
    for (int i = 1; i < *argc; ++i)
        if (argv[i][0] == '-' && argv[i][1] != '\0') {
            report_failure(program,
                           std::string("unknown option \"") + argv[i] +
                               "\" (-help lists the options)",
                           "");
            return 1;
        }
    return -1;
}
