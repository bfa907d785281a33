// Values through dimension conversion in files of both versions: vector
// components averaged away, reduction blocks that straddle the pieces of
// an access, integer types with scaling, rounding and fill values, slice
// ranges over a converted dimension, and a stored dimension of size 0.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "dimconv_files.h"

using namespace tarvex_test;

namespace {

const value_kind stored_double{NC_DOUBLE, true, "double"};
const value_kind stored_short{NC_SHORT, true, "short"};
const value_kind caller_ubyte{NC_BYTE, false, "ubyte"};

class IcvDimconvValuesTest : public DimconvFileTest {
  protected:
    // Every region of a few shapes: whole, and the corners and middles
    // that start and end inside blocks and groups.
    void expect_gets_match(int icv, const presentation &pr, const std::vector<double> &stored) {
        std::vector<std::vector<std::pair<long, long>>> ranges;
        for (const presented_dim &d : pr.dims) {
            long n = d.n;
            ranges.push_back({{0, n}, {n / 3, n - n / 3 - n / 4}, {n - 1, 1}});
        }
        std::vector<size_t> pick(ranges.size(), 0);
        while (true) {
            std::vector<long> start, count;
            for (size_t d = 0; d < ranges.size(); d++) {
                start.push_back(ranges[d][pick[d]].first);
                count.push_back(ranges[d][pick[d]].second);
            }
            expect_values_near(get_doubles(icv, start, count),
                               expected_get(pr, stored, start, count), region_text(start, count));
            size_t d = ranges.size();
            while (d > 0 && ++pick[d - 1] == ranges[d - 1].size())
                pick[--d] = 0;
            if (d == 0) return;
        }
    }
};

TEST_P(IcvDimconvValuesTest, VectorComponentsAreAveragedAway) {
    make_image({{"zspace", 2}, {"yspace", 3}, {"xspace", 8}, {"vector_dimension", 3}},
               stored_double);
    std::vector<double> stored = write_stored(pattern());
    for (int xsize : {-1, 4}) {
        SCOPED_TRACE("x size " + std::to_string(xsize));
        int icv = double_icv();
        ASSERT_EQ(vricv_setint(icv, VR_ICV_ADIM_SIZE, xsize), 0);
        ASSERT_EQ(vricv_setint(icv, VR_ICV_KEEP_ASPECT, FALSE), 0);
        ASSERT_EQ(vricv_attach(icv, fd_, image_), 0);
        int ndims = 0;
        ASSERT_EQ(vricv_inqint(icv, VR_ICV_NUM_DIMS, &ndims), 0);
        EXPECT_EQ(ndims, 3);
        presented_dim x = xsize < 0 ? unconverted(8) : presented_dim{8, 4, false, 2, 0, false};
        presentation pr{{unconverted(2), unconverted(3), x}, 3};
        expect_gets_match(icv, pr, stored);

        // A put gives every component the caller's value.
        std::vector<long> start{0, 1, 1}, count{2, 2, x.n - 1};
        std::vector<double> written(region_size(count));
        for (size_t k = 0; k < written.size(); k++)
            written[k] = -50.0 + static_cast<double>(k);
        ASSERT_EQ(vricv_put(icv, start.data(), count.data(), written.data()), 0);
        expect_values_near(read_stored(), expected_put(pr, stored, start, count, written), "put");
        ASSERT_EQ(write_stored(stored), stored);
        EXPECT_EQ(vricv_free(icv), 0);
    }

    // Without VR_ICV_DO_SCALAR the components stay, behind flipped pixels.
    int icv = double_icv();
    ASSERT_EQ(vricv_setint(icv, VR_ICV_DO_SCALAR, FALSE), 0);
    ASSERT_EQ(vricv_setint(icv, VR_ICV_XDIM_DIR, -1), 0);
    ASSERT_EQ(vricv_attach(icv, fd_, image_), 0);
    int ndims = 0;
    ASSERT_EQ(vricv_inqint(icv, VR_ICV_NUM_DIMS, &ndims), 0);
    EXPECT_EQ(ndims, 4);
    presentation pr{{unconverted(2), unconverted(3), {8, 8, true, 1, 0, true}, unconverted(3)}, 1};
    expect_gets_match(icv, pr, stored);
    EXPECT_EQ(vricv_free(icv), 0);
}

TEST_P(IcvDimconvValuesTest, MeansCarryAcrossPiecesOfTheAccess) {
    // A vector of 1300 doubles spans two pieces of the access, and so do
    // the two rows of a block in y when rows of 1300 doubles are read in
    // parts; x is flipped with a size that is not a multiple of its factor,
    // so its blocks do not start where the pieces do.
    const struct {
        const char *label;
        std::vector<axis> axes;
        int ysize, xsize;
        presentation pr;
    } cases[] = {
        {"long vector",
         {{"yspace", 1}, {"xspace", 2}, {"vector_dimension", 1260}},
         -1,
         -1,
         {{unconverted(1), unconverted(2)}, 1260}},
        {"long rows",
         {{"yspace", 4}, {"xspace", 1300, true, -1.0, 0.0}},
         2,
         434,
         {{{4, 2, false, 2, 0, false}, {1300, 434, false, 3, 0, true}}, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        make_image(c.axes, stored_double);
        std::vector<double> stored = write_stored(pattern());
        int icv = double_icv();
        ASSERT_EQ(vricv_setint(icv, VR_ICV_ADIM_SIZE, c.xsize), 0);
        ASSERT_EQ(vricv_setint(icv, VR_ICV_BDIM_SIZE, c.ysize), 0);
        ASSERT_EQ(vricv_setint(icv, VR_ICV_KEEP_ASPECT, FALSE), 0);
        ASSERT_EQ(vricv_attach(icv, fd_, image_), 0);
        expect_gets_match(icv, c.pr, stored);
        std::vector<long> start{0, 0}, count{c.pr.dims[0].n, c.pr.dims[1].n};
        std::vector<double> written(region_size(count));
        for (size_t k = 0; k < written.size(); k++)
            written[k] = 0.25 * static_cast<double>(k);
        ASSERT_EQ(vricv_put(icv, start.data(), count.data(), written.data()), 0);
        expect_values_near(read_stored(), expected_put(c.pr, stored, start, count, written), "put");
        EXPECT_EQ(vricv_free(icv), 0);
    }
}

TEST_P(IcvDimconvValuesTest, IntegerValuesAreScaledRoundedAndFilled) {
    // Stored shorts with valid range -1000..1040 presented as unsigned
    // bytes 0..255: reduced in x, enlarged and centred in y.
    const double valid[2] = {-1000, 1040};
    make_image({{"yspace", 3}, {"xspace", 7}}, stored_short, valid);
    std::vector<double> values = pattern(-50.0);
    for (double &v : values)
        v *= 19.0;
    values[4] = 1500; // out of the valid range: block 1 of row 0
    std::vector<double> stored = write_stored(values);
    presentation pr{{{3, 8, true, 2, 1, false}, {7, 3, false, 3, 0, false}}, 1};
    auto to_caller = [](double v) { return (v + 1000.0) * 255.0 / 2040.0; };

    for (bool fill : {false, true}) {
        SCOPED_TRACE(fill ? "filled" : "not filled");
        int icv = vricv_create();
        ASSERT_EQ(vricv_setint(icv, VR_ICV_TYPE, NC_BYTE), 0);
        ASSERT_EQ(vricv_setstr(icv, VR_ICV_SIGN, "unsigned"), 0);
        ASSERT_EQ(vricv_setint(icv, VR_ICV_DO_DIM_CONV, TRUE), 0);
        ASSERT_EQ(vricv_setint(icv, VR_ICV_KEEP_ASPECT, FALSE), 0);
        ASSERT_EQ(vricv_setint(icv, VR_ICV_ADIM_SIZE, 3), 0);
        ASSERT_EQ(vricv_setint(icv, VR_ICV_BDIM_SIZE, 8), 0);
        ASSERT_EQ(vricv_setint(icv, VR_ICV_DO_FILLVALUE, fill), 0);
        ASSERT_EQ(vricv_setdbl(icv, VR_ICV_FILLVALUE, 3), 0);
        ASSERT_EQ(vricv_attach(icv, fd_, image_), 0);
        std::vector<long> start{0, 0}, count{8, 3};
        // Margins read as the converted stored zero.
        std::vector<double> expected = expected_get(pr, stored, start, count, 0.0);
        unsigned char got[24];
        ASSERT_EQ(vricv_get(icv, start.data(), count.data(), got), 0);
        for (size_t k = 0; k < 24; k++) {
            double exact = to_caller(expected[k]);
            bool in_block_1 = k % 3 == 1 && (k / 3 == 1 || k / 3 == 2);
            if (fill && in_block_1) {
                EXPECT_EQ(got[k], 3) << k;
            } else if (std::fabs(exact - std::floor(exact) - 0.5) > 1e-6) {
                EXPECT_EQ(got[k], converted(exact, caller_ubyte)) << k;
            }
        }

        // Puts of bytes store the mean of the caller's values in the
        // stored units, rounded; margins are left out.
        std::vector<double> written(24);
        for (size_t k = 0; k < 24; k++) {
            written[k] = static_cast<double>((k * 41) % 256);
            got[k] = static_cast<unsigned char>(written[k]);
        }
        ASSERT_EQ(vricv_put(icv, start.data(), count.data(), got), 0);
        std::vector<double> means = expected_put(pr, stored, start, count, written);
        std::vector<double> back = read_stored();
        for (size_t i = 0; i < back.size(); i++) {
            double exact = means[i] * 2040.0 / 255.0 - 1000.0;
            if (std::fabs(exact - std::floor(exact) - 0.5) > 1e-6) {
                EXPECT_EQ(back[i], std::round(exact)) << i;
            }
        }
        ASSERT_EQ(write_stored(stored), stored);
        EXPECT_EQ(vricv_free(icv), 0);
    }
}

TEST_P(IcvDimconvValuesTest, IntegerMeansRoundHalfAwayFromZero) {
    // Shorts read as stored (no scaling) into shorts, bytes and floats:
    // means of 2, 3 and 4 values, of both signs and on exact halves.
    const struct {
        const char *label;
        std::vector<axis> axes;
        int xsize, ysize;
        presentation pr;
    } cases[] = {
        {"vectors of 2",
         {{"yspace", 3}, {"xspace", 40}, {"vector_dimension", 2}},
         -1,
         -1,
         {{unconverted(3), unconverted(40)}, 2}},
        {"vectors of 3",
         {{"yspace", 3}, {"xspace", 40}, {"vector_dimension", 3}},
         -1,
         -1,
         {{unconverted(3), unconverted(40)}, 3}},
        {"blocks of 2 by 2",
         {{"yspace", 6}, {"xspace", 40}},
         20,
         3,
         {{{6, 3, false, 2, 0, false}, {40, 20, false, 2, 0, false}}, 1}},
    };
    const value_kind callers[] = {stored_short, {NC_FLOAT, true, "float"}, {NC_INT, true, "int"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        make_image(c.axes, stored_short);
        std::vector<double> values(voxels());
        for (size_t i = 0; i < values.size(); i++)
            values[i] = static_cast<double>(static_cast<long>((i * 7919) % 65536) - 32768);
        std::vector<double> stored = write_stored(values);
        for (const value_kind &caller : callers) {
            SCOPED_TRACE(caller.name);
            int icv = create_icv(caller);
            ASSERT_EQ(vricv_setint(icv, VR_ICV_DO_RANGE, FALSE), 0);
            ASSERT_EQ(vricv_setint(icv, VR_ICV_DO_DIM_CONV, TRUE), 0);
            ASSERT_EQ(vricv_setint(icv, VR_ICV_ADIM_SIZE, c.xsize), 0);
            ASSERT_EQ(vricv_setint(icv, VR_ICV_BDIM_SIZE, c.ysize), 0);
            ASSERT_EQ(vricv_attach(icv, fd_, image_), 0);
            std::vector<long> start{0, 0}, count{c.pr.dims[0].n, c.pr.dims[1].n};
            std::vector<double> expected = expected_get(c.pr, stored, start, count);
            raw_values got(caller, expected.size());
            ASSERT_EQ(vricv_get(icv, start.data(), count.data(), got.data()), 0);
            for (size_t k = 0; k < expected.size(); k++)
                ASSERT_EQ(got.get(k), converted(expected[k], caller)) << k;
            EXPECT_EQ(vricv_free(icv), 0);
        }
    }
}

TEST_P(IcvDimconvValuesTest, SliceRangesOverAConvertedDimension) {
    // Three image dimensions; "image-max" and "image-min" vary over z, so
    // the access goes slice by slice along a converted dimension.
    const struct {
        const char *label;
        long nz;
        int zsize, xsize;
        presented_dim z, x;
        std::vector<double> mins, maxs;
    } cases[] = {
        // Presented slice 4 has no stored slice: the stored zero in the
        // scale of stored slice 1, the nearest.
        {"enlarged", 2, 5, -1, {2, 5, true, 2, 0, false}, unconverted(3), {-10, 20}, {30, 100}},
        // Four stored slices into a buffer of two presented ones, with a
        // margin in x to fill.
        {"reduced",
         4,
         2,
         4,
         {4, 2, false, 2, 0, false},
         {3, 4, true, 1, 0, false},
         {-5, -5, -5, -5},
         {15, 15, 15, 15}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        make_image({{"zspace", c.nz}, {"yspace", 2}, {"xspace", 3}}, stored_short, nullptr, true);
        long range_start = 0, range_count = c.nz;
        ASSERT_EQ(
            vrvarput(fd_, imin_, &range_start, &range_count, NC_DOUBLE, nullptr, c.mins.data()), 0);
        ASSERT_EQ(
            vrvarput(fd_, imax_, &range_start, &range_count, NC_DOUBLE, nullptr, c.maxs.data()), 0);
        std::vector<double> values = pattern();
        for (double &v : values)
            v = v * 600.0 - 30000.0;
        std::vector<double> stored = write_stored(values);
        std::vector<double> real(stored.size());
        for (size_t i = 0; i < stored.size(); i++) {
            size_t z = i / 6;
            real[i] = (stored[i] + 32768.0) / 65535.0 * (c.maxs[z] - c.mins[z]) + c.mins[z];
        }
        int icv = double_icv();
        ASSERT_EQ(vricv_setint(icv, VR_ICV_NUM_IMGDIMS, 3), 0);
        ASSERT_EQ(vricv_setint(icv, VR_ICV_DIM_SIZE + 2, c.zsize), 0);
        ASSERT_EQ(vricv_setint(icv, VR_ICV_DIM_SIZE + 0, c.xsize), 0);
        ASSERT_EQ(vricv_setint(icv, VR_ICV_KEEP_ASPECT, FALSE), 0);
        ASSERT_EQ(vricv_setint(icv, VR_ICV_DO_NORM, TRUE), 0);
        ASSERT_EQ(vricv_attach(icv, fd_, image_), 0);
        ASSERT_EQ(VR_icv_chkid(icv)->derv_firstdim, 0);
        presentation pr{{c.z, unconverted(2), c.x}, 1};
        size_t last = static_cast<size_t>(c.nz - 1);
        double zero = 32768.0 / 65535.0 * (c.maxs[last] - c.mins[last]) + c.mins[last];
        for (long first : {0L, static_cast<long>(c.zsize) - 2}) {
            std::vector<long> start{first, 0, 0}, count{c.zsize - first, 2, c.x.n};
            // An exact buffer, so that a fill past its end cannot go unseen.
            size_t n = region_size(count);
            std::unique_ptr<double[]> got(new double[n]);
            ASSERT_EQ(vricv_get(icv, start.data(), count.data(), got.get()), 0);
            expect_values_near(std::vector<double>(got.get(), got.get() + n),
                               expected_get(pr, real, start, count, zero),
                               region_text(start, count));
        }
        EXPECT_EQ(vricv_free(icv), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, IcvDimconvValuesTest, ::testing::Values(1, 2), version_name);

// Only version 1 files have dimensions of size 0: an unlimited dimension
// with no records.
class IcvDimconvEmptyTest : public DimconvFileTest {};

TEST_P(IcvDimconvEmptyTest, AStoredSizeOfZeroPresentsZeros) {
    make_image({{"zspace", 0}, {"yspace", 2}, {"xspace", 3}}, stored_double);
    int icv = double_icv();
    ASSERT_EQ(vricv_setint(icv, VR_ICV_NUM_IMGDIMS, 3), 0);
    ASSERT_EQ(vricv_setint(icv, VR_ICV_DIM_SIZE + 2, 4), 0);
    ASSERT_EQ(vricv_setint(icv, VR_ICV_DIM_SIZE + 0, 6), 0);
    ASSERT_EQ(vricv_attach(icv, fd_, image_), 0);
    const vr_icv_type *icvp = VR_icv_chkid(icv);
    EXPECT_EQ(icvp->derv_dim_scale[2], 1);
    EXPECT_EQ(icvp->derv_dim_off[2], 2);
    std::vector<double> got = get_doubles(icv, {0, 0, 0}, {4, 2, 6});
    EXPECT_EQ(got, std::vector<double>(48, 0.0));
    std::vector<double> written(48, 1.0);
    const long start[3] = {1, 0, 0}, count[3] = {3, 2, 6};
    EXPECT_EQ(vricv_put(icv, start, count, written.data()), 0);
    EXPECT_EQ(vricv_free(icv), 0);
}

INSTANTIATE_TEST_SUITE_P(Versions, IcvDimconvEmptyTest, ::testing::Values(1), version_name);

} // namespace
