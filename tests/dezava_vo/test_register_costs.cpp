// The registration's costs: their derivatives against finite differences,
// their values against plain formulas, and the same numbers whatever the
// number of threads.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Registration/register_costs.h"
#include "register_images.h"

namespace {

using tarvex_test::field_image;
using tarvex_test::wavy_field;

// The source: the wavy field over a box a little wider than the targets'.
register_image wide_source() {
    const Real wide[3] = {-9.0, -10.0, -8.0};
    return field_image(32, 34, 17, wavy_field, wide);
}

// A map from sample points (mm about the centre) into the source's voxels:
// the source's world-to-voxel map after a small turn, stretch and shift.
// No number is a short fraction: samples of the grid would otherwise fall
// exactly on voxel boundaries, where the trilinear gradient jumps.
affine_map off_identity_map(const register_image &source, const Real centre[3]) {
    const Real a = 0.05, b = -0.0312345;
    affine_map move = {{{std::cos(a), -std::sin(a), b, centre[0] + 0.3717},
                        {std::sin(a), std::cos(a), 0.0213, centre[1] - 0.2093},
                        {-b, -0.0187, 1.0093, centre[2] + 0.1371}}};
    affine_map to_voxel;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            to_voxel.m[r][c] = source.to_voxel[r][c];
    return compose_affine(to_voxel, move);
}

struct cost_case {
    const char *name;
    Register_cost kind;
    // The target's value from the source's (another contrast for CR, NMI).
    Real (*contrast)(Real);
    // mm the target's pattern lies apart from the source's along x: then
    // neither image's value is a function of the other's, and both ways
    // round of the correlation ratio have a derivative of their own.
    Real apart = 0.0;
};

Real same(Real v) {
    return v;
}
Real other(Real v) {
    return 300.0 - 0.02 * (v - 110.0) * (v - 110.0);
}

class RegisterCost : public ::testing::TestWithParam<cost_case> {
  protected:
    void SetUp() override {
        source = wide_source();
        const cost_case &c = GetParam();
        target = field_image(16, 18, 9, [&](Real x, Real y, Real z) {
            return c.contrast(wavy_field(x + 0.5 + c.apart, y - 0.3, z));
        });
        centre[0] = 2.0, centre[1] = 1.0, centre[2] = 3.0;
        choose_samples(target, centre, 0, 1, &samples);
    }
    register_image source, target;
    register_samples samples;
    Real centre[3];
};

// The derivative by each of the map's twelve numbers against central
// differences of the cost.
TEST_P(RegisterCost, DerivativeMatchesFiniteDifferences) {
    const cost_case &c = GetParam();
    register_cost_function cost(c.kind, 24, samples, source, 1);
    const affine_map map = off_identity_map(source, centre);
    affine_map gradient;
    int64_t inside = 0;
    const Real value = cost.evaluate(map, &gradient, &inside);
    ASSERT_TRUE(std::isfinite(value));
    ASSERT_EQ(inside, samples.n); // every sample lands inside: no jumps
    Real largest = 0.0;
    for (int k = 0; k < 12; ++k)
        largest = std::fmax(largest, std::fabs(gradient.m[k / 4][k % 4]));
    ASSERT_GT(largest, 0.0);
    for (int k = 0; k < 12; ++k) {
        // Steps small enough that hardly a sample crosses a voxel boundary,
        // where the trilinear gradient jumps (linear entries move points by
        // up to about 15 mm per unit).
        const Real h = k % 4 == 3 ? 1e-6 : 1e-7;
        affine_map up = map, down = map;
        up.m[k / 4][k % 4] += h;
        down.m[k / 4][k % 4] -= h;
        const Real difference =
            (cost.evaluate(up, nullptr, nullptr) - cost.evaluate(down, nullptr, nullptr)) / (2 * h);
        EXPECT_NEAR(gradient.m[k / 4][k % 4], difference, 2e-3 * largest)
            << c.name << " number " << k;
    }
}

// The cost and its derivative are the same numbers for 1, 2 and 5 threads.
TEST_P(RegisterCost, SameWhateverTheThreads) {
    const cost_case &c = GetParam();
    register_samples many;
    choose_samples(target, centre, 0, 1, &many);
    const affine_map map = off_identity_map(source, centre);
    Real values[3];
    affine_map gradients[3];
    const int threads[3] = {1, 2, 5};
    for (int t = 0; t < 3; ++t) {
        register_cost_function cost(c.kind, 32, many, source, threads[t]);
        values[t] = cost.evaluate(map, &gradients[t], nullptr);
    }
    for (int t = 1; t < 3; ++t) {
        EXPECT_EQ(values[t], values[0]);
        for (int k = 0; k < 12; ++k)
            EXPECT_EQ(gradients[t].m[k / 4][k % 4], gradients[0].m[k / 4][k % 4]);
    }
}

// Too few samples inside the source: no cost, and a zero derivative.
TEST_P(RegisterCost, NoCostWithoutOverlap) {
    register_cost_function cost(GetParam().kind, 16, samples, source, 2);
    affine_map far = off_identity_map(source, centre);
    far.m[0][3] += 1000.0;
    affine_map gradient;
    int64_t inside = -1;
    EXPECT_EQ(cost.evaluate(far, &gradient, &inside), HUGE_VAL);
    EXPECT_EQ(inside, 0);
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(gradient.m[k / 4][k % 4], 0.0);
}

// Every sample is counted, also the one that begins a last chunk of its
// own (2049 samples in chunks of 1024).
TEST_P(RegisterCost, EverySampleCounts) {
    register_samples some;
    choose_samples(target, centre, 2049, 3, &some);
    ASSERT_EQ(some.n, 2049);
    register_cost_function cost(GetParam().kind, 16, some, source, 2);
    affine_map gradient;
    int64_t inside = -1;
    EXPECT_LT(cost.evaluate(off_identity_map(source, centre), &gradient, &inside), HUGE_VAL);
    EXPECT_EQ(inside, 2049);
}

const cost_case cost_cases[] = {
    {"nc", REGISTER_NORMALISED_CORRELATION, same},
    {"cr", REGISTER_CORRELATION_RATIO, other},
    {"cr_apart", REGISTER_CORRELATION_RATIO, other, 3.7},
    {"nmi", REGISTER_NORMALISED_MUTUAL_INFORMATION, other},
};

INSTANTIATE_TEST_SUITE_P(Kinds, RegisterCost, ::testing::ValuesIn(cost_cases),
                         [](const ::testing::TestParamInfo<cost_case> &info) {
                             return std::string(info.param.name);
                         });

// Normalised correlation is minus Pearson's coefficient of the target's
// values and the source's interpolated at the samples (computed here with
// the two-pass formula), and -1 for a source that is a linear function of
// the target.
TEST(RegisterCostValues, NormalisedCorrelationIsMinusPearson) {
    const register_image source = wide_source();
    const register_image target = field_image(12, 12, 7, [](Real x, Real y, Real z) {
        return std::exp(-(x * x + y * y) / 50.0) + 0.01 * z;
    });
    const Real centre[3] = {0, 0, 0};
    register_samples samples;
    choose_samples(target, centre, 0, 1, &samples);
    register_cost_function cost(REGISTER_NORMALISED_CORRELATION, 32, samples, source, 1);
    const affine_map map = off_identity_map(source, centre);
    const Real value = cost.evaluate(map, nullptr, nullptr);

    std::vector<Real> f, g;
    for (int64_t s = 0; s < samples.n; ++s) {
        const Real p[3] = {samples.points[3 * s], samples.points[3 * s + 1],
                           samples.points[3 * s + 2]};
        Real v[3], value_here;
        apply_affine(map, p, v);
        ASSERT_TRUE(interpolate_image(source, v[0], v[1], v[2], &value_here, nullptr));
        f.push_back(samples.values[s]);
        g.push_back(value_here);
    }
    Real mf = 0, mg = 0;
    for (size_t s = 0; s < f.size(); ++s)
        mf += f[s] / f.size(), mg += g[s] / g.size();
    Real sfg = 0, sff = 0, sgg = 0;
    for (size_t s = 0; s < f.size(); ++s) {
        sfg += (f[s] - mf) * (g[s] - mg);
        sff += (f[s] - mf) * (f[s] - mf);
        sgg += (g[s] - mg) * (g[s] - mg);
    }
    EXPECT_NEAR(value, -sfg / std::sqrt(sff * sgg), 1e-9);

    // The target as a linear function of the source, on the same grid.
    const Real wide[3] = {-9.0, -10.0, -8.0};
    const register_image linear = field_image(
        32, 34, 17, [](Real x, Real y, Real z) { return 3.0 - 0.5 * wavy_field(x, y, z); }, wide);
    register_samples on_grid;
    choose_samples(linear, centre, 0, 1, &on_grid);
    register_cost_function matched(REGISTER_NORMALISED_CORRELATION, 32, on_grid, source, 1);
    affine_map to_voxel;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            to_voxel.m[r][c] = source.to_voxel[r][c];
    // Minus the coefficient: a negative relation scores +1, the worst.
    EXPECT_NEAR(matched.evaluate(to_voxel, nullptr, nullptr), 1.0, 1e-6);
}

// The correlation ratio is 0 when the source is a function of the target's
// class, and the mutual information is better (lower) for aligned volumes
// of different contrast than for the same volumes shifted.
TEST(RegisterCostValues, DifferentContrastsScoreBestWhenAligned) {
    const register_image source = field_image(24, 26, 14, [](Real x, Real y, Real z) {
        return std::floor(wavy_field(x, y, z) / 20.0);
    });
    const register_image target = field_image(24, 26, 14, [](Real x, Real y, Real z) {
        return 50.0 - std::floor(wavy_field(x, y, z) / 20.0);
    });
    const Real centre[3] = {0, 0, 0};
    register_samples samples;
    choose_samples(target, centre, 0, 1, &samples);
    affine_map to_voxel;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            to_voxel.m[r][c] = source.to_voxel[r][c];
    affine_map shifted = to_voxel;
    shifted.m[0][3] += 2.0;
    register_cost_function ratio(REGISTER_CORRELATION_RATIO, 256, samples, source, 1);
    EXPECT_NEAR(ratio.evaluate(to_voxel, nullptr, nullptr), 0.0, 1e-9);
    EXPECT_GT(ratio.evaluate(shifted, nullptr, nullptr), 0.05);
    register_cost_function nmi(REGISTER_NORMALISED_MUTUAL_INFORMATION, 16, samples, source, 1);
    const Real aligned = nmi.evaluate(to_voxel, nullptr, nullptr);
    EXPECT_LT(aligned, nmi.evaluate(shifted, nullptr, nullptr) - 0.05);
    EXPECT_GE(aligned, -2.0);
}

} // namespace
