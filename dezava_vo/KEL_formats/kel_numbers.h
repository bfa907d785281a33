#ifndef DEZAVA_VO_KEL_NUMBERS_H
#define DEZAVA_VO_KEL_NUMBERS_H

// Numbers of the KEL text formats, read and written the same way whatever
// the process's locale.

#include <cstddef>

#include "Prog_utils/basic.h"

// TRUE when all length characters of text are one decimal (or hexadecimal)
// floating-point number, in the forms "%lf" reads; the value goes to *value.
BOOLEAN kel_parse_real(const char *text, size_t length, Real *value);

// TRUE when all length characters of text are one decimal integer that fits
// in an int.
BOOLEAN kel_parse_int(const char *text, size_t length, int *value);

// Writes value as "%.15g" writes it in the C locale at buffer, which must
// hold KEL_REAL_TEXT_SIZE characters; returns the end (no NUL is added).
#define KEL_REAL_TEXT_SIZE 32
char *kel_format_real(char *buffer, Real value);

#endif
