// Bad input to volume file input: each case fails with its message and
// ERROR, returns no volume and leaves no handle open.

#include "volume_input_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <functional>

namespace tarvex_test {
namespace {

// Runs once per file version, read through version(); each test writes its bad file into dir and
// checks the refusal through expect_refused.
class VolumeInputBad : public VolumeInputTest {
  protected:
    // input_volume into a new 3-D float volume named zspace, yspace, xspace:
    // ERROR, no volume, and a message holding expected.
    void expect_refused(const std::string &name, const std::string &expected, int n_dims = 3) {
        // The three axis names go to input_volume only when n_dims is 3; the one-dimensional case
        // passes nullptr instead.
        const char *const zyx[] = {"zspace", "yspace", "xspace"};
        // Set up before the call so that whatever input_volume prints on failure lands in
        // capture.err() for the search below.
        CapturePrint capture;
        // Starting at null means the check after the call shows the input left no volume behind.
        Volume volume = nullptr;
        EXPECT_EQ(input_volume(dir.file(name).c_str(), n_dims, n_dims == 3 ? zyx : nullptr,
                               NC_FLOAT, FALSE, 0, 0, TRUE, &volume, nullptr),
                  ERROR);
        EXPECT_EQ(volume, nullptr);
        // The message is searched as a substring, so a caller may give the whole text or only a
        // fragment; on failure the captured text is shown.
        EXPECT_NE(capture.err().find(expected), std::string::npos) << capture.err();
    }

    // A file of one image whose dimensions are made by make_dims.
    void write_dims_only(const std::string &name,
                         const std::function<std::vector<int>(int)> &make_dims,
                         const char *variable = "image") {
        // A negative fd means the file could not be made, and ASSERT stops the helper before any
        // use of it.
        int fd = create(version(), name);
        ASSERT_GE(fd, 0);
        // make_dims runs while the file is still in define mode, so the dimensions it defines
        // belong to this file; the ids it returns, in order, become the variable's dimensions.
        std::vector<int> dims = make_dims(fd);
        EXPECT_GE(VR2vardef(fd, variable, NC_SHORT, static_cast<int>(dims.size()), dims.data()), 0);
        // Leaves define mode without writing data, so the variable has its shape but no values.
        EXPECT_GE(VR2endef(fd), 0);
        EXPECT_EQ(vrclose(fd), 0);
    }
};

TEST_P(VolumeInputBad, FilesThatAreNotVolumes) {
    write_file(dir.file("text.vr"), "this is not a volume file\n");
    // The path appears twice: once in the opening error and once in the reason.
    expect_refused("text.vr", "Error: opening VORN file \"" + dir.file("text.vr") + "\".\n\"" +
                                  dir.file("text.vr") + "\": not a volume file.\n");
    expect_refused("absent.vr", "\"" + dir.file("absent.vr") + "\": No such file or directory.\n");

    // A valid 4 x 8 x 8 file is written and then cut to its first half, so its start still looks
    // like a volume file of this version but the rest cannot be read.
    image_file contents = short_zyx(4, 8, 8);
    write_image_file("cut.vr", contents);
    std::string bytes = read_file(dir.file("cut.vr"));
    write_file(dir.file("cut.vr"), bytes.substr(0, bytes.size() / 2));
    // The version named in the message follows GetParam: 1 for netCDF, 2 for HDF5.
    expect_refused("cut.vr", "\"" + dir.file("cut.vr") + "\": damaged or truncated: it starts as a version " +
                                 std::string(GetParam() == 1 ? "1 (netCDF)" : "2 (HDF5)") +
                                 " volume file but cannot be read as one.\n");
}

TEST_P(VolumeInputBad, MissingImageAndWrongDimensions) {
    // The only variable is "other", over a single xspace of 4, so the lookup of "image" fails.
    write_dims_only(
        "noimage.vr", [](int fd) { return std::vector<int>{VR2dimdef(fd, "xspace", 4)}; }, "other");
    expect_refused("noimage.vr", "Error: VORN file has no \"image\" variable.\n");

    write_dims_only("flat.vr", [](int fd) {
        return std::vector<int>{VR2dimdef(fd, "yspace", 3), VR2dimdef(fd, "xspace", 4)};
    });
    expect_refused("flat.vr", "Error: VORN file has only 2 dims, volume requires 3.\n");

    // A vector dimension alone leaves no image dimension once averaged.
    write_dims_only("vector.vr",
                    [](int fd) { return std::vector<int>{VR2dimdef(fd, "vector_dimension", 3)}; });
    // Asks for one dimension, so no names are passed; a vector_dimension of 3 does not count as an
    // image dimension, which leaves 0 of the 1 required.
    expect_refused("vector.vr", "Error: VORN file has only 0 dims, volume requires 1.\n", 1);

    // The dimension count is right, but "echo" stands where yspace is expected; the expected text
    // keeps the double space and trailing space that are printed.
    write_dims_only("names.vr", [](int fd) {
        return std::vector<int>{VR2dimdef(fd, "zspace", 2), VR2dimdef(fd, "echo", 3),
                                VR2dimdef(fd, "xspace", 4)};
    });
    expect_refused("names.vr", "Error:  dimension names did not match: \n");
}

// Only version 1 files can hold an empty (unlimited) dimension or more
// dimensions than the tables.
TEST_P(VolumeInputBad, ImpossibleSizesAndCounts) {
    if (version() != 1) GTEST_SKIP() << "version 2 files cannot hold these";
    write_dims_only("empty.vr", [](int fd) {
        // An unlimited zspace with no records written has size 0.
        return std::vector<int>{VR2dimdef(fd, "zspace", NC_UNLIMITED), VR2dimdef(fd, "yspace", 2),
                                VR2dimdef(fd, "xspace", 2)};
    });
    expect_refused("empty.vr", "Error: VORN file dimension \"zspace\" has size 0.\n");

    write_dims_only("many.vr", [](int fd) {
        std::vector<int> dims;
        // 98 dimensions of size 1 plus the three spatial ones make 101, one more than the 100 the
        // message allows.
        for (int d = 0; d < 98; ++d)
            dims.push_back(VR2dimdef(fd, ("d" + std::to_string(d)).c_str(), 1));
        for (const char *name : {"zspace", "yspace", "xspace"})
            dims.push_back(VR2dimdef(fd, name, 2));
        return dims;
    });
    expect_refused("many.vr", "Error: VORN file has 101 dims, can only handle 100.\n");
}

// A damaged compressed piece of a version 2 image fails its slab: the input
// reports it and ends in ERROR instead of returning unset voxels.
TEST_P(VolumeInputBad, DamagedDataFailsTheInput) {
    if (version() != 2) GTEST_SKIP() << "version 1 files are checked whole when opened";
    {
        // VORN_COMPRESS is set to 4 through ScopedEnv for the writing in this block, so the image
        // is stored as compressed chunks.
        ScopedEnv compress("VORN_COMPRESS", "4");
        image_file contents = short_zyx(4, 16, 16);
        write_image_file("damaged.vr", contents);
    }
    haddr_t address = 0;
    hsize_t size = 0;
    {
        // HDF5 is used directly, read-only, to find where chunk 0 of the image dataset lies in the
        // file and how many bytes it takes. Every handle is closed before the raw write below.
        hid_t file = H5Fopen(dir.file("damaged.vr").c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
        ASSERT_GE(file, 0);
        hid_t data = H5Dopen2(file, "/vorn-2.0/image/0/image", H5P_DEFAULT);
        ASSERT_GE(data, 0);
        hsize_t offset[3];
        unsigned mask;
        hid_t space = H5Dget_space(data);
        EXPECT_GE(H5Dget_chunk_info(data, space, 0, offset, &mask, &address, &size), 0);
        H5Sclose(space);
        H5Dclose(data);
        H5Fclose(file);
    }
    // A size of 0 would mean no chunk was found, so there would be nothing to damage.
    ASSERT_GT(size, 0u);
    int fd = open(dir.file("damaged.vr").c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    // The chunk is overwritten with the same number of filler bytes at the same offset, so the
    // file's structure stays intact and only that chunk's data can no longer be read.
    std::string junk(static_cast<size_t>(size), '\x5a');
    ASSERT_EQ(pwrite(fd, junk.data(), junk.size(), static_cast<off_t>(address)),
              static_cast<ssize_t>(junk.size()));
    close(fd);

    // Takes what is written to file descriptor 2 while the read is refused, so the library's own
    // error output is kept out of the test log.
    StreamCapture quiet_library(2);
    expect_refused("damaged.vr", "could not read part of the image");

    // Cached, the damaged block reads as the voxel minimum, with a message.
    int64_t threshold = get_n_bytes_cache_threshold();
    // A threshold of 0 makes the input cache the volume, which the ASSERT below confirms. The old
    // value is restored straight after the call, before any ASSERT can return early.
    set_n_bytes_cache_threshold(0);
    const char *const zyx[] = {"zspace", "yspace", "xspace"};
    Volume volume = nullptr;
    // Cached input reads blocks only when they are used, so opening succeeds even though one block
    // is damaged.
    EXPECT_EQ(input_volume(dir.file("damaged.vr").c_str(), 3, zyx, NC_FLOAT, FALSE, -7.0, 7.0, TRUE,
                           &volume, nullptr),
              OK);
    set_n_bytes_cache_threshold(threshold);
    // Owned before the ASSERTs, so the volume is freed even if one of them stops the test.
    OwnedVolume owner(volume);
    ASSERT_NE(volume, nullptr);
    ASSERT_TRUE(volume_is_cached(volume));
    // Set up after the input, so only the message from reading the voxel is searched.
    CapturePrint capture;
    // Voxel (1, 2, 3) is expected to lie in the damaged first chunk.
    EXPECT_EQ(get_volume_voxel_value(volume, 1, 2, 3, 0, 0), get_volume_voxel_min(volume));
    EXPECT_NE(capture.err().find("cannot read a block of the cached volume"), std::string::npos)
        << capture.err();
}

// Each test runs for versions 1 and 2, named through version_name.
INSTANTIATE_TEST_SUITE_P(Versions, VolumeInputBad, ::testing::Values(1, 2), version_name);

} // namespace
} // namespace tarvex_test
