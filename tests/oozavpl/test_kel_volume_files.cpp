// Our volume layer on files written by the volume output, in both file
// versions: what it records of the volume, the base conversions against the
// geometry written (oblique, unequal steps, non-zero starts) both ways, a
// four-dimensional volume, and files it cannot read.

#include <gtest/gtest.h>

#include <memory>

#include <vorn.h>

#include "kel_volume_probe.h"
#include "print_capture.h"
#include "volume_files.h"

using namespace tarvex_test;

namespace {

// The order in which files are read, x fastest to z slowest, although write_byte_file volumes are
// stored z, y, x. So object.sizes[0] is nx, and voxels are indexed x, y, z after reading.
const char *const xyz_names[3] = {"xspace", "yspace", "zspace"};

// The parameter is the file version, 1 or 2, used both for writing and for the container check.
class KelVolumeFiles : public VolumeFileTest, public ::testing::WithParamInterface<int> {
  protected:
    // Writes volume (deleting it) and checks the container.
    std::string write(Volume volume, const char *name) {
        std::string path = dir.file(name);
        EXPECT_EQ(write_byte_file(path, GetParam(), volume), OK);
        // The volume is deleted once written, so callers must not use it after calling write.
        delete_volume(volume);
        EXPECT_EQ(file_version(path), GetParam()) << path;
        return path;
    }
};

TEST_P(KelVolumeFiles, ReadsTheFileInTheOrderAskedAndConvertsLikeTheWrittenGeometry) {
    const int nx = 5, ny = 4, nz = 3;
    Volume original = zyx_byte_volume(nx, ny, nz, [](int x, int y, int z) { return x + y + z; });
    set_oblique_geometry(original);
    std::string path = dir.file("oblique.vrn");
    // Written directly rather than through write, because original is still needed below for the
    // geometry comparison.
    ASSERT_EQ(write_byte_file(path, GetParam(), original), OK);
    ASSERT_EQ(file_version(path), GetParam());

    KelVolumeProbe object(path.c_str(), 0.0, 255.0, 3, xyz_names, NC_BYTE, FALSE, TRUE, nullptr);
    ASSERT_NE(object.volume, nullptr);
    EXPECT_EQ(object.nDimensions, 3);
    EXPECT_EQ(object.sizes[0], nx);
    EXPECT_EQ(object.sizes[1], ny);
    EXPECT_EQ(object.sizes[2], nz);
    for (int d = 0; d < 3; ++d)
        EXPECT_STREQ(object.dimNames[d], xyz_names[d]);
    EXPECT_STREQ(object.filename, path.c_str());
    EXPECT_EQ(object.dataType, NC_BYTE);
    EXPECT_EQ(object.signedFlag, FALSE);
    EXPECT_EQ(object.voxelMin, 0.0);
    EXPECT_EQ(object.voxelMax, 255.0);
    // After reading in x, y, z order, the voxel x = 4, y = 2, z = 1 holds 4 + 2 + 1 = 7.
    EXPECT_EQ(get_volume_voxel_value(object.volume, 4, 2, 1, 0, 0), 7.0);
    EXPECT_TRUE(object.fileWasRead());
    EXPECT_EQ(object.getVolume(), object.volume);
    EXPECT_EQ(object.getNDimensions(), 3);
    EXPECT_EQ(object.getSize(0), nx);
    EXPECT_EQ(object.getSize(1), ny);
    EXPECT_EQ(object.getSize(2), nz);
    EXPECT_STREQ(object.getFilename(), path.c_str());

    // The points include some past the grid on either side: negative, fractional and beyond the
    // sizes.
    const Real voxels[][3] = {{0, 0, 0}, {4, 3, 2}, {1.5, -2.25, 0.5}, {-3, 7, 11}};
    for (const auto &xyz : voxels) {
        // The original is stored z, y, x, so the same point is given to it reversed.
        Real zyx[3] = {xyz[2], xyz[1], xyz[0]};
        Real written[3], own[3];
        convert_voxel_to_world(original, zyx, &written[0], &written[1], &written[2]);
        convert_voxel_to_world(object.volume, xyz, &own[0], &own[1], &own[2]);
        std::unique_ptr<Real[]> world(object.convertVoxelToWorld(xyz));
        ASSERT_NE(world, nullptr);
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(world[c], own[c]);
            // The object must match its own volume exactly, but the geometry written to the file
            // may differ from it in the last bits, so the comparison with the original allows
            // 1e-9.
            EXPECT_NEAR(world[c], written[c], 1e-9) << "axis " << c;
        }
        std::unique_ptr<Real[]> back(object.convertWorldToVoxel(world[0], world[1], world[2]));
        ASSERT_NE(back, nullptr);
        Real expected[3];
        // The way back must equal the volume's own conversion and return the starting voxel, for
        // every dimension.
        convert_world_to_voxel(object.volume, world[0], world[1], world[2], expected);
        for (int d = 0; d < 3; ++d) {
            EXPECT_EQ(back[d], expected[d]);
            EXPECT_NEAR(back[d], xyz[d], 1e-9) << "dimension " << d;
        }
    }
    // Freed here, because this test never passed the original to write.
    delete_volume(original);
}

TEST_P(KelVolumeFiles, FourDimensionalVolumesConvertEveryDimension) {
    const char *const names[4] = {"time", "zspace", "yspace", "xspace"};
    Volume original = byte_volume({names[0], names[1], names[2], names[3]}, {2, 3, 4, 5});
    set_oblique_geometry(original);
    Real world_of[3];
    const Real voxel[4] = {1, 2.5, -1, 3.75};
    // The world point is found before write, which deletes the original.
    convert_voxel_to_world(original, voxel, &world_of[0], &world_of[1], &world_of[2]);
    std::string path = write(original, "four.vrn");

    // Read with the same four names in the order they were written, so the voxel array applies
    // unchanged.
    KelVolumeProbe object(path.c_str(), 0.0, 255.0, 4, names, NC_BYTE, FALSE, TRUE, nullptr);
    ASSERT_NE(object.volume, nullptr);
    EXPECT_EQ(object.nDimensions, 4);
    const int sizes[4] = {2, 3, 4, 5};
    for (int d = 0; d < 4; ++d)
        EXPECT_EQ(object.sizes[d], sizes[d]);

    std::unique_ptr<Real[]> world(object.convertVoxelToWorld(voxel));
    ASSERT_NE(world, nullptr);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(world[c], world_of[c], 1e-9);
    // One entry per dimension: the time entry is 0, the spatial ones are
    // where the voxel was.
    std::unique_ptr<Real[]> back(object.convertWorldToVoxel(world_of[0], world_of[1], world_of[2]));
    ASSERT_NE(back, nullptr);
    // Time has no world coordinate, so its entry comes back as 0 whatever the voxel had.
    EXPECT_EQ(back[0], 0.0);
    for (int d = 1; d < 4; ++d)
        EXPECT_NEAR(back[d], voxel[d], 1e-9) << "dimension " << d;
}

TEST_P(KelVolumeFiles, FilesThatCannotBeReadLeaveNoVolume) {
    // Each path fails differently: a file with two spatial dimensions when three are asked; one
    // whose time dimension is not among the names asked; the first 40 bytes of that file; a whole
    // file less its last 16 bytes; an empty container; plain text; and a missing file.
    std::string two = write(byte_volume({"yspace", "xspace"}, {3, 4}), "two.vrn");
    std::string unnamed =
        write(byte_volume({"time", "yspace", "xspace"}, {2, 3, 4}), "unnamed.vrn");
    std::string damaged = dir.file("damaged.vrn");
    write_file(damaged, read_file(unnamed).substr(0, 40));
    std::string whole = write(byte_volume({"zspace", "yspace", "xspace"}, {2, 3, 4}), "whole.vrn");
    std::string cut = dir.file("cut.vrn");
    std::string bytes = read_file(whole);
    write_file(cut, bytes.substr(0, bytes.size() - 16));
    // A file of the right container without an image.
    std::string empty = dir.file("empty.vrn");
    // A container of the parameter's version holding no image.
    int id = vrcreate(empty.c_str(), GetParam() == 2 ? VR_CREATE_V2 : VR_CREATE_V1);
    ASSERT_GE(id, 0);
    vrclose(id);
    std::string text = dir.file("text.vrn");
    write_file(text, "not a volume\n");
    for (const std::string &path :
         {dir.file("missing.vrn"), two, unnamed, damaged, cut, empty, text}) {
        CapturePrint capture;
        KelVolumeProbe object(path.c_str(), 0.0, 255.0, 3, xyz_names, NC_BYTE, FALSE, TRUE,
                              nullptr);
        EXPECT_EQ(object.volume, nullptr) << path;
        EXPECT_FALSE(object.fileWasRead());
        EXPECT_EQ(object.getVolume(), nullptr);
        // The count is the one passed to the constructor, not one taken from a file.
        EXPECT_EQ(object.getNDimensions(), 3); // as asked
        for (int d = 0; d < 5; ++d)
            EXPECT_EQ(object.getSize(d), 0) << path;
        // Some message must be printed; its wording is left open because the causes differ.
        EXPECT_NE(capture.err(), "") << path;
        // Conversions refuse with null, as the object has no volume.
        EXPECT_EQ(object.convertWorldToVoxel(0, 0, 0), nullptr);
    }
}

// An object writes its volume in either version, whichever version it was
// read from, and the file reads back as the same voxels, geometry and
// storage.
TEST_P(KelVolumeFiles, OutputWritesTheVolumeInTheVersionAsked) {
    Volume original =
        zyx_byte_volume(5, 4, 3, [](int x, int y, int z) { return 11 * x + 7 * y + 3 * z; });
    set_oblique_geometry(original);
    // The object reads the file just written, and write has already freed the original.
    std::string path = write(original, "source.vrn");
    KelVolumeProbe object(path.c_str(), 0.0, 255.0, 3, xyz_names, NC_BYTE, FALSE, TRUE, nullptr);
    ASSERT_TRUE(object.fileWasRead());

    for (int version : {1, 2}) {
        SCOPED_TRACE("written as version " + std::to_string(version));
        std::string copy = dir.file("copy" + std::to_string(version) + ".vrn");
        // Written in the other version as well as its own, so output works regardless of the
        // version the volume was read from.
        ASSERT_EQ(object.output(copy.c_str(), version), OK);
        EXPECT_EQ(file_version(copy), version);
        KelVolumeProbe back(copy.c_str(), 0.0, 255.0, 3, xyz_names, NC_BYTE, FALSE, TRUE, nullptr);
        ASSERT_TRUE(back.fileWasRead());
        EXPECT_EQ(back.dataType, NC_BYTE);
        for (int d = 0; d < 3; ++d)
            ASSERT_EQ(back.getSize(d), object.getSize(d));
        // The copy is read in x, y, z order, so its voxels are indexed like the object's.
        for (int x = 0; x < 5; ++x)
            for (int y = 0; y < 4; ++y)
                for (int z = 0; z < 3; ++z)
                    EXPECT_EQ(get_volume_voxel_value(back.volume, x, y, z, 0, 0),
                              11 * x + 7 * y + 3 * z);
        const Real voxel[3] = {1.5, -2.0, 2.25};
        std::unique_ptr<Real[]> want(object.convertVoxelToWorld(voxel));
        std::unique_ptr<Real[]> got(back.convertVoxelToWorld(voxel));
        // The geometry must survive the write within rounding.
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(got[c], want[c], 1e-9) << "axis " << c;
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, KelVolumeFiles, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int> &info) {
                             // The instances are named version1 and version2.
                             return "version" + std::to_string(info.param);
                         });

} // namespace
