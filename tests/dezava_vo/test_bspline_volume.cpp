// B-spline coefficients of volumes: held to a spline worked out here by
// solving the interpolation equations directly (not by the recursive
// filter), along each dimension; the edges of both boundaries; threads;
// volumes in the cache; and coefficients that do not fit. The comparison
// with scipy.ndimage is in the Python tests.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include <dezava_vo.h>

#include "owned_volume.h"
#include "print_capture.h"
#include "resample_fixtures.h"
#include "test_helpers.h"

using namespace tarvex_test;

namespace {

// The centred B-spline of order 2 or 3.
Real beta(int order, Real x) {
    // Taking |x| first lets one formula serve both sides of the centre. Order 3 is the cubic,
    // nonzero for |x| < 2; every other order falls through to the quadratic, nonzero for |x| <
    // 1.5. So beta(3, 0) = 2/3 and beta(2, 0) = 0.75.
    x = std::fabs(x);
    if (order == 3) {
        if (x < 1.0) return 2.0 / 3.0 - x * x + x * x * x / 2.0;
        if (x < 2.0) return (2.0 - x) * (2.0 - x) * (2.0 - x) / 6.0;
        return 0.0;
    }
    if (x < 0.5) return 0.75 - x * x;
    if (x < 1.5) return (1.5 - x) * (1.5 - x) / 2.0;
    return 0.0;
}

// Reflects an index about both end samples with period 2n - 2. For n = 5 the period is 8, so -1
// maps to 1, 5 maps to 8 - 5 = 3, and 9 maps to 1. n == 1 returns first because its period would
// be 0 and the modulo would divide by zero.
int mirror(int i, int n) {
    if (n == 1) return 0;
    const int period = 2 * n - 2;
    i = std::abs(i) % period;
    return i >= n ? period - i : i;
}

// The spline through samples s with the coefficients mirrored about the
// end samples, at x in 0 .. n - 1: the equations sum_k c[mirror(k)]
// beta(i - k) = s[i] solved by Gaussian elimination.
Real reference_spline(int order, const std::vector<Real> &s, Real x) {
    const int n = (int)s.size();
    // An augmented n x (n + 1) matrix: column n holds the right-hand side s.
    std::vector<std::vector<Real>> a(n, std::vector<Real>(n + 1, 0.0));
    for (int i = 0; i < n; ++i) {
        // k runs two each way of i, which covers both supports: the cubic is already 0 at distance
        // 2. Near the ends several k fold onto the same mirrored column, so their weights add up
        // there.
        for (int k = i - 2; k <= i + 2; ++k)
            a[i][mirror(k, n)] += beta(order, i - k);
        a[i][n] = s[i];
    }
    // Gauss-Jordan elimination with partial pivoting. Each column's largest entry is swapped up
    // and the column is cleared from every other row, leaving a diagonal system whose solution is
    // a[j][n] / a[j][j].
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        for (int r = col + 1; r < n; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        std::swap(a[col], a[pivot]);
        for (int r = 0; r < n; ++r) {
            if (r == col) continue;
            const Real f = a[r][col] / a[col][col];
            for (int c = col; c <= n; ++c)
                a[r][c] -= f * a[col][c];
        }
    }
    Real value = 0.0;
    // k runs three each way of floor(x), which includes every k with |x - k| < 2, the cubic's
    // support. Each coefficient is read through mirror, so a k beyond either end reuses the
    // reflected one.
    for (int k = (int)std::floor(x) - 3; k <= (int)std::floor(x) + 3; ++k)
        value += a[mirror(k, n)][n] / a[mirror(k, n)][mirror(k, n)] * beta(order, x - k);
    return value;
}

// A float volume of the given sizes (slowest first) whose voxels are f.
Volume line_volume(const std::vector<int> &sizes, const VoxelField &f) {
    return field_volume({"zspace", "yspace", "xspace"}, sizes, NC_FLOAT, TRUE, plain_geometry(), f);
}

// Depends only on the sum of the first three indices, so a line along any single dimension sees
// the same samples. The sine varies smoothly, and the extra 4 on every third index makes the
// samples uneven.
Real bumpy(const int p[MAX_DIMENSIONS]) {
    const int i = p[0] + p[1] + p[2];
    return std::sin(1.3 * i) * 10.0 + (i % 3 == 0 ? 4.0 : 0.0);
}

TEST(BsplineVolume, AlongEachDimensionItIsTheInterpolatingSpline) {
    const int n = 9;
    std::vector<Real> samples(n);
    for (int i = 0; i < n; ++i) {
        const int p[MAX_DIMENSIONS] = {i, 0, 0, 0, 0};
        // Rounded through float because the volume stores NC_FLOAT, so the reference solves for
        // the values the volume actually holds.
        samples[i] = (Real)(float)bumpy(p);
    }
    for (int order : {2, 3})
        for (int along = 0; along < 3; ++along) {
            SCOPED_TRACE(testing::Message() << "order " << order << " along " << along);
            // Sizes of 1 in the other two dimensions leave a single line of n voxels along
            // dimension along.
            std::vector<int> sizes = {1, 1, 1};
            sizes[along] = n;
            // Summing the indices into the first slot lets bumpy see the line position whichever
            // dimension holds it, matching samples above.
            OwnedVolume v(line_volume(sizes, [](const int *p) {
                const int q[MAX_DIMENSIONS] = {p[0] + p[1] + p[2], 0, 0, 0, 0};
                return bumpy(q);
            }));
            bspline_volume_struct b;
            ASSERT_EQ(create_bspline_volume(v.get(), order, BSPLINE_CONSTANT, 2, &b), OK);
            // A step of 0.37 lands at changing fractions between samples, from 0 up to about 7.77
            // for n = 9.
            for (Real x = 0.0; x <= n - 1; x += 0.37) {
                Real position[3] = {0.0, 0.0, 0.0};
                position[along] = x;
                EXPECT_NEAR(evaluate_bspline_volume(&b, 0, position, -1.0),
                            reference_spline(order, samples, x), 1e-9)
                    << x;
            }
            delete_bspline_volume(&b);
        }
}

TEST(BsplineVolume, PassesThroughEveryVoxelAndTakesTheFillBeyond) {
    OwnedVolume v(line_volume({5, 6, 7}, bumpy));
    // Orders 0 and 1 are included: passing through each voxel is required of every order and both
    // boundaries.
    for (int order = 0; order <= 3; ++order)
        for (Bspline_boundaries boundary : {BSPLINE_CONSTANT, BSPLINE_NEAREST}) {
            SCOPED_TRACE(testing::Message() << "order " << order << " boundary " << boundary);
            bspline_volume_struct b;
            ASSERT_EQ(create_bspline_volume(v.get(), order, boundary, 1, &b), OK);
            for (int i = 0; i < 5; ++i)
                for (int j = 0; j < 6; ++j)
                    for (int k = 0; k < 7; ++k) {
                        const Real at[3] = {(Real)i, (Real)j, (Real)k};
                        // An integer position must give back the stored voxel to 1e-9. The -99
                        // fill would show if a voxel centre were taken as outside.
                        ASSERT_NEAR(evaluate_bspline_volume(&b, 0, at, -99.0),
                                    get_volume_real_value(v.get(), i, j, k, 0, 0), 1e-9);
                    }
            // Dimension 1 has 6 voxels, so 5 + 1e-3 is just past its last centre.
            const Real beyond[3] = {2.0, 5.0 + 1e-3, 3.0};
            const Real not_a_number[3] = {2.0, NAN, 3.0};
            // A NaN coordinate with a NaN fill must come out NaN under either boundary.
            EXPECT_TRUE(std::isnan(evaluate_bspline_volume(&b, 0, not_a_number, NAN)));
            if (boundary == BSPLINE_CONSTANT) {
                // With BSPLINE_CONSTANT, a position just past the last centre takes the fill
                // exactly.
                EXPECT_EQ(evaluate_bspline_volume(&b, 0, beyond, -99.0), -99.0);
            } else {
                // Far out, the edge voxel (but for what reaches the end of
                // the padding through the filter); just beyond, a value.
                const Real far[3] = {-40.0, 2.0, 90.0};
                // (-40, 2, 90) lies beyond the corner voxel (0, 2, 6) in dimensions 0 and 2. The
                // looser 1e-5 leaves room for the filter's reach.
                EXPECT_NEAR(evaluate_bspline_volume(&b, 0, far, -99.0),
                            get_volume_real_value(v.get(), 0, 2, 6, 0, 0), 1e-5);
                EXPECT_NE(evaluate_bspline_volume(&b, 0, beyond, -99.0), -99.0);
            }
            delete_bspline_volume(&b);
        }
}

TEST(BsplineVolume, OrdersZeroAndOneAreNearestAndLinear) {
    OwnedVolume v(line_volume({4, 5, 6}, bumpy));
    bspline_volume_struct nearest, linear;
    ASSERT_EQ(create_bspline_volume(v.get(), 0, BSPLINE_CONSTANT, 1, &nearest), OK);
    ASSERT_EQ(create_bspline_volume(v.get(), 1, BSPLINE_CONSTANT, 1, &linear), OK);
    // (1.25, 2.5, 4.75) is nearest to voxel (1, 3, 5); the expected voxel shows that 2.5 goes up.
    const Real p[3] = {1.25, 2.5, 4.75};
    EXPECT_DOUBLE_EQ(evaluate_bspline_volume(&nearest, 0, p, 0.0),
                     get_volume_real_value(v.get(), 1, 3, 5, 0, 0));
    Real voxel[3] = {1.25, 2.5, 4.75}, expected;
    // evaluate_volume with degrees 0 (linear, null derivatives) serves as the reference for order
    // 1.
    evaluate_volume(v.get(), voxel, nullptr, 0, FALSE, 0.0, &expected, nullptr, nullptr);
    EXPECT_NEAR(evaluate_bspline_volume(&linear, 0, p, 0.0), expected, 1e-12);
    delete_bspline_volume(&nearest);
    delete_bspline_volume(&linear);
}

// Frames are made alike, each from its own values; the coefficients do not
// depend on the threads, nor on whether the volume is cached.
TEST(BsplineVolume, FramesThreadsAndTheCache) {
    // Time is slowest: 3 frames of 7 x 20 x 300 shorts, with real values spread over -100 .. 300.
    OwnedVolume v(field_volume({"time", "zspace", "yspace", "xspace"}, {3, 7, 20, 300}, NC_SHORT,
                               TRUE, plain_geometry(), wavy, -100.0, 300.0));
    bspline_volume_struct one, two;
    ASSERT_EQ(create_bspline_volume(v.get(), 3, BSPLINE_NEAREST, 1, &one), OK);
    ASSERT_EQ(create_bspline_volume(v.get(), 3, BSPLINE_NEAREST, 2, &two), OK);
    ASSERT_EQ(one.n_frames, 3);
    // n_frames * frame_stride doubles cover every frame's coefficients. memcmp therefore checks
    // the 1 and 2 runs bit for bit over the whole buffer.
    const size_t n = (size_t)(one.n_frames * one.frame_stride);
    EXPECT_EQ(std::memcmp(one.coefficients, two.coefficients, n * sizeof(double)), 0);
    for (int t = 0; t < 3; ++t) {
        // Each frame is checked at the same voxel against that frame's own value, so mixing up
        // frames would fail.
        const Real at[3] = {3.0, 11.0, 123.0};
        EXPECT_NEAR(evaluate_bspline_volume(&one, t, at, 0.0),
                    get_volume_real_value(v.get(), t, 3, 11, 123, 0), 1e-9);
    }

    OwnedVolume cached(make_cached_copy(v.get()));
    ASSERT_NE(cached.get(), nullptr);
    bspline_volume_struct from_cache;
    ASSERT_EQ(create_bspline_volume(cached.get(), 3, BSPLINE_NEAREST, 2, &from_cache), OK);
    // The cached copy must give coefficients identical to the uncached ones, bit for bit.
    EXPECT_EQ(std::memcmp(one.coefficients, from_cache.coefficients, n * sizeof(double)), 0);
    delete_bspline_volume(&one);
    delete_bspline_volume(&two);
    delete_bspline_volume(&from_cache);
}

TEST(BsplineVolume, RefusalsSayWhy) {
    OwnedVolume v(line_volume({4, 5, 6}, bumpy));
    OwnedVolume flat(
        field_volume({"yspace", "xspace"}, {4, 5}, NC_FLOAT, TRUE, plain_geometry(), bumpy));
    OwnedVolume empty(create_volume(3, nullptr, NC_FLOAT, TRUE, 0.0, 0.0));
    bspline_volume_struct b;
    CapturePrint capture;
    // Order 4 is past the highest accepted order, 3.
    EXPECT_EQ(create_bspline_volume(v.get(), 4, BSPLINE_CONSTANT, 1, &b), ERROR);
    EXPECT_NE(capture.err().find("order 4"), std::string::npos);
    // A 2-D volume is refused, and the message names the three spatial dimensions it needs.
    EXPECT_EQ(create_bspline_volume(flat.get(), 3, BSPLINE_CONSTANT, 1, &b), ERROR);
    EXPECT_NE(capture.err().find("x, y and z"), std::string::npos);
    // The volume has no sizes set. After this refusal the coefficients are left null.
    EXPECT_EQ(create_bspline_volume(empty.get(), 3, BSPLINE_CONSTANT, 1, &b), ERROR);
    EXPECT_EQ(b.coefficients, nullptr);
    // Cleared so the size-limit message below is searched for alone.
    capture.clear();
    // The limit holds for the rest of this scope. 1 x 4 x 5 x 6 = 120 doubles at 8 bytes is 960
    // bytes, above 900.
    ScopedEnv limit("TARVEX_SIZE_LIMIT", "900");
    EXPECT_EQ(create_bspline_volume(v.get(), 3, BSPLINE_CONSTANT, 1, &b), ERROR);
    EXPECT_NE(
        capture.err().find("the B-spline coefficients of the volume (1 x 4 x 5 x 6 "
                           "doubles) would take 960 bytes of memory, above the limit of 900 bytes"),
        std::string::npos)
        << capture.err();
}

} // namespace
