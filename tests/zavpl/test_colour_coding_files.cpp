// User-defined colour-coding files and the colour-coding record they fill.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <vorn.h>
#include <zavpl.h>

#include "print_capture.h"
#include "test_helpers.h"

using namespace tarvex_test;

namespace {

// One user point: its position and the colour packed from its components, so a whole entry
// compares with EXPECT_EQ.
struct Entry {
    Real position;
    Colour colour;
};

// A record holding no colour points, released at the end of its scope.
struct Coding {
    colour_coding_struct record;
    // The under and over colours and the 0..1 range are placeholders here, because these tests
    // only read the user-defined points.
    Coding() { initialize_colour_coding(&record, USER_DEFINED_COLOUR_MAP, 0, 0, 0.0, 1.0); }
    ~Coding() { delete_colour_coding(&record); }

    // The user-defined points as entries, with each colour repacked from
    // its components.
    std::vector<Entry> entries() const {
        std::vector<Entry> list;
        for (int i = 0; i < record.user_defined_n_colour_points; ++i) {
            const colour_point &p = record.user_defined_colour_points[i];
            // Entries are read only after points were given in RGB space, either from a file or by
            // an explicit call, so any other space counts as a failure.
            EXPECT_EQ(p.interpolation_space, RGB_SPACE);
            list.push_back({p.position, make_rgba_Colour_0_1(p.r, p.g, p.b, p.a)});
        }
        return list;
    }
};

void expect_entries(const std::vector<Entry> &got, const std::vector<Entry> &expected) {
    // Stops before the loop when the sizes differ, so the loop never indexes past the shorter
    // list.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        EXPECT_EQ(got[i].position, expected[i].position);
        EXPECT_EQ(got[i].colour, expected[i].colour);
    }
}

Colour rgb(int r, int g, int b) {
    return make_Colour(r, g, b);
}

class ColourCodingFiles : public TempDirTest {
  protected:
    // scratch is declared before tmpdir_env and so is built first. Its path exists when TMPDIR is
    // pointed at it, and TMPDIR stays set for the fixture's lifetime.
    ColourCodingFiles() : tmpdir_env("TMPDIR", scratch.path().c_str()) {}
    TempDir scratch;
    ScopedEnv tmpdir_env;
};

} // namespace

// Pins the enum values and the suffix that a file name may omit.
TEST(ColourCoding, EnumValuesAndSuffix) {
    EXPECT_EQ(GRAY_SCALE, 0);
    EXPECT_EQ(SINGLE_COLOUR_SCALE, 7);
    EXPECT_EQ(USER_DEFINED_COLOUR_MAP, 8);
    EXPECT_EQ(HSL_SPACE, 1);
    EXPECT_STREQ(get_default_user_def_colour_code_suffix(), "ccd");
}

// The record keeps copies, from the colours' bytes, and a new list replaces
// the old one; what the layer refuses leaves the record as it was.
TEST(ColourCoding, UserDefinedListsAreCopiedAndReplaced) {
    Coding coding;
    // The components are divided by 255, so (255, 0, 51, 102) becomes r 1, g 0, b 0.2 and a 0.4,
    // which are checked below.
    Colour colours[2] = {make_rgba_Colour(255, 0, 51, 102), rgb(0, 0, 255)};
    Real positions[2] = {-1.5, 3};
    ASSERT_TRUE(
        define_colour_coding_user_defined(&coding.record, 2, colours, positions, HSL_SPACE));
    // Overwriting the caller's arrays after the call shows that the record holds its own copies.
    colours[0] = 0;
    positions[0] = 99;
    ASSERT_EQ(coding.record.user_defined_n_colour_points, 2);
    const colour_point &first = coding.record.user_defined_colour_points[0];
    EXPECT_EQ(first.position, -1.5);
    EXPECT_EQ(first.r, 1.0);
    EXPECT_EQ(first.g, 0.0);
    EXPECT_DOUBLE_EQ(first.b, 0.2);
    EXPECT_DOUBLE_EQ(first.a, 0.4);
    EXPECT_EQ(first.interpolation_space, HSL_SPACE);

    Real one_position = 0.5;
    // A second call with one point replaces the two points earlier in the record instead of adding
    // to them.
    ASSERT_TRUE(define_colour_coding_user_defined(&coding.record, 1, colours + 1, &one_position,
                                                  RGB_SPACE));
    expect_entries(coding.entries(), {{0.5, rgb(0, 0, 255)}});

    // A negative count, a null colour array with a nonzero count and a null record are each
    // refused, and the one-point list above survives all three.
    EXPECT_FALSE(
        define_colour_coding_user_defined(&coding.record, -1, colours, positions, RGB_SPACE));
    EXPECT_FALSE(
        define_colour_coding_user_defined(&coding.record, 2, nullptr, positions, RGB_SPACE));
    EXPECT_FALSE(define_colour_coding_user_defined(nullptr, 1, colours, positions, RGB_SPACE));
    expect_entries(coding.entries(), {{0.5, rgb(0, 0, 255)}});

    // Zero points with null arrays is accepted. It empties the list and leaves its pointer null.
    EXPECT_TRUE(define_colour_coding_user_defined(&coding.record, 0, nullptr, nullptr, RGB_SPACE));
    EXPECT_EQ(coding.record.user_defined_n_colour_points, 0);
    EXPECT_EQ(coding.record.user_defined_colour_points, nullptr);
}

TEST_F(ColourCodingFiles, EntriesInFileOrder) {
    std::vector<Entry> many;
    std::string many_text;
    // 250 entries, so the list must grow well past 100. std::to_string writes six decimals, and
    // each component is expected to pack back to exactly i and 255 - i.
    for (int i = 0; i < 250; ++i) {
        many.push_back({i * 0.5, rgb(i, 255 - i, 0)});
        many_text += std::to_string(i * 0.5) + " " + std::to_string(i / 255.0) + "," +
                     std::to_string((255 - i) / 255.0) + ",0\n";
    }
    struct Case {
        const char *name;
        std::string text;
        std::vector<Entry> expected;
    } cases[] = {
        {"example", "0.5 red\n1 0 0 1\n", {{0.5, rgb(255, 0, 0)}, {1, rgb(0, 0, 255)}}},
        {"names with blanks",
         "0.25 light blue\n-3 Light_Blue\n\n1e1   dark red  \n",
         {{0.25, rgb(191, 239, 255)}, {-3, rgb(191, 239, 255)}, {10, rgb(128, 0, 0)}}},
        {"numbers",
         "0 0.5 0.25 1\n0.1 1,0,0,0.5\n0.2 0 1 0 0.5\n0.3 1, 1, 0\n",
         {{0, make_Colour_0_1(0.5, 0.25, 1)},
          {0.1, make_rgba_Colour_0_1(1, 0, 0, 0.5)},
          {0.2, make_rgba_Colour_0_1(0, 1, 0, 0.5)},
          {0.3, make_Colour_0_1(1, 1, 0)}}},
        {"components above 1", "0.3 2 0 0\n", {{0.3, make_Colour_0_1(2, 0, 0)}}},
        {"carriage returns",
         "0.5 red\r\n1 0 0 1\r\n",
         {{0.5, rgb(255, 0, 0)}, {1, rgb(0, 0, 255)}}},
        {"no colour",
         "0.5\n1 red\n2 no such colour\n",
         {{0.5, rgb(0, 0, 0)}, {1, rgb(255, 0, 0)}, {2, rgb(0, 0, 0)}}},
        {"text ends the list", "0.5 red\nend\n1 blue\n", {{0.5, rgb(255, 0, 0)}}},
        {"empty", "", {}},
        {"more than 100 entries", many_text, many},
    };
    // Each case covers a different rule. Names may hold blanks or underscores in any case, and
    // blank lines are skipped. Components may be separated by spaces or commas, with an optional
    // alpha. A missing or unknown colour name gives black, and the first line without a number
    // ends the list.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir.file("map.ccd");
        // The same path is rewritten for every case, and a fresh record reads it, so no case sees
        // another case's points.
        write_file(path, c.text);
        Coding coding;
        CapturePrint capture;
        // Named without its suffix.
        ASSERT_EQ(input_user_defined_colour_coding(&coding.record, dir.file("map").c_str()), OK);
        expect_entries(coding.entries(), c.expected);
        // No case prints anything, not even for an unknown colour name.
        EXPECT_EQ(capture.err(), "");
    }
}

TEST_F(ColourCodingFiles, CompressedFilesAreRead) {
    std::string source = dir.file("source.ccd");
    write_file(source, "0.5 red\n1 0 0 1\n");
    const char *argv[] = {"gzip", "-c", source.c_str(), nullptr};
    // gzip writes its output to packed.ccd.gz. The reader is then given packed.ccd, which exists
    // only in compressed form, and must still load it.
    ASSERT_EQ(vrrun_program(argv, dir.file("packed.ccd.gz").c_str(), 0), 0);
    Coding coding;
    ASSERT_EQ(input_user_defined_colour_coding(&coding.record, dir.file("packed.ccd").c_str()), OK);
    expect_entries(coding.entries(), {{0.5, rgb(255, 0, 0)}, {1, rgb(0, 0, 255)}});
}

// Failures leave the record as it was and keep nothing read.
TEST_F(ColourCodingFiles, Failures) {
    Real position = 7;
    Colour green = rgb(0, 255, 0);
    {
        SCOPED_TRACE("missing file");
        Coding coding;
        // The record is prefilled with one point, so each failure can be seen to leave it
        // untouched.
        ASSERT_TRUE(
            define_colour_coding_user_defined(&coding.record, 1, &green, &position, RGB_SPACE));
        CapturePrint capture;
        EXPECT_EQ(input_user_defined_colour_coding(&coding.record, dir.file("absent").c_str()),
                  ERROR);
        // The error message names the file that could not be opened.
        EXPECT_NE(capture.err().find("absent"), std::string::npos);
        expect_entries(coding.entries(), {{7, green}});
    }
    {
        SCOPED_TRACE("last entry without a newline");
        // The first two lines are well formed, yet a last line without a newline fails the whole
        // load, and none of the points read is kept.
        write_file(dir.file("cut.ccd"), "0.5 red\n0.75 green\n1 blue");
        Coding coding;
        ASSERT_TRUE(
            define_colour_coding_user_defined(&coding.record, 1, &green, &position, RGB_SPACE));
        CapturePrint capture;
        EXPECT_EQ(input_user_defined_colour_coding(&coding.record, dir.file("cut.ccd").c_str()),
                  ERROR);
        EXPECT_EQ(capture.err(), "Error loading user defined colour coding.\n");
        expect_entries(coding.entries(), {{7, green}});
    }
    {
        SCOPED_TRACE("refused by the colour-coding layer");
        write_file(dir.file("fine.ccd"), "0.5 red\n");
        CapturePrint capture;
        // The file is valid, so ERROR here can only come from the null record.
        EXPECT_EQ(input_user_defined_colour_coding(nullptr, dir.file("fine.ccd").c_str()), ERROR);
    }
}
