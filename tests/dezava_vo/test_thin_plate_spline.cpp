// Thin-plate splines: the kernel, evaluation and its derivatives, the
// transform of 1 to 3 dimensions and its Newton inverse, bad dimension counts.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <dezava_vo.h>

#include "print_capture.h"

using tarvex_test::CapturePrint;

namespace {

// Landmarks and weights held as row-pointer arrays.
struct Spline {
    // Lays landmarks out as n_points rows of n_dims values and weights as n_points + n_dims + 1
    // rows of n_dims values, each row reached through a pointer into one flat store. Rows 0 to
    // n_points-1 are kernel weights, row n_points is the constant term and the last n_dims rows
    // are the linear part, as the expectation in the evaluation test reads them. For 3 dimensions
    // and 4 points that is 12 point values and 8 rows of 3 weights, with rows 5 to 7 set to the
    // identity.
    Spline(int n_dims, int n_points) : n_dims(n_dims), n_points(n_points) {
        point_store.assign((size_t)n_points * n_dims, 0.0);
        weight_store.assign((size_t)(n_points + n_dims + 1) * n_dims, 0.0);
        // The stores are sized before any pointer is taken and are never resized afterwards, so
        // the row pointers stay valid for the object's life.
        for (int p = 0; p < n_points; ++p)
            points.push_back(&point_store[(size_t)p * n_dims]);
        for (int r = 0; r < n_points + n_dims + 1; ++r)
            weights.push_back(&weight_store[(size_t)r * n_dims]);
        // The affine rows: the identity.
        for (int d = 0; d < n_dims; ++d)
            weights[n_points + 1 + d][d] = 1.0;
    }
    // Landmarks spread over a box, kernel weights small and non-zero, a
    // translation and shear in the affine part.
    void make_irregular(unsigned seed) {
        // A fixed seed makes each spline the same on every run.
        std::mt19937 random(seed);
        std::uniform_real_distribution<Real> box(-20.0, 20.0), small(-0.02, 0.02);
        for (int p = 0; p < n_points; ++p)
            for (int d = 0; d < n_dims; ++d) {
                points[p][d] = box(random);
                // Kernel weights within ±0.02 keep the map close to its affine part.
                weights[p][d] = small(random);
            }
        for (int d = 0; d < n_dims; ++d) {
            // Translation of 0.5, 1.0 and 1.5 for outputs 0, 1 and 2.
            weights[n_points][d] = 0.5 * (d + 1);
            // Row n_points + 1 multiplies input 0, so every later output gains 0.05 times it; with
            // the identity diagonal the linear part is unit triangular and so invertible.
            if (d > 0) weights[n_points + 1][d] = 0.05;
        }
    }
    // Always hands three coordinates and three outputs to the library, whatever n_dims is.
    void transform(Real x, Real y, Real z, Real out[3]) {
        thin_plate_spline_transform(n_dims, n_points, points.data(), weights.data(), x, y, z,
                                    &out[0], &out[1], &out[2]);
    }
    void inverse(Real x, Real y, Real z, Real out[3]) {
        thin_plate_spline_inverse_transform(n_dims, n_points, points.data(), weights.data(), x, y,
                                            z, &out[0], &out[1], &out[2]);
    }
    int n_dims, n_points;
    std::vector<Real> point_store, weight_store;
    std::vector<Real *> points, weights;
};

} // namespace

TEST(ThinPlateSpline, Kernel) {
    // a and d differ by 3 and 4 in the first two coordinates, so in 2-D r² = 25 and U = r² ln r² =
    // 25 ln 25. In 3-D the equal z leaves r = 5 and U = r. In 1-D only x counts, so r = 3 and U =
    // r³ = 27 in either order.
    const Real a[3] = {1, 2, 3}, b[3] = {1, 2, 3}, c[3] = {2, 2, 3}, d[3] = {4, 6, 3};
    EXPECT_EQ(thin_plate_spline_U(a, b, 2), 0.0);
    EXPECT_EQ(thin_plate_spline_U(a, c, 2), 0.0); // ln 1
    EXPECT_DOUBLE_EQ(thin_plate_spline_U(a, d, 2), 25.0 * std::log(25.0));
    EXPECT_DOUBLE_EQ(thin_plate_spline_U(a, d, 3), 5.0);
    EXPECT_DOUBLE_EQ(thin_plate_spline_U(d, a, 1), 27.0);
    EXPECT_DOUBLE_EQ(thin_plate_spline_U(a, d, 1), 27.0);
    // Dimension counts 0 and 4 have no kernel: the result is 0 and an internal error is printed.
    for (int n : {0, 4}) {
        CapturePrint capture;
        EXPECT_EQ(thin_plate_spline_U(a, d, n), 0.0);
        EXPECT_EQ(capture.err(), "Internal error:   impossible error in FU\n");
    }
}

TEST(ThinPlateSpline, IdentitySplineAndItsInverseKeepPoints) {
    Spline s(3, 4);
    for (int p = 0; p < 4; ++p)
        for (int d = 0; d < 3; ++d)
            s.points[p][d] = p * 3.0 - d;
    // Kernel and constant weights are zero and the linear rows are the identity, so the landmark
    // positions make no difference and both directions must return each query exactly.
    for (const auto &q : std::vector<std::vector<Real>>{{0, 0, 0}, {1.5, -2, 7}, {-30, 4, 2}}) {
        Real out[3], back[3];
        s.transform(q[0], q[1], q[2], out);
        s.inverse(q[0], q[1], q[2], back);
        for (int d = 0; d < 3; ++d) {
            EXPECT_EQ(out[d], q[d]);
            EXPECT_EQ(back[d], q[d]);
        }
    }
}

TEST(ThinPlateSpline, EvaluationMatchesTheKernelSumAndItsDerivatives) {
    for (int n_dims = 1; n_dims <= 3; ++n_dims) {
        SCOPED_TRACE(std::to_string(n_dims) + " dimensions");
        Spline s(n_dims, 6);
        s.make_irregular(11 + n_dims);
        const Real pos[3] = {3.5, -7.25, 11.0};
        Real values[3];
        // Filled with -1 so an entry the evaluation left unwritten shows up as a wrong derivative.
        std::vector<Real> deriv_store(9, -1.0);
        Real *derivs[3] = {&deriv_store[0], &deriv_store[3], &deriv_store[6]};
        // Values and derivatives in one call; the derivative of value v along dimension d lands in
        // derivs[v][d].
        evaluate_thin_plate_spline(n_dims, n_dims, 6, s.points.data(), s.weights.data(), pos,
                                   values, derivs);
        for (int v = 0; v < n_dims; ++v) {
            // Row 6 (n_points) is the constant term and rows 7 onwards are the linear part.
            Real expected = s.weights[6][v];
            for (int d = 0; d < n_dims; ++d)
                expected += s.weights[7 + d][v] * pos[d];
            for (int p = 0; p < 6; ++p)
                expected += s.weights[p][v] * thin_plate_spline_U(pos, s.points[p], n_dims);
            EXPECT_NEAR(values[v], expected, 1e-12 * (1 + std::fabs(expected)));

            for (int d = 0; d < n_dims; ++d) {
                // A central difference with h = 1e-6 has truncation error of order h², so the 1e-5
                // tolerance is ample.
                const Real h = 1e-6;
                Real plus[3] = {pos[0], pos[1], pos[2]}, minus[3] = {pos[0], pos[1], pos[2]};
                plus[d] += h;
                minus[d] -= h;
                Real vp[3], vm[3];
                // A null derivative array asks for values alone.
                evaluate_thin_plate_spline(n_dims, n_dims, 6, s.points.data(), s.weights.data(),
                                           plus, vp, nullptr);
                evaluate_thin_plate_spline(n_dims, n_dims, 6, s.points.data(), s.weights.data(),
                                           minus, vm, nullptr);
                EXPECT_NEAR(derivs[v][d], (vp[v] - vm[v]) / (2 * h), 1e-5);
            }
        }
    }
}

// Outputs beyond the spline's dimensions carry the input coordinates, so
// 1-D and 2-D splines compose with 3-D transforms.
TEST(ThinPlateSpline, FewerDimensionsCarryTheOtherCoordinates) {
    for (int n_dims = 1; n_dims <= 3; ++n_dims) {
        Spline s(n_dims, 5);
        s.make_irregular(5 * n_dims);
        const Real q[3] = {2.0, -3.0, 4.5};
        Real out[3], back[3], again[3];
        // Forward, back, then forward again. Within the spline's dimensions the inverse must undo
        // the forward map to within 0.01, and the remaining coordinates pass through unchanged
        // both ways.
        s.transform(q[0], q[1], q[2], out);
        s.inverse(out[0], out[1], out[2], back);
        s.transform(back[0], back[1], back[2], again);
        for (int d = n_dims; d < 3; ++d) {
            EXPECT_EQ(out[d], q[d]);
            EXPECT_EQ(back[d], out[d]);
        }
        for (int d = 0; d < n_dims; ++d) {
            // Each spline coordinate must move under the nonzero translation.
            EXPECT_NE(out[d], q[d]);
            EXPECT_NEAR(back[d], q[d], 0.01);
            EXPECT_NEAR(again[d], out[d], 0.01);
        }
    }
}

TEST(ThinPlateSpline, InverseThroughGeneralTransforms) {
    Spline s(3, 20);
    s.make_irregular(99);
    // The spline wrapped as a general transform. Queries range over ±25, a little beyond the ±20
    // box the landmarks fill, and each must come back within 0.01 through the general inverse.
    General_transform spline;
    create_thin_plate_transform_real(&spline, 3, 20, s.points.data(), s.weights.data());
    std::mt19937 random(4);
    std::uniform_real_distribution<Real> box(-25.0, 25.0);
    for (int i = 0; i < 50; ++i) {
        const Real q[3] = {box(random), box(random), box(random)};
        Real out[3], back[3];
        general_transform_point(&spline, q[0], q[1], q[2], &out[0], &out[1], &out[2]);
        general_inverse_transform_point(&spline, out[0], out[1], out[2], &back[0], &back[1],
                                        &back[2]);
        for (int d = 0; d < 3; ++d)
            EXPECT_NEAR(back[d], q[d], 0.01);
    }
    delete_general_transform(&spline);
}

// All weights 0: the derivative matrix is singular, Newton fails and the
// target comes back.
TEST(ThinPlateSpline, FailedInverseReturnsTheTarget) {
    // With 2 points the constant row is 2 and rows 3 to 5 are linear, so zeroing their diagonal
    // leaves every weight 0.
    Spline s(3, 2);
    for (int d = 0; d < 3; ++d)
        s.weights[3 + d][d] = 0.0;
    Real back[3] = {-1, -1, -1};
    // Captures whatever the failed inverse prints; only the returned point is checked.
    CapturePrint capture;
    s.inverse(4.0, 5.0, 6.0, back);
    EXPECT_EQ(back[0], 4.0);
    EXPECT_EQ(back[1], 5.0);
    EXPECT_EQ(back[2], 6.0);
}

TEST(ThinPlateSpline, BadDimensionCountsPassThePoint) {
    Spline s(3, 2);
    // Counts 0, 4 and -1 make the forward call print the count it was given and copy the input
    // point to the outputs.
    for (int n : {0, 4, -1}) {
        CapturePrint capture;
        Real out[3] = {-1, -1, -1};
        thin_plate_spline_transform(n, 2, s.points.data(), s.weights.data(), 1, 2, 3, &out[0],
                                    &out[1], &out[2]);
        EXPECT_EQ(capture.err(), "thin_plate_spline_transform(): invalid number of dimensions: " +
                                     std::to_string(n) + "\n");
        EXPECT_EQ(out[0], 1.0);
        EXPECT_EQ(out[1], 2.0);
        EXPECT_EQ(out[2], 3.0);
        // Cleared so the inverse must print text of its own; only its first and third outputs are
        // checked against the target.
        capture.clear();
        thin_plate_spline_inverse_transform(n, 2, s.points.data(), s.weights.data(), 4, 5, 6,
                                            &out[0], &out[1], &out[2]);
        EXPECT_EQ(out[0], 4.0);
        EXPECT_EQ(out[2], 6.0);
        EXPECT_FALSE(capture.err().empty());
    }
}

// Evaluation with a dimension count of 0 or 4: each kernel and derivative
// reports an internal error and adds nothing; every value is still the
// affine part and every derivative its weight.
TEST(ThinPlateSpline, EvaluationWithBadDimensionCountsKeepsTheAffinePart) {
    const int n_points = 2, n_values = 2;
    for (int n_dims : {0, 4}) {
        SCOPED_TRACE(std::to_string(n_dims) + " dimensions");
        // Four coordinates per point, enough for the 4-dimension case; all are set to 1.
        std::vector<Real> point_store((size_t)n_points * 4, 1.0);
        std::vector<Real> weight_store((size_t)(n_points + 1 + 4) * n_values);
        // Row r, column v holds 0.5 + 2r + v, so the constant row 2 gives 4.5 and 5.5. For 4
        // dimensions, value 0 is 4.5 + 6.5·2 + 8.5·(−1) + 10.5·3 + 12.5·0.5 = 46.75, compared
        // exactly below.
        for (size_t i = 0; i < weight_store.size(); ++i)
            weight_store[i] = 0.5 + (Real)i;
        Real *points[n_points] = {&point_store[0], &point_store[4]};
        std::vector<Real *> weights;
        for (int r = 0; r < n_points + 1 + 4; ++r)
            weights.push_back(&weight_store[(size_t)r * n_values]);
        const Real pos[4] = {2.0, -1.0, 3.0, 0.5};
        // NaN starting values make any output left unwritten fail the exact comparisons.
        Real values[n_values] = {NAN, NAN};
        Real deriv_store[n_values][4];
        for (auto &row : deriv_store)
            for (Real &d : row)
                d = NAN;
        Real *derivs[n_values] = {deriv_store[0], deriv_store[1]};

        for (bool with_derivs : {false, true}) {
            CapturePrint capture;
            evaluate_thin_plate_spline(n_dims, n_values, n_points, points, weights.data(), pos,
                                       values, with_derivs ? derivs : nullptr);
            for (int v = 0; v < n_values; ++v) {
                Real expected = weights[n_points][v];
                for (int d = 0; d < n_dims; ++d)
                    expected += weights[n_points + 1 + d][v] * pos[d];
                EXPECT_EQ(values[v], expected) << v;
                for (int d = 0; with_derivs && d < n_dims; ++d)
                    EXPECT_EQ(derivs[v][d], weights[n_points + 1 + d][v]) << v << " " << d;
            }
            // The kernel's internal error must appear, while the dimension-count message of the
            // transform functions must not.
            EXPECT_NE(capture.err().find("Internal error:   impossible error in FU\n"),
                      std::string::npos)
                << capture.err();
            EXPECT_EQ(capture.err().find("invalid number of dimensions"), std::string::npos);
            // The derivative message is expected only when derivatives are asked for over at least
            // one dimension.
            if (with_derivs && n_dims > 0) {
                EXPECT_NE(capture.err().find("Internal error:   invalid dimensions error in FU\n"),
                          std::string::npos)
                    << capture.err();
            }
        }
    }
}
