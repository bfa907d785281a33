// Tolerant comparison and rounding to round numbers.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <zavpl.h>

namespace {

const Real nan_value = std::numeric_limits<Real>::quiet_NaN();
const Real infinity = std::numeric_limits<Real>::infinity();

// Equal, or both NaN.
::testing::AssertionResult same_value(Real got, Real expected) {
    if (got == expected || (std::isnan(got) && std::isnan(expected)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << got << " instead of " << expected;
}

} // namespace

TEST(Rounding, NumericallyClose) {
    const struct {
        Real n1, n2, threshold;
        BOOLEAN close;
    } cases[] = {
        {1.0, 1.05, 0.1, TRUE},  {1.0, 1.2, 0.1, FALSE},
        {0.0, 1e-30, 0.1, TRUE}, // both below the threshold
        {0.0, 0.2, 0.1, FALSE},  // one at zero, the other above it
        {1.0, -1.0, 2.0, TRUE},  // mean 0: the difference is taken as it is
        {1.0, -1.0, 1.9, FALSE}, {-100.0, -104.0, 0.05, TRUE},
    };
    for (const auto &c : cases)
        EXPECT_EQ(numerically_close(c.n1, c.n2, c.threshold), c.close)
            << c.n1 << " " << c.n2 << " " << c.threshold;
}

TEST(Rounding, GoodRoundValue) {
    const struct {
        Real value, round;
    } cases[] = {
        {7, 5},
        {3, 1},
        {70, 50},
        {0.3, 1},
        {0, 0},
        {-7, -5},
        {500, 500},
        {0.07, 0.1},
        {12345, 10000},
        {nan_value, nan_value},
        {infinity, infinity},
        {-infinity, -infinity},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(same_value(get_good_round_value(c.value), c.round)) << c.value;
}

TEST(Rounding, NearestMultiple) {
    const struct {
        Real value, multiple, rounded;
    } cases[] = {
        {7.3, 2, 8},
        {-7.3, 2, -8},
        {7.3, -2, 8}, // the multiple's sign does not matter
        {5, 2, 6},    // halves go up
        {-5, 2, -4},
        {1e20, 1, 1e20}, // counts beyond an int leave the value
        {-1e20, 1, -1e20},
        {2147483646.7, 1, 2147483647},
        {2147483647.2, 1, 2147483647.2},
        // No count to round: the value comes back.
        {7.3, 0, 7.3},
        {7.3, nan_value, 7.3},
        {7.3, infinity, 7.3},
        {nan_value, 2, nan_value},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(same_value(round_to_nearest_multiple(c.value, c.multiple), c.rounded))
            << c.value << " " << c.multiple;
}
