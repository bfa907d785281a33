#ifndef ZAVMESHIO_TEXT_ESCAPES_H
#define ZAVMESHIO_TEXT_ESCAPES_H

// Text from object files and file names, made safe for the text formats we
// write. Such text may hold any bytes: a byte sequence that is not UTF-8
// becomes U+FFFD, the replacement character, so what we write is always
// valid UTF-8.

#include <string>

// A JSON string: quotes, backslashes and control characters escaped.
void append_json_string(std::string *out, const char *text);

// A JSON number with the shortest text that reads back as the same double
// (in every locale); values that are not finite, which JSON cannot hold,
// are written as 0.
void append_json_number(std::string *out, double value);

// Text for an HTML element or attribute: &, <, >, " and ' escaped.
void append_html_text(std::string *out, const char *text);

// Standard base64 with padding.
void append_base64(std::string *out, const unsigned char *data, size_t size);

#endif
