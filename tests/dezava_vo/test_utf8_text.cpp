#include <gtest/gtest.h>

#include <string>

#include "Prog_utils/utf8_text.h"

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
        EXPECT_EQ(utf8_character(bytes, c.bytes.size(), &point), c.length) << c.bytes;
        if (c.length > 0) {
            EXPECT_EQ(point, c.point) << c.bytes;
        }
    }
}

TEST(Utf8Text, JsonStringEscapesAndReplaces) {
    const std::string text("q\"b\\n\nt\t\x01\x7f\xc3\xa9\xff\0z", 15);
    std::string out = "[";
    append_json_string(&out, text.data(), text.size(), "\\ufffd");
    EXPECT_EQ(out, "[\"q\\\"b\\\\n\\nt\\t\\u0001\\u007f\xc3\xa9\\ufffd\\u0000z\"");
}
