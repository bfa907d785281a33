// Multidimensional Newton iteration.

#include <gtest/gtest.h>

#include <cmath>

#include <dezava_vo.h>

#include "print_capture.h"

using tarvex_test::CapturePrint;

namespace {

// f(p) = p^2, counting its evaluations.
void square(void *data, Real position[], Real values[], Real **first_derivs) {
    ++*static_cast<int *>(data);
    values[0] = position[0] * position[0];
    first_derivs[0][0] = 2.0 * position[0];
}

// f(x, y) = (x^2 + y^2, x - y).
void circle_and_diagonal(void *, Real position[], Real values[], Real **first_derivs) {
    const Real x = position[0], y = position[1];
    values[0] = x * x + y * y;
    values[1] = x - y;
    first_derivs[0][0] = 2.0 * x;
    first_derivs[0][1] = 2.0 * y;
    first_derivs[1][0] = 1.0;
    first_derivs[1][1] = -1.0;
}

// f(p) = atan(p): Newton's steps grow without bound from beyond |p| = 1.39.
void arctangent(void *, Real position[], Real values[], Real **first_derivs) {
    values[0] = std::atan(position[0]);
    first_derivs[0][0] = 1.0 / (1.0 + position[0] * position[0]);
}

// f(p) = 2 p, exactly solved by one step.
void twice(void *, Real position[], Real values[], Real **first_derivs) {
    values[0] = 2.0 * position[0];
    first_derivs[0][0] = 2.0;
}

} // namespace

TEST(Newton, SquareRootOfFour) {
    for (int max_iterations : {50, -1}) {
        SCOPED_TRACE(max_iterations);
        int calls = 0;
        const Real guess = 1.0, desired = 4.0;
        Real solution = 0.0;
        EXPECT_TRUE(newton_root_find(1, square, &calls, &guess, &desired, &solution, 1e-10, 1e-10,
                                     max_iterations));
        EXPECT_NEAR(solution, 2.0, 1e-10);
        EXPECT_LT(calls, 10);
    }
}

TEST(Newton, TwoEquationsInTwoUnknowns) {
    const Real guess[2] = {2.0, 0.5}, desired[2] = {2.0, 0.0};
    Real solution[2];
    EXPECT_TRUE(newton_root_find(2, circle_and_diagonal, nullptr, guess, desired, solution, 1e-12,
                                 1e-14, 50));
    EXPECT_NEAR(solution[0], 1.0, 1e-12);
    EXPECT_NEAR(solution[1], 1.0, 1e-12);
}

TEST(Newton, FailuresKeepTheBestPositionEvaluated) {
    struct Case {
        const char *what;
        void (*function)(void *, Real[], Real[], Real **);
        Real guess, desired;
        int max_iterations;
        Real best;
    } cases[] = {
        // 1 (error 3), then 2.5 (error 2.25); the limit stops before 2.05.
        {"iteration limit", square, 1.0, 4.0, 2, 2.5},
        // Each step lands further out: the start stays the best.
        {"diverging steps", arctangent, 1.5, 0.0, 5, 1.5},
        // A zero derivative cannot be stepped from.
        {"singular derivative", square, 0.0, 4.0, 10, 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        int calls = 0;
        Real solution = -999.0;
        EXPECT_FALSE(newton_root_find(1, c.function, &calls, &c.guess, &c.desired, &solution, 1e-10,
                                      1e-10, c.max_iterations));
        EXPECT_EQ(solution, c.best);
    }
}

TEST(Newton, NoIterationsAllowedStoresTheInitialGuess) {
    int calls = 0;
    const Real guess[2] = {0.25, -3.0}, desired[2] = {1.0, 1.0};
    Real solution[2] = {-999.0, -999.0};
    EXPECT_FALSE(newton_root_find(2, circle_and_diagonal, &calls, guess, desired, solution, 1e-10,
                                  1e-10, 0));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(solution[0], 0.25);
    EXPECT_EQ(solution[1], -3.0);
}

TEST(Newton, SmallStepEndsTheSearch) {
    // A function tolerance of 0 is never met; the second step, of size 0,
    // ends the search at the evaluated exact root.
    const Real guess = 0.0, desired = 1.0;
    Real solution = -999.0;
    EXPECT_TRUE(newton_root_find(1, twice, nullptr, &guess, &desired, &solution, 0.0, 1e-6, 10));
    EXPECT_EQ(solution, 0.5);
}

TEST(Newton, NoDimensionsIsRefused) {
    CapturePrint capture;
    int calls = 0;
    Real dummy = 0.0;
    EXPECT_FALSE(newton_root_find(0, square, &calls, &dummy, &dummy, &dummy, 1e-10, 1e-10, 5));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(capture.err(), "newton_root_find: invalid n dimensions: 0\n");
}
