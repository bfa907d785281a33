// Free-format volume input: headers and raw data made here, one data file
// with an offset and one file per slice, 8 and 16 bits, rescaling, where
// the slices go, and headers and data that cannot be used.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <dezava_vo.h>

#include "owned_volume.h"
#include "print_capture.h"
#include "test_helpers.h"

using namespace tarvex_test;

namespace {

std::string bytes_of(const std::vector<uint16_t> &values) {
    return std::string(reinterpret_cast<const char *>(values.data()), values.size() * 2);
}

class FreeFormat : public TempDirTest {
  protected:
    // Reads the whole input; the fractions reported after each slice go to
    // fractions.
    Status read_all(const std::string &header, Volume volume, std::vector<Real> *fractions,
                    BOOLEAN *failed) {
        volume_input_struct input;
        Status status = initialize_free_format_input(dir.file(header).c_str(), volume, &input);
        // On ERROR the loop is never entered, and fractions and failed are left as the caller set
        // them.
        if (status != OK) return status;
        Real fraction = 0.0;
        // Each true return pushes the fraction reported so far, and the one after the last call is
        // pushed below, so a three-slice input that returns true twice gives three fractions. The
        // guard ends the loop after 999 pushes if input_more_free_format_file keeps returning
        // true.
        int guard = 0;
        while (input_more_free_format_file(volume, &input, &fraction) && ++guard < 1000)
            fractions->push_back(fraction);
        fractions->push_back(fraction);
        *failed = free_format_input_failed(&input);
        delete_free_format_input(&input);
        // The status returned is the one from initialization. A slice that fails part way shows
        // only in failed, which ShortDataFailsThatSliceAndTheInput relies on.
        return status;
    }
};

TEST_F(FreeFormat, SixteenBitSlicesFromOneFileAtAnOffset) {
    // The header gives bytes per voxel (2), the x, y, z translations, then each dimension's size,
    // step and axis letter, then the data file and a byte offset. Here that is 3 slices along z, 4
    // rows along y, 5 columns along x, z step 2, with data starting after 128 bytes.
    write_file(dir.file("head.fre"), "2\n0 0 0\n3 2.0 z\n4 1.0 y\n5 1.0 x\ndata.raw 128\n");
    std::vector<uint16_t> values(60);
    for (int i = 0; i < 60; ++i)
        values[i] = static_cast<uint16_t>(1000 * i);
    // The 128 bytes of 0x7f must be skipped by the offset. Had they been read, the first voxels
    // would not hold 0, 1000, 2000.
    write_file(dir.file("data.raw"), std::string(128, '\x7f') + bytes_of(values));

    OwnedVolume volume(create_volume(3, nullptr, NC_SHORT, FALSE, 0, 0));
    std::vector<Real> fractions;
    BOOLEAN failed = TRUE;
    ASSERT_EQ(read_all("head", volume.get(), &fractions, &failed), OK); // suffix added
    EXPECT_FALSE(failed);
    EXPECT_EQ(fractions.size(), 3u);
    EXPECT_DOUBLE_EQ(fractions[0], 1.0 / 3.0);
    int sizes[3];
    get_volume_sizes(volume.get(), sizes);
    EXPECT_EQ(sizes[0], 3);
    EXPECT_EQ(sizes[1], 4);
    EXPECT_EQ(sizes[2], 5);
    // Data voxel i is at slice i / 20 (20 voxels a slice), row i / 5 % 4 and column i % 5. For
    // example, i = 27 is slice 1, row 1, column 2 and holds 27000.
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(get_volume_voxel_value(volume.get(), i / 20, i / 5 % 4, i % 5, 0, 0), 1000 * i);
    Real separations[3];
    get_volume_separations(volume.get(), separations);
    // The step given for z, 2.0, becomes the separation of volume dimension 0.
    EXPECT_EQ(separations[0], 2.0);
    EXPECT_EQ(get_volume_voxel_min(volume.get()), 0.0);
    // The 16-bit values go in unscaled, so the voxel range is the data's own, 0 to 59000.
    EXPECT_EQ(get_volume_voxel_max(volume.get()), 59000.0);
}

TEST_F(FreeFormat, OneFilePerSliceWithOptionalOffsets) {
    // "001.raw" is a name, not the offset 1 of the first slice.
    write_file(dir.file("s.fre"), "1\n0 0 0\n0 1 z\n2 1 y\n3 1 x\n000.raw\n001.raw 4\n");
    write_file(dir.file("000.raw"), std::string("\x01\x02\x03\x04\x05\x06", 6));
    // The four '.' bytes are skipped by the offset 4, so slice 1 runs from 0x0b = 11 to 0x10 = 16.
    write_file(dir.file("001.raw"), std::string("....\x0b\x0c\x0d\x0e\x0f\x10", 10));
    OwnedVolume volume(create_volume(3, nullptr, NC_BYTE, FALSE, 0, 0));
    std::vector<Real> fractions;
    BOOLEAN failed = TRUE;
    ASSERT_EQ(read_all("s.fre", volume.get(), &fractions, &failed), OK);
    EXPECT_FALSE(failed);
    EXPECT_EQ(get_volume_voxel_value(volume.get(), 0, 0, 0, 0, 0), 1);
    EXPECT_EQ(get_volume_voxel_value(volume.get(), 0, 1, 2, 0, 0), 6);
    EXPECT_EQ(get_volume_voxel_value(volume.get(), 1, 0, 0, 0, 0), 11);
    EXPECT_EQ(get_volume_voxel_value(volume.get(), 1, 1, 2, 0, 0), 16);
    // 8 bits into an 8-bit volume: unchanged, range from the data.
    EXPECT_EQ(get_volume_voxel_min(volume.get()), 1.0);
    EXPECT_EQ(get_volume_voxel_max(volume.get()), 16.0);
}

TEST_F(FreeFormat, SixteenBitDataRescaledIntoBytes) {
    // All fields may sit on one line separated by spaces. This is 16-bit data, one slice of one
    // row of three voxels.
    write_file(dir.file("r.fre"), "2 0 0 0 1 1 z 1 1 y 3 1 x r.raw");
    write_file(dir.file("r.raw"), bytes_of({100, 610, 1120}));
    // An 8-bit volume cannot hold 100 to 1120 as they are, so the values are mapped onto 0 to 255
    // over the range found in the data. 610 lies (610 - 100) / 1020 = 0.5 of the way.
    OwnedVolume volume(create_volume(3, nullptr, NC_BYTE, FALSE, 0, 0));
    std::vector<Real> fractions;
    BOOLEAN failed = TRUE;
    ASSERT_EQ(read_all("r.fre", volume.get(), &fractions, &failed), OK);
    EXPECT_EQ(get_volume_voxel_value(volume.get(), 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(get_volume_voxel_value(volume.get(), 0, 0, 1, 0, 0), 127); // 127.5 stored
    EXPECT_EQ(get_volume_voxel_value(volume.get(), 0, 0, 2, 0, 0), 255);
    // The real range is the data's own 100 to 1120, so voxels 0 and 255 stand for those two
    // values.
    EXPECT_DOUBLE_EQ(get_volume_real_min(volume.get()), 100.0);
    EXPECT_DOUBLE_EQ(get_volume_real_max(volume.get()), 1120.0);
}

TEST_F(FreeFormat, RescaledValuesOutsideTheScannedRangeAreClamped) {
    // Slice files are read again after the scan: data that changed between
    // the two fall outside the range the scan found. A 16-bit volume takes
    // the file's unsigned type and the values as they are; a float volume is
    // rescaled, and holds what 8 bits would not.
    struct Case {
        nc_type type;
        Real low, high; // what 60 and 3000 become
    };
    // The short volume passes 60 and 3000 through unchanged. The float volume maps the scanned 100
    // to 1120 onto 0 to 255, and 60 and 3000, below and above that range, are held at 0 and 255.
    const Case cases[] = {{NC_SHORT, 60, 3000}, {NC_FLOAT, 0, 255}};
    // With a z size of 0 and one file name, the slice comes from w.raw, which is opened again when
    // the slice is read.
    write_file(dir.file("w.fre"), "2 0 0 0 0 1 z 1 1 y 3 1 x w.raw");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        write_file(dir.file("w.raw"), bytes_of({100, 610, 1120}));
        OwnedVolume volume(create_volume(3, nullptr, c.type, TRUE, 0, 0));
        volume_input_struct input;
        ASSERT_EQ(initialize_free_format_input(dir.file("w.fre").c_str(), volume.get(), &input), OK);
        // Rewritten after initialization and before the slice is read: the scan saw 100 to 1120,
        // the read sees 60 and 3000.
        write_file(dir.file("w.raw"), bytes_of({60, 610, 3000}));
        Real fraction = 0.0;
        while (input_more_free_format_file(volume.get(), &input, &fraction)) {
        }
        EXPECT_FALSE(free_format_input_failed(&input));
        delete_free_format_input(&input);
        EXPECT_EQ(get_volume_voxel_value(volume.get(), 0, 0, 0, 0, 0), c.low);
        EXPECT_EQ(get_volume_voxel_value(volume.get(), 0, 0, 2, 0, 0), c.high);
    }
}

TEST_F(FreeFormat, ConstantDataRescaleToZero) {
    write_file(dir.file("c.fre"), "2 0 0 0 1 1 z 2 1 y 2 1 x c.raw");
    // All four voxels are 500, so the scanned range has no width. The voxels are stored as 0, and
    // the real value still reads back as 500.
    write_file(dir.file("c.raw"), bytes_of({500, 500, 500, 500}));
    OwnedVolume volume(create_volume(3, nullptr, NC_BYTE, FALSE, 0, 0));
    std::vector<Real> fractions;
    BOOLEAN failed = TRUE;
    ASSERT_EQ(read_all("c.fre", volume.get(), &fractions, &failed), OK);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(get_volume_voxel_value(volume.get(), 0, i / 2, i % 2, 0, 0), 0);
        EXPECT_DOUBLE_EQ(get_volume_real_value(volume.get(), 0, i / 2, i % 2, 0, 0), 500.0);
    }
}

TEST_F(FreeFormat, SlicesGoAlongTheAxesTheLettersName) {
    // Slices along x, rows along z, columns along y; x steps backwards.
    write_file(dir.file("a.fre"), "1\n10 20 30\n2 -3 x\n2 1 z\n3 1 y\na.raw\n");
    std::string data;
    for (int i = 0; i < 12; ++i)
        data.push_back(static_cast<char>(i));
    // Byte n of the file holds n, so each voxel shows where it came from. For example, byte 9 = 1
    // × 6 + 1 × 3 + 0 is slice 1, row 1, column 0, stored at z 1, y 0, x 1.
    write_file(dir.file("a.raw"), data);
    // The volume keeps its own z, y, x order whatever order the header lists the axes in.
    OwnedVolume volume(create_volume(3, nullptr, NC_BYTE, FALSE, 0, 0)); // z, y, x
    std::vector<Real> fractions;
    BOOLEAN failed = TRUE;
    ASSERT_EQ(read_all("a.fre", volume.get(), &fractions, &failed), OK);
    int sizes[3];
    get_volume_sizes(volume.get(), sizes);
    EXPECT_EQ(sizes[0], 2); // z
    EXPECT_EQ(sizes[1], 3); // y
    EXPECT_EQ(sizes[2], 2); // x
    // spatial_axes gives the volume dimension of each world axis: x is dimension 2, z is dimension
    // 0.
    EXPECT_EQ(volume->spatial_axes[X_AXIS], 2);
    EXPECT_EQ(volume->spatial_axes[Z_AXIS], 0);
    // Slice s, row r, column c: voxel (z = r, y = c, x = s).
    for (int s = 0; s < 2; ++s)
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(get_volume_voxel_value(volume.get(), r, c, s, 0, 0), s * 6 + r * 3 + c);
    Real separations[3], starts[3];
    get_volume_separations(volume.get(), separations);
    get_volume_starts(volume.get(), starts);
    EXPECT_EQ(separations[2], -3.0);
    EXPECT_EQ(starts[2], 10.0 + 3.0); // the first slice is at the far end
    // z and y start at their translations as given, since their steps are positive.
    EXPECT_EQ(starts[0], 30.0);
    EXPECT_EQ(starts[1], 20.0);
    Real x, y, z;
    // Voxel x index 1 lies at 13 + 1 × (-3) = 10, the translation given for x.
    convert_3D_voxel_to_world(volume.get(), 0, 0, 1, &x, &y, &z);
    EXPECT_DOUBLE_EQ(x, 10.0);
}

TEST_F(FreeFormat, ShortDataFailsThatSliceAndTheInput) {
    // Three slices of 2 by 2 need 12 bytes, and the file has 9: slices 0 and 1 and one byte of
    // slice 2. Initialization passes because one slice fits, so the shortfall shows only when
    // slice 2 is read.
    write_file(dir.file("short.fre"), "1 0 0 0 3 1 z 2 1 y 2 1 x short.raw");
    write_file(dir.file("short.raw"), std::string("\x05\x05\x05\x05\x06\x06\x06\x06\x07", 9));
    OwnedVolume volume(create_volume(3, nullptr, NC_BYTE, FALSE, 0, 0));
    std::vector<Real> fractions;
    // Starts FALSE so that the TRUE expected below must come from the input.
    BOOLEAN failed = FALSE;
    CapturePrint capture;
    ASSERT_EQ(read_all("short.fre", volume.get(), &fractions, &failed), OK);
    EXPECT_TRUE(failed);
    EXPECT_NE(capture.err().find("Error reading slice 2"), std::string::npos) << capture.err();
    // Slice 1 was read in full before the failure.
    EXPECT_EQ(get_volume_voxel_value(volume.get(), 1, 1, 1, 0, 0), 6);
    // The lone 0x07 read for slice 2 is not kept; that voxel holds 0.
    EXPECT_EQ(get_volume_voxel_value(volume.get(), 2, 0, 0, 0, 0), 0); // filled
}

// Pairs a header text with a piece of the error message it must print.
struct BadHeader {
    const char *header;
    const char *message;
};

TEST_F(FreeFormat, HeadersThatCannotBeUsed) {
    // The 64 bytes of d.raw are what the slice-fit cases are measured against.
    write_file(dir.file("d.raw"), std::string(64, '\0'));
    // A directory opens as a path but holds no data, so it must still be refused.
    ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0700), 0);
    // 100000 by 100000 is 10^10 voxels, refused as too large. 60000 by 30000 is 1.8 × 10^9 bytes,
    // accepted as a size but far more than 64. 4 by 4 16-bit voxels from byte 40 reach byte 72.
    // With z size 0 the offset -1 is read and refused as negative, while with size 1 "-4" and
    // "12abc" are refused as invalid offsets.
    const BadHeader cases[] = {
        {"4 0 0 0 1 1 z 1 1 y 1 1 x d.raw", "Must be either 1 or 2 bytes per voxel.\n"},
        {"two 0 0 0 1 1 z 1 1 y 1 1 x d.raw", "Must be either 1 or 2 bytes per voxel.\n"},
        {"1 0 0", "Error reading x,y,z translations from "},
        {"1 0 0 0 1 1 x 1 1 x 1 1 z d.raw", "Two axis indices are equal.\n"},
        {"1 0 0 0 1 1 w 1 1 y 1 1 z d.raw", "Invalid axis.\n"},
        {"1 0 0 0 1 1 xy 1 1 y 1 1 z d.raw", "Invalid axis.\n"},
        {"1 0 0 0 1 1 z 0 1 y 2 1 x d.raw", "Invalid size 0 of dimension 2"},
        {"1 0 0 0 1 1 z 2 1 y -2 1 x d.raw", "Invalid size -2 of dimension 3"},
        {"1 0 0 0 1 1 z 100000 1 y 100000 1 x d.raw", "are too large"},
        {"1 0 0 0 1 1 z 2 1 y", "Error reading dimension 3"},
        {"1 0 0 0 1 1 z 2 1 y 2 1 x", "Error reading the data file name"},
        {"1 0 0 0 1 1 z 2 1 y 2 1 x d.raw 12abc", "Invalid byte offset \"12abc\""},
        {"1 0 0 0 1 1 z 2 1 y 2 1 x d.raw -4", "Invalid byte offset \"-4\""},
        {"1 0 0 0 0 1 z 2 1 y 2 1 x", "No slice files given"},
        {"1 0 0 0 0 1 z 2 1 y 2 1 x d.raw -1", "Negative byte offset -1"},
        {"1 0 0 0 1 1 z 2 1 y 2 1 x missing.raw", "missing.raw"},
        // Slices larger than the data are refused before a buffer is made.
        {"1 0 0 0 1 1 z 60000 1 y 30000 1 x d.raw", "does not hold a slice of 60000 by 30000"},
        {"2 0 0 0 4 1 z 4 1 y 4 1 x d.raw 40", "does not hold a slice of 4 by 4 voxels from byte 40"},
        {"1 0 0 0 0 1 z 9 1 y 9 1 x d.raw 0 missing.raw", "No slice file of"},
        // A directory holds no slices, whatever its size.
        {"1 0 0 0 1 1 z 1 1 y 1 1 x sub", "does not hold a slice of 1 by 1 voxels"},
        {"1 0 0 0 0 1 z 1 1 y 1 1 x sub", "No slice file of"},
    };
    for (const BadHeader &bad : cases) {
        SCOPED_TRACE(bad.header);
        write_file(dir.file("bad.fre"), bad.header);
        OwnedVolume volume(create_volume(3, nullptr, NC_BYTE, FALSE, 0, 0));
        volume_input_struct input;
        CapturePrint capture;
        // Every case must fail during initialization, before any slice is read.
        EXPECT_EQ(initialize_free_format_input(dir.file("bad.fre").c_str(), volume.get(), &input),
                  ERROR);
        EXPECT_NE(capture.err().find(bad.message), std::string::npos) << capture.err();
        delete_free_format_input(&input); // a second clean-up is harmless
    }
}

TEST_F(FreeFormat, MissingDataFileIsReportedAsNotOpened) {
    write_file(dir.file("g.fre"), "1 0 0 0 1 1 z 2 1 y 2 1 x gone.raw");
    OwnedVolume volume(create_volume(3, nullptr, NC_BYTE, FALSE, 0, 0));
    volume_input_struct input;
    CapturePrint capture;
    EXPECT_EQ(initialize_free_format_input(dir.file("g.fre").c_str(), volume.get(), &input), ERROR);
    // The whole message must appear: the full path, then the system text for ENOENT.
    EXPECT_NE(capture.err().find("Error:  could not open file \"" + dir.file("gone.raw") + "\".  \n" +
                                 "System message: " + strerror(ENOENT)),
              std::string::npos)
        << capture.err();
    // A missing file must not also be reported as too small to hold a slice.
    EXPECT_EQ(capture.err().find("does not hold"), std::string::npos) << capture.err();
    delete_free_format_input(&input);
}

TEST_F(FreeFormat, OnlyThreeDimensionalVolumes) {
    write_file(dir.file("v.fre"), "1 0 0 0 1 1 z 1 1 y 1 1 x v.raw");
    // Two dimensions; only three-dimensional volumes are accepted.
    OwnedVolume volume(create_volume(2, nullptr, NC_BYTE, FALSE, 0, 0));
    volume_input_struct input;
    CapturePrint capture;
    EXPECT_EQ(initialize_free_format_input(dir.file("v.fre").c_str(), volume.get(), &input),
              ERROR);
    EXPECT_NE(capture.err().find("3 dimensions"), std::string::npos);
    delete_free_format_input(&input);
}

} // namespace
