// Closed-form roots of cubics.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <zavpl.h>

namespace {

struct CubicCase {
    const char *what;
    Real a, b, c, d;
    std::vector<Real> roots; // ascending
};

} // namespace

TEST(Cubic, RealRootsByCardano) {
    const CubicCase cases[] = {
        {"three roots", 1, -6, 11, -6, {1, 2, 3}},
        {"one root", 1, 0, 0, -8, {2}},
        {"tiny leading coefficient solves the quadratic", 1e-12, 1, -3, 2, {1, 2}},
        {"triple root", 1, -3, 3, -1, {1}},
        // Cube roots of negative numbers are real: pow would give NaN here.
        {"one root from a negative cube root", 1, 0, -3, 4, {-2.1958233454456465}},
        {"double root, zero discriminant", 1, 0, -3, 2, {-2, 1}},
        {"scaled leading coefficient", -2, 12, -22, 12, {1, 2, 3}},
    };
    for (const CubicCase &c : cases) {
        SCOPED_TRACE(c.what);
        Real s[3] = {-999, -999, -999};
        const int n = solve_cubic(c.a, c.b, c.c, c.d, s);
        ASSERT_EQ(n, (int)c.roots.size());
        // The unused slots keep -999, below every root: all three sorted and
        // those moved last leave the roots in order. (Sorting only the first
        // n draws a false bounds warning from the optimiser.)
        std::sort(s, s + 3);
        std::rotate(s, s + (3 - n), s + 3);
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(s[i], c.roots[i], 1e-9);
        for (int i = n; i < 3; ++i)
            EXPECT_EQ(s[i], -999);
    }
}

TEST(Cubic, RoundingPastTheCosineRangeGivesFiniteRoots) {
    // A double root near -27.94 and a simple root near 47.56, for which
    // the computed cosine of three times the angle is 1 + 2^-52.
    const Real poly[4] = {-37127.04861904386, -1876.9795542970871, 8.320598613676346, 1.0};
    Real s[3];
    const int n = solve_cubic(poly[3], poly[2], poly[1], poly[0], s);
    ASSERT_EQ(n, 3);
    for (int i = 0; i < n; ++i) {
        ASSERT_TRUE(std::isfinite(s[i])) << i;
        EXPECT_NEAR(evaluate_polynomial(4, poly, s[i]), 0.0, 1e-6) << s[i];
    }
}
