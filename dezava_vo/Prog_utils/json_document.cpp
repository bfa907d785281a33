#include "Prog_utils/json_document.h"

#include <cstring>

#include "Prog_utils/utf8_text.h"

json_document json_text(const char *text) {
    if (text == nullptr) return json_document("");
    return json_document(valid_utf8(text, strlen(text)));
}

json_document json_text(const std::string &text) {
    return json_document(valid_utf8(text.data(), text.size()));
}

std::string json_line(const json_document &document) {
    // Strings reach here through json_text, already valid; the handler only
    // keeps a string made otherwise from throwing.
    return document.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
