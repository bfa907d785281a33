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

// Appends text[0, length) as a JSON string literal: quotes, backslashes,
// control characters and DEL escaped, well-formed characters as they are,
// and malformed (the escape "\\ufffd", or U+FFFD itself) for each byte that
// starts none.
void append_json_string(std::string *out, const char *text, size_t length, const char *malformed);

#endif
