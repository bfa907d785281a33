// Tag point files and volume files written onto a disk too small for them:
// the writer reports ERROR, an older file of the name stays byte for byte,
// no temporary file is left, and the process still exits normally with its
// buffered output (a version-2 file whose close failed used to crash HDF5's
// exit handler).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <dezava_vo.h>

#include "owned_volume.h"
#include "small_disk_writers.h"
#include "test_helpers.h"

using namespace tarvex_test;

namespace {

const char *const zyx[] = {"zspace", "yspace", "xspace"};

// A volume of floats whose voxels all differ, so that it does not compress.
Volume float_volume(int nz, int ny, int nx) {
    const int sizes[] = {nz, ny, nx};
    Volume volume = create_volume(3, zyx, NC_FLOAT, TRUE, 0, 0);
    set_volume_sizes(volume, sizes);
    alloc_volume_data(volume);
    for (int i = 0; i < nz; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nx; ++k)
                set_volume_voxel_value(volume, i, j, k, 0, 0, i * 10000.0 + j * 100.0 + k + 0.5);
    set_volume_real_range(volume, 0, nz * 10000.0);
    return volume;
}

Status write_tags(const std::string &path, int n_tags) {
    std::vector<std::vector<Real>> points(n_tags, std::vector<Real>(3));
    std::vector<Real *> rows;
    for (int i = 0; i < n_tags; ++i) {
        points[i] = {i * 1.25, -i * 0.5, i / 3.0};
        rows.push_back(points[i].data());
    }
    return output_tag_file(path.c_str(), "written by a test", 1, n_tags, rows.data(), nullptr,
                           nullptr, nullptr, nullptr, nullptr);
}

using SafeWritesOnASmallDisk = SmallDiskTest;

TEST_F(SafeWritesOnASmallDisk, TagFile) {
    std::string path = out("points.tag");
    ASSERT_EQ(write_tags(path, 2), OK);
    // Some 80 KiB of tags onto 16 KiB of room.
    expect_old_file_kept("points.tag", 16384, [&] { return write_tags(path, 3000); });
}

TEST_F(SafeWritesOnASmallDisk, VolumeFilesOfBothVersions) {
    for (const char *force_v2 : {"0", "1"}) {
        SCOPED_TRACE(std::string("VORN_FORCE_V2=") + force_v2);
        ScopedEnv version("VORN_FORCE_V2", force_v2);
        std::string path = out("brain.vrn");
        {
            OwnedVolume old_volume(float_volume(2, 3, 4));
            ASSERT_EQ(output_volume(path.c_str(), NC_FLOAT, TRUE, 0, 0, old_volume.get(), "old\n",
                                    nullptr),
                      OK);
        }
        // 256 KiB of voxels onto 16 KiB of room.
        OwnedVolume volume(float_volume(16, 64, 64));
        expect_old_file_kept("brain.vrn", 16384, [&] {
            return output_volume(path.c_str(), NC_FLOAT, TRUE, 0, 0, volume.get(), "new\n",
                                 nullptr);
        });
        std::filesystem::remove(path);
    }
}

} // namespace

TEST(SafeWritesProcesses, WritersOnASmallDiskFailCleanlyAndTheProcessExitsNormally) {
    expect_small_disk_child_passes("SafeWritesOnASmallDisk.*");
}
