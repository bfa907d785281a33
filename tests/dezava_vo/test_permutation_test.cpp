// The draws of a permutation test depend on the seed and their index
// alone; the fit refuses designs it cannot use, with a message.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>
#include <vector>

#include <dezava_vo.h>

#include "print_capture.h"

namespace {

TEST(PermutationDraws, EveryFlipOnceWhenExhaustive) {
    std::set<std::vector<int8_t>> seen;
    // 64 = 2^6, every sign pattern of six subjects. In exhaustive mode the expected signs use only
    // k, so seed 9 plays no part.
    for (int64_t k = 0; k < 64; ++k) {
        std::vector<int8_t> signs(6);
        permutation_signs(9, k, 6, true, signs.data());
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(signs[i], ((k >> i) & 1) ? -1 : 1);
        seen.insert(signs);
    }
    // 64 distinct patterns show that no flip repeats.
    EXPECT_EQ(seen.size(), 64u);
}

TEST(PermutationDraws, DependOnSeedAndIndexAlone) {
    std::vector<int64_t> a(11), b(11), c(11);
    permutation_order(5, 7, 11, a.data());
    // Draw 7 comes out the same before and after draw 8, so no state is carried from call to call.
    permutation_order(5, 8, 11, c.data()); // another draw between
    permutation_order(5, 7, 11, b.data());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    std::vector<int64_t> sorted = a;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int64_t> identity(11);
    std::iota(identity.begin(), identity.end(), 0);
    // Sorting to 0..10 proves the draw uses each index exactly once.
    EXPECT_EQ(sorted, identity);
    permutation_order(6, 7, 11, c.data());
    EXPECT_NE(a, c);
    // Draw 0 is the observed labelling, whatever the seed.
    permutation_order(5, 0, 11, c.data());
    EXPECT_EQ(c, identity);
    std::vector<int8_t> signs(40);
    permutation_signs(123, 0, 40, false, signs.data());
    // Draw 0 of non-exhaustive flips leaves every sign +1.
    EXPECT_TRUE(std::all_of(signs.begin(), signs.end(), [](int8_t s) { return s == 1; }));
}

TEST(PermutationDraws, OrdersAreUniform) {
    // Each subject lands in each place about equally often.
    const int n = 4, draws = 8000;
    // counts[i][j] counts how often place i gets subject j. Draws start at 1 to skip the identity
    // draw 0.
    int counts[4][4] = {};
    std::vector<int64_t> order(n);
    for (int k = 1; k <= draws; ++k) {
        permutation_order(3, k, n, order.data());
        for (int i = 0; i < n; ++i)
            ++counts[i][order[i]];
    }
    for (auto &row : counts)
        for (int count : row)
            EXPECT_NEAR(count, draws / n, 5 * std::sqrt(draws * 0.25 * 0.75));
}

struct refused_design {
    const char *what;
    int64_t n;
    std::vector<double> design;
    std::vector<double> contrast;
    const char *message;
};

TEST(PermutationFit, RefusesDesignsItCannotUse) {
    // Designs are n rows of 2 in row order. The first has 2 rows for 2 columns. In the last two,
    // column 2 is twice column 1 or all zero.
    const refused_design cases[] = {
        {"no degrees of freedom", 2, {1, 0, 1, 1}, {0, 1}, "no degrees of freedom"},
        {"a contrast of zeros", 4, {1, 2, 1, 4, 1, 6, 1, 8}, {0, 0}, "weight of 0"},
        {"dependent columns", 4, {1, 2, 2, 4, 3, 6, 4, 8}, {1, 0}, "not independent"},
        {"zero column", 4, {1, 0, 1, 0, 1, 0, 1, 0}, {1, 1}, "not independent"},
    };
    for (const refused_design &c : cases) {
        // The data are constant, so each refusal comes from the design alone.
        std::vector<double> data((size_t)c.n * 3, 1.0);
        permutation_design design = {c.n, 2, c.design.data(), c.contrast.data(), ROW_ORDERS};
        tarvex_test::CapturePrint kept;
        EXPECT_EQ(create_permutation_fit(&design, data.data(), 3, nullptr), nullptr) << c.what;
        EXPECT_NE(kept.err().find(c.message), std::string::npos) << kept.err();
    }
}

TEST(PermutationFit, RefusesDrawsOutOfRangeAndExtentsWithoutGrid) {
    const int64_t n = 5;
    std::vector<double> design(n, 1.0), contrast = {1.0}, data = {1, 2, -1, 3, 0.5};
    permutation_design d = {n, 1, design.data(), contrast.data(), SIGN_FLIPS};
    Permutation_fit fit = create_permutation_fit(&d, data.data(), 1, nullptr);
    ASSERT_NE(fit, nullptr);
    // One intercept column over 5 subjects leaves 5 - 1 = 4 degrees of freedom.
    EXPECT_EQ(permutation_fit_dof(fit), 4);
    permutation_options options = {1, TRUE, FALSE, NAN, FALSE, 1};
    std::vector<double> maxima(40), other(40);
    // Draws 0 to 31 are all 2^5 flips of the 5 subjects.
    EXPECT_EQ(permutation_maxima(fit, &options, 0, 32, maxima.data(), nullptr, nullptr), OK);
    // Every flip of one voxel: draw k's one-sample t, subject i flipped
    // when bit i of k is set.
    for (int64_t k = 0; k < 32; ++k) {
        double sum = 0, squares = 0;
        for (int64_t i = 0; i < n; ++i) {
            const double value = ((k >> i) & 1 ? -1 : 1) * data[i];
            sum += value;
            squares += value * value;
        }
        // The sd comes from the sum of squares less n times the squared mean, over n - 1.
        const double mean = sum / n, sd = std::sqrt((squares - n * mean * mean) / (n - 1));
        EXPECT_NEAR(maxima[k], mean / (sd / std::sqrt((double)n)), 1e-12) << k;
    }
    {
        tarvex_test::CapturePrint kept;
        // 3 draws from 30 reach past draw 31; the message names the asked range 30 to 32.
        EXPECT_EQ(permutation_maxima(fit, &options, 30, 3, maxima.data(), nullptr, nullptr),
                  ERROR);
        EXPECT_NE(kept.err().find("draws 30 to 32"), std::string::npos) << kept.err();
    }
    {
        tarvex_test::CapturePrint kept;
        // A second output array is refused for this fit, and the message says it needs a grid.
        EXPECT_EQ(permutation_maxima(fit, &options, 0, 2, maxima.data(), other.data(), nullptr),
                  ERROR);
        EXPECT_NE(kept.err().find("on a grid"), std::string::npos) << kept.err();
    }
    delete_permutation_fit(fit);
}

} // namespace
