// The DICOM back end's own rules, without GDCM: the checks of a file's bytes
// (lengths that lie, unknown value representations, truncation), times,
// safe names, and the assembly of a series from image records (the sort,
// the step from the positions, refusals naming the gap, the RAS affine).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "test_helpers.h"

#include <dezava_vo.h>

#include "Volume_files/Dicom/dicom_internal.h"

namespace {

// A file of explicit little-endian elements after the preamble.
struct dicom_bytes {
    // Starts as the preamble and prefix. element() appends after it, so elements appear in the
    // order they are added.
    std::string bytes = std::string(128, '\0') + "DICM";
    // Writes the tag as two little-endian 16-bit halves, then the two-letter VR, then the length.
    // The VRs listed get two zero bytes and a 32-bit length; all others get a 16-bit one. A
    // non-negative stated_length replaces the true size so a file can claim what its bytes don't
    // hold. The value is appended as given either way.
    void element(uint16_t group, uint16_t element, const char *vr, const std::string &value,
                 int64_t stated_length = -1) {
        auto u16 = [&](uint16_t v) { bytes += (char)(v & 0xff), bytes += (char)(v >> 8); };
        auto u32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i)
                bytes += (char)((v >> (8 * i)) & 0xff);
        };
        u16(group), u16(element);
        bytes += vr;
        uint32_t length = stated_length < 0 ? (uint32_t)value.size() : (uint32_t)stated_length;
        std::string v(vr);
        if (v == "OB" || v == "OW" || v == "SQ" || v == "UN" || v == "UT") {
            u16(0);
            u32(length);
        } else {
            u16((uint16_t)length);
        }
        bytes += value;
    }
    std::string write(const tarvex_test::TempDir &dir, const char *name) const {
        std::string path = dir.path() + "/" + name;
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

// A small well-formed file whose last element is the pixel data, eight bytes at (7fe0,0010).
dicom_bytes good_file() {
    dicom_bytes file;
    // 19 characters plus a zero byte give an even length of 20.
    file.element(0x0002, 0x0010, "UI", std::string("1.2.840.10008.1.2.1", 19) + '\0');
    file.element(0x0008, 0x0060, "CS", "MR");
    file.element(0x0028, 0x0010, "US", std::string("\x02\x00", 2));
    file.element(0x7fe0, 0x0010, "OW", std::string(8, '\x01'));
    return file;
}

TEST(DicomBytes, WhatIsHandedToTheParser) {
    tarvex_test::TempDir dir;
    struct Case {
        const char *name;
        dicom_bytes file;
        // plausible is the expected return. damaged and why are always checked; pixels only for
        // plausible files.
        bool plausible, damaged, pixels;
        const char *why;
    };
    std::vector<Case> cases;
    cases.push_back({"good", good_file(), true, false, true, ""});
    dicom_bytes no_pixels;
    no_pixels.element(0x0008, 0x0060, "CS", "SR");
    cases.push_back({"no pixels", no_pixels, true, false, false, ""});
    dicom_bytes lying = good_file();
    // The OB element claims a 32-bit length far beyond its four bytes. It must be caught as
    // truncation at its own tag rather than read.
    lying.element(0x0009, 0x0010, "OB", "abcd", 0x7ffffff0);
    cases.push_back({"lying length", lying, false, true, false, "truncated DICOM file at (0009,0010)"});
    dicom_bytes unknown_vr;
    unknown_vr.element(0x0018, 0x0080, "ES", "2000");
    cases.push_back({"unknown VR", unknown_vr, false, true, false,
                     "damaged DICOM file (an unknown value representation) at (0018,0080)"});
    dicom_bytes open_sequence;
    open_sequence.element(0x5200, 0x9230, "SQ", std::string("\xfe\xff\x00\xe0\x00\x00\x00\x00", 8),
                          0xffffffff);
    cases.push_back({"sequence without end", open_sequence, false, true, false,
                     "truncated DICOM file (a sequence without its end) at (fffe,e0dd)"});
    // GDCM reads an item among the data set's elements by guessing, and the
    // fuzzer found it then asking for gigabytes.
    dicom_bytes stray_item = good_file();
    // Appends an item header and four bytes straight after good_file's last element, outside any
    // sequence.
    stray_item.bytes += std::string("\xfe\xff\x00\xe0\x04\x00\x00\x00", 8) + "abcd";
    cases.push_back({"item outside a sequence", stray_item, false, true, false,
                     "damaged DICOM file (an item outside a sequence) at (fffe,e000)"});
    // GDCM asserts on pixel data stated to be a sequence.
    dicom_bytes pixel_sequence;
    pixel_sequence.element(0x0008, 0x0060, "CS", "MR");
    // The pixel data element is given the SQ VR with an item inside.
    pixel_sequence.element(0x7fe0, 0x0010, "SQ",
                           std::string("\xfe\xff\x00\xe0\x00\x00\x00\x00", 8));
    cases.push_back({"pixel data as a sequence", pixel_sequence, false, true, false,
                     "damaged DICOM file (pixel data as a sequence) at (7fe0,0010)"});
    dicom_bytes text;
    // Plain text with no DICOM prefix: expected to be refused without being marked damaged.
    text.bytes = "a text file, not DICOM at all, long enough to have a preamble's worth of bytes";
    cases.push_back({"text", text, false, false, false, "not a DICOM file"});
    for (const Case &c : cases) {
        // Every case writes the same file.dcm, replacing the previous case's bytes.
        std::string path = c.file.write(dir, "file.dcm");
        // damaged and pixels start false, so a case that leaves them unset still compares.
        bool damaged = false, pixels = false;
        std::string why;
        EXPECT_EQ(dicom_bytes_plausible(path, &damaged, &why, &pixels), c.plausible) << c.name;
        EXPECT_EQ(damaged, c.damaged) << c.name;
        if (c.plausible) {
            EXPECT_EQ(pixels, c.pixels) << c.name;
        }
        EXPECT_EQ(why, c.why) << c.name;
    }
}

TEST(DicomBytes, SequencesStoredAsBytes) {
    // One item holding (0020,0032) "0\\0\\4 ", implicit little endian.
    std::string element = std::string("\x20\x00\x32\x00\x06\x00\x00\x00", 8) + "0\\0\\4 ";
    // The 8-byte item header is followed by element. The inner element's tag therefore sits at
    // offset 8 and its 4-byte length at offset 12.
    std::string item = std::string("\xfe\xff\x00\xe0\x0e\x00\x00\x00", 8) + element;
    EXPECT_TRUE(dicom_sequence_bytes_plausible(item.data(), item.size()));
    // An element inside claiming more than its item holds (GDCM would
    // allocate what it claims).
    std::string lying = item;
    // Overwrites those four length bytes with a huge value while the item's own length stays the
    // same.
    lying[12] = '\xff', lying[13] = '\xff', lying[14] = '\xff', lying[15] = '\x7f';
    EXPECT_FALSE(dicom_sequence_bytes_plausible(lying.data(), lying.size()));
    // An item claiming more than the bytes hold, and bytes that are no item.
    std::string long_item = item;
    // Offset 4 is the low byte of the item's own length field.
    long_item[4] = '\x40';
    EXPECT_FALSE(dicom_sequence_bytes_plausible(long_item.data(), long_item.size()));
    // element alone has no item header in front of it.
    EXPECT_FALSE(dicom_sequence_bytes_plausible(element.data(), element.size()));
}

TEST(DicomText, TimesAndSafeNames) {
    // HHMMSS.frac: 10 h 15 m 0.25 s is 36900 + 0.25. Hours alone ("07" = 25200) and colons are
    // accepted. A stray letter, an empty string, or 60 minutes gives NaN.
    EXPECT_DOUBLE_EQ(dicom_time_seconds("101500.250000"), 36900.25);
    EXPECT_DOUBLE_EQ(dicom_time_seconds("07"), 25200.0);
    EXPECT_DOUBLE_EQ(dicom_time_seconds("10:15:30"), 36930.0);
    EXPECT_TRUE(std::isnan(dicom_time_seconds("1x1500")));
    EXPECT_TRUE(std::isnan(dicom_time_seconds("")));
    EXPECT_TRUE(std::isnan(dicom_time_seconds("106000")));
    // Runs of unsafe characters become one underscore, leading dots and slashes are dropped, and
    // so is a trailing unsafe one. The name is cut to at most 64 characters, and all-slashes
    // leaves nothing.
    EXPECT_EQ(dicom_safe_name("../T1 MPRAGE;`rm -rf`"), "T1_MPRAGE_rm_-rf");
    EXPECT_EQ(dicom_safe_name("...hidden"), "hidden");
    EXPECT_EQ(dicom_safe_name(std::string(100, 'a')).size(), 64u);
    EXPECT_EQ(dicom_safe_name("///"), "");
}

// Images of one series at the given distances along the normal of an
// oblique orientation, spacing 0.5 (rows) and 0.75 (columns).
std::vector<dicom_image> images_at(const std::vector<double> &distances, int times = 1) {
    // normal is row x column = (-0.6, 0.8, 0).
    const double row[3] = {0.8, 0.6, 0.0}, column[3] = {0.0, 0.0, -1.0};
    const double normal[3] = {row[1] * column[2] - row[2] * column[1],
                              row[2] * column[0] - row[0] * column[2],
                              row[0] * column[1] - row[1] * column[0]};
    std::vector<dicom_image> images;
    for (int t = 0; t < times; ++t)
        for (size_t k = 0; k < distances.size(); ++k) {
            dicom_image image;
            image.path = "file" + std::to_string(t) + "_" + std::to_string(k);
            image.series_uid = "1.2.3";
            image.series_number = 5;
            image.series_description = "T1 MPRAGE";
            image.rows = 3, image.columns = 4, image.bits_allocated = 16;
            image.has_position = image.has_orientation = true;
            for (int c = 0; c < 3; ++c) {
                image.orientation[c] = row[c];
                image.orientation[3 + c] = column[c];
                // Each slice starts from (10, 20, 30) and moves distances[k] along the normal, so
                // slices lie as far apart as their distances.
                image.position[c] = 10.0 * (c + 1) + distances[k] * normal[c];
            }
            image.spacing[0] = 0.5, image.spacing[1] = 0.75;
            image.temporal_position = t + 1;
            // Acquisition time steps 0.1 s per slice within a volume and 2 s per volume.
            // temporal_position numbers the volumes from 1.
            image.acquisition_seconds = 100.0 + t * 2.0 + 0.1 * (double)k;
            image.repetition_time = 2000.0;
            images.push_back(image);
        }
    // Found in no particular order.
    std::reverse(images.begin(), images.end());
    // After the reverse, the first image is swapped with the middle one. The input is then out of
    // order in both time and position, so the order checked later must come from the assembly's
    // sort.
    std::swap(images[0], images[images.size() / 2]);
    return images;
}

TEST(DicomSeries, AssembledFromPositions) {
    // Four slices 2.5 apart at three time points: 12 images in one series.
    std::vector<dicom_series> all = group_dicom_series(images_at({0.0, 2.5, 5.0, 7.5}, 3));
    ASSERT_EQ(all.size(), 1u);
    const dicom_series &s = all[0];
    EXPECT_EQ(s.refusal, "");
    // The series number and the safe form of the description.
    EXPECT_EQ(s.name, "5_T1_MPRAGE");
    EXPECT_EQ(s.n_slices, 4);
    EXPECT_EQ(s.n_times, 3);
    EXPECT_DOUBLE_EQ(s.slice_step, 2.5);
    EXPECT_DOUBLE_EQ(s.repetition_seconds, 2.0);
    // Voxel (column, row, slice) to RAS: LPS with x and y negated.
    const double expected[3][4] = {{-0.8 * 0.75, 0.0, -2.5 * -0.6, -10.0},
                                   {-0.6 * 0.75, 0.0, -2.5 * 0.8, -20.0},
                                   {0.0, -0.5, 0.0, 30.0}};
    // Column 0 is the row direction times 0.75, column 1 the column direction times 0.5, and
    // column 2 the normal times the 2.5 step. Column 3 is the position at distance 0. The x and y
    // rows are negated.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(s.affine[r][c], expected[r][c], 1e-9) << r << "," << c;
    // Time slowest, then along the normal; timing from the first volume.
    for (size_t i = 0; i < s.images.size(); ++i)
        EXPECT_EQ(s.images[i].path, "file" + std::to_string(i / 4) + "_" + std::to_string(i % 4));
    // Times are taken relative to the first slice of the first volume: 0, 0.1, 0.2 and 0.3 s.
    ASSERT_EQ(s.slice_timing.size(), 4u);
    for (size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(s.slice_timing[k], 0.1 * (double)k, 1e-9);
}

TEST(DicomSeries, GapsAndUnevenStepsRefused) {
    struct Case {
        std::vector<double> distances;
        const char *refusal;
    };
    // Since (10, 20, 30) lies 10 mm along the normal, distance d is reported as 10 + d mm. The gap
    // from 6 to 12 reads 16.0 to 22.0, and the 1.5 step from 9 to 10.5 reads 19.0 to 20.5. A 0.02
    // error passes, and two slices give one step with nothing to compare.
    const Case cases[] = {
        // Distances along the normal, which passes 10 mm from the world's origin.
        {{0, 3, 6, 12, 15}, "slice missing between 16.0 and 22.0 mm"},
        {{0, 3, 6, 9, 10.5}, "uneven slice steps: 1.5 mm between 19.0 and 20.5 mm, 3.0 mm elsewhere"},
        {{0, 3, 6, 9.02, 12}, ""},
        {{0, 6}, ""},
    };
    for (const Case &c : cases) {
        std::vector<dicom_series> all = group_dicom_series(images_at(c.distances));
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0].refusal, c.refusal);
    }
    // A time series missing one slice of one volume.
    std::vector<dicom_image> images = images_at({0, 3, 6}, 2);
    // Two volumes of three slices. Erasing index 1 of the shuffled list takes one slice from one
    // volume, leaving 5 images.
    images.erase(images.begin() + 1);
    std::vector<dicom_series> all = group_dicom_series(images);
    EXPECT_NE(all[0].refusal.find("a volume of the time series is missing a slice"),
              std::string::npos);
}

TEST(DicomSeries, SplitByEchoAndNamedApart) {
    // Both echoes share the series uid and the positions. Only echo_number and path differ.
    std::vector<dicom_image> images = images_at({0, 2, 4});
    std::vector<dicom_image> second = images_at({0, 2, 4});
    for (dicom_image &image : second) {
        image.echo_number = 2;
        image.path += "e2";
    }
    for (dicom_image &image : images)
        image.echo_number = 1;
    images.insert(images.end(), second.begin(), second.end());
    std::vector<dicom_series> all = group_dicom_series(images);
    ASSERT_EQ(all.size(), 2u);
    // The two echoes become two series, named apart by _e1 and _e2 and given in echo order.
    EXPECT_EQ(all[0].name, "5_T1_MPRAGE_e1");
    EXPECT_EQ(all[1].name, "5_T1_MPRAGE_e2");
    EXPECT_EQ(all[1].n_slices, 3);
}

} // namespace
