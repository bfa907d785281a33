/*
 * Tests how a colour coding turns values into colours. Scale names are looked up in any case.
 * Values from the low to the high end take the scale, values beyond take the under and over
 * colours, and NaN takes the colour passed in. A user file's points can also colour each point of
 * a mesh. Coding builds, scales and frees a record within one scope.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "print_capture.h"
#include "surface_fixtures.h"
#include "test_helpers.h"

using namespace surface_test;

namespace {

// The under and over colours differ from both ends of every scale used here, so a value pushed
// past the range cannot pass for an end colour.
const Colour black = make_Colour(0, 0, 0), white = make_Colour(255, 255, 255),
             under = make_Colour(0, 0, 255), over = make_Colour(0, 255, 0),
             grey = make_Colour(128, 128, 128);

// Sets the scale in the constructor and expects it to succeed, so every test using Coding starts
// with colour points already made.
struct Coding {
    colour_coding_struct c;
    Coding(Colour_coding_types type, Real low, Real high) {
        initialize_colour_coding(&c, type, under, over, low, high);
        EXPECT_TRUE(set_colour_coding_scale(&c, type));
    }
    ~Coding() { delete_colour_coding(&c); }
};

} // namespace

TEST(ColourScales, NamesInAnyCaseNameTheirTypes) {
    const struct {
        const char *name;
        Colour_coding_types type;
    } known[] = {{"hot", HOT_METAL},
                 {"HOT_METAL", HOT_METAL},
                 {"grey", GRAY_SCALE},
                 {"Gray", GRAY_SCALE},
                 {"spectral", SPECTRAL},
                 {"red", RED_COLOUR_MAP},
                 {"blue_colour_map", BLUE_COLOUR_MAP},
                 {"contour", CONTOUR_COLOUR_MAP}};
    for (const auto &k : known) {
        // Preset to a type that no name in the list maps to, so the check below fails if the
        // lookup leaves the output untouched.
        Colour_coding_types type = USER_DEFINED_COLOUR_MAP;
        EXPECT_TRUE(lookup_colour_coding_scale(k.name, &type)) << k.name;
        EXPECT_EQ(type, k.type) << k.name;
    }
    Colour_coding_types type;
    EXPECT_FALSE(lookup_colour_coding_scale("warm", &type));
    EXPECT_FALSE(lookup_colour_coding_scale("", &type));
    colour_coding_struct coding;
    initialize_colour_coding(&coding, GRAY_SCALE, black, white, 0, 1);
    // A single-colour scale is refused here, and the record is left with no colour points at all.
    EXPECT_FALSE(set_colour_coding_scale(&coding, SINGLE_COLOUR_SCALE));
    EXPECT_EQ(coding.n_colour_points, 0);
}

// The scale runs from min_value to max_value; beyond are the under and
// over colours; NaN the colour given for it.
TEST(ColourScales, ValuesTakeTheScaleBetweenTheRangeAndTheEndColoursBeyond) {
    Coding gray(GRAY_SCALE, 10.0, 20.0);
    EXPECT_EQ(get_colour_coding_colour(&gray.c, 10.0, grey), black);
    EXPECT_EQ(get_colour_coding_colour(&gray.c, 20.0, grey), white);
    // Half way between 10 and 20 is half of 255, that is 127.5, and the test expects 128.
    EXPECT_EQ(get_colour_coding_colour(&gray.c, 15.0, grey), make_Colour(128, 128, 128));
    EXPECT_EQ(get_colour_coding_colour(&gray.c, 9.99, grey), under);
    EXPECT_EQ(get_colour_coding_colour(&gray.c, 20.01, grey), over);
    // Infinity counts as above the range, not as not-a-number.
    EXPECT_EQ(get_colour_coding_colour(&gray.c, INFINITY, grey), over);
    EXPECT_EQ(get_colour_coding_colour(&gray.c, NAN, grey), grey);

    Coding hot(HOT_METAL, 0.0, 1.0);
    EXPECT_EQ(get_colour_coding_colour(&hot.c, 0.375, grey), make_Colour(255, 0, 0));
    EXPECT_EQ(get_colour_coding_colour(&hot.c, 0.75, grey), make_Colour(255, 255, 0));
    // Contour bands step at their shared positions.
    Coding contour(CONTOUR_COLOUR_MAP, 0.0, 1.0);
    // 0.19 still lies in the band that starts at 0, while 0.2 opens the next band, which runs at
    // least to 0.39.
    EXPECT_EQ(get_colour_coding_colour(&contour.c, 0.19, grey),
              get_colour_coding_colour(&contour.c, 0.0, grey));
    EXPECT_EQ(get_colour_coding_colour(&contour.c, 0.2, grey),
              get_colour_coding_colour(&contour.c, 0.39, grey));

    // An empty range: from there on, everything is over.
    Coding flat(GRAY_SCALE, 5.0, 5.0);
    // With low equal to high, only values strictly below take the under colour, and 5 itself is
    // already over.
    EXPECT_EQ(get_colour_coding_colour(&flat.c, 4.0, grey), under);
    EXPECT_EQ(get_colour_coding_colour(&flat.c, 5.0, grey), over);
}

class ColourByValues : public tarvex_test::TempDirTest {};

// A user's file: its positions spread over the range, lowest to highest.
TEST_F(ColourByValues, MeshesTakeOneColourPerPointFromAUserFile) {
    // The file's positions -1 and 3 are spread onto 100 and 200. At 150, half way, red and the
    // half-transparent blue mix to (128, 0, 128) with alpha (255 + 128) / 2, about 192.
    tarvex_test::write_file(dir.file("two.ccd"), "-1 red\n3 0 0 1 0.5\n");
    colour_coding_struct coding;
    initialize_colour_coding(&coding, USER_DEFINED_COLOUR_MAP, under, over, 100.0, 200.0);
    ASSERT_EQ(input_user_defined_colour_coding(&coding, dir.file("two.ccd").c_str()), OK);
    ASSERT_TRUE(set_colour_coding_scale(&coding, USER_DEFINED_COLOUR_MAP));

    Mesh mesh;
    // Every point starts as (9, 9, 9), so each colour checked below must have been written by the
    // call.
    initialize_polygons_with_size(mesh.out(), make_Colour(9, 9, 9), nullptr, 5, 1, 5);
    for (int p = 0; p < 5; ++p) {
        fill_Point(mesh.p.points[p], p, 0, 0);
        mesh.p.indices[p] = p;
    }
    // The five values test, in order, the low end, the middle, the high end, a value past the high
    // end and NaN.
    const Real values[5] = {100.0, 150.0, 200.0, 250.0, NAN};
    ASSERT_EQ(colour_polygons_by_values(&mesh.p, values, &coding, grey), OK);
    EXPECT_EQ(mesh.p.colour_flag, PER_VERTEX_COLOURS);
    EXPECT_EQ(mesh.p.colours[0], make_Colour(255, 0, 0));
    EXPECT_EQ(mesh.p.colours[1], make_rgba_Colour(128, 0, 128, 192));
    EXPECT_EQ(mesh.p.colours[2], make_rgba_Colour(0, 0, 255, 128));
    EXPECT_EQ(mesh.p.colours[3], over);
    EXPECT_EQ(mesh.p.colours[4], grey);
    delete_colour_coding(&coding);

    // A coding without points leaves the mesh as it was.
    colour_coding_struct none;
    // The scale is never set, so this record holds no colour points. The call refuses it, prints
    // an error, and leaves the colour array pointer unchanged.
    initialize_colour_coding(&none, GRAY_SCALE, under, over, 0.0, 1.0);
    Colour *before = mesh.p.colours;
    tarvex_test::CapturePrint said;
    EXPECT_EQ(colour_polygons_by_values(&mesh.p, values, &none, grey), ERROR);
    EXPECT_NE(said.err().find("no colours"), std::string::npos);
    EXPECT_EQ(mesh.p.colours, before);
}
