#include "Prog_utils/utf8_text.h"

#include <cstdio>

size_t utf8_character(const unsigned char *text, size_t available, unsigned *point) {
    if (available == 0) return 0;
    const unsigned c = text[0];
    const size_t length = c < 0x80         ? 1
                          : (c >> 5) == 6  ? 2
                          : (c >> 4) == 14 ? 3
                          : (c >> 3) == 30 ? 4
                                           : 0;
    if (length == 0 || length > available) return 0;
    static const unsigned first_bits[5] = {0, 0x7f, 0x1f, 0x0f, 0x07};
    static const unsigned least[5] = {0, 0, 0x80, 0x800, 0x10000};
    unsigned value = c & first_bits[length];
    for (size_t k = 1; k < length; ++k) {
        if ((text[k] & 0xc0) != 0x80) return 0;
        value = value << 6 | (text[k] & 0x3f);
    }
    if (value < least[length] || (value >= 0xd800 && value <= 0xdfff) || value > 0x10ffff) return 0;
    if (point != nullptr) *point = value;
    return length;
}

void append_json_string(std::string *out, const char *text, size_t length, const char *malformed) {
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(text);
    out->push_back('"');
    for (size_t i = 0; i < length;) {
        const size_t n = utf8_character(bytes + i, length - i, nullptr);
        const unsigned char c = bytes[i];
        if (n == 0) {
            out->append(malformed);
        } else if (n > 1) {
            out->append(text + i, n);
        } else if (c == '"' || c == '\\') {
            out->push_back('\\');
            out->push_back((char)c);
        } else if (c == '\n') {
            out->append("\\n");
        } else if (c == '\t') {
            out->append("\\t");
        } else if (c < 0x20 || c == 0x7f) {
            char code[8];
            snprintf(code, sizeof code, "\\u%04x", c);
            out->append(code);
        } else {
            out->push_back((char)c);
        }
        i += n > 0 ? n : 1;
    }
    out->push_back('"');
}
