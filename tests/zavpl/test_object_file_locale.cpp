// Object files and the value readers and writers under a comma-decimal
// locale, as a program that links us may set one: the same bytes as in the
// C locale, and the same values read back.

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <zavpl.h>

#include "object_file_fixtures.h"
#include "comma_locale.h"
#include "test_helpers.h"

using namespace tarvex_test;

namespace {

// The objects of every kind, with numbers that the readers take through
// each of their paths: short forms, exponents, long runs.
std::vector<object_struct *> make_objects() {
    object_struct *tiny_sphere = make_file_sphere(20480);
    polygons_struct *sphere = get_polygons_ptr(tiny_sphere);
    for (int i = 0; i < sphere->n_points; ++i)
        for (int c = 0; c < 3; ++c)
            sphere->points[i].coords[c] *= i % 2 ? 1.5e-6f : 12345.6f;
    compute_polygon_normals(sphere);
    object_struct *tiny_marker = make_file_marker("tiny");
    // Single values whose text the readers hand to the full conversion.
    get_marker_ptr(tiny_marker)->size = 1.2345678e-30;
    get_marker_ptr(tiny_marker)->position.coords[2] = -3.3e-20f;
    return {make_file_lines(),
            make_file_polygons(),
            make_file_quadmesh(),
            make_file_marker(),
            make_file_text(),
            make_file_pixels(RGB_PIXEL),
            make_file_pixels(COLOUR_INDEX_8BIT_PIXEL),
            tiny_sphere,
            tiny_marker};
}

std::string write_objects(const std::string &path, File_formats format,
                          std::vector<object_struct *> &objects) {
    EXPECT_EQ(output_graphics_file(path.c_str(), format, (int)objects.size(), objects.data()), OK);
    return read_file(path);
}

} // namespace

class ObjectFileLocale : public TempDirTest {};

TEST_F(ObjectFileLocale, CommaDecimalLocaleGivesAndTakesTheSameBytes) {
    std::vector<object_struct *> objects = make_objects();
    std::string c_bytes[2];
    for (File_formats format : {ASCII_FORMAT, BINARY_FORMAT})
        c_bytes[format] = write_objects(dir.file("c.obj"), format, objects);
    ASSERT_NE(c_bytes[ASCII_FORMAT].find("e-06"), std::string::npos);

    {
        CommaLocale locale(dir);
        ASSERT_TRUE(locale.set()) << "no comma-decimal locale could be set or made";
        for (File_formats format : {ASCII_FORMAT, BINARY_FORMAT}) {
            SCOPED_TRACE(format == ASCII_FORMAT ? "ascii" : "binary");
            std::string path = dir.file("comma.obj");
            EXPECT_TRUE(write_objects(path, format, objects) == c_bytes[format])
                << "the bytes differ from the C locale's";

            File_formats read_format;
            int n_read = 0;
            object_struct **read = nullptr;
            ASSERT_EQ(input_graphics_file(path.c_str(), &read_format, &n_read, &read), OK);
            ASSERT_EQ(n_read, (int)objects.size());
            std::vector<object_struct *> read_back(read, read + n_read);
            EXPECT_TRUE(write_objects(dir.file("again.obj"), format, read_back) == c_bytes[format])
                << "what was read differs from what was written";
            delete_object_list(n_read, read);
        }

        // The value readers one by one, on text of every number form.
        write_file(dir.file("values"), " 0.5 -1.5e-3 2.25E+10 7. .125 inf 3 1.23456789e-30");
        FILE *file = nullptr;
        ASSERT_EQ(open_file(dir.file("values").c_str(), READ_FILE, ASCII_FORMAT, &file), OK);
        float f = 0;
        double d = 0;
        Real r = 0;
        int i = 0;
        EXPECT_EQ(input_float(file, &f), OK);
        EXPECT_EQ(f, 0.5f);
        EXPECT_EQ(input_double(file, &d), OK);
        EXPECT_EQ(d, -1.5e-3);
        EXPECT_EQ(input_real(file, &r), OK);
        EXPECT_EQ(r, 2.25e10);
        EXPECT_EQ(input_float(file, &f), OK);
        EXPECT_EQ(f, 7.0f);
        EXPECT_EQ(input_double(file, &d), OK);
        EXPECT_EQ(d, 0.125);
        EXPECT_EQ(input_float(file, &f), OK);
        EXPECT_TRUE(std::isinf(f));
        EXPECT_EQ(input_int(file, &i), OK);
        EXPECT_EQ(i, 3);
        EXPECT_EQ(input_double(file, &d), OK);
        EXPECT_EQ(d, 1.23456789e-30);
        EXPECT_EQ(close_file(file), OK);
    }
    EXPECT_FALSE(comma_is_decimal_point());
    for (object_struct *object : objects)
        delete_object(object);
}
