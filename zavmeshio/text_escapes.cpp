/*
 * Turns arbitrary byte text into output that a page can embed. append_html_text first passes the
 * bytes through valid_utf8 and then escapes them character by character. append_base64 encodes raw
 * bytes straight into the end of the caller's string. Both functions only append and never clear
 * out.
 */
#include "text_escapes.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Prog_utils/utf8_text.h"

void append_html_text(std::string *out, const char *text) {
    const std::string valid =
        valid_utf8(text != nullptr ? text : "", text != nullptr ? strlen(text) : 0);
    for (const char c : valid) {
        switch (c) {
        case '&':
            out->append("&amp;");
            break;
        case '<':
            out->append("&lt;");
            break;
        case '>':
            out->append("&gt;");
            break;
        case '"':
            out->append("&quot;");
            break;
        case '\'':
            out->append("&#39;");
            break;
        default:
            // Control characters other than white space are not allowed in HTML text.
            if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t')
                out->append("\xEF\xBF\xBD");
            else
                out->push_back(c);
        }
    }
}

void append_base64(std::string *out, const unsigned char *data, size_t size) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const size_t start = out->size();
    // Space is sized up front, four digits per started group of three: 4 bytes give (4+2)/3*4 = 8
    // characters.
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
    // One leftover byte yields two digits and "=="; two yield three digits and "=".
    if (i < size) {
        const uint32_t v =
            uint32_t(data[i]) << 16 | (i + 1 < size ? uint32_t(data[i + 1]) << 8 : 0);
        *o++ = digits[v >> 18];
        *o++ = digits[(v >> 12) & 63];
        *o++ = i + 1 < size ? digits[(v >> 6) & 63] : '=';
        *o++ = '=';
    }
}
