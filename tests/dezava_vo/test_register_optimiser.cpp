// The registration's optimiser on functions whose minima are known.

#include <gtest/gtest.h>

#include <cmath>

#include "Registration/register_optimiser.h"

namespace {

// A tilted, badly scaled quadratic with its minimum at (1, -2, 3).
Real bowl(void *, const Real x[], Real gradient[]) {
    const Real d[3] = {x[0] - 1.0, x[1] + 2.0, x[2] - 3.0};
    const Real a[3][3] = {{10.0, 2.0, 0.0}, {2.0, 1.0, 0.3}, {0.0, 0.3, 0.2}};
    Real value = 0.0;
    for (int r = 0; r < 3; ++r) {
        Real row = 0.0;
        for (int c = 0; c < 3; ++c)
            row += a[r][c] * d[c];
        value += 0.5 * d[r] * row;
        if (gradient != nullptr) gradient[r] = row;
    }
    return value;
}

Real rosenbrock(void *, const Real x[], Real gradient[]) {
    const Real a = 1.0 - x[0], b = x[1] - x[0] * x[0];
    if (gradient != nullptr) {
        gradient[0] = -2.0 * a - 400.0 * x[0] * b;
        gradient[1] = 200.0 * b;
    }
    return a * a + 100.0 * b * b;
}

// The bowl, undefined beyond 4 from its minimum's first coordinate.
Real walled_bowl(void *data, const Real x[], Real gradient[]) {
    if (std::fabs(x[0] - 1.0) > 4.0) return HUGE_VAL;
    return bowl(data, x, gradient);
}

TEST(RegisterOptimiser, FindsTheMinimumOfABowl) {
    Real x[3] = {-4.0, 5.0, 0.0};
    const optimiser_settings settings{200, 1e-8, 2.0};
    optimiser_result result;
    minimise_function(3, x, bowl, nullptr, nullptr, &settings, &result);
    EXPECT_TRUE(result.converged);
    EXPECT_NEAR(x[0], 1.0, 1e-5);
    EXPECT_NEAR(x[1], -2.0, 1e-5);
    EXPECT_NEAR(x[2], 3.0, 1e-5);
    EXPECT_NEAR(result.value, 0.0, 1e-9);
    EXPECT_LT(result.n_iterations, 60); // quasi-Newton, not steepest descent
    EXPECT_GE(result.n_evaluations, result.n_iterations + 1);
}

TEST(RegisterOptimiser, FollowsRosenbrocksValley) {
    Real x[2] = {-1.2, 1.0};
    const optimiser_settings settings{500, 1e-10, 0.5};
    optimiser_result result;
    minimise_function(2, x, rosenbrock, nullptr, nullptr, &settings, &result);
    EXPECT_NEAR(x[0], 1.0, 1e-4);
    EXPECT_NEAR(x[1], 1.0, 2e-4);
}

// The first step and no step goes further than max_step; an undefined
// region is stepped back from.
TEST(RegisterOptimiser, StepsAreBoundedAndStayWhereDefined) {
    struct recorder {
        static Real measure(void *, const Real from[], const Real to[]) {
            Real most = 0.0;
            for (int k = 0; k < 3; ++k)
                most = std::fmax(most, std::fabs(to[k] - from[k]));
            return most;
        }
        static Real function(void *data, const Real x[], Real gradient[]) {
            recorder *r = static_cast<recorder *>(data);
            if (r->has_last)
                for (int k = 0; k < 3; ++k)
                    r->longest = std::fmax(r->longest, std::fabs(x[k] - r->last[k]));
            for (int k = 0; k < 3; ++k)
                r->last[k] = x[k];
            r->has_last = true;
            return walled_bowl(nullptr, x, gradient);
        }
        Real last[3] = {0, 0, 0};
        bool has_last = false;
        Real longest = 0.0;
    } r;
    Real x[3] = {4.5, -2.0, 3.0};
    const optimiser_settings settings{100, 1e-9, 0.75};
    optimiser_result result;
    minimise_function(3, x, recorder::function, recorder::measure, &r, &settings, &result);
    // Each trial lies at most max_step from the point it started from, so
    // two trials at most twice that apart.
    EXPECT_LE(r.longest, 2 * 0.75 + 1e-12);
    EXPECT_NEAR(x[0], 1.0, 1e-4);
    EXPECT_TRUE(std::isfinite(result.value));
}

// The iteration cap ends the search unconverged; a start where the
// function is undefined is left as it is.
TEST(RegisterOptimiser, CapAndUndefinedStart) {
    Real x[2] = {-1.2, 1.0};
    const optimiser_settings settings{3, 1e-12, 0.5};
    optimiser_result result;
    minimise_function(2, x, rosenbrock, nullptr, nullptr, &settings, &result);
    EXPECT_EQ(result.n_iterations, 3);
    EXPECT_FALSE(result.converged);

    Real y[3] = {20.0, 0.0, 0.0};
    minimise_function(3, y, walled_bowl, nullptr, nullptr, &settings, &result);
    EXPECT_EQ(y[0], 20.0);
    EXPECT_EQ(result.n_iterations, 0);
    EXPECT_EQ(result.n_evaluations, 1);
    EXPECT_FALSE(std::isfinite(result.value));
}

} // namespace
