// Reads through an ICV without dimension conversion move the stored values
// through a buffer of VR_ICV_PIECE_BYTES, a piece at a time, while each
// slice keeps its own scale and fill test. These images are sized against
// that buffer: pieces that end inside a slice, a row longer than a piece,
// one piece holding many slices (a degenerate one among them) over a
// dimension that is not the slowest, in files of both versions. A whole
// read must equal the same image read row by row, bit for bit, and give
// each slice's values.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "icv_files.h"

using namespace tarvex_test;

namespace {

struct piece_case {
    const char *label;
    std::vector<const char *> dims; // slowest first
    std::vector<long> sizes;
    int range_dims; // "image-max" and "image-min" over the first ones
    value_kind stored, caller;
    const double *valid; // a valid range that some stored values leave
    bool fill;           // and that values outside are filled
    bool slice_over_piece;
};

const double unit_range[2] = {-1.0, 1.0};
const double byte_range[2] = {10.0, 240.0};

long piece_values(const value_kind &kind) {
    return VR_ICV_PIECE_BYTES / static_cast<long>(kind_size(kind));
}

// Sizes against the piece: 4 rows past a piece in each slice; a row longer
// than a piece by an odd count; 14 small slices in one piece; 41 rows of
// doubles past a piece.
std::vector<piece_case> cases() {
    const long nx = 1409;
    return {
        {"pieces end inside slices",
         {"zspace", "yspace", "xspace"},
         {3, piece_values(short_kind) / nx + 4, nx},
         1,
         short_kind,
         double_kind,
         nullptr,
         false,
         true},
        {"a row longer than a piece",
         {"zspace", "yspace", "xspace"},
         {2, 1, piece_values(ushort_kind) + 8929},
         1,
         ushort_kind,
         float_kind,
         nullptr,
         false,
         true},
        {"many slices in a piece",
         {"time", "yspace", "zspace", "xspace"},
         {2, 7, 31, 37},
         2,
         ubyte_kind,
         ushort_kind,
         byte_range,
         false,
         false},
        // Many slices in each of several pieces, which end inside slices.
        {"many slices in each of several pieces",
         {"time", "yspace", "zspace", "xspace"},
         {2, 120, 31, 37},
         2,
         ushort_kind,
         float_kind,
         nullptr,
         false,
         false},
        {"narrowed and filled",
         {"zspace", "yspace", "xspace"},
         {3, piece_values(double_kind) / 301 + 41, 301},
         1,
         double_kind,
         byte_kind,
         unit_range,
         true,
         true},
    };
}

class IcvPiecesTest : public VornBothVersions {};

TEST_P(IcvPiecesTest, WholeReadsEqualRowReadsAcrossPieceAndSliceBoundaries) {
    int file_number = 0;
    for (const piece_case &c : cases()) {
        SCOPED_TRACE(c.label);
        int fd = create(version(), "pieces" + std::to_string(file_number++) + ".vr");
        ASSERT_GE(fd, 0);
        int ndims = static_cast<int>(c.dims.size());
        std::vector<int> dims;
        for (int i = 0; i < ndims; i++)
            dims.push_back(VR2dimdef(fd, c.dims[i], c.sizes[i]));
        int image, imax = -1, imin = -1;
        define_image(fd, c.stored, dims, c.valid, false, &image, &imax, &imin);
        imax = vrcreate_std_variable(fd, "image-max", NC_DOUBLE, c.range_dims, dims.data());
        imin = vrcreate_std_variable(fd, "image-min", NC_DOUBLE, c.range_dims, dims.data());
        ASSERT_TRUE(image >= 0 && imax >= 0 && imin >= 0);
        ASSERT_GE(VR2endef(fd), 0);

        // One real range per slice; the second is a single value.
        long nslices = 1, slice = 1;
        for (int i = 0; i < ndims; i++)
            (i < c.range_dims ? nslices : slice) *= c.sizes[i];
        std::vector<double> mins(static_cast<size_t>(nslices)), maxs(mins.size());
        for (size_t s = 0; s < mins.size(); s++) {
            mins[s] = -static_cast<double>(s);
            maxs[s] = s == 1 ? mins[s] : 10.0 + 3.0 * static_cast<double>(s);
        }
        std::vector<long> start(static_cast<size_t>(ndims), 0), count(c.sizes);
        ASSERT_EQ(vrvarput(fd, imin, start.data(), count.data(), NC_DOUBLE, nullptr, mins.data()),
                  0);
        ASSERT_EQ(vrvarput(fd, imax, start.data(), count.data(), NC_DOUBLE, nullptr, maxs.data()),
                  0);
        size_t voxels = static_cast<size_t>(nslices * slice);
        raw_values stored(c.stored, voxels);
        double low, high;
        kind_limits(c.stored, &low, &high);
        double vmin = c.valid ? c.valid[0] : low, vmax = c.valid ? c.valid[1] : high;
        for (size_t i = 0; i < voxels; i++) {
            double t = static_cast<double>((i * 7919) % 10007) / 10006.0;
            stored.set(i, is_integer(c.stored) ? std::round(low + t * (high - low)) : 3 * t - 1.5);
        }
        ASSERT_EQ(vrvarput(fd, image, start.data(), count.data(), c.stored.type,
                           sign_text(c.stored), stored.data()),
                  0);
        size_t slice_bytes = static_cast<size_t>(slice) * kind_size(c.stored);
        EXPECT_EQ(slice_bytes > static_cast<size_t>(VR_ICV_PIECE_BYTES), c.slice_over_piece);

        int icv = create_icv(c.caller);
        ASSERT_EQ(vricv_setint(icv, VR_ICV_DO_NORM, !c.fill), 0);
        ASSERT_EQ(vricv_setint(icv, VR_ICV_DO_FILLVALUE, c.fill), 0);
        ASSERT_EQ(vricv_setdbl(icv, VR_ICV_FILLVALUE, -99), 0);
        ASSERT_EQ(vricv_attach(icv, fd, image), 0);
        raw_values whole(c.caller, voxels), rows(c.caller, voxels);
        ASSERT_EQ(vricv_get(icv, start.data(), count.data(), whole.data()), 0);

        long row = c.sizes.back();
        std::vector<long> row_count(static_cast<size_t>(ndims), 1);
        row_count.back() = row;
        size_t row_bytes = static_cast<size_t>(row) * kind_size(c.caller);
        for (size_t r = 0; r < voxels / static_cast<size_t>(row); r++) {
            for (int i = ndims - 2, rest = static_cast<int>(r); i >= 0; i--) {
                start[static_cast<size_t>(i)] = rest % c.sizes[static_cast<size_t>(i)];
                rest /= static_cast<int>(c.sizes[static_cast<size_t>(i)]);
            }
            ASSERT_EQ(vricv_get(icv, start.data(), row_count.data(),
                                static_cast<unsigned char *>(rows.data()) + r * row_bytes),
                      0);
        }
        EXPECT_EQ(memcmp(whole.data(), rows.data(), voxels * kind_size(c.caller)), 0);

        // Stored integers: each slice's real range mapped onto the caller's
        // through the common range. The degenerate slice is a single value,
        // and fills what lies outside the valid range.
        if (is_integer(c.stored)) {
            double norm_min, norm_max, umin = 0, umax = 1;
            ASSERT_EQ(vricv_inqdbl(icv, VR_ICV_NORM_MIN, &norm_min), 0);
            ASSERT_EQ(vricv_inqdbl(icv, VR_ICV_NORM_MAX, &norm_max), 0);
            if (is_integer(c.caller)) kind_limits(c.caller, &umin, &umax);
            for (size_t i = 0; i < voxels; i++) {
                size_t s = i / static_cast<size_t>(slice);
                double v = stored.get(i);
                double real = (v - vmin) / (vmax - vmin) * (maxs[s] - mins[s]) + mins[s];
                double exact =
                    is_integer(c.caller)
                        ? (real - norm_min) / (norm_max - norm_min) * (umax - umin) + umin
                        : real;
                if (s == 1 && (v < vmin || v > vmax)) exact = -99;
                double expected = converted(exact, c.caller);
                double got = whole.get(i);
                if (!is_integer(c.caller)) {
                    ASSERT_NEAR(got, expected, 1e-5 * std::max(1.0, std::fabs(expected))) << i;
                } else if (std::fabs(exact - std::floor(exact) - 0.5) > 1e-6) {
                    ASSERT_EQ(got, expected) << i;
                }
            }
        } else if (c.fill) {
            // Stored values outside the valid range read as the fill value.
            size_t filled = 0;
            for (size_t i = 0; i < voxels; i++) {
                bool outside = std::fabs(stored.get(i)) > 1.0 + 2.5e-6;
                if (outside) {
                    EXPECT_EQ(whole.get(i), -99) << i;
                    filled++;
                }
            }
            EXPECT_GT(filled, voxels / 4);
        }
        EXPECT_EQ(vricv_free(icv), 0);
        EXPECT_EQ(vrclose(fd), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, IcvPiecesTest, ::testing::Values(1, 2), version_name);

} // namespace
