/*
 * Tests UTF-8 decoding of single characters, the repair of byte strings to valid UTF-8, and the
 * one-line JSON writer. The decoder returns a byte length, or 0 for a byte that starts no
 * well-formed character. valid_utf8 swaps each such byte for the three-byte replacement sequence,
 * and the JSON test expects the same repair inside strings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Prog_utils/json_document.h"
#include "Prog_utils/utf8_text.h"
#include "comma_locale.h"

TEST(Utf8Text, CharactersAndWhatStartsNone) {
    const struct {
        std::string bytes;
        size_t length;
        unsigned point;
    } cases[] = {
        {"A", 1, 0x41},
        {"\xc3\xa9", 2, 0xe9},
        {"\xe2\x82\xac", 3, 0x20ac},
        {"\xf0\x9f\x99\x82", 4, 0x1f642},
        {"\xf4\x8f\xbf\xbf", 4, 0x10ffff},
        {"\xc0\x80", 0, 0},         // overlong
        {"\xe0\x9f\xbf", 0, 0},     // overlong
        {"\xed\xa0\x80", 0, 0},     // surrogate
        {"\xf4\x90\x80\x80", 0, 0}, // past U+10FFFF
        {"\x80", 0, 0},             // stray continuation
        {"\xe2\x82", 0, 0},         // cut short
        {"\xc3(", 0, 0},
        {"", 0, 0},
    };
    for (const auto &c : cases) {
        unsigned point = 0;
        const auto *bytes = reinterpret_cast<const unsigned char *>(c.bytes.data());
        // Length 0 means no character; the code point is checked only for accepted sequences.
        EXPECT_EQ(utf8_character(bytes, c.bytes.size(), &point), c.length) << c.bytes;
        if (c.length > 0) {
            EXPECT_EQ(point, c.point) << c.bytes;
        }
    }
}

// Each byte of an overlong or cut-short sequence is replaced on its own, so two bad bytes give two
// replacements.
TEST(Utf8Text, ValidTextReplacesEachByteThatStartsNoCharacter) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"plain \xc3\xa9\xf0\x9f\x99\x82", "plain \xc3\xa9\xf0\x9f\x99\x82"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {"\xff", "\xef\xbf\xbd"},
        {"\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"}, // overlong
        {"end\xe2\x82", "end\xef\xbf\xbd\xef\xbf\xbd"},
        {"\xc3(", "\xef\xbf\xbd("},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(valid_utf8(c.in.data(), c.in.size()), c.out) << c.in;
}

// One line, members in the order given, text escaped and made valid, numbers
// that read back the same in any locale, and NaN and infinities as null.
TEST(JsonDocument, OneLineOfValidJson) {
    tarvex_test::TempDir dir;
    // A locale with a decimal comma is in force, so numbers must be written without regard to it.
    tarvex_test::CommaLocale comma(dir);
    json_document document;
    document["z"] = json_text(std::string("q\"b\\n\nt\t\x01\x7f\xc3\xa9\xff\0z", 15));
    // Expected: round-trip digits (double(0.1f) needs 17), a kept .0 on -2.0, and null for NaN and
    // -infinity; a null text writes an empty string.
    document["a"] = json_document::array({0.1, -2.0, 1e300, double(0.1f), 3, NAN, -INFINITY});
    document["none"] = json_text(nullptr);
    EXPECT_EQ(json_line(document),
              "{\"z\":\"q\\\"b\\\\n\\nt\\t\\u0001\x7f\xc3\xa9\xef\xbf\xbd\\u0000z\","
              "\"a\":[0.1,-2.0,1e+300,0.10000000149011612,3,null,null],\"none\":\"\"}");
}
