// The pieces of text in pictures on their own: tick values, numbers as
// pictures write them, orientation letters, UTF-8 and the font.

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "Text/font.h"
#include "Text/orientation.h"
#include "Text/text_draw.h"
#include "Text/ticks.h"

namespace {

const std::string minus = "\xe2\x88\x92";

std::string joined(const std::vector<std::string> &texts) {
    std::string all;
    for (const std::string &text : texts)
        all += (all.empty() ? "" : " ") + text;
    return all;
}

TEST(PictureNumbers, TicksAreThreeToFiveRoundValuesWithinTheRange) {
    struct Case {
        double low, high;
        std::string want;
    } cases[] = {
        {0, 800, "0 200 400 600 800"},
        {0, 1, "0.0 0.5 1.0"},
        {3.7, 4.4, "3.8 4.0 4.2 4.4"},
        {-5, 5, minus + "5 0 5"},
        {0.01, 2.99, "0.5 1.0 1.5 2.0 2.5"},
        {12, 61234, "20000 40000 60000"},
        {0.00012, 0.00031, "0.00015 0.00020 0.00025 0.00030"},
        {-3e8, 9e8, minus + "2.5e+08 0 2.5e+08 5e+08 7.5e+08"},
        {7, 7, "7"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.low) + " to " + std::to_string(c.high));
        std::vector<std::string> texts;
        std::vector<double> ticks = nice_ticks(c.low, c.high, &texts);
        EXPECT_EQ(joined(texts), c.want);
        ASSERT_EQ(ticks.size(), texts.size());
        for (double tick : ticks) {
            EXPECT_GE(tick, c.low);
            EXPECT_LE(tick, c.high);
        }
        if (c.high > c.low) {
            EXPECT_GE(ticks.size(), 3u);
            EXPECT_LE(ticks.size(), 5u);
        }
    }
}

// Positions to one decimal, with a true minus and no negative zero, and
// the same under a locale whose decimal mark is a comma.
TEST(PictureNumbers, PositionsAreWrittenToOneDecimal) {
    const char *saved = setlocale(LC_NUMERIC, nullptr);
    std::string restore = saved != nullptr ? saved : "C";
    for (const char *locale : {"C", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
        if (setlocale(LC_NUMERIC, locale) == nullptr) continue;
        SCOPED_TRACE(locale);
        EXPECT_EQ(position_text(-12.5), minus + "12.5");
        EXPECT_EQ(position_text(10), "10");
        EXPECT_EQ(position_text(-0.04), "0");
        EXPECT_EQ(position_text(0.25), "0.2");
        EXPECT_EQ(position_text(99.96), "100");
    }
    setlocale(LC_NUMERIC, restore.c_str());
}

// Each edge takes the letter of the world axis nearest its direction, for
// oblique directions too.
TEST(PictureLetters, EdgesTakeTheNearestWorldAxis) {
    struct Case {
        double rightwards[3], upwards[3];
        const char *want; // left, right, top, bottom
    } cases[] = {
        {{0, 1, 0}, {0, 0, 1}, "PASI"},          // sagittal
        {{1, 0, 0}, {0, 0, 1}, "LRSI"},          // coronal
        {{1, 0, 0}, {0, 1, 0}, "LRAP"},          // axial
        {{-1, 0, 0}, {0, 1, 0}, "RLAP"},         // axial seen from below
        {{0.8, 0.6, 0}, {-0.6, 0.8, 0}, "LRAP"}, // axial turned by 37 degrees
        {{0.6, 0.8, 0}, {-0.8, 0.6, 0}, "PALR"}, // and by 53
        {{0.2, -0.3, -0.9}, {0.9, 0.1, 0.2}, "SIRL"},
    };
    for (const Case &c : cases) {
        char letters[5] = {0, 0, 0, 0, 0};
        edge_letters(c.rightwards, c.upwards, letters);
        EXPECT_EQ(std::string(letters), c.want);
    }
}

TEST(PictureText, MalformedUtf8ShowsReplacementCharacters) {
    struct Case {
        std::string text;
        std::vector<unsigned> want;
    } cases[] = {
        {"x = \xe2\x88\x92"
         "1",
         {'x', ' ', '=', ' ', 0x2212, '1'}},
        {"\xc3\xa9\xf0\x9f\x98\x80", {0xe9, 0x1f600}},
        {"a\xff"
         "b",
         {'a', 0xfffd, 'b'}},
        {"\xe2\x88", {0xfffd, 0xfffd}},             // cut short
        {"\xc0\xaf", {0xfffd, 0xfffd}},             // overlong
        {"\xed\xa0\x80", {0xfffd, 0xfffd, 0xfffd}}, // a surrogate
    };
    for (const Case &c : cases)
        EXPECT_EQ(decode_utf8(c.text), c.want) << c.text;
}

// The font is found and draws the same coverage every time; more text is
// wider, and a larger size taller.
TEST(PictureText, FontDrawsTheSameCoverageEveryTime) {
    std::string file, why;
    int index = -1;
    ASSERT_TRUE(find_font_file(&file, &index, &why)) << why;
    EXPECT_NE(file.find("DejaVuSans.ttf"), std::string::npos) << file;
    TextFont font;
    ASSERT_TRUE(font.open(&why)) << why;
    TextMask once = font.render("x = " + minus + "12.5", 16);
    TextMask again = font.render("x = " + minus + "12.5", 16);
    EXPECT_EQ(once.coverage, again.coverage);
    EXPECT_GT(once.width, 40);
    EXPECT_GE(once.height, 16);
    EXPECT_GT(font.width("x = " + minus + "12.55", 16), once.width);
    EXPECT_GT(font.render("L", 32).height, font.render("L", 16).height);
    // Anti-aliased: coverage between none and full.
    int partial = 0;
    for (unsigned char a : once.coverage)
        partial += a > 0 && a < 255;
    EXPECT_GT(partial, 10);
    EXPECT_EQ(font.render("", 16).width, 0);
}

} // namespace

// Text keeps its own halo where it crosses what it does not contrast with:
// light ink for a dark picture, over a light patch, is ringed in dark.
TEST(PictureText, InkIsRingedByItsHalo) {
    RgbImage picture;
    picture.width = 7, picture.height = 6;
    picture.pixels.assign(3 * 7 * 6, 200); // a light patch under the text
    TextMask dot;
    dot.width = dot.height = 3;
    dot.coverage = {0, 0, 0, 0, 255, 0, 0, 0, 0}; // one pixel of ink at (1, 1)
    const unsigned char black[3] = {0, 0, 0};
    draw_text(dot, 2, 1, text_colours_on(black), whole_picture(picture), &picture);
    auto grey = [&](int x, int y) { return picture.pixels[3 * ((size_t)y * 7 + x)]; };
    EXPECT_EQ(grey(3, 2), 255); // the ink
    for (int y = 1; y <= 3; ++y)
        for (int x = 2; x <= 4; ++x)
            if (x != 3 || y != 2) {
                EXPECT_EQ(grey(x, y), 0) << x << ", " << y; // its halo
            }
    EXPECT_EQ(grey(0, 0), 200); // beyond it, the picture as it was
    EXPECT_EQ(grey(5, 2), 200);
}
