/*
 * Decodes one UTF-8 character from its lead byte, checking each continuation byte and the range of
 * the decoded value. valid_utf8 walks a buffer with it, copying each well-formed character and
 * putting U+FFFD in place of each byte that starts none.
 */
#include "Prog_utils/utf8_text.h"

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
    // The least table rejects overlong forms: C0 80 decodes to 0 with length 2, which is below
    // 0x80, so it is refused.
    if (value < least[length] || (value >= 0xd800 && value <= 0xdfff) || value > 0x10ffff) return 0;
    if (point != nullptr) *point = value;
    return length;
}

std::string valid_utf8(const char *text, size_t length) {
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(text);
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length;) {
        const size_t n = utf8_character(bytes + i, length - i, nullptr);
        if (n == 0) {
            out.append("\xEF\xBF\xBD");
            // Advancing a single byte lets the next good character be found again. A truncated
            // three-byte sequence followed by ASCII therefore gives one U+FFFD for each of its
            // bytes.
            ++i;
        } else {
            out.append(text + i, n);
            i += n;
        }
    }
    return out;
}
