#include "text_escapes.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Prog_utils/utf8_text.h"

namespace {

const char REPLACEMENT[] = "\xEF\xBF\xBD";

// Calls escape for each ASCII character and copies well-formed multi-byte
// characters; a byte that starts no well-formed character becomes U+FFFD.
template <typename Escape> void append_utf8(std::string *out, const char *text, Escape escape) {
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text != nullptr ? text : "");
    const unsigned char *end = p + strlen(reinterpret_cast<const char *>(p));
    while (p < end) {
        size_t length = utf8_character(p, size_t(end - p), nullptr);
        if (length == 0) {
            out->append(REPLACEMENT);
            ++p;
        } else if (length == 1) {
            escape(out, char(*p++));
        } else {
            out->append(reinterpret_cast<const char *>(p), length);
            p += length;
        }
    }
}

} // namespace

void append_json_string(std::string *out, const char *text) {
    if (text == nullptr) text = "";
    ::append_json_string(out, text, strlen(text), REPLACEMENT);
}

void append_json_number(std::string *out, double value) {
    if (!std::isfinite(value)) value = 0;
    char text[32];
    std::to_chars_result result = std::to_chars(text, text + sizeof text, value);
    out->append(text, result.ptr);
}

void append_html_text(std::string *out, const char *text) {
    append_utf8(out, text, [](std::string *o, char c) {
        switch (c) {
        case '&':
            o->append("&amp;");
            break;
        case '<':
            o->append("&lt;");
            break;
        case '>':
            o->append("&gt;");
            break;
        case '"':
            o->append("&quot;");
            break;
        case '\'':
            o->append("&#39;");
            break;
        default:
            // Control characters other than white space are not allowed in HTML text.
            if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t')
                o->append(REPLACEMENT);
            else
                o->push_back(c);
        }
    });
}

void append_base64(std::string *out, const unsigned char *data, size_t size) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const size_t start = out->size();
    out->resize(start + (size + 2) / 3 * 4);
    char *o = &(*out)[start];
    size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        const uint32_t v = uint32_t(data[i]) << 16 | uint32_t(data[i + 1]) << 8 | data[i + 2];
        *o++ = digits[v >> 18];
        *o++ = digits[(v >> 12) & 63];
        *o++ = digits[(v >> 6) & 63];
        *o++ = digits[v & 63];
    }
    if (i < size) {
        const uint32_t v =
            uint32_t(data[i]) << 16 | (i + 1 < size ? uint32_t(data[i + 1]) << 8 : 0);
        *o++ = digits[v >> 18];
        *o++ = digits[(v >> 12) & 63];
        *o++ = i + 1 < size ? digits[(v >> 6) & 63] : '=';
        *o++ = '=';
    }
}
