// Image dimensions presented through an ICV reduced, enlarged, centred and
// flipped, in files of both versions: the derived factors, offsets and
// geometry, and gets and puts of whole and partial regions against a
// reference computed from the stored values.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "dimconv_files.h"

using namespace tarvex_test;

namespace {

// Every image in these tests is stored as doubles and read through a double ICV, so presented
// values can be compared with stored ones without any type conversion.
const value_kind stored_double{NC_DOUBLE, true, "double"};

// Two image dimensions (y, x) behind two slices of z.
struct conversion_case {
    // Passed to SCOPED_TRACE so a failure names its case.
    const char *label;
    axis y, x;
    // Both sizes go straight to vricv_setint; -1 leaves that dimension at its stored size, as in
    // "reduce x by 2", where y stays 5.
    int ysize, xsize; // requested sizes, -1 for the stored ones
    // Presented directions: 1 and -1 flip a dimension whose stored step has the other sign, and 0
    // never flips, as the "flips by step" and "direction 0" cases show.
    int ydir, xdir;
    bool keep_aspect;
    // Fields run m (stored size), n (presented size), grow, scale, off, flip; attach compares all
    // but n with the ICV, and n bounds the tested regions.
    presented_dim ey, ex; // what the ICV must derive
};

// Sub-regions of one presented dimension of size n: whole, inside both
// ends, starting in the middle, the last pixel, the first.
std::vector<std::pair<long, long>> ranges_of(long n) {
    // For n = 7 this gives {0,7}, {3,4}, {6,1}, {0,1}, and then {1,5} below; for n = 1 all four
    // entries are {0,1}, and the repeats only test the same region again.
    std::vector<std::pair<long, long>> ranges{{0, n}, {n / 2, n - n / 2}, {n - 1, 1}, {0, 1}};
    // The interior range needs at least one pixel left after dropping both ends.
    if (n >= 3) ranges.push_back({1, n - 2});
    return ranges;
}

class IcvDimconvTest : public DimconvFileTest {
  protected:
    // Attaches a double ICV for c to the image and checks what it derived.
    int attach(const conversion_case &c) {
        int icv = double_icv();
        // The A size is x and the B size is y, so xsize goes in first.
        EXPECT_EQ(vricv_setint(icv, VR_ICV_ADIM_SIZE, c.xsize), 0);
        EXPECT_EQ(vricv_setint(icv, VR_ICV_BDIM_SIZE, c.ysize), 0);
        EXPECT_EQ(vricv_setint(icv, VR_ICV_XDIM_DIR, c.xdir), 0);
        EXPECT_EQ(vricv_setint(icv, VR_ICV_YDIM_DIR, c.ydir), 0);
        EXPECT_EQ(vricv_setint(icv, VR_ICV_KEEP_ASPECT, c.keep_aspect), 0);
        EXPECT_EQ(vricv_attach(icv, fd_, image_), 0);
        const vr_icv_type *icvp = VR_icv_chkid(icv);
        // The ICV keeps its per-dimension arrays with the fastest dimension first, so index 0 is x
        // and index 1 is y.
        const presented_dim *expected[2] = {&c.ex, &c.ey};
        for (int i = 0; i < 2; i++) {
            SCOPED_TRACE("image dimension " + std::to_string(i));
            EXPECT_EQ(icvp->var_dim_size[i], expected[i]->m);
            // grow and flip are stored as integers, so they are compared as truth values.
            EXPECT_EQ(icvp->derv_dim_grow[i] != 0, expected[i]->grow);
            EXPECT_EQ(icvp->derv_dim_scale[i], expected[i]->scale);
            EXPECT_EQ(icvp->derv_dim_off[i], expected[i]->off);
            EXPECT_EQ(icvp->derv_dim_flip[i] != 0, expected[i]->flip);
        }
        return icv;
    }
};

// With keep_aspect, the two dimensions share one factor and any reduction wins over enlargement.
// In "reduction and enlargement", the 8 to 4 reduction by 2 also halves y, giving 3 to 2 pixels
// centred in 12 with offset (12-2)/2 = 5. Between two enlargements, 3 to 9 and 4 to 8, the smaller
// factor 2 is used, and y gets offset (9-6)/2 = 1.
const conversion_case cases[] = {
    {"reduce x by 2",
     {"yspace", 5},
     {"xspace", 12},
     -1,
     6,
     1,
     1,
     false,
     unconverted(5),
     {12, 6, false, 2, 0, false}},
    // Factor 3, 86 pixels covered, 7 on each side uncovered; the last
    // block holds only stored pixel 255.
    {"256 to 100",
     {"yspace", 3},
     {"xspace", 256},
     -1,
     100,
     1,
     1,
     false,
     unconverted(3),
     {256, 100, false, 3, 7, false}},
    {"enlarge, centred",
     {"yspace", 3},
     {"xspace", 5},
     7,
     12,
     1,
     1,
     false,
     {3, 7, true, 2, 0, false},
     {5, 12, true, 2, 1, false}},
    {"keep aspect, reductions by 2 and 3",
     {"yspace", 9},
     {"xspace", 12},
     3,
     6,
     1,
     1,
     true,
     {9, 3, false, 3, 0, false},
     {12, 6, false, 3, 1, false}},
    {"keep aspect, reduction and enlargement",
     {"yspace", 3},
     {"xspace", 8},
     12,
     4,
     1,
     1,
     true,
     {3, 12, false, 2, 5, false},
     {8, 4, false, 2, 0, false}},
    {"keep aspect, enlargements by 2 and 3",
     {"yspace", 3},
     {"xspace", 4},
     9,
     8,
     1,
     1,
     true,
     {3, 9, true, 2, 1, false},
     {4, 8, true, 2, 0, false}},
    {"flips by step",
     {"yspace", 4, true, 2.0, -3.0},
     {"xspace", 11, true, -0.5, 100.0},
     -1,
     -1,
     -1,
     1,
     false,
     {4, 4, true, 1, 0, true},
     {11, 11, true, 1, 0, true}},
    // Blocks from the end: stored 4-6, 1-3 and 0 alone.
    {"flipped reduction, size not a multiple",
     {"yspace", 4},
     {"xspace", 7, true, -1.0, 0.0},
     -1,
     3,
     1,
     1,
     false,
     unconverted(4),
     {7, 3, false, 3, 0, true}},
    {"flipped enlargement",
     {"yspace", 3, true, -2.0, 0.0},
     {"xspace", 3},
     7,
     -1,
     1,
     1,
     false,
     {3, 7, true, 2, 0, true},
     unconverted(3)},
    // No factor, but a presented pixel with no stored one behind it.
    {"one larger",
     {"yspace", 2},
     {"xspace", 5},
     -1,
     6,
     1,
     1,
     false,
     unconverted(2),
     {5, 6, true, 1, 0, false}},
    {"flipped reduction and centred enlargement",
     {"yspace", 3},
     {"xspace", 12, true, -1.0, 0.0},
     8,
     4,
     1,
     1,
     false,
     {3, 8, true, 2, 1, false},
     {12, 4, false, 3, 0, true}},
    {"reduction with the other dimension unflipped by direction 0",
     {"yspace", 5, true, -1.0, 0.0},
     {"xspace", 6},
     -1,
     2,
     0,
     1,
     false,
     unconverted(5),
     {6, 2, false, 3, 0, false}},
};

// Every case is read over the full cross product of z ranges and presented y and x ranges, so
// margins, block edges and flips are each hit at both ends.
TEST_P(IcvDimconvTest, GetsOfWholeAndPartialRegionsMatchTheStoredValues) {
    for (const conversion_case &c : cases) {
        SCOPED_TRACE(c.label);
        make_image({{"zspace", 2}, c.y, c.x}, stored_double);
        // pattern() gives each stored pixel its own value, so a mean over the wrong pixels shows
        // up in the comparison.
        std::vector<double> stored = write_stored(pattern());
        int icv = attach(c);
        presentation pr{{unconverted(2), c.ey, c.ex}};
        // z is never converted; both slices together and the second slice alone are enough to show
        // that its index passes through unchanged.
        for (auto z : std::vector<std::pair<long, long>>{{0, 2}, {1, 1}})
            for (auto y : ranges_of(c.ey.n))
                for (auto x : ranges_of(c.ex.n)) {
                    std::vector<long> start{z.first, y.first, x.first};
                    std::vector<long> count{z.second, y.second, x.second};
                    std::string where = region_text(start, count);
                    expect_values_near(get_doubles(icv, start, count),
                                       expected_get(pr, stored, start, count), where);
                }
        EXPECT_EQ(vricv_free(icv), 0);
    }
}

// Each put is checked against the stored image it leaves behind, and the image is then reset, so
// every region starts from the same original values.
TEST_P(IcvDimconvTest, PutsOfWholeAndPartialRegionsLeaveMeansOfTheCallersValues) {
    for (const conversion_case &c : cases) {
        SCOPED_TRACE(c.label);
        make_image({{"zspace", 2}, c.y, c.x}, stored_double);
        std::vector<double> original = write_stored(pattern());
        int icv = attach(c);
        presentation pr{{unconverted(2), c.ey, c.ex}};
        for (auto y : ranges_of(c.ey.n))
            for (auto x : ranges_of(c.ex.n)) {
                // Only slice 1 is written, so slice 0 must keep its original values; expected_put
                // models that.
                std::vector<long> start{1, y.first, x.first}, count{1, y.second, x.second};
                std::string where = region_text(start, count);
                std::vector<double> written(region_size(count));
                for (size_t k = 0; k < written.size(); k++)
                    written[k] = 1000.0 + 3.5 * static_cast<double>(k);
                ASSERT_EQ(vricv_put(icv, start.data(), count.data(), written.data()), 0) << where;
                expect_values_near(read_stored(), expected_put(pr, original, start, count, written),
                                   where);
                // write_stored returns what it wrote, so this also proves the reset took effect
                // before the next region.
                ASSERT_EQ(write_stored(original), original);
            }
        EXPECT_EQ(vricv_free(icv), 0);
    }
}

TEST_P(IcvDimconvTest, RegionsOutsideThePresentedImageAreRefused) {
    // This case presents z 2, y 3 and x 100; coordinates are valid only inside those sizes.
    const conversion_case &c = cases[1]; // 256 to 100, z of 2
    make_image({{"zspace", 2}, c.y, c.x}, stored_double);
    write_stored(pattern());
    int icv = attach(c);
    const struct {
        long start[3], count[3];
    } outside[] = {
        {{0, 0, 100}, {1, 1, 1}},
        {{0, 0, -1}, {1, 1, 2}},
        {{0, 0, 50}, {1, 1, 51}},
        {{0, 0, 0}, {1, 1, -1}},
        {{0, 3, 0}, {1, 1, 1}},
        {{0, -1, 0}, {1, 1, 1}},
        // Dimensions that are not converted are checked too.
        {{2, 0, 0}, {1, 1, 1}},
        {{-1, 0, 0}, {1, 1, 1}},
        {{1, 0, 0}, {2, 1, 1}},
        {{0, 0, 0}, {-1, 1, 1}},
    };
    // Each region has a start or end outside the presented sizes, for example x start 50 with
    // count 51, which ends at 101 > 100.
    for (const auto &r : outside) {
        SCOPED_TRACE(region_text({r.start, r.start + 3}, {r.count, r.count + 3}));
        // Both calls must return -1 before touching the buffer, so all 64 canary values must
        // survive the get.
        std::vector<double> canary(64, 42.0);
        StreamCapture err(STDERR_FILENO);
        EXPECT_EQ(vricv_get(icv, r.start, r.count, canary.data()), -1);
        EXPECT_EQ(vricv_put(icv, r.start, r.count, canary.data()), -1);
        EXPECT_TRUE(has_message(err.finish(), "Invalid ICV coordinates"));
        EXPECT_EQ(std::count(canary.begin(), canary.end(), 42.0), 64);
    }
    // Inside the presented size: margins read as zero, empty regions move
    // nothing, puts into margins change nothing.
    std::vector<double> stored = read_stored();
    // Blocks cover x 7..92, so x 93..99 is margin: 2 x 3 x 7 = 42 values, all zero.
    std::vector<double> margin = get_doubles(icv, {0, 0, 93}, {2, 3, 7});
    EXPECT_EQ(std::count(margin.begin(), margin.end(), 0.0), 42);
    double canary = 42.0;
    // A zero count in x makes the region empty even though x 100 is past the end.
    const long empty_start[3] = {1, 2, 100}, empty_count[3] = {1, 1, 0};
    EXPECT_EQ(vricv_get(icv, empty_start, empty_count, &canary), 0);
    EXPECT_EQ(canary, 42.0);
    std::vector<double> written(42, 5.0);
    const long margin_start[3] = {0, 0, 93}, margin_count[3] = {2, 3, 7};
    // A put into margin succeeds but has no stored pixel to change.
    EXPECT_EQ(vricv_put(icv, margin_start, margin_count, written.data()), 0);
    EXPECT_EQ(read_stored(), stored);
    EXPECT_EQ(vricv_free(icv), 0);
}

// With factor 3, blocks start at stored pixels 0, 3, ..., 255, so block 85 holds pixel 255 alone
// and sits at presented x 7 + 85 = 92.
TEST_P(IcvDimconvTest, TheLastBlockOfAReductionHoldsOnlyItsOwnPixels) {
    // 256 to 100: presented pixel 92 is stored pixel 255 alone, never the
    // first pixels of the next row.
    const conversion_case &c = cases[1];
    make_image({{"zspace", 2}, c.y, c.x}, stored_double);
    std::vector<double> stored = write_stored(pattern());
    int icv = attach(c);
    std::vector<double> got = get_doubles(icv, {0, 0, 0}, {2, 3, 100});
    // The 2 x 3 slices give six stored rows of 256 and six presented rows of 100.
    for (size_t row = 0; row < 6; row++) {
        EXPECT_EQ(got[row * 100 + 92], stored[row * 256 + 255]) << row;
        // Presented pixel 7 is the first block, the mean of stored pixels 0, 1 and 2.
        EXPECT_NEAR(got[row * 100 + 7],
                    (stored[row * 256] + stored[row * 256 + 1] + stored[row * 256 + 2]) / 3, 1e-9);
    }
    EXPECT_EQ(vricv_free(icv), 0);
}

// The expected values follow the block centres. Reducing 256 to 100 by 3 puts block 0 at 1.0 and
// moves 7 blocks back, giving 1 - 7 x 3 = -20. Enlarging 5 by 2 gives step 0.5 with pixel 0 at
// -0.25, and offset 1 gives -0.75. Flipping 5 to 10 the other way starts at 4 + 0.25 = 4.25 with
// step -0.5.
TEST_P(IcvDimconvTest, PresentedStepAndStartFollowTheConversion) {
    const struct {
        const char *label;
        axis x;
        int xsize, xdir;
        double step, start;
    } geometry[] = {
        {"unchanged", {"xspace", 11, true, 2.0, 10.0}, -1, 1, 2.0, 10.0},
        // The last stored pixel comes first.
        {"flipped", {"xspace", 11, true, -0.5, 100.0}, -1, 1, 0.5, 95.0},
        {"reduced by 2", {"xspace", 12, true, 1.0, 0.0}, 6, 1, 2.0, 0.5},
        {"reduced and centred", {"xspace", 256, true, 1.0, 0.0}, 100, 1, 3.0, -20.0},
        {"enlarged and centred", {"xspace", 5, true, 1.0, 0.0}, 12, 1, 0.5, -0.75},
        {"flipped the other way", {"xspace", 5, true, 1.0, 0.0}, 10, -1, -0.5, 4.25},
        {"no dimension variable", {"xspace", 4}, -1, 1, 1.0, 0.0},
    };
    for (const auto &g : geometry) {
        SCOPED_TRACE(g.label);
        make_image({{"yspace", 2}, g.x}, stored_double);
        // Global attributes of these names are not the dimension's.
        ASSERT_EQ(VR2redef(fd_), 0);
        ASSERT_EQ(vrattputdbl(fd_, NC_GLOBAL, "step", 7.0), 0);
        ASSERT_EQ(vrattputdbl(fd_, NC_GLOBAL, "start", 9.0), 0);
        ASSERT_EQ(VR2endef(fd_), 0);
        int icv = double_icv();
        ASSERT_EQ(vricv_setint(icv, VR_ICV_ADIM_SIZE, g.xsize), 0);
        ASSERT_EQ(vricv_setint(icv, VR_ICV_XDIM_DIR, g.xdir), 0);
        ASSERT_EQ(vricv_setint(icv, VR_ICV_KEEP_ASPECT, FALSE), 0);
        ASSERT_EQ(vricv_attach(icv, fd_, image_), 0);
        double step, start, dim_step, dim_start;
        ASSERT_EQ(vricv_inqdbl(icv, VR_ICV_ADIM_STEP, &step), 0);
        ASSERT_EQ(vricv_inqdbl(icv, VR_ICV_ADIM_START, &start), 0);
        ASSERT_EQ(vricv_inqdbl(icv, VR_ICV_DIM_STEP, &dim_step), 0);
        ASSERT_EQ(vricv_inqdbl(icv, VR_ICV_DIM_START, &dim_start), 0);
        EXPECT_DOUBLE_EQ(step, g.step);
        EXPECT_DOUBLE_EQ(start, g.start);
        // The general dimension step and start report the same values as those of the A dimension.
        EXPECT_EQ(dim_step, step);
        EXPECT_EQ(dim_start, start);
        // Detaching forgets them.
        ASSERT_EQ(vricv_detach(icv), 0);
        // After the detach the query still succeeds, but reports 0 for the step.
        ASSERT_EQ(vricv_inqdbl(icv, VR_ICV_ADIM_STEP, &step), 0);
        EXPECT_EQ(step, 0.0);
        EXPECT_EQ(vricv_free(icv), 0);
    }
}

TEST_P(IcvDimconvTest, UnchangedDimensionsReadWithoutConversion) {
    make_image({{"zspace", 2}, {"yspace", 3}, {"xspace", 4, true, 1.0, 0.0}}, stored_double);
    std::vector<double> stored = write_stored(pattern());
    int icv = double_icv();
    // A requested size equal to the stored 4 needs no conversion, so do_dimconvert stays off and
    // the read equals the stored values exactly.
    ASSERT_EQ(vricv_setint(icv, VR_ICV_ADIM_SIZE, 4), 0);
    ASSERT_EQ(vricv_attach(icv, fd_, image_), 0);
    EXPECT_FALSE(VR_icv_chkid(icv)->do_dimconvert);
    EXPECT_EQ(get_doubles(icv, {0, 0, 0}, {2, 3, 4}), stored);
    EXPECT_EQ(vricv_free(icv), 0);
}

TEST_P(IcvDimconvTest, ImpossibleConversionsAreRefusedAtAttach) {
    // Variables with too few dimensions, and factors whose offset tables
    // would not fit 64 bits (three dimensions of 1 enlarged to INT_MAX) or
    // could not be addressed (two of them).
    const struct {
        const char *label;
        std::vector<axis> axes;
        // It exceeds the number of image dimensions the variable has in the first two entries,
        // which must fail for that reason.
        int num_imgdims;
        std::string message;
    } refusals[] = {
        {"one dimension", {{"xspace", 4}}, 2, "Variable has too few dimensions to be an image"},
        {"vector",
         {{"xspace", 4}, {"vector_dimension", 3}},
         2,
         "Variable has too few dimensions to be an image"},
        {"tables too large",
         {{"zspace", 1}, {"yspace", 1}, {"xspace", 1}},
         3,
         "Dimension conversion too large for this library"},
        {"table bytes too large",
         {{"yspace", 1}, {"xspace", 1}},
         2,
         "Dimension conversion too large for this library"},
    };
    for (const auto &r : refusals) {
        SCOPED_TRACE(r.label);
        make_image(r.axes, stored_double);
        int icv = double_icv();
        ASSERT_EQ(vricv_setint(icv, VR_ICV_NUM_IMGDIMS, r.num_imgdims), 0);
        // Every dimension of size 1 is asked to grow to INT_MAX, which makes the factor INT_MAX in
        // each of them.
        for (int i = 0; i < r.num_imgdims; i++)
            ASSERT_EQ(vricv_setint(icv, VR_ICV_DIM_SIZE + i, INT_MAX), 0);
        {
            StreamCapture err(STDERR_FILENO);
            EXPECT_EQ(vricv_attach(icv, fd_, image_), -1);
            std::string text = err.finish();
            // The message must appear whole on stderr, prefixed by the function name and ending in
            // a newline.
            EXPECT_NE(text.find("vricv_attach: " + r.message + "\n"), std::string::npos) << text;
        }
        int cdfid = 0;
        ASSERT_EQ(vricv_inqint(icv, VR_ICV_CDFID, &cdfid), 0);
        // A failed attach leaves the ICV detached, with no file id and no offset table allocated.
        EXPECT_EQ(cdfid, -1);
        EXPECT_EQ(VR_icv_chkid(icv)->derv_usr_pix_off, nullptr);
        // The same ICV attaches without conversion.
        ASSERT_EQ(vricv_setint(icv, VR_ICV_DO_DIM_CONV, FALSE), 0);
        EXPECT_EQ(vricv_attach(icv, fd_, image_), 0);
        EXPECT_EQ(vricv_free(icv), 0);
    }
}

// Each test runs once for parameter 1 and once for parameter 2, named by version_name, so both
// file versions are covered.
INSTANTIATE_TEST_SUITE_P(Versions, IcvDimconvTest, ::testing::Values(1, 2), version_name);

} // namespace
