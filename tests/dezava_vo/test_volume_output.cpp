// Volume file output, for both file versions (each in a process of its own):
// what the files hold, checked through raw reads and the independent
// readers; volumes written in order and at positions; regions narrower
// than the caller's array.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "test_volume_output_support.h"

using namespace tarvex_test;

namespace {

const char *const zyx[] = {"zspace", "yspace", "xspace"};

// v(i, j, k) = 100 i + 10 j + k - 50 over the first three dimensions.
void fill_pattern(Volume volume) {
    // Entries start at 1 so that any left unset by get_volume_sizes are 1; the loops also cap j
    // and k by the dimension count, so lower-dimensional volumes are filled too.
    int sizes[MAX_DIMENSIONS] = {1, 1, 1, 1, 1};
    get_volume_sizes(volume, sizes);
    // For example, (0, 0, 0) gets -50 and (2, 3, 4) gets 200 + 30 + 4 - 50 = 184.
    for (int i = 0; i < sizes[0]; ++i)
        for (int j = 0; j < (get_volume_n_dimensions(volume) > 1 ? sizes[1] : 1); ++j)
            for (int k = 0; k < (get_volume_n_dimensions(volume) > 2 ? sizes[2] : 1); ++k)
                set_volume_voxel_value(volume, i, j, k, 0, 0, 100.0 * i + 10.0 * j + k - 50.0);
}

// Each version's VornVolume* tests run in a child process. A pass needs exit status 0 and the
// PASSED banner, and any SKIPPED line counts as a failure, so neither version can skip its way
// through.
TEST(VolumeOutputProcesses, EachVersionPassesInAProcessOfItsOwn) {
    TempDir dir;
    for (int version : {1, 2}) {
        int status = -1;
        std::string out = run_version_child(dir, version, "VornVolume*", &status);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "version " << version << ":\n"
            << out;
        EXPECT_NE(out.find("[  PASSED  ]"), std::string::npos) << out;
        EXPECT_EQ(out.find("[  SKIPPED ]"), std::string::npos) << out;
    }
}

class VornVolumeOutput : public VolumeFileTest {};

TEST_F(VornVolumeOutput, WritesVoxelsGeometryAndAttributes) {
    const int sizes[] = {3, 4, 5};
    // A 3 x 4 x 5 signed short volume with a valid range of -1000..1000 and a real range of
    // -10..10, which is the image-max read back below.
    OwnedVolume volume(make_volume(3, zyx, sizes, NC_SHORT, TRUE, -1000, 1000, -10, 10));
    fill_pattern(volume.get());
    const Real separations[] = {2.0, -1.5, 0.5};
    const Real starts[] = {-20.0, 30.0, 4.0};
    set_volume_separations(volume.get(), separations);
    set_volume_starts(volume.get(), starts);

    std::string path = dir.file("out.vrn");
    // NC_NAT keeps the volume's own type in the file; the history text is checked in the history
    // attribute below.
    ASSERT_EQ(output_volume(path.c_str(), NC_NAT, FALSE, 0, 0, volume.get(), "made by a test\n",
                            nullptr),
              OK);
    EXPECT_TRUE(has_version("out.vrn", version()));

    // 60 = 3 x 4 x 5 values are read raw in zspace, yspace, xspace order, so (i, j, k) sits at (i
    // * 4 + j) * 5 + k.
    std::vector<short> values = stored_image<short>("out.vrn", 60);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 5; ++k)
                EXPECT_EQ(values[(i * 4 + j) * 5 + k], 100 * i + 10 * j + k - 50);
    // The attribute values are compared with their padding, as stored.
    EXPECT_EQ(text_attribute("out.vrn", "image", "complete"), "true_");
    EXPECT_EQ(text_attribute("out.vrn", "image", "signtype"), "signed__");
    EXPECT_NE(text_attribute("out.vrn", nullptr, "history").find("made by a test\n"),
              std::string::npos);
    EXPECT_EQ(text_attribute("out.vrn", "yspace", "units"), "mm");
    EXPECT_EQ(text_attribute("out.vrn", "yspace", "spacetype"), ""); // "unknown___"

    int fd = vropen(path.c_str(), NC_NOWRITE);
    ASSERT_GE(fd, 0);
    double value = 0;
    // Step and start are read back through the library: yspace's step is separations[1] = -1.5,
    // and zspace's start is starts[0] = -20.
    EXPECT_EQ(vrattget1(fd, VR2varid(fd, "yspace"), "step", NC_DOUBLE, &value), 0);
    EXPECT_DOUBLE_EQ(value, -1.5);
    EXPECT_EQ(vrattget1(fd, VR2varid(fd, "zspace"), "start", NC_DOUBLE, &value), 0);
    EXPECT_DOUBLE_EQ(value, -20.0);
    double range[2] = {};
    EXPECT_EQ(vrget_valid_range(fd, VR2varid(fd, "image"), range), 0);
    EXPECT_EQ(range[0], -1000.0);
    EXPECT_EQ(range[1], 1000.0);
    // image-max is read at index 0 as a single value, the real maximum of 10.
    long none[1] = {0};
    EXPECT_EQ(vrvarget1(fd, VR2varid(fd, "image-max"), none, NC_DOUBLE, nullptr, &value), 0);
    EXPECT_DOUBLE_EQ(value, 10.0);
    vrclose(fd);

    std::string text = header("out.vrn");
    // Version 1 is checked in the text header dump and version 2 in the HDF5 dump. Neither has
    // direction_cosines, since the axes were left unrotated.
    if (version() == 1) {
        EXPECT_NE(text.find("short image(zspace, yspace, xspace)"), std::string::npos) << text;
        EXPECT_NE(text.find("image:complete = \"true_"), std::string::npos) << text;
        EXPECT_NE(text.find("double image-max ;"), std::string::npos) << text;
        EXPECT_NE(text.find("double xspace ;"), std::string::npos) << text;
        EXPECT_EQ(text.find("direction_cosines"), std::string::npos) << text;
        EXPECT_EQ(text.find("spacetype"), std::string::npos) << text;
    } else {
        EXPECT_NE(text.find("ATTRIBUTE \"complete\""), std::string::npos) << text;
        EXPECT_NE(text.find("\"true_\""), std::string::npos) << text;
        EXPECT_NE(text.find("made by a test"), std::string::npos) << text;
        EXPECT_EQ(text.find("direction_cosines"), std::string::npos) << text;
        // Dumps the first image dataset to check its extent of (3, 4, 5) and its first row, -50 to
        // -46.
        std::string data = h5dump("out.vrn", {"-d", "/vorn-2.0/image/0/image"});
        EXPECT_NE(data.find("DATASPACE  SIMPLE { ( 3, 4, 5 )"), std::string::npos) << data;
        EXPECT_NE(data.find("-50, -49, -48, -47, -46,"), std::string::npos) << data;
    }
}

TEST_F(VornVolumeOutput, RotatedAxesAndSpaceTypeAreWritten) {
    const int sizes[] = {2, 2, 2};
    OwnedVolume volume(make_volume(3, zyx, sizes, NC_BYTE, FALSE, 0, 255, 0, 1));
    fill_pattern(volume.get());
    // The x axis points along world y and the y axis along world -x; zspace keeps its default, so
    // no direction_cosines attribute is expected on it.
    const Real x_dir[] = {0.0, 1.0, 0.0}, y_dir[] = {-1.0, 0.0, 0.0};
    set_volume_direction_cosine(volume.get(), 2, x_dir);
    set_volume_direction_cosine(volume.get(), 1, y_dir);
    set_volume_space_type(volume.get(), "talairach_");
    ASSERT_EQ(output_volume(dir.file("rot.vrn").c_str(), NC_NAT, FALSE, 0, 0, volume.get(),
                            nullptr, nullptr),
              OK);
    int fd = vropen(dir.file("rot.vrn").c_str(), NC_NOWRITE);
    ASSERT_GE(fd, 0);
    double cosines[3] = {};
    int length = 0;
    EXPECT_EQ(vrattget(fd, VR2varid(fd, "xspace"), "direction_cosines", NC_DOUBLE, 3, cosines,
                       &length),
              0);
    EXPECT_EQ(length, 3);
    EXPECT_DOUBLE_EQ(cosines[1], 1.0);
    // ncopts is cleared so the expected failed attribute lookup neither prints nor stops the
    // process; it is restored straight after.
    int saved = ncopts;
    ncopts = 0;
    EXPECT_LT(vrattget(fd, VR2varid(fd, "zspace"), "direction_cosines", NC_DOUBLE, 3, cosines,
                       &length),
              0);
    ncopts = saved;
    vrclose(fd);
    EXPECT_EQ(text_attribute("rot.vrn", "zspace", "spacetype"), "talairach_");
}

TEST_F(VornVolumeOutput, FloatVolumeIntoSignedShortFile) {
    const int sizes[] = {2, 3, 4};
    OwnedVolume volume(make_volume(3, zyx, sizes, NC_FLOAT, TRUE, 0, 0, 0, 0));
    // i / 12, i / 4 % 3 and i % 4 walk z, y and x, giving the values -10, -7.5, ... up to 47.5.
    for (int i = 0; i < 24; ++i)
        set_volume_voxel_value(volume.get(), i / 12, i / 4 % 3, i % 4, 0, 0, i * 2.5 - 10.0);
    set_volume_voxel_range(volume.get(), -10.0, 47.5);
    ASSERT_EQ(output_volume(dir.file("s.vrn").c_str(), NC_SHORT, TRUE, -32768, 32767,
                            volume.get(), nullptr, nullptr),
              OK);
    std::vector<short> values = stored_image<short>("s.vrn", 24);
    // The real range -10..47.5 spans the valid range.
    EXPECT_EQ(values[0], -32768);
    EXPECT_EQ(values[23], 32767);
    // values[4] holds the real value 0.0, which maps to -32768 + 65535 x 10 / 57.5, about
    // -21370.6; a tolerance of 1 covers the rounding.
    EXPECT_NEAR(values[4], -32768 + 65535.0 * 10.0 / 57.5, 1.0);
}

TEST_F(VornVolumeOutput, VolumesInFileOrderStopWhenTheFileIsFull) {
    const char *const names[] = {"time", "zspace", "yspace", "xspace"};
    const int file_sizes[] = {2, 2, 3, 4};
    const int sizes[] = {2, 3, 4};
    OwnedVolume volume(make_volume(3, zyx, sizes, NC_SHORT, TRUE, -1000, 1000, -1000, 1000));
    std::string path = dir.file("four.vrn");
    // The file holds 2 time points of 2 x 3 x 4. Each output_vorn_volume call writes the attached
    // volume's current voxels as the next time point.
    Vorn_file file =
        initialize_vorn_output(path.c_str(), 4, names, file_sizes, NC_SHORT, TRUE, -1000, 1000,
                               get_voxel_to_world_transform(volume.get()), volume.get(), nullptr);
    ASSERT_NE(file, nullptr);
    fill_pattern(volume.get());
    ASSERT_EQ(output_vorn_volume(file), OK);
    for (int i = 0; i < 24; ++i)
        set_volume_voxel_value(volume.get(), i / 12, i / 4 % 3, i % 4, 0, 0, 500 + i);
    ASSERT_EQ(output_vorn_volume(file), OK);
    {
        CapturePrint capture;
        // Once both time points are written, every further call fails, and the file keeps both
        // volumes as they were written.
        EXPECT_EQ(output_vorn_volume(file), ERROR);
        EXPECT_EQ(capture.err(), "output_vorn_volume: attempted to write too many subvolumes.\n");
        EXPECT_EQ(output_vorn_volume(file), ERROR);
    }
    ASSERT_EQ(close_vorn_output(file), OK);
    std::vector<short> values = stored_image<short>("four.vrn", 48);
    EXPECT_EQ(values[0], -50); // the first volume is not overwritten
    // The last voxel of the first volume is 100 x 1 + 10 x 2 + 3 - 50 = 73.
    EXPECT_EQ(values[23], 100 + 20 + 3 - 50);
    EXPECT_EQ(values[24], 500);
    EXPECT_EQ(values[47], 523);
    EXPECT_EQ(text_attribute("four.vrn", "image", "complete"), "true_");
}

TEST_F(VornVolumeOutput, ClosingBeforeTheLastVolumeWarnsAndStaysIncomplete) {
    const char *const names[] = {"time", "zspace", "yspace", "xspace"};
    // Two time points are declared but only one is written, so close warns and "complete" stays
    // "false".
    const int file_sizes[] = {2, 1, 2, 2};
    const int sizes[] = {1, 2, 2};
    OwnedVolume volume(make_volume(3, zyx, sizes, NC_BYTE, FALSE, 0, 255, 0, 255));
    std::string path = dir.file("part.vrn");
    Vorn_file file = initialize_vorn_output(path.c_str(), 4, names, file_sizes, NC_NAT, FALSE, 0,
                                            0, nullptr, volume.get(), nullptr);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(output_vorn_volume(file), OK);
    CapturePrint capture;
    EXPECT_EQ(close_vorn_output(file), OK);
    EXPECT_NE(capture.err().find("Warning:  the VORN file has been closed without writing part "
                                 "of it.\n"),
              std::string::npos)
        << capture.err();
    EXPECT_EQ(text_attribute("part.vrn", "image", "complete"), "false");
}

TEST_F(VornVolumeOutput, VolumesAtPositionsWithTheirSliceRanges) {
    // A 20 x 2 x 3 file is filled by two 10 x 2 x 3 parts written in reverse order. Part 0 goes to
    // slices 10..19 and part 1 to slices 0..9, and each part's real range is widened by its
    // number, so image-max shows which part wrote each slice.
    const int file_sizes[] = {20, 2, 3};
    const int attached_sizes[] = {20, 2, 3};
    const int sizes[] = {10, 2, 3};
    OwnedVolume attached(
        make_volume(3, zyx, attached_sizes, NC_SHORT, TRUE, -1000, 1000, -1000, 1000));
    std::string path = dir.file("pos.vrn");
    Vorn_file file = initialize_vorn_output(path.c_str(), 3, zyx, file_sizes, NC_SHORT, TRUE,
                                            -1000, 1000, nullptr, attached.get(), nullptr);
    ASSERT_NE(file, nullptr);
    for (int part = 0; part < 2; ++part) {
        OwnedVolume volume(make_volume(3, zyx, sizes, NC_SHORT, TRUE, -1000, 1000, -1000, 1000));
        for (int i = 0; i < 60; ++i)
            set_volume_voxel_value(volume.get(), i / 6, i / 3 % 2, i % 3, 0, 0,
                                   part * 100 + i);
        set_volume_real_range(volume.get(), -1000 - part, 1000 + part);
        const int count[] = {10, 2, 3};
        const long start[] = {10L * (1 - part), 0, 0};
        ASSERT_EQ(output_volume_to_vorn_file_position(file, volume.get(), count, start), OK);
    }
    {
        CapturePrint capture;
        // A count of 21 slices exceeds the file's 20 and is refused.
        const int count[] = {21, 2, 3};
        const long start[] = {0, 0, 0};
        EXPECT_EQ(output_volume_to_vorn_file_position(file, attached.get(), count, start),
                  ERROR);
        EXPECT_NE(capture.err().find("output_the_volume: invalid volume count.\n"
                                     "    count[0] = 21\n"),
                  std::string::npos)
            << capture.err();
        // 10 slices starting at 11 would end at slice 21, past the file's end, so this write is
        // refused too.
        const int fits[] = {10, 2, 3};
        const long past[] = {11, 0, 0};
        EXPECT_EQ(output_volume_to_vorn_file_position(file, attached.get(), fits, past), ERROR);
        EXPECT_NE(capture.err().find("output_the_volume:  invalid vorn file position.\n"
                                     "    start[0] = 11     count[0] = 10\n"),
                  std::string::npos)
            << capture.err();
    }
    ASSERT_EQ(close_vorn_output(file), OK);
    // Both parts together cover every slice, so the file ends complete despite the refused writes.
    EXPECT_EQ(text_attribute("pos.vrn", "image", "complete"), "true_");

    std::vector<short> values = stored_image<short>("pos.vrn", 120);
    // Slice 0 starts part 1's values at 100 + 0; index 60 is slice 10, part 0's first value 0;
    // index 119 is part 0's last value, 59.
    EXPECT_EQ(values[0], 100); // part 1 went to positions 0..9
    EXPECT_EQ(values[60], 0);  // part 0 to 10..19
    EXPECT_EQ(values[119], 59);
    int fd = vropen(path.c_str(), NC_NOWRITE);
    ASSERT_GE(fd, 0);
    // image-max holds one value per zspace slice: 1001 from part 1 and 1000 from part 0.
    double maxima[20];
    long start[] = {0}, count[] = {20};
    ASSERT_EQ(vrvarget(fd, VR2varid(fd, "image-max"), start, count, NC_DOUBLE, nullptr, maxima),
              0);
    EXPECT_DOUBLE_EQ(maxima[0], 1001.0);
    EXPECT_DOUBLE_EQ(maxima[9], 1001.0);
    EXPECT_DOUBLE_EQ(maxima[10], 1000.0);
    EXPECT_DOUBLE_EQ(maxima[19], 1000.0);
    vrclose(fd);
}

TEST_F(VornVolumeOutput, RegionNarrowerThanTheCallersArray) {
    const char *const names[] = {"yspace", "xspace"};
    // Rows 0 and 1 come from a region narrower than the caller's rows, which
    // must not be written as one run of the array; row 2 from a transposed
    // array. No write covers another's rows.
    const int file_sizes[] = {3, 3};
    OwnedVolume volume(make_volume(2, names, file_sizes, NC_SHORT, TRUE, -1000, 1000, -1000,
                                   1000));
    std::string path = dir.file("narrow.vrn");
    vorn_output_options options;
    set_default_vorn_output_options(&options);
    // A real range equal to the valid range, with NC_NAT, leaves the shorts unchanged in the file.
    set_vorn_output_real_range(&options, -1000, 1000);
    Vorn_file file = initialize_vorn_output(path.c_str(), 2, names, file_sizes, NC_NAT, TRUE, 0,
                                            0, nullptr, volume.get(), &options);
    ASSERT_NE(file, nullptr);
    // Allows hyperslabs to be written in any order instead of volume by volume.
    ASSERT_EQ(set_vorn_output_random_order(file), OK);
    // array[i][j] = 10 i + j. Writing count {2, 3} from (0, 0) takes 0 1 2 and 10 11 12 out of
    // rows 5 wide.
    short array[4][5];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 5; ++j)
            array[i][j] = static_cast<short>(10 * i + j);
    const int array_sizes[] = {4, 5};
    const int to_array[] = {0, 1};
    const long start[] = {0, 0}, count[] = {2, 3};
    ASSERT_EQ(output_vorn_hyperslab(file, SIGNED_SHORT, 2, array_sizes, &array[0][0], to_array,
                                    start, count),
              OK);
    // The row 10 11 12 taken transposed from a 5 x 4 array.
    short transposed[5][4];
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 4; ++j)
            transposed[i][j] = static_cast<short>(10 * j + i);
    const int t_sizes[] = {5, 4};
    // For each file dimension, this gives the array dimension it walks. File column c reads
    // transposed[c][1] = 10 + c from the base &transposed[0][1], so row 2 becomes 10 11 12.
    const int t_map[] = {1, 0};
    const long one_row[] = {1, 3}, row_two[] = {2, 0};
    ASSERT_EQ(output_vorn_hyperslab(file, SIGNED_SHORT, 2, t_sizes, &transposed[0][1], t_map,
                                    row_two, one_row),
              OK);
    ASSERT_EQ(close_vorn_output(file), OK);
    std::vector<short> values = stored_image<short>("narrow.vrn", 9);
    EXPECT_EQ(values, (std::vector<short>{0, 1, 2, 10, 11, 12, 10, 11, 12}));
}

TEST_F(VornVolumeOutput, OneDimensionalFile) {
    const char *const names[] = {"xspace"};
    const int sizes[] = {7};
    // A one-dimensional int file of 7 values: i x 3 - 9 gives -9 up to 9.
    OwnedVolume volume(make_volume(1, names, sizes, NC_INT, TRUE, -100, 100, -100, 100));
    for (int i = 0; i < 7; ++i)
        set_volume_voxel_value(volume.get(), i, 0, 0, 0, 0, i * 3 - 9);
    ASSERT_EQ(output_volume(dir.file("line.vrn").c_str(), NC_NAT, TRUE, 0, 0, volume.get(),
                            nullptr, nullptr),
              OK);
    std::vector<int> values = stored_image<int>("line.vrn", 7);
    EXPECT_EQ(values, (std::vector<int>{-9, -6, -3, 0, 3, 6, 9}));
}

} // namespace
