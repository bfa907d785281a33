// The base volume's coordinate conversions against the volume's own, the
// fields our volume layer fills from a volume, and the object without a
// volume.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <oozavpl.h>

#include "kel_volume_probe.h"
#include "print_capture.h"
#include "test_helpers.h"

using tarvex_test::CapturePrint;
using tarvex_test::KelVolumeProbe;
using tarvex_test::set_oblique_geometry;

namespace {

// Fails the build if kelVolume gains a copy constructor or copy assignment, so that a volume stays
// with a single object, as the message says.
static_assert(!std::is_copy_constructible_v<kelVolume> && !std::is_copy_assignable_v<kelVolume>,
              "a volume has one owner");

// A volume of the given dimension names and sizes, without storage.
Volume described_volume(std::vector<const char *> names, std::vector<int> sizes) {
    // Only the description is made: the sizes follow the names in order, the type is signed short
    // over -1000 to 1000, and no voxel storage is allocated.
    Volume v = create_volume((int)names.size(), names.data(), NC_SHORT, TRUE, -1000, 1000);
    set_volume_sizes(v, sizes.data());
    return v;
}

// One case of the Conversions suite: label names the instance and the failure messages, names and
// sizes go to described_volume, and n_spatial counts the spatial axes among the names.
struct Shape {
    const char *label;
    std::vector<const char *> names;
    std::vector<int> sizes;
    // Below 3, the world-to-voxel result is not converted back, because a world point off the
    // volume's axes cannot return to itself.
    int n_spatial;
};

class Conversions : public ::testing::TestWithParam<Shape> {};

// Both ways, the object's arrays hold what the volume's own conversions
// give, for every dimension of the volume and zeros past them.
TEST_P(Conversions, AgreeWithTheVolumeOwnConversions) {
    // The object borrows the described volume, and the oblique geometry is set on it afterwards.
    // The object's conversions must still agree, so they cannot rely on anything recorded before
    // the geometry changed.
    const Shape &shape = GetParam();
    KelVolumeProbe object(described_volume(shape.names, shape.sizes));
    set_oblique_geometry(object.volume);
    int n = (int)shape.names.size();
    // At least three entries are checked, and those past the volume's dimensions must be zero. For
    // example, the "one" shape has n = 1, so entries 1 and 2 are expected to be 0.0.
    int n_entries = n < 3 ? 3 : n;

    // Five values, one for each dimension of the largest shape. The values include negative and
    // fractional points off the grid, so the conversions are checked outside the voxels too.
    const double voxels[][5] = {{0, 0, 0, 0, 0}, {1.5, -2, 7.25, 3, 1}, {-4, 9.5, 0.5, 2, 0}};
    for (const auto &voxel : voxels) {
        double expected[3];
        convert_voxel_to_world(object.volume, voxel, &expected[0], &expected[1], &expected[2]);
        // The returned array belongs to the caller, who frees it with delete[]; unique_ptr<Real[]>
        // does this.
        std::unique_ptr<Real[]> world(object.convertVoxelToWorld(voxel));
        ASSERT_NE(world, nullptr);
        // The values are compared exactly: the object must give the volume's own numbers, not just
        // close ones.
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(world[c], expected[c]) << shape.label << " world axis " << c;
    }

    const double worlds[][3] = {{0, 0, 0}, {-31.5, 18.25, 40}, {12, -7, -3.5}};
    for (const auto &point : worlds) {
        // Zero-filled, so entries past the volume's dimensions hold a known value.
        Real expected[5] = {0, 0, 0, 0, 0};
        convert_world_to_voxel(object.volume, point[0], point[1], point[2], expected);
        std::unique_ptr<Real[]> voxel(object.convertWorldToVoxel(point[0], point[1], point[2]));
        ASSERT_NE(voxel, nullptr);
        for (int d = 0; d < n_entries; ++d)
            EXPECT_EQ(voxel[d], d < n ? expected[d] : 0.0) << shape.label << " entry " << d;
        // Back to the same world point, where all three axes are in the volume.
        if (shape.n_spatial < 3) continue;
        Real back[3];
        // The round trip goes through the inverse mapping, so it is allowed rounding up to 1e-9.
        convert_voxel_to_world(object.volume, voxel.get(), &back[0], &back[1], &back[2]);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(back[c], point[c], 1e-9) << shape.label;
    }
}

// The shapes vary the axis order, add non-spatial time and vector_dimension axes, and drop spatial
// axes. set_oblique_geometry skips any axis whose spatial_axes entry is negative.
INSTANTIATE_TEST_SUITE_P(
    Shapes, Conversions,
    ::testing::Values(
        Shape{"zyx", {"zspace", "yspace", "xspace"}, {4, 5, 6}, 3},
        Shape{"xyz", {"xspace", "yspace", "zspace"}, {6, 5, 4}, 3},
        Shape{"time first", {"time", "zspace", "yspace", "xspace"}, {3, 4, 5, 6}, 3},
        Shape{
            "five", {"time", "zspace", "yspace", "xspace", "vector_dimension"}, {2, 3, 4, 5, 3}, 3},
        Shape{"one", {"yspace"}, {7}, 1}, Shape{"two", {"xspace", "zspace"}, {7, 8}, 2}),
    [](const ::testing::TestParamInfo<Shape> &info) {
        // Test names may not contain spaces, so "time first" becomes "time_first".
        std::string name = info.param.label;
        for (char &c : name)
            if (c == ' ') c = '_';
        return name;
    });

TEST(KelVolume, TakesItsDescriptionFromTheVolume) {
    // With no names given, the volume takes the default names, which are checked below against
    // get_default_dim_names(4).
    Volume v = create_volume(4, nullptr, NC_BYTE, FALSE, 10, 200);
    int sizes[4] = {2, 3, 4, 5};
    set_volume_sizes(v, sizes);
    KelVolumeProbe object(v);
    EXPECT_EQ(object.volume, v);
    EXPECT_EQ(object.nDimensions, 4);
    const char *const *names = get_default_dim_names(4);
    // Index 4 is past the four dimensions: its size must be 0 and its name null.
    for (int d = 0; d < 5; ++d) {
        EXPECT_EQ(object.sizes[d], d < 4 ? sizes[d] : 0);
        if (d < 4)
            EXPECT_STREQ(object.dimNames[d], names[d]);
        else
            EXPECT_EQ(object.dimNames[d], nullptr);
    }
    EXPECT_EQ(object.dataType, NC_BYTE);
    EXPECT_EQ(object.signedFlag, FALSE);
    EXPECT_EQ(object.voxelMin, 10.0);
    EXPECT_EQ(object.voxelMax, 200.0);
    EXPECT_EQ(object.filename, nullptr);

    // The accessors report the same, the volume borrowed; no file was read.
    EXPECT_EQ(object.getVolume(), v);
    EXPECT_EQ(object.getNDimensions(), 4);
    // The indices -1 and 5 lie outside the volume and must give 0.
    for (int d = -1; d <= 5; ++d)
        EXPECT_EQ(object.getSize(d), d >= 0 && d < 4 ? sizes[d] : 0) << "dimension " << d;
    // getSizes returns the field array itself, not a copy.
    EXPECT_EQ(object.getSizes(), object.sizes);
    EXPECT_FALSE(object.fileWasRead());
    EXPECT_EQ(object.getFilename(), nullptr);
}

TEST(KelVolume, WithoutAVolumeConversionsSaySoAndGiveNothing) {
    // The explicit Volume picks the adopting constructor rather than the file one.
    KelVolumeProbe object(Volume{nullptr});
    EXPECT_EQ(object.nDimensions, 0);
    CapturePrint capture;
    const Real voxel[3] = {1, 2, 3};
    EXPECT_EQ(object.convertVoxelToWorld(voxel), nullptr);
    EXPECT_EQ(capture.err(), "kelBaseVolume::convertVoxelToWorld: no volume.\n");
    // Cleared, so the second check sees only the second message.
    capture.clear();
    EXPECT_EQ(object.convertWorldToVoxel(1, 2, 3), nullptr);
    EXPECT_EQ(capture.err(), "kelBaseVolume::convertWorldToVoxel: no volume.\n");
}

// Output refuses what it cannot write, says why and makes no file.
TEST(KelVolume, OutputRefusesWhatItCannotWrite) {
    tarvex_test::TempDir dir;
    const std::string path = dir.file("refused.vrn");
    KelVolumeProbe none(Volume{nullptr});
    KelVolumeProbe unallocated(described_volume({"xspace"}, {3}));
    struct Case {
        KelVolumeProbe *object;
        const char *filename;
        int version;
        std::string message;
    };
    // Each case stops at a different check. Version 3 reaches the volume file library's own
    // version check, so its message comes from set_vorn_output_file_version.
    const Case cases[] = {
        {&none, path.c_str(), 1, "kelVolume::output: no volume to write.\n"},
        {&unallocated, nullptr, 2, "kelVolume::output: no file name.\n"},
        {&unallocated, path.c_str(), 3,
         "set_vorn_output_file_version(): version 3 is not 1, 2 or 0 (the default).\n"},
    };
    for (const Case &c : cases) {
        CapturePrint capture;
        EXPECT_EQ(c.object->output(c.filename, c.version), ERROR);
        EXPECT_EQ(capture.err(), c.message);
        // Checked after every case, so no failed output leaves even a partial file.
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

} // namespace
