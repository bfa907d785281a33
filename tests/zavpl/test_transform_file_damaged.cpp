// Missing, damaged and non-linear transform files: each fails with a
// message, leaves the caller's matrix as it was and keeps nothing allocated.

#include <gtest/gtest.h>

#include <string>

#include "object_builders.h"
#include "print_capture.h"
#include "test_helpers.h"
#include "transform_fixtures.h"

using namespace tarvex_test;

namespace {

const char *const good_matrix = "Linear_Transform =\n"
                                " 1 0 0 0\n"
                                " 0 1 0 0\n"
                                " 0 0 1 0\n"
                                " 0 0 0 1;\n";

// Prefixes the header and the Linear type line to whatever matrix text a case supplies.
std::string linear_file(const std::string &matrix) {
    return "KEL Transform File\nTransform_Type = Linear;\n" + matrix;
}

// Builds a whole spline file from four field texts, so each case can damage exactly one field.
std::string spline_file(const std::string &flag, const std::string &dims, const std::string &points,
                        const std::string &weights) {
    return "KEL Transform File\nTransform_Type = Thin_Plate_Spline;\nInvert_Flag = " + flag +
           ";\nNumber_Dimensions = " + dims + ";\nPoints =" + points +
           ";\nDisplacements =" + weights + ";\n";
}

// Fifteen numbers. thin_plate_weights_short drops the last three.
const std::string one_point_weights = " 0 0 0  1 2 3  1 0 0  0 1 0  0 0 1";

struct DamagedCase {
    const char *name;
    std::string contents; // no file at all when null_file
    bool null_file;
    bool message_on_print; // the non-linear message goes through print
};

class DamagedTransformFile : public TempDirTest,
                             public ::testing::WithParamInterface<DamagedCase> {};

// Every case must fail in the same ways. The read returns ERROR, the sentinel matrix is untouched,
// the total allocated memory is unchanged, and no "Internal error" is reported.
TEST_P(DamagedTransformFile, FailsCleanly) {
    const DamagedCase &c = GetParam();
    std::string path = dir.file("damaged.xfm");
    if (!c.null_file) write_file(path, c.contents);

    ScopedEnv no_abort("ABORT_FLAG", nullptr);
    ScopedAllocChecking checking;
    size_t memory_before = get_total_memory_alloced();
    // A sentinel copy is kept for comparison, so any partial write into `transform` shows up.
    Transform sentinel = awkward_matrix(0.7, 3.0), transform = sentinel;
    CapturePrint capture;
    EXPECT_EQ(read_transform_file(path.c_str(), &transform), ERROR);
    expect_same_matrix(transform, sentinel);
    EXPECT_EQ(get_total_memory_alloced(), memory_before);
    // Only the well-formed spline file expects this exact text on standard output. Every other
    // case just needs some error text.
    if (c.message_on_print)
        EXPECT_EQ(capture.out(), "File " + path + " does not contain a linear transform.\n");
    else
        EXPECT_FALSE(capture.err().empty());
    EXPECT_EQ(capture.err().find("Internal error"), std::string::npos) << capture.err();
}

// 37 is odd, so (i × 37 + 11) mod 256 takes every byte value once in the first 256 steps,
// including NUL and newline.
std::string binary_junk() {
    std::string junk;
    for (int i = 0; i < 600; ++i)
        junk += (char)((i * 37 + 11) % 256);
    return junk;
}

// Each case is named by its name field, which must be unique and use only letters, digits and
// underscores. thin_plate_cut keeps only the first 120 characters of a valid spline file.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedTransformFile,
    ::testing::Values(
        DamagedCase{"missing", "", true, false}, DamagedCase{"empty", "", false, false},
        DamagedCase{"only_comments", "% nothing\n# here\n", false, false},
        DamagedCase{"wrong_header", "KEL Tag Point File\nTransform_Type = Linear;\n", false, false},
        DamagedCase{"header_only", "KEL Transform File\n", false, false},
        DamagedCase{"type_keyword_missing", "KEL Transform File\nLinear;\n", false, false},
        DamagedCase{"type_without_semicolon",
                    "KEL Transform File\nTransform_Type = Linear\nLinear_Transform = 1;\n", false,
                    false},
        DamagedCase{"unknown_type", "KEL Transform File\nTransform_Type = Grid;\n", false, false},
        DamagedCase{"matrix_keyword_missing", linear_file(" 1 0 0 0;\n"), false, false},
        DamagedCase{"matrix_cut", linear_file("Linear_Transform =\n 1 0 0 0\n 0 1 0"), false,
                    false},
        DamagedCase{"matrix_without_semicolon",
                    linear_file("Linear_Transform =\n 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\n"), false,
                    false},
        DamagedCase{"non_numeric_entry",
                    linear_file("Linear_Transform = 1 0 0 0 0 x 0 0 0 0 1 0 0 0 0 1;\n"), false,
                    false},
        DamagedCase{"number_with_junk",
                    linear_file("Linear_Transform = 1 0 0 0 0 1abc 0 0 0 0 1 0 0 0 0 1;\n"), false,
                    false},
        DamagedCase{"twelve_numbers", linear_file("Linear_Transform = 1 0 0 0 0 1 0 0 0 0 1 0;\n"),
                    false, false},
        DamagedCase{"seventeen_numbers",
                    linear_file("Linear_Transform = 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 0;\n"), false,
                    false},
        DamagedCase{"singular_matrix",
                    linear_file("Linear_Transform = 1 0 0 0 0 0 0 0 0 0 1 0 0 0 0 1;\n"), false,
                    false},
        DamagedCase{"not_finite",
                    linear_file("Linear_Transform = 1 0 0 nan 0 1 0 0 0 0 1 0 0 0 0 1;\n"), false,
                    false},
        DamagedCase{"binary_junk", binary_junk(), false, false},
        DamagedCase{"junk_after_header", "KEL Transform File\n" + binary_junk(), false, false},
        DamagedCase{"thin_plate", spline_file("False", "3", " 4 5 6", one_point_weights), false,
                    true},
        DamagedCase{"thin_plate_weights_short",
                    spline_file("False", "3", " 4 5 6", " 0 0 0  1 2 3  1 0 0  0 1 0"), false,
                    false},
        DamagedCase{"thin_plate_points_not_rows",
                    spline_file("False", "3", " 4 5 6 7", one_point_weights), false, false},
        DamagedCase{"thin_plate_four_dimensions",
                    spline_file("False", "4", " 4 5 6 7", one_point_weights), false, false},
        DamagedCase{"thin_plate_dimensions_not_a_number",
                    spline_file("False", "three", " 4 5 6", one_point_weights), false, false},
        DamagedCase{"thin_plate_flag_unknown",
                    spline_file("Maybe", "3", " 4 5 6", one_point_weights), false, false},
        DamagedCase{"thin_plate_cut",
                    spline_file("True", "3", " 4 5 6", one_point_weights).substr(0, 120), false,
                    false}),
    [](const ::testing::TestParamInfo<DamagedCase> &info) { return std::string(info.param.name); });

} // namespace
