// Polynomial values, interval enclosures, roots and range search.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <zavpl.h>

#include "print_capture.h"

using tarvex_test::CapturePrint;

namespace {

// Coefficients of the product of (u - r) over the roots, lowest power first.
std::vector<Real> from_roots(const std::vector<Real> &roots) {
    std::vector<Real> poly = {1.0};
    for (Real r : roots) {
        std::vector<Real> next(poly.size() + 1, 0.0);
        for (size_t i = 0; i < poly.size(); ++i) {
            next[i + 1] += poly[i];
            next[i] -= r * poly[i];
        }
        poly = next;
    }
    return poly;
}

const Real nan_value = std::numeric_limits<Real>::quiet_NaN();

} // namespace

TEST(Polynomial, HornerValues) {
    const Real poly[] = {1, 2, 3};
    EXPECT_EQ(evaluate_polynomial(3, poly, 2.0), 17.0);
    EXPECT_EQ(evaluate_polynomial(1, poly, 2.0), 1.0);
    EXPECT_EQ(evaluate_polynomial(0, poly, 2.0), 0.0);
    EXPECT_EQ(evaluate_polynomial(-3, poly, 2.0), 0.0);
}

TEST(Polynomial, IntervalEnclosures) {
    const struct {
        const char *what;
        std::vector<Real> poly;
        Real u_min, u_max, low, high;
    } cases[] = {
        {"1 + u on [2, 3]", {1, 1}, 2, 3, 3, 4},
        {"1 - u on [2, 3]", {1, -1}, 2, 3, -2, -1},
        // Interval arithmetic widens [0, 4] on an interval across 0.
        {"u^2 on [-1, 2]", {0, 0, 1}, -1, 2, -2, 4},
        {"no coefficients", {}, -1, 2, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Real low = -999, high = -999;
        interval_value_range((int)c.poly.size(), c.poly.data(), c.u_min, c.u_max, &low, &high);
        EXPECT_DOUBLE_EQ(low, c.low);
        EXPECT_DOUBLE_EQ(high, c.high);
    }
}

TEST(Polynomial, EnclosureHoldsEverySampledValue) {
    std::mt19937 random(16);
    std::uniform_real_distribution<Real> coefficient(-3.0, 3.0), position(-2.0, 2.0);
    for (int trial = 0; trial < 200; ++trial) {
        std::vector<Real> poly(1 + trial % 7);
        for (Real &p : poly)
            p = coefficient(random);
        Real u_min = position(random), u_max = position(random);
        if (u_min > u_max) std::swap(u_min, u_max);
        Real low, high;
        interval_value_range((int)poly.size(), poly.data(), u_min, u_max, &low, &high);
        for (int s = 0; s <= 20; ++s) {
            const Real u = u_min + (u_max - u_min) * s / 20.0;
            const Real value = evaluate_polynomial((int)poly.size(), poly.data(), u);
            ASSERT_LE(low, value + 1e-12) << trial << " at " << u;
            ASSERT_GE(high, value - 1e-12) << trial << " at " << u;
        }
    }
}

TEST(Polynomial, MayIncludeRange) {
    const Real poly[] = {1, 1}; // [3, 4] on [2, 3]
    EXPECT_TRUE(polynomial_may_include_range(2, poly, 2, 3, 3.5, 10));
    EXPECT_TRUE(polynomial_may_include_range(2, poly, 2, 3, 0, 3)); // touching
    EXPECT_FALSE(polynomial_may_include_range(2, poly, 2, 3, 4.5, 10));
    EXPECT_FALSE(polynomial_may_include_range(2, poly, 2, 3, 0, 2.9));
}

TEST(PolynomialRoots, ClosedFormUpToFourCoefficients) {
    const std::vector<Real> cubic = from_roots({0.25, 0.5, 0.75});
    const struct {
        const char *what;
        std::vector<Real> poly;
        Real u_min, u_max;
        std::vector<Real> roots;
    } cases[] = {
        {"cubic on [0, 1]", cubic, 0, 1, {0.25, 0.5, 0.75}},
        {"cubic on [0.4, 1]", cubic, 0.4, 1, {0.5, 0.75}},
        {"reversed interval keeps every root", cubic, 1, 0, {0.25, 0.5, 0.75}},
        {"quadratic", {2, -3, 1}, 0, 10, {1, 2}},
        {"cubic with zero leading coefficient", {2, -3, 1, 0}, 0, 10, {1, 2}},
        {"linear", {-1, 2}, 0, 1, {0.5}},
        {"constant", {3}, 0, 1, {}},
        {"no coefficients", {}, 0, 1, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Real roots[3] = {-999, -999, -999};
        const int n = get_roots_of_polynomial((int)c.poly.size(), c.poly.data(), c.u_min, c.u_max,
                                              1e-6, roots);
        ASSERT_EQ(n, (int)c.roots.size());
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(roots[i], c.roots[i], 1e-12);
    }
}

TEST(PolynomialRoots, BisectionFindsEachRoot) {
    // Five coefficients: the bisection, here with one root outside [0, 1].
    // Enclosures are wider than the values, so sub-intervals a few accuracies
    // from a root still record one.
    const std::vector<Real> poly = from_roots({0.25, 0.5, 0.75, 2.0});
    Real roots[4];
    const int n = get_roots_of_polynomial(5, poly.data(), 0.0, 1.0, 1e-6, roots);
    ASSERT_GE(n, 3);
    ASSERT_LE(n, 4);
    for (int i = 0; i + 1 < n; ++i)
        EXPECT_LE(roots[i], roots[i + 1]);
    for (Real truth : {0.25, 0.5, 0.75}) {
        bool found = false;
        for (int i = 0; i < n; ++i)
            found = found || std::fabs(roots[i] - truth) <= 2e-5;
        EXPECT_TRUE(found) << truth;
    }
    // No root away from the true ones.
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(roots[i], roots[i] < 0.4 ? 0.25 : (roots[i] < 0.6 ? 0.5 : 0.75), 1e-4);
}

TEST(PolynomialRoots, MultipleRootKeepsAtMostDegreeManyRoots) {
    // A fourfold root is flat enough that the enclosures of every sub-interval
    // within about 0.03 of it hold 0: each records a root and only four stay.
    // At an accuracy of 0 their number would grow without end as they narrow;
    // the search stops refining, says so and ends.
    const std::vector<Real> poly = from_roots({0.5, 0.5, 0.5, 0.5});
    for (Real accuracy : {1e-6, 0.0}) {
        SCOPED_TRACE(accuracy);
        CapturePrint capture;
        const auto start = std::chrono::steady_clock::now();
        Real roots[4];
        const int n = get_roots_of_polynomial(5, poly.data(), 0.0, 1.0, accuracy, roots);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        ASSERT_GE(n, 1);
        ASSERT_LE(n, 4);
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(roots[i], 0.5, 0.05);
        if (accuracy == 0.0) {
            EXPECT_EQ(capture.err(), "get_roots_of_polynomial: more than 65536 intervals may "
                                     "hold roots; roots are coarser than the accuracy.\n");
        }
    }
}

TEST(PolynomialRoots, BisectionEndsWhateverTheAccuracy) {
    // Zero, negative, NaN and sub-resolution accuracies stop where doubles
    // cannot be split further.
    const std::vector<Real> poly = from_roots({0.25, 0.5, 0.75, 2.0});
    for (Real accuracy : {0.0, -1.0, 1e-300, nan_value}) {
        SCOPED_TRACE(accuracy);
        const auto start = std::chrono::steady_clock::now();
        Real roots[4];
        const int n = get_roots_of_polynomial(5, poly.data(), 0.0, 1.0, accuracy, roots);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        EXPECT_LE(n, 4);
        if (std::isnan(accuracy)) continue;
        ASSERT_GE(n, 3);
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(evaluate_polynomial(5, poly.data(), roots[i]), 0.0, 1e-12);
    }
}

TEST(PolynomialRange, NarrowsTowardsTheRange) {
    const Real square[] = {0, 0, 1};
    struct Case {
        const char *what;
        Real u_min, u_max, min_val, max_val, accuracy;
        BOOLEAN result;
        Real low, high;
    } cases[] = {
        // Values may lie on both sides of 1: the search stops there.
        {"stops where both halves may", 0, 4, 1, 1.21, 1e-6, TRUE, 0, 2},
        {"nowhere", 0, 4, 20, 30, 1e-6, FALSE, -999, -999},
        // The whole interval may, by interval arithmetic, but neither half.
        {"neither half", -1, 1, -0.5, -0.1, 1e-6, FALSE, -999, -999},
        {"no narrower than the interval", 2, 4, 10, 10, 10, TRUE, 2, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Real low = -999, high = -999;
        EXPECT_EQ(get_range_of_polynomial(3, square, c.u_min, c.u_max, c.min_val, c.max_val,
                                          c.accuracy, &low, &high),
                  c.result);
        EXPECT_EQ(low, c.low);
        EXPECT_EQ(high, c.high);
    }
}

TEST(PolynomialRange, ConvergesOnASingleValueWhateverTheAccuracy) {
    // u^2 = 10 once on [0, 4]; a zero, negative or sub-resolution accuracy
    // narrows to adjacent doubles, a NaN one not at all.
    const Real square[] = {0, 0, 1};
    const struct {
        Real accuracy, width;
    } cases[] = {{1e-6, 1e-6}, {0.0, 1e-14}, {-1.0, 1e-14}, {1e-300, 1e-14}, {nan_value, 4}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.accuracy);
        Real low = -999, high = -999;
        ASSERT_TRUE(get_range_of_polynomial(3, square, 0, 4, 10, 10, c.accuracy, &low, &high));
        EXPECT_LE(high - low, c.width);
        EXPECT_LE(low, std::sqrt(10.0) + 1e-14);
        EXPECT_GE(high, std::sqrt(10.0) - 1e-14);
    }
}
