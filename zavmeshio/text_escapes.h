#ifndef ZAVMESHIO_TEXT_ESCAPES_H
#define ZAVMESHIO_TEXT_ESCAPES_H

// Text from object files and file names, made safe for the page we write
// (JSON goes through Prog_utils/json_document.h). Such text may hold any
// bytes: a byte sequence that is not UTF-8 becomes U+FFFD, the replacement
// character, so what we write is always valid UTF-8.

#include <string>

// Text for an HTML element or attribute: &, <, >, " and ' escaped.
void append_html_text(std::string *out, const char *text);

// Standard base64 with padding.
void append_base64(std::string *out, const unsigned char *data, size_t size);

#endif
