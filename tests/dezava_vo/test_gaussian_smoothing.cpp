// Smoothing: a delta gives the product of the three kernels, edges repeat
// the edge voxel, NaN is left out without spreading, the same result for
// any number of threads, and the refusals.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <dezava_vo.h>
#include "Volumes/volume_access.h"

#include "maths_volumes.h"
#include "owned_volume.h"
#include "print_capture.h"

using tarvex_test::CapturePrint;
using tarvex_test::make_maths_volume;
using tarvex_test::MathsGrid;
using tarvex_test::OwnedVolume;

namespace {

// Ratio of a Gaussian's full width at half maximum to its sigma, 2 √(2 ln 2) ≈ 2.3548.
const Real fwhm_per_sigma = 2.0 * std::sqrt(2.0 * std::log(2.0));

// Builds the kernel the tests expect for one axis. FWHM in mm over the ratio, over the step in mm,
// gives sigma in voxels: FWHM 6 at step 3 is sigma ≈ 0.849. The kernel is cut at 4 sigmas, and its
// radius is returned through radius.
std::vector<Real> kernel(Real fwhm, Real step, int *radius) {
    const Real sigma = fwhm / fwhm_per_sigma / step;
    *radius = gaussian_kernel_radius(sigma, 4.0);
    std::vector<Real> w(2 * *radius + 1);
    gaussian_kernel_weights(sigma, *radius, w.data());
    return w;
}

// Reads a voxel as a real value, with indices in the volume's own dimension order.
Real at(Volume v, int i, int j, int k) {
    return get_volume_real_value(v, i, j, k, 0, 0);
}

} // namespace

TEST(GaussianSmoothing, KernelIsTheNormalisedTruncatedGaussian) {
    // sigma 1.5: radius int(6.5) = 6, 13 weights summing to 1.
    EXPECT_EQ(gaussian_kernel_radius(1.5, 4.0), 6);
    // sigma 0.1 reaches only 0.4 voxels, so the radius is 0 and the kernel is a single weight.
    EXPECT_EQ(gaussian_kernel_radius(0.1, 4.0), 0);
    std::vector<Real> w(13);
    gaussian_kernel_weights(1.5, 6, w.data());
    Real total = 0;
    for (Real x : w)
        total += x;
    EXPECT_NEAR(total, 1.0, 1e-15);
    // w[6] is the centre; one voxel out the weight falls by exp(-1 / (2 σ²)) = exp(-0.5 / 2.25).
    EXPECT_NEAR(w[7] / w[6], std::exp(-0.5 / 2.25), 1e-15);
    EXPECT_EQ(w[0], w[12]);
}

// A delta in the middle of an anisotropic grid comes out as the product of
// each axis's kernel, whose widths in voxels follow the steps.
TEST(GaussianSmoothing, DeltaGivesTheProductOfTheAxisKernels) {
    MathsGrid grid;
    grid.sizes[0] = 21, grid.sizes[1] = 25, grid.sizes[2] = 31;
    // The y step is negative, yet its expected kernel below is built with 2: the width depends on
    // the step's size, not its sign.
    grid.steps[0] = 3.0, grid.steps[1] = -2.0, grid.steps[2] = 1.0; // z, y, x
    grid.turn = 0.3;
    OwnedVolume delta(make_maths_volume(grid, NC_BYTE, FALSE, [](int i, int j, int k) {
        return i == 10 && j == 12 && k == 15 ? 1.0 : 0.0;
    }));
    // fwhm is ordered x, y, z, the reverse of the volume's dimensions, so the 6 mm goes with the 3
    // mm steps of dimension 0.
    const Real fwhm[3] = {4.0, 5.0, 6.0}; // x, y, z
    OwnedVolume smooth(smooth_volume(delta.get(), fwhm, nullptr));
    ASSERT_NE(smooth.get(), nullptr);
    // A byte input comes out as float data.
    EXPECT_EQ(get_volume_data_type(smooth.get()), FLOAT);
    int rz, ry, rx;
    const std::vector<Real> wz = kernel(6.0, 3.0, &rz), wy = kernel(5.0, 2.0, &ry),
                            wx = kernel(4.0, 1.0, &rx);
    // The delta sits at 10 along dimension 0 and 15 along dimension 2. Radii within those keep
    // every kernel inside the grid, so no edge repeat enters the expected values.
    ASSERT_LE(rz, 10);
    ASSERT_LE(rx, 15);
    Real total = 0;
    for (int i = 0; i < 21; ++i)
        for (int j = 0; j < 25; ++j)
            for (int k = 0; k < 31; ++k) {
                const int di = i - 10, dj = j - 12, dk = k - 15;
                const Real expected = std::abs(di) <= rz && std::abs(dj) <= ry && std::abs(dk) <= rx
                                          ? wz[di + rz] * wy[dj + ry] * wx[dk + rx]
                                          : 0.0;
                EXPECT_NEAR(at(smooth.get(), i, j, k), expected, 1e-7);
                total += at(smooth.get(), i, j, k);
            }
    // Each axis kernel sums to 1, so their product, and the smoothed delta, do too.
    EXPECT_NEAR(total, 1.0, 1e-5);
}

// Beyond the edge the edge voxel repeats: a ramp along x, flat inside,
// sees its end values repeated.
TEST(GaussianSmoothing, EdgesRepeatTheEdgeVoxel) {
    MathsGrid grid;
    grid.sizes[0] = 3, grid.sizes[1] = 2, grid.sizes[2] = 9;
    auto ramp = [](int, int, int k) { return (Real)(k * k); };
    OwnedVolume volume(make_maths_volume(grid, NC_SHORT, TRUE, ramp));
    const Real fwhm[3] = {3.0, 1.0, 1.0};
    OwnedVolume smooth(smooth_volume(volume.get(), fwhm, nullptr));
    ASSERT_NE(smooth.get(), nullptr);
    int rx, ry, rz;
    const std::vector<Real> wx = kernel(3.0, 1.0, &rx);
    (void)kernel(1.0, 1.0, &ry), (void)kernel(1.0, 1.0, &rz);
    for (int k = 0; k < 9; ++k) {
        // Each tap reads column k + t held to 0..8, so near k = 0 taps past the edge count the
        // value 0, and near k = 8 they count 64.
        Real expected = 0;
        for (int t = -rx; t <= rx; ++t)
            expected += wx[t + rx] * ramp(0, 0, std::min(std::max(k + t, 0), 8));
        // The other axes' kernels see a constant.
        EXPECT_NEAR(at(smooth.get(), 1, 1, k), expected, 1e-4) << k;
    }
}

// Along every axis, edge rows included: a sum of a parabola along each
// axis smooths to the sum of each parabola smoothed along its own axis.
TEST(GaussianSmoothing, EveryRowOfEveryAxisToItsEdges) {
    MathsGrid grid;
    grid.sizes[0] = 7, grid.sizes[1] = 8, grid.sizes[2] = 9;
    auto value = [](int i, int j, int k) { return (Real)(i * i + 2 * j * j + 3 * k * k); };
    OwnedVolume volume(make_maths_volume(grid, NC_FLOAT, TRUE, value));
    const Real fwhm[3] = {2.0, 3.0, 4.0}; // x, y, z
    OwnedVolume smooth(smooth_volume(volume.get(), fwhm, nullptr));
    ASSERT_NE(smooth.get(), nullptr);
    int radius[3];
    // Indexed by volume dimension z, y, x, so dimension 0 gets the 4 mm that fwhm lists last.
    const std::vector<Real> weights[3] = {kernel(4.0, 1.0, &radius[0]), kernel(3.0, 1.0, &radius[1]),
                                          kernel(2.0, 1.0, &radius[2])}; // z, y, x
    // The parabola a n^2 along an axis of size n_max, smoothed at n.
    auto along = [&](int axis, int n, int n_max, Real a) {
        // Taps past either end repeat the edge value, as smooth_volume is expected to do.
        Real sum = 0;
        for (int t = -radius[axis]; t <= radius[axis]; ++t) {
            const int m = std::min(std::max(n + t, 0), n_max - 1);
            sum += weights[axis][t + radius[axis]] * a * m * m;
        }
        return sum;
    };
    // Each term is constant along the other two axes, where a kernel summing to 1 leaves it alone,
    // so the three one-axis results add up to the full result.
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 8; ++j)
            for (int k = 0; k < 9; ++k)
                EXPECT_NEAR(at(smooth.get(), i, j, k),
                            along(0, i, 7, 1) + along(1, j, 8, 2) + along(2, k, 9, 3), 1e-3)
                    << i << " " << j << " " << k;
}

TEST(GaussianSmoothing, NaNIsLeftOutAndDoesNotSpread) {
    MathsGrid grid;
    grid.sizes[0] = 8, grid.sizes[1] = 9, grid.sizes[2] = 10;
    // A constant 7 with NaN holes: every number stays 7, every hole NaN.
    auto holes = [](int i, int j, int k) { return (i + 2 * j + 3 * k) % 5 == 0 ? NAN : 7.0; };
    // Holes fall where i + 2j + 3k is a multiple of 5, so each kernel window mixes numbers and
    // holes.
    OwnedVolume volume(make_maths_volume(grid, NC_FLOAT, TRUE, holes));
    const Real fwhm[3] = {4.0, 4.0, 4.0};
    OwnedVolume smooth(smooth_volume(volume.get(), fwhm, nullptr));
    ASSERT_NE(smooth.get(), nullptr);
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 9; ++j)
            for (int k = 0; k < 10; ++k) {
                // A constant 7 stays 7 only if the holes' weights are dropped and the rest divided
                // by their sum. A hole must keep NaN rather than take a smoothed value.
                if (std::isnan(holes(i, j, k)))
                    EXPECT_TRUE(std::isnan(at(smooth.get(), i, j, k)));
                else
                    EXPECT_NEAR(at(smooth.get(), i, j, k), 7.0, 1e-5);
            }
    // The voxel range leaves the NaN voxels out.
    EXPECT_NEAR(get_volume_voxel_min(smooth.get()), 7.0, 1e-5);
    EXPECT_NEAR(get_volume_voxel_max(smooth.get()), 7.0, 1e-5);
}

TEST(GaussianSmoothing, SameResultForAnyNumberOfThreads) {
    MathsGrid grid;
    grid.sizes[0] = 17, grid.sizes[1] = 19, grid.sizes[2] = 23;
    OwnedVolume volume(make_maths_volume(grid, NC_FLOAT, TRUE, [](int i, int j, int k) {
        return std::sin(i * 0.3) * std::cos(j * k * 0.01) * 100;
    }));
    const Real fwhm[3] = {3.0, 5.0, 2.0};
    smoothing_options options;
    set_default_smoothing_options(&options);
    options.n_threads = 1;
    OwnedVolume one(smooth_volume(volume.get(), fwhm, &options));
    options.n_threads = 4;
    OwnedVolume four(smooth_volume(volume.get(), fwhm, &options));
    ASSERT_NE(one.get(), nullptr);
    ASSERT_NE(four.get(), nullptr);
    // The results must match bit for bit, not within a tolerance, so the threads may not change
    // how any voxel's sum is formed. The byte count assumes float output, as the delta test
    // checks.
    EXPECT_EQ(0, memcmp(get_volume_data_start(one.get()), get_volume_data_start(four.get()),
                        17 * 19 * 23 * sizeof(float)));
}

TEST(GaussianSmoothing, RefusesWithOneMessage) {
    MathsGrid grid;
    OwnedVolume volume(make_maths_volume(grid, NC_FLOAT, TRUE, [](int, int, int) { return 1; }));
    // A two-dimensional 3 by 3 volume, given data so that only its dimensions are wrong.
    OwnedVolume flat(create_volume(2, nullptr, NC_FLOAT, TRUE, 0, 0));
    const int sizes[2] = {3, 3};
    set_volume_sizes(flat.get(), sizes);
    alloc_volume_data(flat.get());
    struct Case {
        Volume volume;
        Real fwhm[3];
        Real truncate;
        const char *says;
    } cases[] = {
        {volume.get(), {0, 4, 4}, 4, "the FWHM must be a number of mm above 0, not 0"},
        {volume.get(), {4, -1, 4}, 4, "above 0, not -1"},
        {volume.get(), {4, 4, NAN}, 4, "above 0, not nan"},
        {volume.get(), {4, 4, 4}, 0, "the truncation must be a number of sigmas above 0"},
        {flat.get(), {4, 4, 4}, 4, "must have three spatial dimensions"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.says);
        CapturePrint capture;
        smoothing_options options;
        set_default_smoothing_options(&options);
        // Every case sets the truncation; only the fourth sets it to 0.
        options.truncate = c.truncate;
        EXPECT_EQ(smooth_volume(c.volume, c.fwhm, &options), nullptr);
        EXPECT_NE(capture.err().find(c.says), std::string::npos) << capture.err();
        // Each refusal prints one line and nothing more.
        EXPECT_EQ(std::count(capture.err().begin(), capture.err().end(), '\n'), 1);
    }
}
