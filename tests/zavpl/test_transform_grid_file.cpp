// Grid transforms and concatenations through transform files: the
// displacement volume written beside the file and named relative to it, so
// the pair can be moved together, read back to the same mapping.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "print_capture.h"
#include "test_helpers.h"
#include "transform_fixtures.h"

using namespace tarvex_test;

namespace {

using TransformGridFileTest = TempDirTest;

// A grid transform over 5 by 7 by 9 voxels of 2 mm starting at (-4, -6,
// -8), a smooth field that is not constant along any axis.
void make_grid(General_transform *grid, BOOLEAN inverted) {
    static const char *const names[4] = {"zspace", "yspace", "xspace", "vector_dimension"};
    Volume volume = create_volume(4, names, NC_FLOAT, FALSE, 0.0, 0.0);
    const int sizes[4] = {9, 7, 5, 3};
    set_volume_sizes(volume, sizes);
    const Real steps[4] = {2.0, 2.0, 2.0, 1.0}, starts[4] = {-8.0, -6.0, -4.0, 0.0};
    set_volume_separations(volume, steps);
    set_volume_starts(volume, starts);
    alloc_volume_data(volume);
    for (int k = 0; k < 9; ++k)
        for (int j = 0; j < 7; ++j)
            for (int i = 0; i < 5; ++i)
                for (int e = 0; e < 3; ++e)
                    set_volume_real_value(volume, k, j, i, e, 0,
                                          0.3 * std::sin(0.5 * i + 0.3 * j * (e + 1) - 0.2 * k));
    create_grid_transform_no_copy(grid, volume);
    grid->inverse_flag = inverted;
}

// The concatenation a registration writes: a linear part, then a grid
// flagged as inverted.
void make_linear_then_grid(General_transform *result) {
    Transform matrix;
    make_identity_transform(&matrix);
    Transform_elem(matrix, 0, 3) = 0.5;
    Transform_elem(matrix, 1, 0) = 0.05;
    General_transform linear, grid;
    create_linear_transform(&linear, &matrix);
    make_grid(&grid, TRUE);
    concat_general_transforms(&linear, &grid, result);
    delete_general_transform(&linear);
    delete_general_transform(&grid);
}

Status write_to(const std::string &path, General_transform *t, int *n_side_files) {
    FILE *file = fopen(path.c_str(), "w");
    if (file == nullptr) return ERROR;
    const Status status = output_transform(file, path.c_str(), n_side_files, "made here", t);
    return fclose(file) == 0 ? status : ERROR;
}

Status read_from(const std::string &path, General_transform *t) {
    FILE *file = fopen(path.c_str(), "r");
    if (file == nullptr) return ERROR;
    const Status status = input_transform(file, path.c_str(), t);
    fclose(file);
    return status;
}

// Both transforms carry the same points the same way, both directions.
void expect_same_mapping(General_transform *a, General_transform *b) {
    const Real points[4][3] = {{0, 0, 0}, {1.3, -2.2, 3.1}, {-3.5, 4.0, -6.5}, {20, 0, 0}};
    for (const auto &p : points) {
        Real fa[3], fb[3], ia[3], ib[3];
        general_transform_point(a, p[0], p[1], p[2], &fa[0], &fa[1], &fa[2]);
        general_transform_point(b, p[0], p[1], p[2], &fb[0], &fb[1], &fb[2]);
        general_inverse_transform_point(a, p[0], p[1], p[2], &ia[0], &ia[1], &ia[2]);
        general_inverse_transform_point(b, p[0], p[1], p[2], &ib[0], &ib[1], &ib[2]);
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(fa[c], fb[c], 1e-6) << p[0];
            EXPECT_NEAR(ia[c], ib[c], 1e-6) << p[0];
        }
    }
}

TEST_F(TransformGridFileTest, LinearThenGridRoundTripsAndMovesWithItsVolume) {
    General_transform written, read;
    make_linear_then_grid(&written);
    const std::string name = dir.file("reg.xfm");
    int n_side_files = 0;
    ASSERT_EQ(write_to(name, &written, &n_side_files), OK);
    EXPECT_EQ(n_side_files, 1);
    const std::string text = read_file(name);
    // The volume is named relative to the file's folder.
    EXPECT_NE(text.find("Displacement_Volume = reg_grid_0.vrn;"), std::string::npos) << text;
    EXPECT_EQ(text.find(dir.path()), std::string::npos) << text;
    EXPECT_NE(text.find("Invert_Flag = True;"), std::string::npos) << text;
    ASSERT_TRUE(std::filesystem::exists(dir.file("reg_grid_0.vrn")));

    // Moved together to another folder, the pair still reads.
    std::filesystem::create_directory(dir.file("moved"));
    std::filesystem::rename(name, dir.file("moved/reg.xfm"));
    std::filesystem::rename(dir.file("reg_grid_0.vrn"), dir.file("moved/reg_grid_0.vrn"));
    ASSERT_EQ(read_from(dir.file("moved/reg.xfm"), &read), OK);
    ASSERT_EQ(get_transform_type(&read), CONCATENATED_TRANSFORM);
    ASSERT_EQ(get_n_concated_transforms(&read), 2);
    EXPECT_EQ(get_nth_general_transform(&read, 0)->type, LINEAR);
    EXPECT_EQ(get_nth_general_transform(&read, 1)->type, GRID_TRANSFORM);
    EXPECT_TRUE(get_nth_general_transform(&read, 1)->inverse_flag);
    expect_same_mapping(&written, &read);
    delete_general_transform(&written);
    delete_general_transform(&read);
}

TEST_F(TransformGridFileTest, GridFirstAndSideFilesNumberedOn) {
    // The inverse's order (grid, then linear), with the side files numbered
    // on from what the caller has written already.
    General_transform grid, linear, written, read;
    make_grid(&grid, FALSE);
    Transform matrix = awkward_matrix(0.2, 1.5);
    create_linear_transform(&linear, &matrix);
    concat_general_transforms(&grid, &linear, &written);
    int n_side_files = 3;
    ASSERT_EQ(write_to(dir.file("inv"), &written, &n_side_files), OK);
    EXPECT_EQ(n_side_files, 4);
    EXPECT_TRUE(std::filesystem::exists(dir.file("inv_grid_3.vrn")));
    ASSERT_EQ(read_from(dir.file("inv"), &read), OK);
    EXPECT_FALSE(get_nth_general_transform(&read, 0)->inverse_flag);
    expect_same_mapping(&written, &read);
    for (General_transform *t : {&grid, &linear, &written, &read})
        delete_general_transform(t);
}

TEST_F(TransformGridFileTest, RefusalsLeaveNothingBehind) {
    General_transform t;
    make_linear_then_grid(&t);
    {
        // No file name to write the volume beside: nothing written.
        FILE *file = tmpfile();
        ASSERT_NE(file, nullptr);
        CapturePrint capture;
        EXPECT_EQ(output_transform(file, nullptr, nullptr, nullptr, &t), ERROR);
        EXPECT_EQ(ftell(file), 0L);
        fclose(file);
    }
    {
        // A folder that does not exist for the volume: nothing written.
        FILE *file = tmpfile();
        ASSERT_NE(file, nullptr);
        CapturePrint capture;
        EXPECT_EQ(output_transform(file, dir.file("none/reg.xfm").c_str(), nullptr, nullptr, &t),
                  ERROR);
        EXPECT_EQ(ftell(file), 0L);
        EXPECT_NE(capture.err().find("reg_grid_0.vrn"), std::string::npos) << capture.err();
        fclose(file);
    }
    // A transform file whose volume is missing is refused, saying which.
    ASSERT_EQ(write_to(dir.file("reg.xfm"), &t, nullptr), OK);
    std::filesystem::remove(dir.file("reg_grid_0.vrn"));
    General_transform read{};
    CapturePrint capture;
    EXPECT_EQ(read_from(dir.file("reg.xfm"), &read), ERROR);
    EXPECT_NE(capture.err().find("reg_grid_0.vrn"), std::string::npos) << capture.err();
    EXPECT_EQ(read.linear_transform, nullptr);
    // A damaged section after a good one: refused, nothing kept.
    write_file(dir.file("two.xfm"), "KEL Transform File\nTransform_Type = Linear;\n"
                                    "Linear_Transform =\n 1 0 0 0\n 0 1 0 0\n 0 0 1 0;\n"
                                    "Transform_Type = Grid_Transform;\nInvert_Flag = Maybe;\n");
    EXPECT_EQ(read_from(dir.file("two.xfm"), &read), ERROR);
    delete_general_transform(&t);
}

} // namespace
