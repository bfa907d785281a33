// The registration's images: interpolation, the pyramid's levels and the
// samples drawn from them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "Registration/register_pyramid.h"
#include "Registration/register_samples.h"
#include "register_images.h"

namespace {

using tarvex_test::field_image;
using tarvex_test::wavy_field;

// Trilinear interpolation is exact on a function linear in each axis, its
// gradient too, and refuses points beyond the outer voxel centres.
TEST(RegisterImage, InterpolationOfATrilinearField) {
    auto field = [](Real x, Real y, Real z) { return 2.0 + 0.5 * x - 0.25 * y + 0.125 * z + 0.01 * x * y * z; };
    const register_image image = field_image(6, 7, 5, field);
    const Real points[3][3] = {{0.3, 2.7, 1.5}, {5.0, 6.0, 4.0}, {0.0, 0.0, 0.0}};
    for (const auto &v : points) {
        Real world[3], value, gradient[3];
        image.world_of(v[0], v[1], v[2], world);
        ASSERT_TRUE(interpolate_image(image, v[0], v[1], v[2], &value, gradient));
        EXPECT_NEAR(value, field(world[0], world[1], world[2]), 1e-5);
        // Gradient in voxel units: world steps of 1, 1 and 2 mm.
        const Real x = world[0], y = world[1], z = world[2];
        EXPECT_NEAR(gradient[0], 0.5 + 0.01 * y * z, 1e-5);
        EXPECT_NEAR(gradient[1], -0.25 + 0.01 * x * z, 1e-5);
        EXPECT_NEAR(gradient[2], 2.0 * (0.125 + 0.01 * x * y), 1e-5);
    }
    Real value;
    EXPECT_FALSE(interpolate_image(image, -0.001, 1.0, 1.0, &value, nullptr));
    EXPECT_FALSE(interpolate_image(image, 1.0, 6.001, 1.0, &value, nullptr));
    EXPECT_FALSE(interpolate_image(image, 1.0, 1.0, NAN, &value, nullptr));
}

// A level of 4 mm of 1 mm voxels keeps every fourth voxel, in the middle of
// each axis, where its world position says; the 2 mm axis every second.
TEST(RegisterPyramid, LevelGeometry) {
    const register_image image = field_image(23, 18, 12, wavy_field);
    int factors[3];
    get_level_factors(image, 4.0, factors);
    EXPECT_EQ(factors[0], 4);
    EXPECT_EQ(factors[1], 4);
    EXPECT_EQ(factors[2], 2);
    register_image level;
    make_level_image(image, 4.0, 1, &level);
    EXPECT_EQ(level.n[0], 6); // voxels 1, 5, ..., 21 of 23
    EXPECT_EQ(level.n[1], 5); // 0, 4, ..., 16 of 18 (the spare one at the end)
    EXPECT_EQ(level.n[2], 6);
    Real a[3], b[3];
    level.world_of(2, 3, 4, a);
    image.world_of(4 * 2 + 1, 4 * 3 + 0, 2 * 4 + 0, b);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(a[c], b[c], 1e-12);
    // to_voxel undoes to_world.
    Real back[3];
    for (int r = 0; r < 3; ++r)
        back[r] = level.to_voxel[r][0] * a[0] + level.to_voxel[r][1] * a[1] +
                  level.to_voxel[r][2] * a[2] + level.to_voxel[r][3];
    EXPECT_NEAR(back[0], 2.0, 1e-12);
    EXPECT_NEAR(back[1], 3.0, 1e-12);
    EXPECT_NEAR(back[2], 4.0, 1e-12);

    // A step of no more than the voxels leaves the image as it is.
    register_image same;
    make_level_image(image, 0.9, 2, &same);
    EXPECT_EQ(same.values, image.values);
    // Never fewer than 4 voxels along an axis.
    get_level_factors(image, 50.0, factors);
    EXPECT_EQ(factors[2], 3);
    register_image coarse;
    make_level_image(image, 50.0, 1, &coarse);
    EXPECT_GE(coarse.n[2], 4);
}

// The blur keeps constants (at the edges too) and, away from the edges,
// linear ramps; a kept voxel of a noisy image is the Gaussian-weighted mean
// computed here directly in three dimensions; threads change nothing.
TEST(RegisterPyramid, BlurAgainstDirectSums) {
    const register_image flat = field_image(12, 12, 8, [](Real, Real, Real) { return 7.0; });
    register_image level;
    make_level_image(flat, 3.0, 1, &level);
    for (float v : level.values)
        EXPECT_NEAR(v, 7.0, 1e-5);

    const register_image ramp =
        field_image(30, 30, 16, [](Real x, Real y, Real z) { return x - 2.0 * y + 0.5 * z; });
    make_level_image(ramp, 3.0, 1, &level);
    Real world[3];
    level.world_of(4, 4, 4, world);
    EXPECT_NEAR(level.values[level.index(4, 4, 4)], world[0] - 2.0 * world[1] + 0.5 * world[2],
                1e-4);

    auto noise = [](Real x, Real y, Real z) {
        return std::sin(12.9898 * x + 78.233 * y + 37.719 * z) * 43758.5453 -
               std::floor(std::sin(12.9898 * x + 78.233 * y + 37.719 * z) * 43758.5453);
    };
    const register_image rough = field_image(25, 25, 13, noise);
    make_level_image(rough, 2.0, 1, &level);
    // Step 2 on 1 mm voxels: sigma sqrt(3) / 2 voxel, 3 taps a side; along z
    // (2 mm voxels) no blur and no subsampling.
    const Real sigma = std::sqrt(3.0) / 2.0;
    const int i = 5, j = 6, k = 7; // level voxel, image voxel (10, 12, 7)
    Real sum = 0.0, weight = 0.0;
    for (int di = -3; di <= 3; ++di)
        for (int dj = -3; dj <= 3; ++dj) {
            const Real w = std::exp(-0.5 * (di * di + dj * dj) / (sigma * sigma));
            sum += w * rough.values[rough.index(2 * i + di, 2 * j + dj, k)];
            weight += w;
        }
    EXPECT_NEAR(level.values[level.index(i, j, k)], sum / weight, 1e-5);

    register_image threaded;
    make_level_image(rough, 2.0, 3, &threaded);
    EXPECT_EQ(threaded.values, level.values);
}

// Masks: the level keeps the mask at its kept voxels; samples come only
// from inside it.
TEST(RegisterSamples, AllVoxelsInsideTheMask) {
    register_image image = field_image(10, 9, 6, wavy_field);
    image.mask.assign(image.values.size(), 0);
    int64_t inside = 0;
    for (int k = 0; k < 6; ++k)
        for (int j = 0; j < 9; ++j)
            for (int i = 0; i < 10; ++i)
                if (i >= 3 && j < 5) {
                    image.mask[image.index(i, j, k)] = 1;
                    ++inside;
                }
    const Real centre[3] = {1.0, 2.0, 3.0};
    register_samples samples;
    choose_samples(image, centre, 0, 7, &samples);
    ASSERT_EQ(samples.n, inside);
    for (int64_t s = 0; s < samples.n; ++s) {
        Real world[3];
        for (int c = 0; c < 3; ++c)
            world[c] = samples.points[3 * s + c] + centre[c];
        const Real i = world[0] + 5.0, j = world[1] + 6.0, k = (world[2] + 4.0) / 2.0;
        EXPECT_GE(i, 3.0 - 1e-5);
        EXPECT_LT(j, 5.0);
        Real value;
        ASSERT_TRUE(interpolate_image(image, i, j, k, &value, nullptr));
        EXPECT_NEAR(samples.values[s], value, 1e-4);
        for (int c = 0; c < 3; ++c) {
            EXPECT_GE(samples.points[3 * s + c], samples.low[c]);
            EXPECT_LE(samples.points[3 * s + c], samples.high[c]);
        }
    }
    register_image level;
    make_level_image(image, 2.0, 1, &level);
    ASSERT_EQ(level.mask.size(), level.values.size());
    EXPECT_EQ(level.mask[level.index(0, 0, 0)], 0); // image voxel (0, 0, 0)
    EXPECT_EQ(level.mask[level.index(2, 1, 0)], 1); // image voxel (4, 2, 0)
}

// The samples' box is their points' extremes, also when the first point
// alone holds one of them.
TEST(RegisterSamples, TheirBoxIsTheirPointsExtremes) {
    register_image image = field_image(10, 9, 6, wavy_field);
    image.mask.assign(image.values.size(), 0);
    image.mask[image.index(0, 0, 0)] = 1; // the first sample, alone at the lowest i
    for (int k = 2; k < 6; ++k)
        for (int j = 3; j < 9; ++j)
            for (int i = 4; i < 10; ++i)
                image.mask[image.index(i, j, k)] = 1;
    const Real centre[3] = {1.0, 2.0, 3.0};
    register_samples samples;
    choose_samples(image, centre, 0, 7, &samples);
    ASSERT_EQ(samples.n, 1 + 4 * 6 * 6);
    for (int c = 0; c < 3; ++c) {
        Real low = samples.points[c], high = samples.points[c];
        for (int64_t s = 1; s < samples.n; ++s) {
            low = std::min(low, (Real)samples.points[3 * s + c]);
            high = std::max(high, (Real)samples.points[3 * s + c]);
        }
        EXPECT_EQ(samples.low[c], low) << "axis " << c;
        EXPECT_EQ(samples.high[c], high) << "axis " << c;
    }
}

// A subset: as many samples as asked, each from its own stratum, the same
// for the same seed and another for another seed.
TEST(RegisterSamples, SeededSubset) {
    const register_image image = field_image(20, 20, 10, wavy_field);
    const Real centre[3] = {0, 0, 0};
    register_samples a, b, c;
    choose_samples(image, centre, 500, 11, &a);
    choose_samples(image, centre, 500, 11, &b);
    choose_samples(image, centre, 500, 12, &c);
    ASSERT_EQ(a.n, 500);
    EXPECT_EQ(a.points, b.points);
    EXPECT_NE(a.points, c.points);
    // Strata of 8 voxels: no two samples share one, and no voxel repeats.
    std::set<std::tuple<float, float, float>> seen;
    for (int64_t s = 0; s < a.n; ++s)
        seen.insert({a.points[3 * s], a.points[3 * s + 1], a.points[3 * s + 2]});
    EXPECT_EQ((int64_t)seen.size(), a.n);
    EXPECT_GT(a.radius, 5.0);

    register_samples all;
    choose_samples(image, centre, 4000, 11, &all);
    EXPECT_EQ(all.n, 4000); // exactly every voxel when the cap is their number
}

} // namespace
