#ifndef DEZAVA_VO_UTF8_TEXT_H
#define DEZAVA_VO_UTF8_TEXT_H

// Text from files (names, histories, labels) may hold any bytes. What we
// show or write of it is read as UTF-8, each byte that starts no
// well-formed character taken for U+FFFD, the replacement character.

#include <cstddef>
#include <string>

// The length (1 to 4) of the well-formed UTF-8 character at text, of the
// available bytes, and its code point in *point (point may be null); 0 when
// the bytes there start none: a stray or cut-short sequence, an overlong
// form, a surrogate or a value past U+10FFFF.
size_t utf8_character(const unsigned char *text, size_t available, unsigned *point);

// text[0, length) as valid UTF-8: well-formed characters as they are, and
// U+FFFD for each byte that starts none.
std::string valid_utf8(const char *text, size_t length);

#endif
