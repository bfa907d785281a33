// NIfTI files read through the volume input: the world each form gives,
// every datatype in either byte order, the ways a file is stored (NIfTI-2,
// compressed, a header and image pair, a gap before the image, time and
// vector dimensions), reads by blocks through the cache, and the files that
// are refused, each with its one message. The files are written byte by
// byte here (nifti_test_files.h).

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>

#include <dezava_vo.h>

#include "nifti_test_files.h"
#include "owned_volume.h"
#include "print_capture.h"

namespace tarvex_test {
namespace {

// The fixture gives each test a temporary directory (from TempDirTest). read() returns null
// whenever input_volume does not return OK, so tests can ASSERT on the pointer. The caller owns
// the result and wraps it in OwnedVolume.
class NiftiInput : public TempDirTest {
  protected:
    // The whole file as a volume of doubles (real values) of the file's
    // dimension count, or null after the messages.
    Volume read(const std::string &name, int n_dims = 3) {
        Volume volume = nullptr;
        if (input_volume(dir.file(name).c_str(), n_dims, nullptr, NC_DOUBLE, TRUE, 0, 0, TRUE,
                         &volume, nullptr) != OK)
            return nullptr;
        return volume;
    }
};

// v(i, j, k) over an nx by ny by nz image, x fastest: distinct values.
std::vector<float> pattern(int nx, int ny, int nz) {
    // Voxel (i, j, k) gets 100 k + 10 j + i - 0.25; for example (3, 2, 1) gives 122.75. The
    // quarter makes every value non-integral, and all values here are exact in float, so tests can
    // compare them with EXPECT_EQ.
    std::vector<float> values;
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i)
                values.push_back((float)(100 * k + 10 * j + i) - 0.25f);
    return values;
}

// A 4 x 3 x 2 image holding the pattern, with no form or spacing set; the form, storage and
// refusal cases all start from it.
nifti_test_image small_image() {
    nifti_test_image image;
    image.dim[0] = 3;
    image.dim[1] = 4;
    image.dim[2] = 3;
    image.dim[3] = 2;
    image.set_values(pattern(4, 3, 2));
    return image;
}

// NIfTI's (i, j, k) becomes the volume's (z, y, x) = (k, j, i), and the remaining dimensions are
// zero.
void world_of(Volume volume, double i, double j, double k, double world[3]) {
    // Volume dimensions are z, y, x.
    Real voxel[MAX_DIMENSIONS] = {k, j, i, 0, 0};
    convert_voxel_to_world(volume, voxel, &world[0], &world[1], &world[2]);
}

// Each case places the image in world space: set_up edits header fields, and expected computes
// each voxel's position independently of the reader.
struct form_case {
    const char *name;
    std::function<void(nifti_test_image *)> set_up;
    // World of voxel (i, j, k) as the NIfTI rules give it.
    std::function<void(double, double, double, double[3])> expected;
};

// Each srow row gives one world coordinate as a dot product with (i, j, k, 1). For example, voxel
// (1, 0, 0) lies at x = -2 + 90 = 88.
void oblique_sform(nifti_test_image *image) {
    image->sform_code = NIFTI_XFORM_MNI_152;
    double rows[3][4] = {{-2.0, 0.5, 0.0, 90.0}, {0.25, 3.0, 0.125, -126.0}, {0.0, -0.5, 4.0, -72.0}};
    memcpy(image->srow, rows, sizeof(rows));
}

void rotated_qform(nifti_test_image *image) {
    // 90 degrees about z, qfac -1: columns (0, 2, 0), (-3, 0, 0), (0, 0, -4).
    image->qform_code = NIFTI_XFORM_SCANNER_ANAT;
    image->quatern[2] = std::sqrt(0.5);
    // pixdim[0] holds qfac; -1 negates the k axis, which gives the z column -4. qoffset is the
    // world position of voxel (0, 0, 0), so voxel (1, 1, 1) lies at (-3 + 10, 2 + 20, -4 + 30) =
    // (7, 22, 26).
    image->pixdim[0] = -1.0;
    image->pixdim[1] = 2.0;
    image->pixdim[2] = 3.0;
    image->pixdim[3] = 4.0;
    image->qoffset[0] = 10.0;
    image->qoffset[1] = 20.0;
    image->qoffset[2] = 30.0;
}

const form_case form_cases[] = {
    {"sform_only", oblique_sform,
     [](double i, double j, double k, double w[3]) {
         w[0] = -2.0 * i + 0.5 * j + 90.0;
         w[1] = 0.25 * i + 3.0 * j + 0.125 * k - 126.0;
         w[2] = -0.5 * j + 4.0 * k - 72.0;
     }},
    {"qform_only", rotated_qform,
     [](double i, double j, double k, double w[3]) {
         w[0] = -3.0 * j + 10.0;
         w[1] = 2.0 * i + 20.0;
         w[2] = -4.0 * k + 30.0;
     }},
    {"sform_over_qform",
     [](nifti_test_image *image) {
         // The qform is written as well, but the expected positions are the sform's: when both
         // codes are set, the sform wins.
         rotated_qform(image);
         oblique_sform(image);
     },
     [](double i, double j, double k, double w[3]) {
         w[0] = -2.0 * i + 0.5 * j + 90.0;
         w[1] = 0.25 * i + 3.0 * j + 0.125 * k - 126.0;
         w[2] = -0.5 * j + 4.0 * k - 72.0;
     }},
    // Spacings alone: x flipped, the image's centre at the origin.
    {"neither",
     [](nifti_test_image *image) {
         image->pixdim[1] = 2.0;
         image->pixdim[2] = 3.0;
         image->pixdim[3] = 4.0;
     },
     [](double i, double j, double k, double w[3]) {
         // The centre of 4 x 3 x 2 voxels is ((4-1)/2, (3-1)/2, (2-1)/2) = (1.5, 1, 0.5), so voxel
         // (0, 0, 0) lies at (3, -3, -2).
         w[0] = -2.0 * (i - 1.5);
         w[1] = 3.0 * (j - 1.0);
         w[2] = 4.0 * (k - 0.5);
     }},
    // A form whose code is 0 is not used, whatever it holds.
    {"codes_zero",
     [](nifti_test_image *image) {
         oblique_sform(image);
         rotated_qform(image);
         // Both forms are written in full and only their codes are zeroed, so the spacing-only
         // result shows that their contents are ignored.
         image->sform_code = image->qform_code = 0;
     },
     [](double i, double j, double k, double w[3]) {
         w[0] = -2.0 * (i - 1.5);
         w[1] = 3.0 * (j - 1.0);
         w[2] = 4.0 * (k - 0.5);
     }},
};

class NiftiForms : public NiftiInput, public ::testing::WithParamInterface<form_case> {};

// Every form is checked in NIfTI-1 and NIfTI-2 files over all 24 voxels. The 1e-5 tolerance covers
// rounding in the stored header values and in the transform.
TEST_P(NiftiForms, EveryVoxelLiesWhereTheHeaderSays) {
    for (int version : {1, 2}) {
        nifti_test_image image = small_image();
        image.version = version;
        GetParam().set_up(&image);
        write_test_nifti(dir.file("forms.nii"), image);
        OwnedVolume volume(read("forms.nii"));
        ASSERT_NE(volume.get(), nullptr);
        for (int k = 0; k < 2; ++k)
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 4; ++i) {
                    double got[3], want[3];
                    world_of(volume.get(), i, j, k, got);
                    GetParam().expected(i, j, k, want);
                    for (int c = 0; c < 3; ++c)
                        EXPECT_NEAR(got[c], want[c], 1e-5)
                            << "version " << version << " voxel " << i << " " << j << " " << k;
                }
    }
}

// Test names end in the case's name, for example
// Forms/NiftiForms.EveryVoxelLiesWhereTheHeaderSays/sform_only.
INSTANTIATE_TEST_SUITE_P(Forms, NiftiForms, ::testing::ValuesIn(form_cases),
                         [](const ::testing::TestParamInfo<form_case> &info) {
                             return std::string(info.param.name);
                         });

// datatype is the NIfTI code written; type and is_signed are the volume type and signedness the
// reader must report; stored holds the values written.
struct datatype_case {
    int datatype;
    nc_type type;
    bool is_signed;
    std::vector<double> stored;
};

// Stored values as the datatype holds them, in this machine's order.
std::vector<unsigned char> stored_bytes(int datatype, const std::vector<double> &values) {
    std::vector<unsigned char> bytes;
    auto put = [&](auto value) {
        const auto *at = reinterpret_cast<const unsigned char *>(&value);
        bytes.insert(bytes.end(), at, at + sizeof(value));
    };
    for (double v : values) {
        switch (datatype) {
        case NIFTI_TYPE_UINT8:
            put((uint8_t)v);
            break;
        case NIFTI_TYPE_INT8:
            put((int8_t)v);
            break;
        case NIFTI_TYPE_UINT16:
            put((uint16_t)v);
            break;
        case NIFTI_TYPE_INT16:
            put((int16_t)v);
            break;
        case NIFTI_TYPE_UINT32:
            put((uint32_t)v);
            break;
        case NIFTI_TYPE_INT32:
            put((int32_t)v);
            break;
        case NIFTI_TYPE_FLOAT32:
            put((float)v);
            break;
        default:
            put(v);
            break;
        }
    }
    return bytes;
}

// Each list reaches both ends of its type, such as 0 and 255 for uint8. The uint32 values from
// 2^31 up check that they are not read back as negative.
const datatype_case datatype_cases[] = {
    {NIFTI_TYPE_UINT8, NC_BYTE, false, {0, 1, 7, 128, 200, 255}},
    {NIFTI_TYPE_INT8, NC_BYTE, true, {-128, -1, 0, 5, 100, 127}},
    {NIFTI_TYPE_UINT16, NC_SHORT, false, {0, 1, 300, 32768, 40000, 65535}},
    {NIFTI_TYPE_INT16, NC_SHORT, true, {-32768, -300, 0, 1, 1000, 32767}},
    {NIFTI_TYPE_UINT32, NC_INT, false, {0, 1, 70000, 2147483648.0, 3000000000.0, 4294967295.0}},
    {NIFTI_TYPE_INT32, NC_INT, true, {-2147483648.0, -70000, 0, 1, 65536, 2147483647.0}},
    {NIFTI_TYPE_FLOAT32, NC_FLOAT, true, {-1.5e30, -0.25, 0, 1, 3.5, 1.0e20}},
    {NIFTI_TYPE_FLOAT64, NC_DOUBLE, true, {-1.0e300, -0.125, 0, 1, 2.5e-300, 7.0e200}},
};

class NiftiDatatypes : public NiftiInput, public ::testing::WithParamInterface<datatype_case> {};

// Read as the file's own type and as doubles, in either byte order, with
// and without scaling: the stored values as they are, and slope * stored +
// inter as real values (a slope of 0 meaning none).
TEST_P(NiftiDatatypes, StoredAndRealValuesInEitherByteOrder) {
    const datatype_case &c = GetParam();
    bool floating = c.type == NC_FLOAT || c.type == NC_DOUBLE;
    // (slope, intercept): none, none (0 and not a number), scaled.
    const double scalings[][2] = {{1.0, 0.0}, {0.0, 0.0}, {NAN, 5.0}, {0.5, -3.0}, {2.0, 0.0}};
    for (bool swap : {false, true})
        for (const auto &scaling : scalings) {
            double slope = scaling[0];
            nifti_test_image image;
            image.dim[0] = 1;
            image.dim[1] = (int64_t)c.stored.size();
            image.datatype = c.datatype;
            image.data = stored_bytes(c.datatype, c.stored);
            image.swap = swap;
            image.slope = slope;
            image.inter = scaling[1];
            // A slope counts only when it is nonzero, not NaN (slope == slope is false only for
            // NaN), and not paired as 1 with an intercept of 0. Of the five pairs, only (0.5, -3)
            // and (2, 0) scale; (NaN, 5) does not, and its intercept is ignored.
            bool scaled = slope != 0.0 && slope == slope && (slope != 1.0 || image.inter != 0.0);
            write_test_nifti(dir.file("types.nii"), image);
            SCOPED_TRACE(std::string("swap ") + (swap ? "yes" : "no") + " slope " +
                         std::to_string(slope));

            Volume as_file = nullptr;
            ASSERT_EQ(input_volume(dir.file("types.nii").c_str(), 3, nullptr, NC_NAT, FALSE, 0, 0,
                                   TRUE, &as_file, nullptr),
                      OK);
            OwnedVolume owned(as_file);
            BOOLEAN is_signed;
            // A scaled floating-point image is given as its real values, in
            // double.
            EXPECT_EQ(get_volume_nc_data_type(as_file, &is_signed),
                      floating && scaled ? NC_DOUBLE : c.type);
            // Signedness is compared only for the integer types.
            if (!floating) {
                EXPECT_EQ(is_signed != FALSE, c.is_signed);
            }
            OwnedVolume real(read("types.nii"));
            ASSERT_NE(real.get(), nullptr);
            for (size_t i = 0; i < c.stored.size(); ++i) {
                // Float32 values are first rounded to float, as write_test_nifti stored them, so
                // that exact comparisons hold.
                double stored = c.type == NC_FLOAT ? (double)(float)c.stored[i] : c.stored[i];
                double want = scaled ? stored * slope + image.inter : stored;
                // The file-typed volume holds stored values unless a floating image is scaled; in
                // that case it holds real values, checked below.
                if (!floating || !scaled) {
                    EXPECT_EQ(get_volume_voxel_value(as_file, 0, 0, (int)i, 0, 0), stored);
                }
                if (floating) {
                    // Scaled in double, all the way: exact.
                    EXPECT_EQ(get_volume_voxel_value(as_file, 0, 0, (int)i, 0, 0), want);
                    EXPECT_EQ(get_volume_real_value(real.get(), 0, 0, (int)i, 0, 0), want);
                } else {
                    // For integer types, the relative tolerance is 1e-12, with a floor of 1e-9
                    // near zero. For example, 4294967295 * 0.5 - 3 = 2147483644.5 allows about
                    // 2.1e-3.
                    EXPECT_NEAR(get_volume_real_value(real.get(), 0, 0, (int)i, 0, 0), want,
                                std::max(std::fabs(want) * 1e-12, 1e-9));
                }
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Datatypes, NiftiDatatypes, ::testing::ValuesIn(datatype_cases));

// Scaling beyond float32's range: 2 * FLT_MAX + 1 is 6.8e38 in double, not
// infinity, from a plain file and a compressed one; a
// float32 volume asked for gets the doubles rounded once.
TEST_F(NiftiInput, ScaledFloat32IsScaledInDouble) {
    nifti_test_image image;
    image.dim[0] = 3;
    image.dim[1] = 3;
    image.dim[2] = 2;
    image.dim[3] = 1;
    const std::vector<float> stored = {FLT_MAX, -FLT_MAX, 0.1f, 1.0e-3f, -7.5f, 3.0f};
    image.set_values(stored);
    // 2 * FLT_MAX + 1 is about 6.8e38, which exceeds float's range, so the exact maximum and
    // minimum show that the scaling was done in double.
    image.slope = 2.0;
    image.inter = 1.0;
    for (bool compressed : {false, true}) {
        image.compressed = compressed;
        std::string name = compressed ? "big.nii.gz" : "big.nii";
        write_test_nifti(dir.file(name), image);
        SCOPED_TRACE(name);
        OwnedVolume volume(read(name));
        ASSERT_NE(volume.get(), nullptr);
        for (int n = 0; n < 6; ++n) {
            double want = (double)stored[(size_t)n] * 2.0 + 1.0;
            EXPECT_EQ(get_volume_real_value(volume.get(), 0, n / 3, n % 3, 0, 0), want);
        }
        EXPECT_EQ(get_volume_real_max(volume.get()), (double)FLT_MAX * 2.0 + 1.0);
        EXPECT_EQ(get_volume_real_min(volume.get()), -(double)FLT_MAX * 2.0 + 1.0);

        Volume floats = nullptr;
        // Asked for as NC_FLOAT, voxel (0, 0, 2) holds 0.1f. The expected value is scaled in
        // double and rounded to float once, the same way.
        ASSERT_EQ(input_volume(dir.file(name).c_str(), 3, nullptr, NC_FLOAT, TRUE, 0, 0, TRUE,
                               &floats, nullptr),
                  OK);
        OwnedVolume owned(floats);
        EXPECT_EQ((float)get_volume_voxel_value(floats, 0, 0, 2, 0, 0),
                  (float)((double)0.1f * 2.0 + 1.0));
    }
}

// The range of a floating-point image large enough to be scanned on two
// threads where it lies: the smallest value in one half, the largest in the
// other, NaN and infinities left out; float32 and float64, plain,
// compressed, and swapped (read through the reader instead).
TEST_F(NiftiInput, RangeOfALargeFloatImageIsItsFiniteValues) {
    // 129 * 128 * 64 = 1,056,768 values, just above 2^20 = 1,048,576.
    const int64_t nx = 129, ny = 128, nz = 64; // just over 2^20 values
    // (datatype, kind): plain, compressed, swapped.
    const int cases[][2] = {
        {NIFTI_TYPE_FLOAT32, 0}, {NIFTI_TYPE_FLOAT64, 1}, {NIFTI_TYPE_FLOAT32, 2}};
    for (const auto &c : cases) {
        const int datatype = c[0], kind = c[1];
        SCOPED_TRACE(std::to_string(datatype) + " kind " + std::to_string(kind));
        std::vector<double> values((size_t)(nx * ny * nz), 0.0);
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = (double)(i % 1000) * 0.25;
        values[10] = NAN;
        // If infinities were counted, INFINITY at index 20 would be the maximum and -INFINITY the
        // minimum; NaN at index 10 compares false with everything.
        values[20] = INFINITY;
        values[values.size() - 5] = -INFINITY;
        values[values.size() - 7] = -1234.5; // the smallest, in the second half
        values[33] = 9876.25;                // the largest, in the first
        nifti_test_image image;
        image.dim[0] = 3;
        image.dim[1] = nx;
        image.dim[2] = ny;
        image.dim[3] = nz;
        image.datatype = datatype;
        image.data = stored_bytes(datatype, values);
        image.compressed = kind == 1;
        image.swap = kind == 2;
        const std::string name = kind == 1 ? "large.nii.gz" : "large.nii";
        write_test_nifti(dir.file(name), image);
        OwnedVolume volume(read(name));
        ASSERT_NE(volume.get(), nullptr);
        EXPECT_EQ(get_volume_real_min(volume.get()), -1234.5);
        EXPECT_EQ(get_volume_real_max(volume.get()), 9876.25);
    }
}
TEST_F(NiftiInput, NotANumberAndInfinitiesAreKept) {
    nifti_test_image image;
    image.dim[0] = 1;
    image.dim[1] = 5;
    image.set_values(std::vector<float>{1.0f, NAN, INFINITY, -INFINITY, -2.0f});
    write_test_nifti(dir.file("nan.nii"), image);
    OwnedVolume volume(read("nan.nii"));
    ASSERT_NE(volume.get(), nullptr);
    // NaN and the infinities come through as values; only the range computation leaves them out.
    EXPECT_TRUE(std::isnan(get_volume_real_value(volume.get(), 0, 0, 1, 0, 0)));
    EXPECT_EQ(get_volume_real_value(volume.get(), 0, 0, 2, 0, 0), INFINITY);
    EXPECT_EQ(get_volume_real_value(volume.get(), 0, 0, 3, 0, 0), -INFINITY);
    // The range is that of the finite values.
    EXPECT_EQ(get_volume_real_min(volume.get()), -2.0);
    EXPECT_EQ(get_volume_real_max(volume.get()), 1.0);
}

// file is the name that is written and read; set_up chooses how the same small image is stored.
struct storage_case {
    const char *name;
    const char *file;
    std::function<void(nifti_test_image *)> set_up;
};

const storage_case storage_cases[] = {
    {"plain", "s.nii", [](nifti_test_image *) {}},
    {"compressed", "s.nii.gz", [](nifti_test_image *i) { i->compressed = true; }},
    {"nifti2_compressed", "s.nii.gz",
     [](nifti_test_image *i) {
         i->version = 2;
         i->compressed = true;
     }},
    {"swapped_nifti2", "s.nii",
     [](nifti_test_image *i) {
         i->version = 2;
         i->swap = true;
     }},
    {"pair", "s.hdr", [](nifti_test_image *i) { i->pair = true; }},
    {"compressed_pair", "s.hdr.gz",
     [](nifti_test_image *i) {
         i->pair = true;
         i->compressed = true;
     }},
    // Bytes between the header and the image (extensions, say) are skipped.
    {"gap", "s.nii", [](nifti_test_image *i) { i->vox_offset = 1024; }},
    {"compressed_gap", "s.nii.gz",
     [](nifti_test_image *i) {
         i->vox_offset = 4096;
         i->compressed = true;
     }},
    // The name does not decide: the content does.
    {"named_otherwise", "s.vrn", [](nifti_test_image *) {}},
    // dim[0] may be as high as 7 when the dimensions past the third are 1.
    {"seven_dimensions", "s.nii",
     [](nifti_test_image *i) {
         i->dim[0] = 7;
         i->dim[4] = i->dim[5] = i->dim[6] = i->dim[7] = 1;
     }},
};

class NiftiStorage : public NiftiInput, public ::testing::WithParamInterface<storage_case> {};

TEST_P(NiftiStorage, TheSameVoxelsHoweverStored) {
    nifti_test_image image = small_image();
    GetParam().set_up(&image);
    write_test_nifti(dir.file(GetParam().file), image);
    std::vector<float> want = pattern(4, 3, 2);
    // The image file of a pair names the pair too.
    std::vector<std::string> names = {GetParam().file};
    // A pair is written as the named header plus an image file with the .img form of the name, and
    // reading through either name must reach both.
    if (image.pair) names.push_back(image.compressed ? "s.img.gz" : "s.img");
    for (const std::string &name : names) {
        OwnedVolume volume(read(name));
        ASSERT_NE(volume.get(), nullptr) << name;
        int sizes[MAX_DIMENSIONS];
        get_volume_sizes(volume.get(), sizes);
        // Sizes come back in z, y, x order: 2, 3, 4 for the 4 x 3 x 2 image.
        EXPECT_EQ(sizes[0], 2);
        EXPECT_EQ(sizes[1], 3);
        EXPECT_EQ(sizes[2], 4);
        for (int k = 0; k < 2; ++k)
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 4; ++i)
                    EXPECT_EQ(get_volume_real_value(volume.get(), k, j, i, 0, 0),
                              want[(size_t)((k * 3 + j) * 4 + i)]);
    }
}

INSTANTIATE_TEST_SUITE_P(Storage, NiftiStorage, ::testing::ValuesIn(storage_cases),
                         [](const ::testing::TestParamInfo<storage_case> &info) {
                             return std::string(info.param.name);
                         });

// A VORN file under a NIfTI name is still read as the VORN file it is.
TEST_F(NiftiInput, VornFileUnderANiftiName) {
    Volume volume = create_volume(3, nullptr, NC_FLOAT, TRUE, 0, 0);
    const int sizes[] = {2, 2, 2};
    set_volume_sizes(volume, sizes);
    alloc_volume_data(volume);
    set_volume_voxel_value(volume, 1, 1, 1, 0, 0, 7.5);
    ASSERT_EQ(output_volume(dir.file("v.vrn").c_str(), NC_NAT, FALSE, 0, 0, volume, nullptr,
                            nullptr),
              OK);
    delete_volume(volume);
    // The VORN file is renamed to a .nii name, so only its content can lead the reader to treat it
    // as VORN.
    ASSERT_EQ(rename(dir.file("v.vrn").c_str(), dir.file("v.nii").c_str()), 0);
    OwnedVolume read_back(read("v.nii"));
    ASSERT_NE(read_back.get(), nullptr);
    EXPECT_EQ(get_volume_real_value(read_back.get(), 1, 1, 1, 0, 0), 7.5);
}

// dim[4] is the time dimension, in seconds whatever xyzt_units says; dim[5]
// a vector dimension, kept as a dimension of the volume.
TEST_F(NiftiInput, TimeAndVectorDimensions) {
    nifti_test_image image;
    image.dim[0] = 5;
    image.dim[1] = 2;
    image.dim[2] = 2;
    image.dim[3] = 1;
    image.dim[4] = 3;
    image.dim[5] = 2;
    std::vector<float> values(24);
    for (size_t n = 0; n < values.size(); ++n)
        values[n] = (float)n;
    image.set_values(values);
    // xyzt_units says milliseconds, so a step of 2500 becomes 2.5 and a toffset of 500 becomes a
    // start of 0.5, both in seconds.
    image.pixdim[4] = 2500.0;
    image.toffset = 500.0;
    image.xyzt_units = NIFTI_UNITS_MM | NIFTI_UNITS_MSEC;
    write_test_nifti(dir.file("5d.nii"), image);

    // Asking for 5 dimensions keeps all of the file's dimensions, in reverse order: vector, time,
    // z, y, x.
    OwnedVolume volume(read("5d.nii", 5));
    ASSERT_NE(volume.get(), nullptr);
    STRING *names = get_volume_dimension_names(volume.get());
    EXPECT_STREQ(names[0], "vector_dimension");
    EXPECT_STREQ(names[1], "time");
    EXPECT_STREQ(names[2], "zspace");
    delete_dimension_names(volume.get(), names);
    Real steps[MAX_DIMENSIONS], starts[MAX_DIMENSIONS];
    get_volume_separations(volume.get(), steps);
    get_volume_starts(volume.get(), starts);
    EXPECT_DOUBLE_EQ(steps[1], 2.5);
    EXPECT_DOUBLE_EQ(starts[1], 0.5);
    // Element (u, t, z, y, x) is stored at x + 2 (y + 2 (z + t + 3 u)).
    for (int u = 0; u < 2; ++u)
        for (int t = 0; t < 3; ++t)
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 2; ++x)
                    EXPECT_EQ(get_volume_real_value(volume.get(), u, t, 0, y, x),
                              x + 2 * (y + 2 * (t + 3 * u)));
}

// Volumes above the cache threshold read their blocks from the file as they
// are touched, plain or unpacked.
TEST_F(NiftiInput, CachedVolumesReadBlocksFromTheFile) {
    const int nx = 40, ny = 30, nz = 20;
    nifti_test_image image;
    image.dim[0] = 3;
    image.dim[1] = nx;
    image.dim[2] = ny;
    image.dim[3] = nz;
    image.set_values(pattern(nx, ny, nz));
    image.swap = true;
    write_test_nifti(dir.file("big.nii"), image);
    image.compressed = true;
    write_test_nifti(dir.file("big.nii.gz"), image);
    int64_t threshold = get_n_bytes_cache_threshold();
    // A threshold of 0 makes every volume cached, and 8-voxel blocks split this image into many
    // blocks. Both settings are global, so they are reset at the end of the test.
    set_n_bytes_cache_threshold(0);
    int blocks[MAX_DIMENSIONS] = {8, 8, 8, 8, 8};
    set_default_cache_block_sizes(blocks);
    for (const char *name : {"big.nii", "big.nii.gz"}) {
        OwnedVolume volume(read(name));
        ASSERT_NE(volume.get(), nullptr) << name;
        EXPECT_TRUE(volume->is_cached_volume);
        std::vector<float> want = pattern(nx, ny, nz);
        // Steps of 3, 7 and 5, two of them running downward, jump between blocks, so many of the
        // reads need a block not yet loaded.
        for (int k = nz - 1; k >= 0; k -= 3)
            for (int j = 0; j < ny; j += 7)
                for (int i = nx - 1; i >= 0; i -= 5)
                    EXPECT_EQ(get_volume_real_value(volume.get(), k, j, i, 0, 0),
                              want[(size_t)((k * ny + j) * nx + i)])
                        << name;
    }
    set_n_bytes_cache_threshold(threshold);
    set_cache_block_sizes_hint(RANDOM_VOLUME_ACCESS);
}

// damage, when set, replaces the written file's bytes; message is a fragment that the single error
// line must contain.
struct bad_case {
    const char *name;
    const char *file;
    std::function<void(nifti_test_image *)> set_up;
    // Applied to the bytes written, when given.
    std::function<std::string(const std::string &)> damage;
    const char *message;
};

// Keeps the first n bytes, or every byte when n exceeds the size.
std::string cut_to(const std::string &bytes, size_t n) {
    return bytes.substr(0, std::min(n, bytes.size()));
}

// The small image is 24 float32 voxels, 96 bytes, after a vox_offset of 352, so it needs 448
// bytes. Cutting 10 bytes leaves 438. With dim[3] = 3 the header needs 352 + 36 * 4 = 496 bytes,
// while the data still unpack to 448. An offset of 100000 needs 100096 bytes.
const bad_case bad_cases[] = {
    {"image_cut_short", "bad.nii", [](nifti_test_image *) {},
     [](const std::string &b) { return cut_to(b, b.size() - 10); },
     "is damaged or truncated: the image needs 448 bytes, the file has 438"},
    {"header_cut_short", "bad.nii", [](nifti_test_image *) {},
     [](const std::string &b) { return cut_to(b, 200); },
     "is damaged or truncated: the header is cut short (200 bytes)"},
    {"compressed_cut_short", "bad.nii.gz", [](nifti_test_image *i) { i->compressed = true; },
     [](const std::string &b) { return cut_to(b, b.size() - 8); },
     "is damaged or truncated: its compressed data are corrupt or cut short"},
    {"compressed_corrupt", "bad.nii.gz", [](nifti_test_image *i) { i->compressed = true; },
     [](const std::string &b) {
         std::string d = b;
         // A gzip stream ends with a 4-byte CRC-32 and a 4-byte length, so size - 8 is the first
         // CRC byte. The data still unpack but fail the check.
         d[d.size() - 8] = (char)(d[d.size() - 8] ^ 0x5a); // its check sum
         return d;
     },
     "is damaged or truncated: its compressed data are corrupt or cut short"},
    // A whole gzip stream that holds less than the header says.
    {"compressed_holds_less", "bad.nii.gz",
     [](nifti_test_image *i) {
         i->compressed = true;
         i->dim[3] = 3;
     },
     nullptr, "is damaged or truncated: it unpacks to 448 bytes, its header needs 496"},
    {"offset_past_the_end", "bad.nii", [](nifti_test_image *i) { i->vox_offset = 100000; },
     [](const std::string &b) { return cut_to(b, 448); },
     "is damaged or truncated: the image needs 100096 bytes, the file has 448"},
    {"offset_inside_header", "bad.nii", [](nifti_test_image *i) { i->vox_offset = 100; },
     nullptr, "is damaged or truncated: vox_offset 100 lies inside the header"},
    {"dim0_zero", "bad.nii", [](nifti_test_image *i) { i->dim[0] = 0; }, nullptr,
     "is damaged or truncated: dim[0] is 0, not 1 to 7"},
    {"dim0_eight", "bad.nii", [](nifti_test_image *i) { i->dim[0] = 8; }, nullptr,
     "is damaged or truncated: dim[0] is 8, not 1 to 7"},
    {"dim_zero", "bad.nii", [](nifti_test_image *i) { i->dim[2] = 0; }, nullptr,
     "is damaged or truncated: dim[2] is 0"},
    {"sizes_too_large", "bad.nii",
     [](nifti_test_image *i) {
         i->version = 2;
         // 2e9 cubed is 8e27 voxels, beyond the 64-bit range, so the size product itself must be
         // caught.
         i->dim[1] = i->dim[2] = i->dim[3] = 2000000000;
     },
     nullptr, "is damaged or truncated: its sizes multiply past any file's size"},
    {"compressed_sizes_too_large", "bad.nii.gz",
     [](nifti_test_image *i) {
         i->compressed = true;
         i->dim[1] = i->dim[2] = i->dim[3] = 30000;
     },
     nullptr, "more than its compressed"},
    {"unknown_datatype", "bad.nii", [](nifti_test_image *i) { i->datatype = 99; }, nullptr,
     "is damaged or truncated: unknown datatype code 99"},
    {"complex_datatype", "bad.nii", [](nifti_test_image *i) { i->datatype = NIFTI_TYPE_COMPLEX64; },
     nullptr, "cannot be read: its datatype complex64 is not one a volume holds"},
    {"int64_datatype", "bad.nii", [](nifti_test_image *i) { i->datatype = NIFTI_TYPE_INT64; },
     nullptr, "cannot be read: its datatype int64 is not one a volume holds"},
    {"rgb_datatype", "bad.nii", [](nifti_test_image *i) { i->datatype = NIFTI_TYPE_RGB24; },
     nullptr, "cannot be read: its datatype rgb24 is not one a volume holds"},
    {"six_dimensions", "bad.nii",
     [](nifti_test_image *i) {
         i->dim[0] = 6;
         i->dim[4] = i->dim[5] = 1;
         i->dim[6] = 2;
     },
     nullptr, "a volume holds at most 5"},
    {"no_magic", "bad.nii", [](nifti_test_image *) {},
     [](const std::string &b) {
         std::string d = b;
         // Four zero bytes replace the magic at offset 344, leaving a header with no NIfTI magic.
         d.replace(344, 4, std::string(4, '\0'));
         return d;
     },
     "cannot be read: it is an Analyze header without the NIfTI magic"},
    {"not_nifti_at_all", "bad.nii", [](nifti_test_image *) {},
     [](const std::string &) { return std::string(600, 'x'); },
     "is not a NIfTI file: it does not start with a NIfTI header"},
    {"pair_without_image", "bad.hdr", [](nifti_test_image *i) { i->pair = true; },
     nullptr, "its image file"},
};

class NiftiRefused : public NiftiInput, public ::testing::WithParamInterface<bad_case> {};

TEST_P(NiftiRefused, OneMessageAndNoVolume) {
    const bad_case &c = GetParam();
    nifti_test_image image = small_image();
    c.set_up(&image);
    std::string path = dir.file(c.file);
    write_test_nifti(path, image);
    // Deleting the pair's image file leaves a header with nothing to read.
    if (image.pair && std::string(c.name) == "pair_without_image") remove(dir.file("bad.img").c_str());
    if (c.damage) write_file(path, c.damage(read_file(path)));

    // Capture starts only after the files are written, so it holds the reader's messages alone.
    CapturePrint capture;
    OwnedVolume volume(read(c.file));
    EXPECT_EQ(volume.get(), nullptr);
    const std::string &said = capture.err();
    EXPECT_NE(said.find(c.message), std::string::npos) << said;
    // One line, naming the file: nothing else speaks.
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
    // Searching with rfind from position 0 matches only at the start, so the line must open with
    // Error: followed by the quoted path.
    EXPECT_EQ(said.rfind("Error: \"" + path + "\"", 0), 0u) << said;
}

INSTANTIATE_TEST_SUITE_P(Refused, NiftiRefused, ::testing::ValuesIn(bad_cases),
                         [](const ::testing::TestParamInfo<bad_case> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace tarvex_test
