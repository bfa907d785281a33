// A NIfTI file's slice acquisition (dim_info, slice_code, slice_start,
// slice_end, slice_duration) kept by a volume read from it, through VORN
// files and NIfTI files of either version written from it; the duration
// turned into seconds; slice indices the written image cannot have dropped.

#include <gtest/gtest.h>

#include <cstring>

#include <dezava_vo.h>
#include <vorn.h>

#include "nifti_test_files.h"
#include "owned_volume.h"

namespace tarvex_test {
namespace {

struct slice_fields {
    int version = 0;
    int dim_info = -1, slice_code = -1;
    int64_t slice_start = -1, slice_end = -1;
    double slice_duration = -1.0;
    int xyzt_units = -1;
};

// The slice fields of a written file, read from its bytes.
slice_fields slices_of(const std::string &path) {
    std::string bytes = read_unpacked(path);
    slice_fields f;
    if (bytes.size() >= sizeof(nifti_2_header) && bytes.compare(4, 3, "n+2") == 0) {
        nifti_2_header h;
        memcpy(&h, bytes.data(), sizeof(h));
        f = {2,           h.dim_info,       h.slice_code, h.slice_start,
             h.slice_end, h.slice_duration, h.xyzt_units};
    } else if (bytes.size() >= sizeof(nifti_1_header)) {
        nifti_1_header h;
        memcpy(&h, bytes.data(), sizeof(h));
        f = {1,
             (unsigned char)h.dim_info,
             (unsigned char)h.slice_code,
             h.slice_start,
             h.slice_end,
             h.slice_duration,
             h.xyzt_units};
    }
    return f;
}

class NiftiSliceTiming : public TempDirTest {
  protected:
    Volume read(const std::string &name) {
        Volume volume = nullptr;
        if (input_volume(dir.file(name).c_str(), 4, nullptr, NC_NAT, FALSE, 0, 0, TRUE, &volume,
                         nullptr) != OK)
            return nullptr;
        return volume;
    }
    void write(Volume volume, const std::string &name) {
        ASSERT_EQ(
            output_volume(dir.file(name).c_str(), NC_NAT, FALSE, 0, 0, volume, nullptr, nullptr),
            OK)
            << name;
    }
};

// A 4-D series of 5 slices along k acquired from slice 1 to 3, interleaved,
// 80 ms each, its header in the other byte order and in milliseconds.
nifti_test_image series(int version) {
    nifti_test_image image;
    image.version = version;
    image.swap = true;
    image.dim[0] = 4;
    image.dim[1] = 3;
    image.dim[2] = 2;
    image.dim[3] = 5;
    image.dim[4] = 2;
    image.pixdim[4] = 2000.0;
    image.xyzt_units = NIFTI_UNITS_MM | NIFTI_UNITS_MSEC;
    std::vector<float> values;
    for (int n = 0; n < 3 * 2 * 5 * 2; ++n)
        values.push_back((float)n);
    image.set_values(values);
    image.sform_code = NIFTI_XFORM_SCANNER_ANAT;
    image.dim_info = 1 | (2 << 2) | (3 << 4); // frequency i, phase j, slices k
    image.slice_code = NIFTI_SLICE_ALT_INC;
    image.slice_start = 1;
    image.slice_end = 3;
    image.slice_duration = 80.0;
    return image;
}

TEST_F(NiftiSliceTiming, KeptThroughVornAndNiftiFilesOfEitherVersion) {
    for (int version : {1, 2}) {
        SCOPED_TRACE("NIfTI-" + std::to_string(version));
        write_test_nifti(dir.file("bold.nii"), series(version));
        OwnedVolume first(read("bold.nii"));
        ASSERT_NE(first.get(), nullptr);
        EXPECT_EQ(first->nifti_codes.slice_code, NIFTI_SLICE_ALT_INC);
        EXPECT_DOUBLE_EQ(first->nifti_codes.slice_duration, 0.08);
        for (const char *between : {"between.vrn", "between.nii.gz", "between.nii"}) {
            SCOPED_TRACE(between);
            write(first.get(), between);
            OwnedVolume second(read(between));
            ASSERT_NE(second.get(), nullptr);
            write(second.get(), "back.nii");
            slice_fields f = slices_of(dir.file("back.nii"));
            EXPECT_EQ(f.dim_info, 1 | (2 << 2) | (3 << 4));
            EXPECT_EQ(f.slice_code, NIFTI_SLICE_ALT_INC);
            EXPECT_EQ(f.slice_start, 1);
            EXPECT_EQ(f.slice_end, 3);
            // Written in seconds, the unit the file gives.
            EXPECT_EQ(f.xyzt_units & 0x38, NIFTI_UNITS_SEC);
            EXPECT_NEAR(f.slice_duration, 0.08, 1e-7);
        }
    }
}

// Slices the image does not have (an end past the last slice, a negative
// start) describe nothing: the indices are written as 0, the rest kept.
TEST_F(NiftiSliceTiming, IndicesOutsideTheSlicesAreDropped) {
    const int64_t bad[][2] = {{1, 5}, {-1, 3}, {0, 40000}};
    for (const auto &range : bad) {
        SCOPED_TRACE(std::to_string(range[0]) + " to " + std::to_string(range[1]));
        nifti_test_image image = series(2);
        image.slice_start = range[0];
        image.slice_end = range[1];
        write_test_nifti(dir.file("odd.nii"), image);
        OwnedVolume volume(read("odd.nii"));
        ASSERT_NE(volume.get(), nullptr);
        write(volume.get(), "odd_back.nii");
        slice_fields f = slices_of(dir.file("odd_back.nii"));
        EXPECT_EQ(f.slice_start, 0);
        EXPECT_EQ(f.slice_end, 0);
        EXPECT_EQ(f.slice_code, NIFTI_SLICE_ALT_INC);
    }
}

// A file with no slice information writes none, and a VORN file written
// from it carries no slice attributes.
TEST_F(NiftiSliceTiming, NoneGivesNone) {
    nifti_test_image image = series(1);
    image.dim_info = image.slice_code = 0;
    image.slice_start = image.slice_end = 0;
    image.slice_duration = 0.0;
    write_test_nifti(dir.file("plain.nii"), image);
    OwnedVolume volume(read("plain.nii"));
    ASSERT_NE(volume.get(), nullptr);
    write(volume.get(), "plain.vrn");
    write(volume.get(), "plain_back.nii");
    slice_fields f = slices_of(dir.file("plain_back.nii"));
    EXPECT_EQ(f.dim_info, 0);
    EXPECT_EQ(f.slice_code, 0);
    EXPECT_EQ(f.slice_duration, 0.0);
    int cdfid = vropen(dir.file("plain.vrn").c_str(), NC_NOWRITE);
    ASSERT_GE(cdfid, 0);
    int var = VR2varid(cdfid, NIFTI_HEADER_VARIABLE);
    ASSERT_GE(var, 0);
    nc_type type;
    int length;
    {
        VR_quiet_netcdf quiet;
        EXPECT_LT(VR2attinq(cdfid, var, "slice_code", &type, &length), 0);
    }
    vrclose(cdfid);
}

} // namespace
} // namespace tarvex_test
