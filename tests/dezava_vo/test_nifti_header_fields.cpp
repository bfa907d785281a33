// Header fields a NIfTI file carries beyond the grid: every one of dim[] as
// the volume's dimensions leave it (unused ones 1, never 0), and the three
// intent parameters of a statistics map, read and written through volume
// files of either kind, from NIfTI-1 and NIfTI-2 files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <dezava_vo.h>
#include <vorn.h>

#include "nifti_test_files.h"
#include "owned_volume.h"

namespace tarvex_test {
namespace {

struct stored_header {
    int version = 0;
    int64_t dim[8] = {};
    int intent_code = 0;
    double intent_p[3] = {};
};

template <typename Header> void copy_stored(const Header &h, stored_header *out) {
    for (int i = 0; i < 8; ++i)
        out->dim[i] = (int64_t)h.dim[i];
    out->intent_code = h.intent_code;
    out->intent_p[0] = h.intent_p1;
    out->intent_p[1] = h.intent_p2;
    out->intent_p[2] = h.intent_p3;
}

// The header of a written file, by its own layout.
stored_header stored_header_of(const std::string &path) {
    stored_header out;
    const std::string bytes = read_unpacked(path);
    if (bytes.size() >= 348 && bytes.compare(344, 4, std::string("n+1\0", 4)) == 0) {
        nifti_1_header h;
        memcpy(&h, bytes.data(), sizeof(h));
        out.version = 1;
        copy_stored(h, &out);
    } else if (bytes.size() >= 540 &&
               bytes.compare(4, 8, std::string("n+2\0\r\n\032\n", 8)) == 0) {
        nifti_2_header h;
        memcpy(&h, bytes.data(), sizeof(h));
        out.version = 2;
        copy_stored(h, &out);
    }
    return out;
}

class NiftiHeaderFields : public TempDirTest {
  protected:
    Volume read_back(const std::string &name, int n_dims = 0) {
        Volume volume = nullptr;
        if (input_volume(dir.file(name).c_str(), n_dims, nullptr, NC_NAT, FALSE, 0, 0, TRUE,
                         &volume, nullptr) != OK)
            return nullptr;
        return volume;
    }
    void write(const std::string &name, Volume volume, int version = 0) {
        vorn_output_options options;
        set_default_vorn_output_options(&options);
        if (version != 0) set_vorn_output_file_version(&options, version);
        ASSERT_EQ(output_volume(dir.file(name).c_str(), NC_NAT, FALSE, 0, 0, volume, nullptr,
                                &options),
                  OK);
    }
};

// A 3-D volume of 5 x 7 x 9 voxels (z, y, x) and a 4-D one of 2 times over
// 3 x 4 x 6: dim[] holds each size once where the file's axes put it, and 1
// in every place the volume does not use, in either version and compressed
// or not.
TEST_F(NiftiHeaderFields, UnusedDimensionsAreOne) {
    const char *zyx[] = {"zspace", "yspace", "xspace"};
    Volume three = create_volume(3, zyx, NC_FLOAT, TRUE, 0, 0);
    const int three_sizes[] = {5, 7, 9};
    set_volume_sizes(three, three_sizes);
    ASSERT_EQ(alloc_volume_data(three), OK);
    OwnedVolume owned_three(three);
    const char *tzyx[] = {"time", "zspace", "yspace", "xspace"};
    Volume four = create_volume(4, tzyx, NC_FLOAT, TRUE, 0, 0);
    const int four_sizes[] = {2, 3, 4, 6};
    set_volume_sizes(four, four_sizes);
    ASSERT_EQ(alloc_volume_data(four), OK);
    OwnedVolume owned_four(four);

    const struct Case {
        const char *file;
        Volume volume;
        int version;
        int64_t dim[8];
    } cases[] = {
        {"three.nii", three, 1, {3, 9, 7, 5, 1, 1, 1, 1}},
        {"three.nii.gz", three, 2, {3, 9, 7, 5, 1, 1, 1, 1}},
        {"four.nii", four, 1, {4, 6, 4, 3, 2, 1, 1, 1}},
        {"four2.nii.gz", four, 2, {4, 6, 4, 3, 2, 1, 1, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        write(c.file, c.volume, c.version);
        const stored_header h = stored_header_of(dir.file(c.file));
        ASSERT_EQ(h.version, c.version);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(h.dim[i], c.dim[i]) << "dim[" << i << "]";
    }
}

// An F map (degrees of freedom 3 and 20) and a noncentral F map (3, 20 and
// noncentrality 1.5), from NIfTI-1 and NIfTI-2 files: all three parameters
// are read, kept through a volume file of each kind and written back.
TEST_F(NiftiHeaderFields, EveryIntentParameterIsKept) {
    const struct Case {
        int version;
        int code;
        double p[3];
    } cases[] = {
        {1, NIFTI_INTENT_FTEST, {3, 20, 0}},
        {2, NIFTI_INTENT_FTEST, {3, 20, 0}},
        {1, NIFTI_INTENT_FTEST_NONC, {3, 20, 1.5}},
        {2, NIFTI_INTENT_FTEST_NONC, {3, 20, 1.5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version) + ", intent " +
                     std::to_string(c.code));
        nifti_test_image image;
        image.version = c.version;
        image.dim[0] = 3;
        image.dim[1] = 3;
        image.dim[2] = 2;
        image.dim[3] = 2;
        image.set_values(std::vector<float>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
        image.intent_code = c.code;
        for (int p = 0; p < 3; ++p)
            image.intent_p[p] = c.p[p];
        write_test_nifti(dir.file("map.nii"), image);

        OwnedVolume map(read_back("map.nii"));
        ASSERT_NE(map.get(), nullptr);
        ASSERT_TRUE(map->nifti_codes.set);
        EXPECT_EQ(map->nifti_codes.intent_code, c.code);
        for (int p = 0; p < 3; ++p)
            EXPECT_EQ(map->nifti_codes.intent_params[p], c.p[p]) << "parameter " << p + 1;

        for (const char *between : {"between.vrn", "between.nii.gz"}) {
            SCOPED_TRACE(between);
            write(between, map.get());
            OwnedVolume second(read_back(between));
            ASSERT_NE(second.get(), nullptr);
            write("back.nii", second.get());
            const stored_header h = stored_header_of(dir.file("back.nii"));
            EXPECT_EQ(h.intent_code, c.code);
            for (int p = 0; p < 3; ++p)
                EXPECT_EQ(h.intent_p[p], c.p[p]) << "parameter " << p + 1;
        }
    }
}

} // namespace
} // namespace tarvex_test
