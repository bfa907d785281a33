#ifndef DEZAVA_VO_JSON_DOCUMENT_H
#define DEZAVA_VO_JSON_DOCUMENT_H

// The JSON we write (vorninfo's lines, glTF documents, the page's settings)
// is built as a document of the JSON library and written out in one place,
// so that every writer escapes, numbers and orders the same way.

#include <string>

#include <nlohmann/json.hpp>

// Members stay in the order they were added, as a reader of the text
// expects them.
using json_document = nlohmann::ordered_json;

// Text from a file or a user as a JSON string: each byte that starts no
// well-formed UTF-8 character becomes U+FFFD. A null text counts as empty.
json_document json_text(const char *text);
json_document json_text(const std::string &text);

// The document as one line without blanks: numbers in the fewest digits
// that read back as the same double, in every locale; NaN and infinities,
// which JSON cannot hold, as null; control characters escaped, every other
// character as its UTF-8 bytes.
std::string json_line(const json_document &document);

#endif
