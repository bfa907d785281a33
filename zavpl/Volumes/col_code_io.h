#ifndef ZAVPL_COL_CODE_IO_H
#define ZAVPL_COL_CODE_IO_H

// User-defined colour-coding files: lines of a position (a real) followed by
// a colour (a name, or three or four numbers from 0 to 1 separated by blanks
// or commas), for example "0.5 red" and "1 0 0 1".

#include "Prog_utils/basic.h"
#include "Volumes/colour_coding.h"

// "ccd" (not to be freed).
const char *get_default_user_def_colour_code_suffix(void);

// Reads filename (default suffix "ccd") up to the first text that is not a
// position, and hands the entries, in file order, to
// define_colour_coding_user_defined in RGB_SPACE. ERROR when the file cannot
// be opened, when a position is not followed by a whole line ("Error loading
// user defined colour coding.\n"), or when the list is refused.
Status input_user_defined_colour_coding(colour_coding_struct *colour_coding, const char filename[]);

#endif
