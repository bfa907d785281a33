#ifndef DEZAVA_VO_KEL_TOKENS_H
#define DEZAVA_VO_KEL_TOKENS_H

// Tokens of the KEL text formats. Blanks are space, tab, carriage return and
// newline; a comment runs from "%" or "#", where a token may start, to the end
// of the line; a keyword header is a word, "=" and its values; lists of
// numbers end with ";". Carriage returns inside words and lines are dropped.
// The end of the input ends a word or a line that has characters; an end
// before any character is END_OF_FILE.

#include <cstdio>

#include "Prog_utils/basic.h"

// The next character that is neither blank nor inside a comment;
// END_OF_FILE when the input ends first.
Status kel_get_nonwhite_character(FILE *file, char *ch);

// OK when the next non-blank character is expected_ch. Otherwise prints
// "Expected '%c', found end of file.\n" (returning END_OF_FILE) or
// "Expected '%c', found '%c'.\n" (returning ERROR).
Status kel_skip_expected_character(FILE *file, char expected_ch);

// A new string with the rest of the current line, without its carriage
// returns; the newline is consumed and not stored. On failure *string is null.
Status kel_input_line(FILE *file, STRING *string);

// One word, after blanks and comments: up to termination_char1,
// termination_char2 or a newline, which is pushed back. A word opening with a
// double quote runs to the closing quote (or the newline), which is consumed;
// blanks and comments right after the opening quote are skipped. Trailing
// spaces are removed. On failure *string is null.
Status kel_input_string(FILE *file, STRING *string, char termination_char1, char termination_char2);

// Reads keyword followed by "=". END_OF_FILE is returned as it is; any other
// failure is ERROR, with "Expected \"%s =\"\n" when print_error_message is set.
Status kel_input_keyword_and_equal_sign(FILE *file, const char keyword[],
                                        BOOLEAN print_error_message);

// A number word, ended by a blank, tab, ";" or newline, that must be one
// whole number (an int must fit in int). A word that is not leaves *d (*i)
// unchanged, has its first non-blank character pushed back, and gives ERROR.
Status kel_input_real(FILE *file, Real *d);
Status kel_input_int(FILE *file, int *i);

// Numbers read while they are numbers into a new array of *n (null for none,
// free with FREE), then the ";" that must end them: its status is returned.
Status kel_input_reals(FILE *file, int *n, Real *reals[]);

// Pushes back the first character of str that is not a space or tab; nothing
// for a null or all-blank string.
Status unget_string(FILE *file, const char *str);

// Writes comment text as comment lines: "%" before each line, a newline
// after the last unless it ends in one. Nothing for null; "%" alone for "".
Status output_comments(FILE *file, const char comments[]);

#endif
