// Tensor-product interpolating splines.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <dezava_vo.h>

#include "print_capture.h"

using tarvex_test::CapturePrint;

namespace {

// Control values of f over a k^3 grid (first dimension slowest), placed so
// that the spline's parameter u in dimension d corresponds to coordinate u:
// control value m sits at m - offset.
std::vector<Real> grid_values(int k, Real offset, const std::function<Real(Real, Real, Real)> &f) {
    std::vector<Real> values;
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j)
            for (int l = 0; l < k; ++l)
                values.push_back(f(i - offset, j - offset, l - offset));
    return values;
}

// The offset that puts u = 0 on a control value (or, for the quadratic
// B-spline, half-way between the first two).
Real control_offset(int k) {
    return k == 4 ? 1.0 : (k == 3 ? 0.5 : 0.0);
}

Real linear_field(Real x, Real y, Real z) {
    return 1.0 + 2.0 * x - 3.0 * y + 0.5 * z;
}

} // namespace

TEST(SplineCoefficients, TablesInterpolateAndSumToOne) {
    Real **coefs;
    ALLOC2D(coefs, 4, 4);
    struct Case {
        int k;
        void (*get)(Real **);
        // The spline's value at u = 0 and 1 for control values 1, 2, 4, 8.
        Real at0, at1;
    } cases[] = {{2, get_linear_spline_coefs, 1, 2},
                 {3, get_quadratic_spline_coefs, 1.5, 3},
                 {4, get_cubic_spline_coefs, 2, 4}};
    const Real controls[4] = {1, 2, 4, 8};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.k);
        c.get(coefs);
        // The constant row sums to 1 and every higher power's row to 0, so
        // constant data stays constant.
        for (int r = 0; r < c.k; ++r) {
            Real sum = 0.0;
            for (int m = 0; m < c.k; ++m)
                sum += coefs[r][m];
            EXPECT_EQ(sum, r == 0 ? 1.0 : 0.0);
        }
        Real at0 = 0.0, at1 = 0.0;
        for (int r = 0; r < c.k; ++r)
            for (int m = 0; m < c.k; ++m) {
                at0 += (r == 0 ? coefs[r][m] : 0.0) * controls[m];
                at1 += coefs[r][m] * controls[m];
            }
        EXPECT_DOUBLE_EQ(at0, c.at0);
        EXPECT_DOUBLE_EQ(at1, c.at1);
    }
    FREE2D(coefs);
}

TEST(Splines, CubicAndLinearInterpolation) {
    EXPECT_DOUBLE_EQ(cubic_interpolate(0.0, 1, 2, 3, 4), 2.0);
    EXPECT_DOUBLE_EQ(cubic_interpolate(1.0, 1, 2, 3, 4), 3.0);
    // Half-way the cubic weighs the controls -1/16, 9/16, 9/16, -1/16.
    EXPECT_DOUBLE_EQ(cubic_interpolate(0.5, 0, 0, 16, 0), 9.0);
    EXPECT_DOUBLE_EQ(cubic_interpolate(0.5, 16, 0, 0, 16), -2.0);

    const Real ends[2] = {10.0, 20.0};
    Real value = 0.0;
    evaluate_univariate_interpolating_spline(0.5, 2, ends, 0, &value);
    EXPECT_DOUBLE_EQ(value, 15.0);
}

TEST(Splines, LinearFieldReproducedByEveryDegreeWithDerivatives) {
    // Every degree from linear up reproduces a linear field (the quadratic
    // B-spline with its controls half a spacing before u = 0).
    const Real u = 0.2, v = 0.65, w = 0.9;
    for (int k = 2; k <= 4; ++k) {
        SCOPED_TRACE(k);
        const Real offset = control_offset(k);
        const std::vector<Real> coefs = grid_values(k, offset, linear_field);
        Real derivs[8];
        evaluate_trivariate_interpolating_spline(u, v, w, k, coefs.data(), 1, derivs);
        // derivs[r0][r1][r2], the last dimension's order fastest.
        EXPECT_NEAR(derivs[0], linear_field(u, v, w), 1e-12);
        EXPECT_NEAR(derivs[4], 2.0, 1e-12);
        EXPECT_NEAR(derivs[2], -3.0, 1e-12);
        EXPECT_NEAR(derivs[1], 0.5, 1e-12);
        for (int mixed : {3, 5, 6, 7})
            EXPECT_NEAR(derivs[mixed], 0.0, 1e-12);
    }
}

TEST(Splines, CubicDerivativesMatchFiniteDifferences) {
    auto field = [](Real x, Real y, Real z) {
        return std::sin(x) * std::cos(0.7 * y) + z * z * x - 0.3 * y * z;
    };
    const std::vector<Real> coefs = grid_values(4, 1.0, field);
    const Real p[3] = {0.3, 0.55, 0.8};
    // Orders up to 2 in each of three dimensions: 27 entries.
    Real derivs[27];
    evaluate_interpolating_spline(3, p, 4, 1, coefs.data(), 2, derivs);

    auto value_at = [&](Real a, Real b, Real c) {
        Real value;
        evaluate_trivariate_interpolating_spline(a, b, c, 4, coefs.data(), 0, &value);
        return value;
    };
    const Real h = 1e-4;
    EXPECT_DOUBLE_EQ(derivs[0], value_at(p[0], p[1], p[2]));
    const Real d0 = (value_at(p[0] + h, p[1], p[2]) - value_at(p[0] - h, p[1], p[2])) / (2 * h);
    const Real d2 = (value_at(p[0], p[1], p[2] + h) - value_at(p[0], p[1], p[2] - h)) / (2 * h);
    const Real d22 =
        (value_at(p[0], p[1], p[2] + h) - 2 * derivs[0] + value_at(p[0], p[1], p[2] - h)) / (h * h);
    const Real d01 = (value_at(p[0] + h, p[1] + h, p[2]) - value_at(p[0] + h, p[1] - h, p[2]) -
                      value_at(p[0] - h, p[1] + h, p[2]) + value_at(p[0] - h, p[1] - h, p[2])) /
                     (4 * h * h);
    EXPECT_NEAR(derivs[9 * 1 + 3 * 0 + 0], d0, 1e-7);
    EXPECT_NEAR(derivs[9 * 0 + 3 * 0 + 1], d2, 1e-7);
    EXPECT_NEAR(derivs[9 * 0 + 3 * 0 + 2], d22, 1e-5);
    EXPECT_NEAR(derivs[9 * 1 + 3 * 1 + 0], d01, 1e-5);
    // The field curves in z, so the second-derivative check above is not met
    // by a zero.
    EXPECT_NE(derivs[9 * 0 + 3 * 0 + 2], 0.0);
}

TEST(Splines, SeveralValuesPerControlPointAndHeapSizedWork) {
    // 300 values per control point makes the intermediate arrays larger than
    // the stack buffers; each value must match its own one-value spline.
    const int n_values = 300;
    const int k = 4;
    std::vector<Real> interleaved(64 * n_values);
    std::vector<std::vector<Real>> separate(n_values, std::vector<Real>(64));
    for (int c = 0; c < 64; ++c)
        for (int v = 0; v < n_values; ++v) {
            const Real value = std::sin(0.37 * c + 0.11 * v) + v;
            interleaved[c * n_values + v] = value;
            separate[v][c] = value;
        }
    const Real p[3] = {0.15, 0.5, 0.95};
    std::vector<Real> results(static_cast<size_t>(n_values) * 8);
    evaluate_interpolating_spline(3, p, k, n_values, interleaved.data(), 1, results.data());
    for (int v = 0; v < n_values; v += 37) {
        SCOPED_TRACE(v);
        Real expected[8];
        evaluate_trivariate_interpolating_spline(p[0], p[1], p[2], k, separate[v].data(), 1,
                                                 expected);
        for (int i = 0; i < 8; ++i)
            EXPECT_NEAR(results[v * 8 + i], expected[i], 1e-12);
    }
}

TEST(Splines, ConstantSplineGivesTheValuesAndZeroDerivatives) {
    const Real p[2] = {0.3, 0.9};
    const Real coefs[2] = {4.5, -1.0};
    Real derivs[2 * 4];
    CapturePrint capture;
    evaluate_interpolating_spline(2, p, 1, 2, coefs, 1, derivs);
    EXPECT_EQ(capture.err(), "");
    const Real expected[8] = {4.5, 0, 0, 0, -1.0, 0, 0, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(derivs[i], expected[i]) << i;
}

TEST(Splines, TensorProductWithDegreesAndDerivativesPerDimension) {
    // Linear in the first dimension, cubic in the second, of the field
    // 1 + 2 x - 3 y; derivatives only in the second dimension.
    Real linear[4], cubic[16];
    Real *linear_rows[2] = {&linear[0], &linear[2]};
    Real *cubic_rows[4] = {&cubic[0], &cubic[4], &cubic[8], &cubic[12]};
    get_linear_spline_coefs(linear_rows);
    get_cubic_spline_coefs(cubic_rows);
    std::vector<Real> coefs;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 4; ++j)
            coefs.push_back(linear_field(i, j - 1.0, 0.0));

    const Real positions[2] = {0.25, 0.4};
    const int degrees[2] = {2, 4};
    const Real *bases[2] = {linear, cubic};
    const int n_derivs[2] = {0, 2};
    Real results[3];
    spline_tensor_product(2, positions, degrees, bases, 1, coefs.data(), n_derivs, results);
    EXPECT_NEAR(results[0], linear_field(0.25, 0.4, 0.0), 1e-12);
    EXPECT_NEAR(results[1], -3.0, 1e-12);
    EXPECT_NEAR(results[2], 0.0, 1e-12);
}

TEST(Splines, InvalidArgumentsPrintAndLeaveResultsUntouched) {
    std::vector<Real> p(101, 0.5), coefs(16, 1.0);
    const Real *bases[1] = {coefs.data()};
    const Real positions[1] = {0.5};
    struct Case {
        const char *what;
        std::function<void(Real *)> call;
        std::string message;
    } cases[] = {
        {"degree 5",
         [&](Real *out) { evaluate_interpolating_spline(1, p.data(), 5, 1, coefs.data(), 0, out); },
         "evaluate_interpolating_spline: invalid degree: 5\n"},
        {"degree 0",
         [&](Real *out) { evaluate_interpolating_spline(1, p.data(), 0, 1, coefs.data(), 0, out); },
         "evaluate_interpolating_spline: invalid degree: 0\n"},
        {"no dimensions",
         [&](Real *out) { evaluate_interpolating_spline(0, p.data(), 2, 1, coefs.data(), 0, out); },
         "evaluate_interpolating_spline: invalid n dims: 0\n"},
        {"101 dimensions",
         [&](Real *out) {
             evaluate_interpolating_spline(101, p.data(), 2, 1, coefs.data(), 0, out);
         },
         "evaluate_interpolating_spline: invalid n dims: 101\n"},
        {"negative derivative order",
         [&](Real *out) {
             evaluate_interpolating_spline(1, p.data(), 2, 1, coefs.data(), -1, out);
         },
         "spline_tensor_product: invalid n derivs: -1\n"},
        {"negative value count",
         [&](Real *out) {
             evaluate_interpolating_spline(1, p.data(), 2, -2, coefs.data(), 0, out);
         },
         "spline_tensor_product: invalid n values: -2\n"},
        {"tensor product of one control value",
         [&](Real *out) {
             const int degrees[1] = {1}, n_derivs[1] = {0};
             spline_tensor_product(1, positions, degrees, bases, 1, coefs.data(), n_derivs, out);
         },
         "spline_tensor_product: Degree 1 must be greater than 1.\n"},
        // 2^100 control values per value, or 4^64: counts that wrap even in
        // 64 bits are refused before anything is read.
        {"100 dimensions of linear",
         [&](Real *out) {
             evaluate_interpolating_spline(100, p.data(), 2, 1, coefs.data(), 0, out);
         },
         "spline_tensor_product: work size of 100 dimensions too large.\n"},
        {"32 dimensions of cubic with derivatives",
         [&](Real *out) {
             evaluate_interpolating_spline(32, p.data(), 4, 1, coefs.data(), 1, out);
         },
         "spline_tensor_product: work size of 32 dimensions too large.\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CapturePrint capture;
        Real out[4] = {-7.0, -7.0, -7.0, -7.0};
        c.call(out);
        EXPECT_EQ(capture.err(), c.message);
        for (Real value : out)
            EXPECT_EQ(value, -7.0);
    }
}
