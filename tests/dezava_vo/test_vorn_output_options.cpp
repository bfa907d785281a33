// Options of volume file output: defaults, copies with their own names,
// setters, and the file version they ask for against the library's own rule
// (environment, configuration file, files opened before).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <dezava_vo.h>
#include <hdf5.h>

#include "../vorn/vorn_files.h"
#include "owned_volume.h"
#include "print_capture.h"
#include "test_helpers.h"

using tarvex_test::CapturePrint;
using tarvex_test::OwnedVolume;

TEST(VornOutputOptions, DefaultsCopiesAndSetters) {
    vorn_output_options options;
    set_default_vorn_output_options(&options);
    // The default range has its second bound below its first: 0 and -1.
    EXPECT_EQ(options.global_image_range[0], 0.0);
    EXPECT_EQ(options.global_image_range[1], -1.0);
    EXPECT_EQ(options.dimension_names[0], nullptr);
    EXPECT_FALSE(options.use_starts_set);
    EXPECT_FALSE(options.use_volume_starts_and_steps);
    EXPECT_EQ(options.file_version, 0);

    const char *order[] = {"zspace", "yspace", "xspace"};
    // Replacing three names with one overwrites only the first: afterwards slot 0 holds "time",
    // slots 1 and 2 still hold "yspace" and "xspace", and slot 3 stays null.
    set_vorn_output_dimensions_order(&options, 3, order);
    const char *reorder[] = {"time"};
    set_vorn_output_dimensions_order(&options, 1, reorder); // the old first name is freed
    set_vorn_output_real_range(&options, -2.0, 8.0);
    // Setting the flag, even to FALSE, marks use_starts_set, so the setter records that a choice
    // was made apart from the choice itself.
    set_vorn_output_use_volume_starts_and_steps_flag(&options, FALSE);
    EXPECT_TRUE(options.use_starts_set);
    EXPECT_FALSE(options.use_volume_starts_and_steps);
    EXPECT_STREQ(options.dimension_names[0], "time");
    EXPECT_STREQ(options.dimension_names[2], "xspace");
    EXPECT_EQ(options.dimension_names[3], nullptr);

    vorn_output_options copy;
    // The copy holds its own strings: same text, different pointers. It still holds "time" after
    // the original is deleted.
    copy_vorn_output_options(&options, &copy);
    EXPECT_EQ(copy.global_image_range[1], 8.0);
    EXPECT_TRUE(copy.use_starts_set);
    EXPECT_STREQ(copy.dimension_names[1], "yspace");
    EXPECT_NE(copy.dimension_names[1], options.dimension_names[1]);
    EXPECT_EQ(copy.dimension_names[4], nullptr);
    copy_vorn_output_options(&copy, &copy); // no duplicate names to lose
    // Deleting the options leaves their name slots null.
    delete_vorn_output_options(&options);
    EXPECT_EQ(options.dimension_names[0], nullptr);
    EXPECT_STREQ(copy.dimension_names[0], "time");
    delete_vorn_output_options(&copy);

    // Copying from null gives the defaults: range bound -1 and no names.
    copy_vorn_output_options(nullptr, &copy);
    EXPECT_EQ(copy.global_image_range[1], -1.0);
    EXPECT_EQ(copy.dimension_names[2], nullptr);

    CapturePrint capture;
    // Both calls are refused, 6 being outside 0 to 5 and the names being null, each with one line,
    // and the copy keeps its null names.
    set_vorn_output_dimensions_order(&copy, 6, order);
    set_vorn_output_dimensions_order(&copy, 2, nullptr);
    EXPECT_EQ(capture.err(),
              "set_vorn_output_dimensions_order(): n_dimensions (6) not in range 0 to 5.\n"
              "set_vorn_output_dimensions_order(): no dimension names given.\n");
    EXPECT_EQ(copy.dimension_names[0], nullptr);
}

TEST(VornOutputOptions, FileVersionSetterAndCreationMode) {
    vorn_output_options options;
    set_default_vorn_output_options(&options);
    // Version 0 and null options both give creation mode 0; version 2 gives VR_CREATE_V2 and
    // version 1 gives VR_CREATE_V1.
    EXPECT_EQ(get_vorn_output_creation_mode(&options), 0);
    EXPECT_EQ(get_vorn_output_creation_mode(nullptr), 0);
    ASSERT_EQ(set_vorn_output_file_version(&options, 2), OK);
    EXPECT_EQ(get_vorn_output_creation_mode(&options), VR_CREATE_V2);

    vorn_output_options copy;
    copy_vorn_output_options(&options, &copy);
    EXPECT_EQ(copy.file_version, 2);
    ASSERT_EQ(set_vorn_output_file_version(&copy, 1), OK);
    EXPECT_EQ(get_vorn_output_creation_mode(&copy), VR_CREATE_V1);
    ASSERT_EQ(set_vorn_output_file_version(&copy, 0), OK);
    EXPECT_EQ(get_vorn_output_creation_mode(&copy), 0);

    CapturePrint capture;
    // Versions 3 and -1 are refused with one line each, and the version stays at 2.
    EXPECT_EQ(set_vorn_output_file_version(&options, 3), ERROR);
    EXPECT_EQ(set_vorn_output_file_version(&options, -1), ERROR);
    EXPECT_EQ(capture.err(),
              "set_vorn_output_file_version(): version 3 is not 1, 2 or 0 (the default).\n"
              "set_vorn_output_file_version(): version -1 is not 1, 2 or 0 (the default).\n");
    EXPECT_EQ(options.file_version, 2);
}

namespace {

// The counts of files of each version the process has opened, set for a
// scope: they steer the library's rule for new files.
class ScopedOpenedFiles {
  public:
    // Saves the process-wide counts vr_nc_files and vr_h5_files, sets them for the scope and puts
    // the saved values back on destruction.
    ScopedOpenedFiles(int version1, int version2) : nc_(vr_nc_files), h5_(vr_h5_files) {
        vr_nc_files = version1;
        vr_h5_files = version2;
    }
    ~ScopedOpenedFiles() {
        vr_nc_files = nc_;
        vr_h5_files = h5_;
    }
    // Copying is deleted, so the saved counts are restored exactly once.
    ScopedOpenedFiles(const ScopedOpenedFiles &) = delete;
    ScopedOpenedFiles &operator=(const ScopedOpenedFiles &) = delete;

  private:
    // The counts as they were before this scope.
    int nc_, h5_;
};

// One row of the table below: the switches, the files already opened, the version asked for and
// the container the written file must have.
struct VersionCase {
    const char *label;
    const char *environment;   // VORN_FORCE_V2, or null for unset
    const char *configuration; // ~/.vornrc, or null for none
    int opened_version1, opened_version2;
    int asked;    // the options' file version
    int expected; // the file's container
};

// When the version asked for is 0, the rule picks 1 after any version 1 file, 2 after only version
// 2 files, and 2 when either switch is "1". In every row that asks for 1 or 2, the expected
// container is the one asked for, over the switches and the opened files.
const VersionCase version_cases[] = {
    {"rule_after_a_version_1_file", nullptr, nullptr, 1, 0, 0, 1},
    {"rule_after_only_version_2_files", nullptr, nullptr, 0, 3, 0, 2},
    {"version_1_after_only_version_2_files", nullptr, nullptr, 0, 3, 1, 1},
    {"version_2_after_a_version_1_file", nullptr, nullptr, 2, 0, 2, 2},
    {"rule_with_the_environment_switch", "1", nullptr, 1, 0, 0, 2},
    {"version_1_over_the_environment_switch", "1", nullptr, 0, 3, 1, 1},
    {"rule_with_the_configuration_switch", nullptr, "VORN_FORCE_V2=1\n", 1, 0, 0, 2},
    {"version_1_over_the_configuration_switch", nullptr, "VORN_FORCE_V2=1\n", 1, 0, 1, 1},
    {"version_2_with_the_switch_off", "0", "VORN_FORCE_V2=0\n", 1, 0, 2, 2},
};

// The fixture supplies dir, whose file() gives paths inside it.
class VornOutputFileVersion : public tarvex_test::VornFileTest,
                              public ::testing::WithParamInterface<VersionCase> {};

// output_volume writes the container the options ask for, whatever the
// switches and the files opened before say, and the rule when they ask for
// none; the file reads back either way.
TEST_P(VornOutputFileVersion, OutputVolumeWritesTheVersionAsked) {
    const VersionCase &c = GetParam();
    // Sets or unsets VORN_FORCE_V2 for this test only; a null value means unset.
    tarvex_test::ScopedEnv force("VORN_FORCE_V2", c.environment);
    if (c.configuration != nullptr)
        tarvex_test::write_file(dir.file("home/.vornrc"), c.configuration);

    OwnedVolume volume(create_volume(3, nullptr, NC_SHORT, TRUE, 0, 0));
    const int sizes[3] = {2, 3, 4};
    set_volume_sizes(volume.get(), sizes);
    ASSERT_EQ(alloc_volume_data(volume.get()), OK);
    // Values run from -1000 up to 1300 in steps of 100, all within the range of a short, so they
    // can read back exactly.
    std::vector<Real> voxels(24);
    for (int i = 0; i < 24; ++i)
        voxels[i] = i * 100 - 1000;
    // Fills all 2 x 3 x 4 = 24 voxels at once.
    ASSERT_EQ(set_volume_voxel_hyperslab(volume.get(), 0, 0, 0, 0, 0, 2, 3, 4, 0, 0, voxels.data()),
              OK);

    vorn_output_options options;
    set_default_vorn_output_options(&options);
    ASSERT_EQ(set_vorn_output_file_version(&options, c.asked), OK);
    const std::string path = dir.file("out.vrn");
    // Reading the file back counts as an opened file too: restored after.
    ScopedOpenedFiles opened(c.opened_version1, c.opened_version2);
    ASSERT_EQ(output_volume(path.c_str(), NC_SHORT, TRUE, 0, 0, volume.get(), nullptr, &options),
              OK);
    // Only the first four bytes are needed: an HDF5 file begins with \x89HDF and a classic netCDF
    // file with CDF\x01.
    const std::string head = tarvex_test::read_file(path).substr(0, 4);
    EXPECT_EQ(head, c.expected == 2 ? std::string("\x89HDF") : std::string("CDF\x01", 4));

    Volume read = nullptr;
    // Whichever container was written, the voxels must read back equal to those written.
    ASSERT_EQ(input_volume(path.c_str(), 3, nullptr, NC_SHORT, TRUE, 0, 0, TRUE, &read, nullptr),
              OK);
    OwnedVolume back(read);
    std::vector<Real> got(24);
    ASSERT_EQ(get_volume_voxel_hyperslab(back.get(), 0, 0, 0, 0, 0, 2, 3, 4, 0, 0, got.data()), OK);
    EXPECT_EQ(got, voxels);
}

// Each case is named by its label, so a failure names the case.
INSTANTIATE_TEST_SUITE_P(Cases, VornOutputFileVersion, ::testing::ValuesIn(version_cases),
                         [](const ::testing::TestParamInfo<VersionCase> &info) {
                             return std::string(info.param.label);
                         });

} // namespace

// A chunk length asked for gives a version 2 image of uncompressed chunks
// of that length (cut to the shorter dimensions), as HDF5 itself reads the
// file; a length below 0 is refused.
TEST(VornOutputOptions, ChunkLengthMakesChunksOfThatLength) {
    tarvex_test::TempDir dir;
    OwnedVolume volume(create_volume(3, nullptr, NC_SHORT, TRUE, 0, 0));
    const int sizes[3] = {3, 9, 10};
    set_volume_sizes(volume.get(), sizes);
    ASSERT_EQ(alloc_volume_data(volume.get()), OK);
    vorn_output_options options;
    set_default_vorn_output_options(&options);
    // Chunk length defaults to 0 and is carried by copies.
    EXPECT_EQ(options.chunk_length, 0);
    ASSERT_EQ(set_vorn_output_file_version(&options, 2), OK);
    ASSERT_EQ(set_vorn_output_chunk_length(&options, 6), OK);
    vorn_output_options copy;
    copy_vorn_output_options(&options, &copy);
    EXPECT_EQ(copy.chunk_length, 6);
    const std::string path = dir.file("chunked.vrn");
    // The file is opened below through HDF5 directly, not through this library.
    ASSERT_EQ(output_volume(path.c_str(), NC_NAT, FALSE, 0, 0, volume.get(), nullptr, &options),
              OK);

    hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
    ASSERT_GE(file, 0);
    hid_t image = H5Dopen2(file, "/vorn-2.0/image/0/image", H5P_DEFAULT);
    ASSERT_GE(image, 0);
    hid_t creation = H5Dget_create_plist(image);
    hsize_t chunk[3] = {0, 0, 0};
    EXPECT_EQ(H5Pget_layout(creation), H5D_CHUNKED);
    // Each dimension is chunked at 6, cut to the dimension's size when that is shorter: sizes 3, 9
    // and 10 give chunks of 3, 6 and 6.
    EXPECT_EQ(H5Pget_chunk(creation, 3, chunk), 3);
    EXPECT_EQ(chunk[0], 3u);
    EXPECT_EQ(chunk[1], 6u);
    EXPECT_EQ(chunk[2], 6u);
    // No filters on the dataset, so the chunks are stored uncompressed.
    EXPECT_EQ(H5Pget_nfilters(creation), 0);
    H5Pclose(creation);
    H5Dclose(image);
    H5Fclose(file);

    CapturePrint capture;
    // A negative length is refused with one line, and the earlier length of 6 is kept.
    EXPECT_EQ(set_vorn_output_chunk_length(&options, -1), ERROR);
    EXPECT_EQ(capture.err(), "set_vorn_output_chunk_length(): length -1 is below 0.\n");
    EXPECT_EQ(options.chunk_length, 6);
}
