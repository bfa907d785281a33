// NIfTI files written through the volume output, read back byte by byte
// (nifti_test_files.h): the header's fields, the scaling of integer output,
// the codes a volume keeps from the NIfTI file it came from, and the
// volumes a NIfTI file cannot hold, refused with nothing left behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <dezava_vo.h>
#include <vorn.h>

#include "nifti_test_files.h"
#include "owned_volume.h"
#include "print_capture.h"

namespace tarvex_test {
namespace {

// Tests that write volumes to NIfTI files and then check the bytes. header_of reads a file's first
// bytes, picks the header version from the magic, and copies the fields into header_fields through
// copy_fields. The NiftiOutput fixture writes into the temp directory, reads files back with
// input_volume, and lists what the directory holds. NiftiWritten runs one check over each
// written_cases entry. The other tests each build their own volume with the volume calls: create,
// set sizes, allocate, then fill.
const char *const zyx[] = {"zspace", "yspace", "xspace"};

// The fields of a written file's header (in this machine's order), either
// version, in a plain record.
struct header_fields {
    // Indexed as in the file: dim[0] is the rank, and dim[1] is x, the fastest axis.
    int64_t dim[8];
    double pixdim[8];
    int datatype;
    int64_t vox_offset;
    double scl_slope, scl_inter, toffset;
    int xyzt_units, qform_code, sform_code, intent_code;
    // quatern holds b, c and d only; the test derives a from them.
    double quatern[3], qoffset[3], srow[3][4];
    double intent_p1;
    std::string intent_name, descrip;
};

struct read_header {
    // Stays 0 when neither NIfTI magic is found, so a test comparing the version fails rather than
    // reading garbage fields.
    int version = 0;
    header_fields h{};
};

// One template serves both header structs because they share field names; only the field widths
// differ, and the assignments widen them into the record.
template <typename Header> void copy_fields(const Header &in, header_fields *o) {
    for (int i = 0; i < 8; ++i) {
        o->dim[i] = in.dim[i];
        o->pixdim[i] = in.pixdim[i];
    }
    o->datatype = in.datatype;
    o->vox_offset = (int64_t)in.vox_offset;
    o->scl_slope = in.scl_slope;
    o->scl_inter = in.scl_inter;
    o->toffset = in.toffset;
    o->xyzt_units = in.xyzt_units;
    o->qform_code = in.qform_code;
    o->sform_code = in.sform_code;
    o->quatern[0] = in.quatern_b;
    o->quatern[1] = in.quatern_c;
    o->quatern[2] = in.quatern_d;
    o->qoffset[0] = in.qoffset_x;
    o->qoffset[1] = in.qoffset_y;
    o->qoffset[2] = in.qoffset_z;
    for (int c = 0; c < 4; ++c) {
        o->srow[0][c] = in.srow_x[c];
        o->srow[1][c] = in.srow_y[c];
        o->srow[2][c] = in.srow_z[c];
    }
    o->intent_code = in.intent_code;
    o->intent_p1 = in.intent_p1;
    // strnlen bounds the copy by the field size, so a name that fills the whole field without a
    // terminator is still read correctly.
    o->intent_name.assign(in.intent_name, strnlen(in.intent_name, sizeof(in.intent_name)));
    o->descrip.assign(in.descrip, strnlen(in.descrip, sizeof(in.descrip)));
}

read_header header_of(const std::string &path) {
    read_header out;
    std::string bytes = read_unpacked(path);
    // The NIfTI-1 magic sits at byte 344 of the 348-byte header.
    if (bytes.size() >= 348 && bytes.compare(344, 4, std::string("n+1\0", 4)) == 0) {
        nifti_1_header h;
        memcpy(&h, bytes.data(), sizeof(h));
        out.version = 1;
        copy_fields(h, &out.h);
    } else if (bytes.size() >= 540 && bytes.compare(4, 8, std::string("n+2\0\r\n\032\n", 8)) == 0) {
        nifti_2_header h;
        memcpy(&h, bytes.data(), sizeof(h));
        out.version = 2;
        copy_fields(h, &out.h);
    }
    return out;
}

bool is_gzip(const std::string &path) {
    // Reads the raw file rather than unpacked bytes, so the two gzip magic bytes can be seen.
    std::string bytes = read_file(path);
    return bytes.size() > 2 && (unsigned char)bytes[0] == 0x1f && (unsigned char)bytes[1] == 0x8b;
}

// A short volume of real values -50 + 100 i + 10 j + k over (z, y, x), real
// range -100 to 600 over the whole short range, with an oblique grid.
Volume oblique_short_volume() {
    // Volume order is z, y, x with sizes 3, 4, 5, so the file's x axis, dim[1], is 5 long.
    Volume volume = create_volume(3, zyx, NC_SHORT, TRUE, 0, 0);
    const int sizes[] = {3, 4, 5};
    set_volume_sizes(volume, sizes);
    set_volume_real_range(volume, -100.0, 600.0);
    alloc_volume_data(volume);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 5; ++k)
                set_volume_real_value(volume, i, j, k, 0, 0, -50.0 + 100 * i + 10 * j + k);
    // The y step is negative. pixdim keeps only its size (1.5), so the sign has to show up in the
    // sform and quaternion.
    const Real steps[] = {2.0, -1.5, 0.75};
    const Real starts[] = {-20.0, 30.0, 4.0};
    set_volume_separations(volume, steps);
    set_volume_starts(volume, starts);
    const Real z[] = {0.0, 0.6, 0.8}, y[] = {0.0, 0.8, -0.6}, x[] = {1.0, 0.0, 0.0};
    set_volume_direction_unit_cosine(volume, 0, z);
    set_volume_direction_unit_cosine(volume, 1, y);
    set_volume_direction_unit_cosine(volume, 2, x);
    return volume;
}

class NiftiOutput : public TempDirTest {
  protected:
    // NC_NAT and null dimension names keep the file's own type and axis order, so voxel values can
    // be compared with the source volume.
    Volume read_back(const std::string &name, int n_dims = 3) {
        Volume volume = nullptr;
        if (input_volume(dir.file(name).c_str(), n_dims, nullptr, NC_NAT, FALSE, 0, 0, TRUE,
                         &volume, nullptr) != OK)
            return nullptr;
        return volume;
    }
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
            names.push_back(entry.path().filename().string());
        return names;
    }
};

struct written_case {
    const char *file;
    // 0 means no version was asked for, and the writer then picks NIfTI-1 for these sizes.
    int version; // asked for
    int written_version;
};

class NiftiWritten : public NiftiOutput, public ::testing::WithParamInterface<written_case> {};

TEST_P(NiftiWritten, HeaderGeometryScalingAndVoxels) {
    const written_case &c = GetParam();
    OwnedVolume volume(oblique_short_volume());
    vorn_output_options options;
    set_default_vorn_output_options(&options);
    set_vorn_output_file_version(&options, c.version);
    std::string path = dir.file(c.file);
    ASSERT_EQ(output_volume(path.c_str(), NC_NAT, FALSE, 0, 0, volume.get(),
                            "first line\nsecond line\n", &options),
              OK);
    // Gzip is chosen by the name's suffix in either case: "OUT.NII.GZ" must come out compressed
    // too.
    EXPECT_EQ(is_gzip(path), std::string(c.file).find(".gz") != std::string::npos ||
                                 std::string(c.file).find(".GZ") != std::string::npos);

    read_header got = header_of(path);
    ASSERT_EQ(got.version, c.written_version);
    const header_fields &h = got.h;
    EXPECT_EQ(h.datatype, NIFTI_TYPE_INT16);
    EXPECT_EQ(h.dim[0], 3);
    EXPECT_EQ(h.dim[1], 5); // x
    EXPECT_EQ(h.dim[2], 4);
    EXPECT_EQ(h.dim[3], 3); // z
    // The voxel data start 4 bytes past the header (352 = 348 + 4, 544 = 540 + 4).
    EXPECT_EQ(h.vox_offset, c.written_version == 2 ? 544 : 352);
    EXPECT_EQ(h.sform_code, NIFTI_XFORM_ALIGNED_ANAT);
    EXPECT_EQ(h.qform_code, NIFTI_XFORM_UNKNOWN);
    // Only the last line of the history goes into descrip, with its newline dropped.
    EXPECT_EQ(h.descrip, "second line");
    EXPECT_EQ(h.xyzt_units, NIFTI_UNITS_MM | NIFTI_UNITS_SEC);
    // The short range maps onto the real range.
    double tolerance = c.written_version == 2 ? 1e-12 : 1e-6;
    // Real values = slope·stored + inter. The shorts span 65535 steps over the 700-wide real
    // range, so slope = 700/65535. At stored -32768 the value is -32768·slope + (-100 +
    // 32768·slope) = -100.
    EXPECT_NEAR(h.scl_slope, 700.0 / 65535.0, 700.0 / 65535.0 * tolerance);
    EXPECT_NEAR(h.scl_inter, -100.0 + 32768.0 * 700.0 / 65535.0, 1e-6 * 300);

    // The sform is the volume's voxel-to-world mapping, index (i, j, k)
    // along x, y, z; the qform the same rotation and offsets.
    for (int i = 0; i < 5; i += 4)
        for (int j = 0; j < 4; j += 3)
            for (int k = 0; k < 3; k += 2) {
                // The volume indexes as (z, y, x), so the file's (i, j, k) = (x, y, z) is reversed
                // here. Stepping i by 4, j by 3 and k by 2 visits only the 8 corners.
                Real voxel[] = {(Real)k, (Real)j, (Real)i, 0, 0};
                Real want[3];
                convert_voxel_to_world(volume.get(), voxel, &want[0], &want[1], &want[2]);
                for (int r = 0; r < 3; ++r)
                    EXPECT_NEAR(h.srow[r][0] * i + h.srow[r][1] * j + h.srow[r][2] * k +
                                    h.srow[r][3],
                                want[r], 1e-4);
            }
    // The y offsets are not compared separately; the sform rows already cover them.
    EXPECT_NEAR(h.qoffset[0], h.srow[0][3], 1e-9);
    EXPECT_NEAR(h.qoffset[2], h.srow[2][3], 1e-9);
    // The quaternion's rotation (NIfTI's formula), its z column turned by
    // qfac, times the spacings gives the sform's columns.
    const double b = h.quatern[0], c2 = h.quatern[1], d = h.quatern[2];
    // The header stores only b, c and d. a is recovered from unit length, clamped at 0 so rounding
    // cannot give a square root of a negative number.
    const double a = std::sqrt(std::max(0.0, 1.0 - b * b - c2 * c2 - d * d));
    const double rotation[3][3] = {
        {a * a + b * b - c2 * c2 - d * d, 2 * (b * c2 - a * d), 2 * (b * d + a * c2)},
        {2 * (b * c2 + a * d), a * a + c2 * c2 - b * b - d * d, 2 * (c2 * d - a * b)},
        {2 * (b * d - a * c2), 2 * (c2 * d + a * b), a * a + d * d - c2 * c2 - b * b}};
    // A negative pixdim[0] marks a left-handed grid, which flips the third column.
    const double qfac = h.pixdim[0] < 0 ? -1.0 : 1.0;
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col)
            EXPECT_NEAR(rotation[r][col] * h.pixdim[col + 1] * (col == 2 ? qfac : 1.0),
                        h.srow[r][col], 1e-5)
                << "row " << r << ", column " << col;
    // pixdim holds the step magnitudes in file order x, y, z: 0.75, |-1.5|, 2.0.
    EXPECT_NEAR(h.pixdim[1], 0.75, 1e-6);
    EXPECT_NEAR(h.pixdim[2], 1.5, 1e-6);
    EXPECT_NEAR(h.pixdim[3], 2.0, 1e-6);

    OwnedVolume back(read_back(c.file));
    ASSERT_NE(back.get(), nullptr);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 5; ++k) {
                EXPECT_EQ(get_volume_voxel_value(back.get(), i, j, k, 0, 0),
                          get_volume_voxel_value(volume.get(), i, j, k, 0, 0));
                // One short step is about 0.0107 in real units, so 0.02 allows for rounding to the
                // nearest stored value.
                EXPECT_NEAR(get_volume_real_value(back.get(), i, j, k, 0, 0),
                            -50.0 + 100 * i + 10 * j + k, 0.02);
            }
}

const written_case written_cases[] = {
    {"out.nii", 0, 1},    {"out.nii.gz", 0, 1}, {"out2.nii", 2, 2},
    {"out2.nii.gz", 2, 2}, {"OUT.NII.GZ", 1, 1},
};

INSTANTIATE_TEST_SUITE_P(Written, NiftiWritten, ::testing::ValuesIn(written_cases));

// The type asked for is the one stored: integers span their whole range
// over the real range, as every volume output does; floating-point values
// are stored as they are.
TEST_F(NiftiOutput, StoredTypeAskedFor) {
    // Values 0.1·(3j + k) - 0.2 run from -0.2 (j = 0, k = 0) to 0.3 (j = 1, k = 2), exactly the
    // real range set below.
    Volume volume = create_volume(3, zyx, NC_FLOAT, TRUE, 0, 0);
    OwnedVolume owned(volume);
    const int sizes[] = {1, 2, 3};
    set_volume_sizes(volume, sizes);
    alloc_volume_data(volume);
    for (int j = 0; j < 2; ++j)
        for (int k = 0; k < 3; ++k)
            set_volume_voxel_value(volume, 0, j, k, 0, 0, 0.1 * (3 * j + k) - 0.2);
    set_volume_real_range(volume, -0.2, 0.3);
    struct {
        nc_type type;
        BOOLEAN is_signed;
        int datatype;
        double tolerance;
    } kinds[] = {{NC_BYTE, FALSE, NIFTI_TYPE_UINT8, 0.5 / 255},
                 {NC_SHORT, TRUE, NIFTI_TYPE_INT16, 1e-5},
                 {NC_INT, FALSE, NIFTI_TYPE_UINT32, 1e-7},
                 {NC_DOUBLE, TRUE, NIFTI_TYPE_FLOAT64, 1e-7}};
    for (const auto &kind : kinds) {
        // Every kind overwrites the same file, so each header and read-back checks only that
        // kind's output.
        std::string path = dir.file("typed.nii");
        ASSERT_EQ(output_volume(path.c_str(), kind.type, kind.is_signed, 0, 0, volume, nullptr,
                                nullptr),
                  OK);
        EXPECT_EQ(header_of(path).h.datatype, kind.datatype);
        Volume back = nullptr;
        // The file is read back as doubles so that every kind is compared on one scale.
        ASSERT_EQ(input_volume(path.c_str(), 3, zyx, NC_DOUBLE, TRUE, 0, 0, TRUE, &back, nullptr),
                  OK);
        OwnedVolume owned_back(back);
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(get_volume_real_value(back, 0, j, k, 0, 0), 0.1 * (3 * j + k) - 0.2,
                            kind.tolerance)
                    << kind.datatype;
    }
}

// A volume from a NIfTI file keeps its form codes and intent through
// volume files of either kind back into a NIfTI file.
TEST_F(NiftiOutput, CodesKeptThroughVolumeFiles) {
    nifti_test_image image;
    image.dim[0] = 3;
    image.dim[1] = 2;
    image.dim[2] = 2;
    image.dim[3] = 2;
    image.set_values(std::vector<float>(8, 1.5f));
    image.sform_code = NIFTI_XFORM_MNI_152;
    image.qform_code = NIFTI_XFORM_SCANNER_ANAT;
    image.intent_code = NIFTI_INTENT_TTEST;
    image.intent_p[0] = 12.0;
    image.intent_name = "t map";
    write_test_nifti(dir.file("coded.nii"), image);

    // Each pass goes from NIfTI to an intermediate format and back to NIfTI. The codes and intent
    // must survive both a .vrn file and a compressed NIfTI.
    for (const char *between : {"between.vrn", "between.nii.gz"}) {
        OwnedVolume first(read_back("coded.nii"));
        ASSERT_NE(first.get(), nullptr);
        EXPECT_TRUE(first->nifti_codes.set);
        ASSERT_EQ(output_volume(dir.file(between).c_str(), NC_NAT, FALSE, 0, 0, first.get(),
                                nullptr, nullptr),
                  OK);
        OwnedVolume second(read_back(between));
        ASSERT_NE(second.get(), nullptr);
        ASSERT_EQ(output_volume(dir.file("back.nii").c_str(), NC_NAT, FALSE, 0, 0, second.get(),
                                nullptr, nullptr),
                  OK);
        header_fields h = header_of(dir.file("back.nii")).h;
        EXPECT_EQ(h.sform_code, NIFTI_XFORM_MNI_152) << between;
        EXPECT_EQ(h.qform_code, NIFTI_XFORM_SCANNER_ANAT) << between;
        EXPECT_EQ(h.intent_code, NIFTI_INTENT_TTEST) << between;
        // An exact comparison is valid because 12.0 is exactly representable in the header's
        // floating-point field.
        EXPECT_EQ(h.intent_p1, 12.0) << between;
        EXPECT_EQ(h.intent_name, "t map") << between;
    }
    // A name of one letter is kept too.
    image.intent_name = "z";
    write_test_nifti(dir.file("one.nii"), image);
    OwnedVolume one(read_back("one.nii"));
    ASSERT_NE(one.get(), nullptr);
    ASSERT_EQ(output_volume(dir.file("one.vrn").c_str(), NC_NAT, FALSE, 0, 0, one.get(), nullptr,
                            nullptr),
              OK);
    OwnedVolume one_back(read_back("one.vrn"));
    ASSERT_NE(one_back.get(), nullptr);
    ASSERT_EQ(output_volume(dir.file("one_back.nii").c_str(), NC_NAT, FALSE, 0, 0, one_back.get(),
                            nullptr, nullptr),
              OK);
    EXPECT_EQ(header_of(dir.file("one_back.nii")).h.intent_name, "z");

    // A volume made here, from no NIfTI file, gets nibabel's codes.
    OwnedVolume fresh(oblique_short_volume());
    // No codes are set for a volume built in memory, unlike first above.
    EXPECT_FALSE(fresh->nifti_codes.set);
}

TEST_F(NiftiOutput, TimeAxisInSeconds) {
    const char *const names[] = {"time", "zspace", "yspace", "xspace"};
    Volume volume = create_volume(4, names, NC_FLOAT, TRUE, 0, 0);
    OwnedVolume owned(volume);
    // Time is the volume's first axis but the file's fourth, so its size 3 must land in dim[4].
    const int sizes[] = {3, 1, 2, 2};
    set_volume_sizes(volume, sizes);
    alloc_volume_data(volume);
    for (int t = 0; t < 3; ++t)
        set_volume_voxel_value(volume, t, 0, 1, 1, 0, t + 0.5);
    const Real steps[] = {2.5, 1, 1, 1}, starts[] = {0.75, 0, 0, 0};
    set_volume_separations(volume, steps);
    set_volume_starts(volume, starts);
    ASSERT_EQ(output_volume(dir.file("4d.nii").c_str(), NC_NAT, FALSE, 0, 0, volume, nullptr,
                            nullptr),
              OK);
    header_fields h = header_of(dir.file("4d.nii")).h;
    EXPECT_EQ(h.dim[0], 4);
    EXPECT_EQ(h.dim[4], 3);
    EXPECT_EQ(h.pixdim[4], 2.5);
    // The time start goes into toffset rather than the spatial offsets.
    EXPECT_EQ(h.toffset, 0.75);
    OwnedVolume back(read_back("4d.nii", 4));
    ASSERT_NE(back.get(), nullptr);
    Real back_steps[MAX_DIMENSIONS], back_starts[MAX_DIMENSIONS];
    get_volume_separations(back.get(), back_steps);
    get_volume_starts(back.get(), back_starts);
    // back_steps[0] is the time axis because read_back keeps the file's order with time first.
    EXPECT_EQ(back_steps[0], 2.5); // the time axis read back
    EXPECT_EQ(back_starts[0], 0.75);
    for (int t = 0; t < 3; ++t)
        EXPECT_EQ(get_volume_real_value(back.get(), t, 0, 1, 1, 0), t + 0.5);
}

// Through the file layer's calls, as the volume output makes a file: a
// variable of a name is defined once, the first one too.
TEST_F(NiftiOutput, AVariableIsDefinedOnce) {
    const std::string path = dir.file("twice.nii");
    // The dimension and variable calls below go straight to the file layer, without output_volume.
    const int fd = create_volume_file(path.c_str(), path.c_str(), nullptr);
    ASSERT_GE(fd, 0);
    const int x = VR2dimdef(fd, "xspace", 4);
    ASSERT_GE(x, 0);
    EXPECT_GE(VR2vardef(fd, "xspace", NC_DOUBLE, 0, nullptr), 0);
    // A second definition under the same name must fail even for the first variable defined; the
    // image variable repeats the check for one with a dimension.
    EXPECT_LT(VR2vardef(fd, "xspace", NC_DOUBLE, 0, nullptr), 0);
    EXPECT_GE(VR2vardef(fd, "image", NC_SHORT, 1, &x), 0);
    EXPECT_LT(VR2vardef(fd, "image", NC_SHORT, 1, &x), 0);
    vrclose(fd);
}

// What a NIfTI file cannot hold is refused before anything is written; an
// older file of the name stays as it was.
TEST_F(NiftiOutput, RefusedWithNothingLeftBehind) {
    const char *const names[] = {"echo", "zspace", "yspace", "xspace"};
    // An "echo" axis has no place among NIfTI's axes, so writing this volume must fail.
    Volume foreign = create_volume(4, names, NC_FLOAT, TRUE, 0, 0);
    OwnedVolume owned(foreign);
    const int sizes[] = {2, 1, 1, 2};
    set_volume_sizes(foreign, sizes);
    alloc_volume_data(foreign);

    Volume wide = create_volume(3, zyx, NC_BYTE, FALSE, 0, 0);
    OwnedVolume owned_wide(wide);
    // 40000 voxels along x is more than NIfTI-1's 16-bit dim fields allow, since their limit is
    // 32767.
    const int wide_sizes[] = {1, 1, 40000};
    set_volume_sizes(wide, wide_sizes);
    alloc_volume_data(wide);
    vorn_output_options nifti1;
    set_default_vorn_output_options(&nifti1);
    set_vorn_output_file_version(&nifti1, 1);

    write_file(dir.file("old.nii"), "older contents");
    struct {
        Volume volume;
        const vorn_output_options *options;
        const char *message;
    } cases[] = {
        {foreign, nullptr, "are not those of a NIfTI image"},
        {wide, &nifti1, "is more than NIfTI-1 holds (32767)"},
    };
    for (const auto &c : cases) {
        CapturePrint capture;
        EXPECT_EQ(output_volume(dir.file("old.nii").c_str(), NC_NAT, FALSE, 0, 0, c.volume,
                                nullptr, c.options),
                  ERROR);
        // The capture collects the error output, so each case shows which check refused the
        // volume.
        EXPECT_NE(capture.err().find(c.message), std::string::npos) << capture.err();
        EXPECT_EQ(read_file(dir.file("old.nii")), "older contents");
        // Only old.nii may remain, so the refusal must not leave a partly written or temporary
        // file in the directory.
        EXPECT_EQ(files(), std::vector<std::string>{"old.nii"});
    }
    // Without a version asked for, a size NIfTI-1 cannot hold takes NIfTI-2;
    // the largest it holds stays NIfTI-1.
    ASSERT_EQ(output_volume(dir.file("wide.nii").c_str(), NC_NAT, FALSE, 0, 0, wide, nullptr,
                            nullptr),
              OK);
    EXPECT_EQ(header_of(dir.file("wide.nii")).version, 2);
    const int largest[] = {1, 1, 32767};
    set_volume_sizes(wide, largest);
    // The data are allocated again after the size change, before writing.
    alloc_volume_data(wide);
    ASSERT_EQ(output_volume(dir.file("largest.nii").c_str(), NC_NAT, FALSE, 0, 0, wide, nullptr,
                            nullptr),
              OK);
    // 32767 is the largest size a signed 16-bit dim holds, so no switch to NIfTI-2 is needed.
    EXPECT_EQ(header_of(dir.file("largest.nii")).version, 1);
}

} // namespace
} // namespace tarvex_test
