#ifndef DEZAVA_VO_NUMBER_TEXT_H
#define DEZAVA_VO_NUMBER_TEXT_H

// Numbers to and from text whatever the process's locale: a program that
// links us and sets a comma-decimal locale still gets and gives "1.5".

#include <cstddef>

// The most characters format_general writes: a sign, 17 digits, a point
// and an exponent of up to 4 digits.
constexpr size_t NUMBER_TEXT_MAX = 32;

// Writes value at first as printf's "%.<precision>g" writes it in the C
// locale (precision 1 to 17), except that the exponent, when there is one,
// has at least min_exponent_digits digits (printf gives 2). first needs
// room for NUMBER_TEXT_MAX characters; returns the end of the text.
char *format_general(char *first, double value, int precision, int min_exponent_digits);

// Writes the shortest text that reads back as value exactly ("0.1",
// "1e+300"), or "nan", "inf" or "-inf"; first needs room for
// NUMBER_TEXT_MAX characters; returns the end of the text.
char *format_shortest(char *first, double value);

// The value of number text that the readers' grammar has already accepted:
// an optional sign, then digits with an optional point and exponent, or
// "inf", "infinity" or "nan" in any case. Rounded to nearest as strtof and
// strtod round; too large gives an infinity, too small a zero.
float float_from_text(const char *first, const char *last);
double double_from_text(const char *first, const char *last);

#endif
