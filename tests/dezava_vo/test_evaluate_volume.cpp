// Volume evaluation on volumes of known content: polynomials reproduced by
// the degrees that should reproduce them, derivatives against finite
// differences in voxel and world coordinates, the edge and outside rules,
// vector volumes, the tolerance, bad input, and a cached copy.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <dezava_vo.h>

#include "cached_volume_copy.h"
#include "owned_volume.h"
#include "print_capture.h"

using tarvex_test::CapturePrint;
using tarvex_test::for_each_voxel;
using tarvex_test::make_cached_copy;
using tarvex_test::OwnedVolume;

namespace {

using Field = std::function<Real(const Real p[MAX_DIMENSIONS])>;

// A volume whose voxel at index p holds the real value f(p); integer types
// map their range onto [real_min, real_max].
Volume voxel_field(int n_dims, std::vector<int> sizes, const Field &f, nc_type type = NC_DOUBLE,
                   Real real_min = 0.0, Real real_max = 0.0) {
    // Values go in through set_volume_real_value. For integer types such as NC_SHORT the stored
    // value is therefore quantized, not f exactly.
    Volume v = create_volume(n_dims, nullptr, type, TRUE, 0.0, 0.0);
    set_volume_sizes(v, sizes.data());
    EXPECT_EQ(alloc_volume_data(v), OK);
    // The range is set only when a non-empty one is given. The default 0, 0 leaves NC_DOUBLE
    // volumes alone.
    if (real_min < real_max) set_volume_real_range(v, real_min, real_max);
    for_each_voxel(v, [&](int i0, int i1, int i2, int i3, int i4) {
        const Real p[MAX_DIMENSIONS] = {(Real)i0, (Real)i1, (Real)i2, (Real)i3, (Real)i4};
        set_volume_real_value(v, i0, i1, i2, i3, i4, f(p));
    });
    return v;
}

Real linear3(const Real p[3]) {
    return 3.0 + 2.0 * p[0] - 1.5 * p[1] + 0.25 * p[2];
}

// The gradient per voxel step is (2, -1.5, 0.25, 0.5), which the linear tests check against.
Real linear_f(const Real p[MAX_DIMENSIONS]) {
    return linear3(p) + 0.5 * p[3];
}

// Its Hessian is [[2, -0.5, 0], [-0.5, 0, 0], [0, 0, 0.6]].
Real quadratic_f(const Real p[]) {
    return 1.0 + p[0] * p[0] - 0.5 * p[0] * p[1] + 0.3 * p[2] * p[2] - p[1];
}

Real smooth_f(const Real p[]) {
    return std::sin(0.4 * p[0]) * std::cos(0.3 * p[1]) + 0.1 * p[2] * p[2];
}

// Derivative holders for evaluate_volume: [value][dim] and [value][dim][dim].
struct Derivs {
    // first is a flat n_values x n_dims block and second an n_values x n_dims x n_dims block. The
    // pointer vectors point into this object's own blocks and give evaluate_volume its Real** and
    // Real*** views: second_mats[v][i] is row i of value v's matrix. Every entry starts at -99 so
    // an unwritten slot shows.
    explicit Derivs(int n_values, int n_dims)
        : first(n_values * n_dims, -99.0), second(n_values * n_dims * n_dims, -99.0),
          first_rows(n_values), second_rows(n_values * n_dims), second_mats(n_values) {
        for (int v = 0; v < n_values; ++v) {
            first_rows[v] = &first[v * n_dims];
            second_mats[v] = &second_rows[v * n_dims];
            for (int i = 0; i < n_dims; ++i)
                second_rows[v * n_dims + i] = &second[(v * n_dims + i) * n_dims];
        }
    }
    std::vector<Real> first, second;
    std::vector<Real *> first_rows, second_rows;
    std::vector<Real **> second_mats;
};

Real eval1(Volume v, const Real voxel[], int degrees, Real outside = 0.0, BOOLEAN at_edge = FALSE) {
    // evaluate_volume must report one value. The -77 start shows if nothing is written.
    Real value = -77.0;
    EXPECT_EQ(
        evaluate_volume(v, voxel, nullptr, degrees, at_edge, outside, &value, nullptr, nullptr), 1);
    return value;
}

// Random points at least margin inside every dimension.
std::vector<std::vector<Real>> interior_points(int n_dims, const std::vector<int> &sizes,
                                               Real margin, int count) {
    // The fixed seed draws the same points on every run.
    std::mt19937 random(12345);
    std::vector<std::vector<Real>> points;
    for (int i = 0; i < count; ++i) {
        std::vector<Real> p(MAX_DIMENSIONS, 0.0);
        for (int d = 0; d < n_dims; ++d) {
            // Uniform over [margin, size - 1 - margin]. A negative margin reaches outside the
            // volume, as the cached-copy test uses.
            std::uniform_real_distribution<Real> along(margin, sizes[d] - 1 - margin);
            p[d] = along(random);
        }
        points.push_back(p);
    }
    return points;
}

} // namespace

// Linear functions are reproduced by every degree from linear up, in 2 to 4
// dimensions, through the trilinear path and the general one.
TEST(EvaluateVolume, LinearFunctionsReproducedInsideTheMargins) {
    for (int n_dims = 2; n_dims <= 4; ++n_dims) {
        std::vector<int> sizes{7, 6, 8, 5};
        // Only the first n_dims sizes are kept.
        sizes.resize(n_dims);
        OwnedVolume v(voxel_field(n_dims, sizes, linear_f));
        // degrees -1 is nearest-neighbour (see the vector test), so 0 through 2 are the degrees
        // that must reproduce a linear f.
        for (int degrees = 0; degrees <= 2; ++degrees) {
            for (const auto &p : interior_points(n_dims, sizes, 1.0, 40)) {
                SCOPED_TRACE(std::to_string(n_dims) + "-D, degrees " + std::to_string(degrees));
                Real expected[MAX_DIMENSIONS] = {0, 0, 0, 0, 0};
                for (int d = 0; d < n_dims; ++d)
                    expected[d] = p[d];
                EXPECT_NEAR(eval1(v.get(), p.data(), degrees), linear_f(expected), 1e-10);
                // The general path for 3-D linear, by asking for second
                // derivatives.
                Derivs derivs(1, n_dims);
                Real value;
                evaluate_volume(v.get(), p.data(), nullptr, degrees, FALSE, 0.0, &value,
                                derivs.first_rows.data(), derivs.second_mats.data());
                EXPECT_NEAR(value, linear_f(expected), 1e-10);
                // Only the first n_dims entries are checked.
                const Real gradient[4] = {2.0, -1.5, 0.25, 0.5};
                for (int d = 0; d < n_dims; ++d)
                    EXPECT_NEAR(derivs.first[d], gradient[d], 1e-10);
            }
        }
    }
}

TEST(EvaluateVolume, QuadraticReproducedByTheCubic) {
    const std::vector<int> sizes{8, 7, 9};
    OwnedVolume v(voxel_field(3, sizes, quadratic_f));
    for (const auto &p : interior_points(3, sizes, 1.0, 60)) {
        Derivs derivs(1, 3);
        Real value;
        // degrees 2 is the cubic, with the edge fallback on. Inside a margin of 1 it must
        // reproduce the quadratic's value, gradient and full Hessian.
        evaluate_volume(v.get(), p.data(), nullptr, 2, TRUE, 0.0, &value, derivs.first_rows.data(),
                        derivs.second_mats.data());
        EXPECT_NEAR(value, quadratic_f(p.data()), 1e-10);
        EXPECT_NEAR(derivs.first[0], 2 * p[0] - 0.5 * p[1], 1e-10);
        EXPECT_NEAR(derivs.first[1], -0.5 * p[0] - 1.0, 1e-10);
        EXPECT_NEAR(derivs.first[2], 0.6 * p[2], 1e-10);
        // Row-major: second[e * 3 + d] is the derivative in d of the derivative in e.
        const Real hessian[9] = {2, -0.5, 0, -0.5, 0, 0, 0, 0, 0.6};
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(derivs.second[i], hessian[i], 1e-9) << i;
    }
}

// First derivatives against central differences of the interpolant itself,
// second derivatives against differences of the first.
TEST(EvaluateVolume, DerivativesMatchFiniteDifferences) {
    const std::vector<int> sizes{9, 8, 7};
    // Storing as NC_SHORT quantizes smooth_f. The reference is therefore differences of the
    // interpolant itself, not the formula.
    OwnedVolume v(voxel_field(3, sizes, smooth_f, NC_SHORT, -2.0, 6.0));
    const Real h = 1e-5;
    for (int degrees = 0; degrees <= 2; ++degrees) {
        for (const auto &p : interior_points(3, sizes, 1.5, 30)) {
            SCOPED_TRACE("degrees " + std::to_string(degrees));
            Derivs derivs(1, 3);
            Real value;
            // Second derivatives are requested only for degrees above 0.
            const bool with_second = degrees > 0;
            evaluate_volume(v.get(), p.data(), nullptr, degrees, FALSE, 0.0, &value,
                            derivs.first_rows.data(),
                            with_second ? derivs.second_mats.data() : nullptr);
            for (int d = 0; d < 3; ++d) {
                std::vector<Real> plus = p, minus = p;
                plus[d] += h;
                minus[d] -= h;
                const Real fd =
                    (eval1(v.get(), plus.data(), degrees) - eval1(v.get(), minus.data(), degrees)) /
                    (2 * h);
                // The tolerance is relative: 1e-4 times 1 + |fd|.
                EXPECT_NEAR(derivs.first[d], fd, 1e-4 * (1 + std::fabs(fd)));
                if (!with_second) continue;
                Derivs dp(1, 3), dm(1, 3);
                evaluate_volume(v.get(), plus.data(), nullptr, degrees, FALSE, 0.0, &value,
                                dp.first_rows.data(), nullptr);
                evaluate_volume(v.get(), minus.data(), nullptr, degrees, FALSE, 0.0, &value,
                                dm.first_rows.data(), nullptr);
                for (int e = 0; e < 3; ++e) {
                    const Real fd2 = (dp.first[e] - dm.first[e]) / (2 * h);
                    // Entry (e, d) of the Hessian is compared with the central difference in
                    // dimension d of the first derivative in e.
                    EXPECT_NEAR(derivs.second[e * 3 + d], fd2, 1e-3 * (1 + std::fabs(fd2)));
                }
            }
        }
    }
}

TEST(EvaluateVolume, LinearAtCentresAndEdges) {
    OwnedVolume v(voxel_field(3, {4, 3, 3}, linear_f, NC_FLOAT));
    const Real centre[3] = {1, 2, 1};
    // At a voxel centre, linear gives the voxel exactly.
    EXPECT_EQ(eval1(v.get(), centre, 0), get_volume_real_value(v.get(), 1, 2, 1, 0, 0));
    const Real half[3] = {0.5, 0, 0};
    // Halfway between voxels 0 and 1 of dimension 0 gives their mean.
    EXPECT_EQ(eval1(v.get(), half, 0), 0.5 * (get_volume_real_value(v.get(), 0, 0, 0, 0, 0) +
                                              get_volume_real_value(v.get(), 1, 0, 0, 0, 0)));

    // The last voxel centre: the corners beyond take the outside value with
    // weight 0.
    set_volume_voxel_value(v.get(), 3, 0, 0, 0, 0, 10.0);
    const Real last[3] = {3, 0, 0};
    // Dimension 0 has size 4, so 3 is its last centre, and the outside value 0 has no effect
    // there.
    EXPECT_EQ(eval1(v.get(), last, 0, 0.0), 10.0);
    // Half a voxel beyond it: half the voxel, half the outside value.
    const Real beyond[3] = {3.5, 0, 0};
    // (10 + 4) / 2 = 7.
    EXPECT_EQ(eval1(v.get(), beyond, 0, 4.0), 7.0);
}

TEST(EvaluateVolume, OutsideGivesTheOutsideValueAndZeroDerivatives) {
    OwnedVolume v3(voxel_field(3, {4, 4, 4}, linear_f));
    OwnedVolume v2(voxel_field(2, {4, 4}, linear_f));
    const Real nan = std::numeric_limits<Real>::quiet_NaN();
    // Each point is off in one coordinate, or NaN, or huge. -3e9 lies beyond the range of a 32-bit
    // int.
    const std::vector<std::vector<Real>> points{{-5, 1, 1},  {1, 9, 1},     {1, 1, 5.0},
                                                {nan, 1, 1}, {1, 1e300, 1}, {-3e9, 1, 1}};
    for (int degrees = -1; degrees <= 2; ++degrees) {
        for (Volume v : {v3.get(), v2.get()}) {
            const int n_dims = get_volume_n_dimensions(v);
            for (const auto &p : points) {
                // The NaN and huge cases sit in the first two coordinates, so they still run for
                // 2-D.
                if (n_dims == 2 && std::isfinite(p[2]) && p[0] >= 0 && p[0] < 4 && p[1] >= 0 &&
                    p[1] < 4)
                    continue; // only the third coordinate is off, and 2-D ignores it
                Derivs derivs(1, n_dims);
                Real value = -1;
                EXPECT_EQ(evaluate_volume(v, p.data(), nullptr, degrees, FALSE, 42.0, &value,
                                          derivs.first_rows.data(),
                                          degrees == 0 && n_dims == 3 ? nullptr
                                                                      : derivs.second_mats.data()),
                          1);
                // Each outside point must give exactly 42 with all first derivatives 0.
                EXPECT_EQ(value, 42.0)
                    << "degrees " << degrees << " at " << p[0] << ", " << p[1] << ", " << p[2];
                for (int d = 0; d < n_dims; ++d)
                    EXPECT_EQ(derivs.first[d], 0.0);
                // The trilinear path without second derivatives too.
                EXPECT_EQ(eval1(v, p.data(), degrees, 42.0), 42.0);
            }
        }
    }
}

TEST(EvaluateVolume, InvalidDegreesWarnAndInterpolateLinearly) {
    OwnedVolume v(voxel_field(3, {5, 5, 5}, smooth_f));
    const Real p[3] = {1.3, 2.6, 2.2};
    const Real linear = eval1(v.get(), p, 0);
    // Each invalid degrees value must warn once, naming the value, and return the degrees-0
    // result.
    for (int degrees : {3, -2, 100}) {
        CapturePrint capture;
        EXPECT_NEAR(eval1(v.get(), p, degrees), linear, 1e-12);
        EXPECT_EQ(capture.err(),
                  "Warning: evaluate_volume(), degrees invalid: " + std::to_string(degrees) + "\n");
    }
}

TEST(EvaluateVolume, EdgeFallbackLowersTheDegree) {
    OwnedVolume v(voxel_field(3, {5, 5, 5}, smooth_f));
    Derivs derivs(1, 3);
    // Cubic at 0.5 falls back to linear; the general path's linear result.
    const Real p[3] = {0.5, 2.3, 2.7};
    Real cubic, linear;
    // Both calls pass second-derivative holders, so both take the general path. First derivatives
    // are not requested.
    evaluate_volume(v.get(), p, nullptr, 2, TRUE, 0.0, &cubic, nullptr, derivs.second_mats.data());
    evaluate_volume(v.get(), p, nullptr, 0, TRUE, 0.0, &linear, nullptr, derivs.second_mats.data());
    EXPECT_EQ(cubic, linear);
    // Without the fallback the cubic reads the outside value beyond the edge.
    Real cubic_outside;
    // The outside value 1000 makes the difference plain: the result is more than 1 away from the
    // fallback one.
    evaluate_volume(v.get(), p, nullptr, 2, FALSE, 1000.0, &cubic_outside, nullptr, nullptr);
    EXPECT_GT(std::fabs(cubic_outside - cubic), 1.0);
    // Linear at -0.25 falls to the nearest voxel (on the general path; the
    // trilinear one has no fallback and mixes in the outside value).
    const Real q[3] = {-0.25, 2, 2};
    Real fallback;
    evaluate_volume(v.get(), q, nullptr, 0, TRUE, 0.0, &fallback, nullptr,
                    derivs.second_mats.data());
    EXPECT_EQ(fallback, get_volume_real_value(v.get(), 0, 2, 2, 0, 0));
    // degrees -1 (nearest) gives the same voxel.
    EXPECT_EQ(eval1(v.get(), q, -1), fallback);
    // The trilinear path at -0.25 weighs voxel 0 by 0.75 and the outside value 0 by 0.25, giving
    // 0.75 of the voxel.
    EXPECT_EQ(eval1(v.get(), q, 0, 0.0, TRUE), 0.75 * fallback);
}

TEST(EvaluateVolume, NonInterpolatingDimensionsAreTakenWhole) {
    // Dimension 0 is a vector of 3 components: component c holds (c + 1) * f.
    OwnedVolume v(voxel_field(4, {3, 6, 5, 7}, [](const Real p[]) {
        const Real q[3] = {p[1], p[2], p[3]};
        return (p[0] + 1) * linear3(q);
    }));
    // Dimension 0 is not interpolated. Its coordinate is ignored, and each of its 3 entries yields
    // one output, so the call returns 3.
    const BOOLEAN interpolating[4] = {FALSE, TRUE, TRUE, TRUE};
    const Real p[4] = {99.0, 2.3, 1.7, 3.9}; // the vector coordinate is ignored
    for (int degrees = -1; degrees <= 2; ++degrees) {
        Real values[3];
        // One row of first derivatives per component, over the three interpolated dimensions.
        Derivs derivs(3, 3);
        EXPECT_EQ(evaluate_volume(v.get(), p, interpolating, degrees, FALSE, 0.0, values,
                                  derivs.first_rows.data(), derivs.second_mats.data()),
                  3);
        const Real q[3] = {2.3, 1.7, 3.9};
        // Nearest rounds (2.3, 1.7, 3.9) to (2, 2, 4).
        const Real nearest[3] = {2, 2, 4};
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(values[c], (c + 1) * linear3(degrees < 0 ? nearest : q), 1e-10);
            if (degrees >= 0) {
                // Each component's gradient is linear3's (2, -1.5, 0.25) scaled by c + 1.
                EXPECT_NEAR(derivs.first[c * 3 + 0], (c + 1) * 2.0, 1e-10);
                EXPECT_NEAR(derivs.first[c * 3 + 1], (c + 1) * -1.5, 1e-10);
                EXPECT_NEAR(derivs.first[c * 3 + 2], (c + 1) * 0.25, 1e-10);
            }
        }
    }
    // Partly outside: the components still come out in order.
    const Real edge[4] = {0, -0.5, 2, 3};
    Real values[3];
    EXPECT_EQ(
        evaluate_volume(v.get(), edge, interpolating, 0, FALSE, 0.0, values, nullptr, nullptr), 3);
    const Real at[3] = {0, 2, 3};
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(values[c], 0.5 * (c + 1) * linear3(at), 1e-10);

    // No interpolating dimension: the voxels themselves, all of them.
    OwnedVolume small(voxel_field(2, {2, 3}, linear_f));
    const BOOLEAN none[2] = {FALSE, FALSE};
    // With nothing interpolated, all 6 voxels of the 2 x 3 volume come out in storage order,
    // whatever the position and degrees.
    std::vector<Real> all(6, -1);
    const Real anywhere[2] = {0.3, 0.6};
    EXPECT_EQ(
        evaluate_volume(small.get(), anywhere, none, 2, TRUE, 0.0, all.data(), nullptr, nullptr),
        6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(all[i], get_volume_real_value(small.get(), i / 3, i % 3, 0, 0, 0));
}

TEST(EvaluateVolume, ToleranceSnapsToTheVoxelWithoutDerivatives) {
    OwnedVolume v(voxel_field(3, {5, 5, 5}, smooth_f));
    // Just above the centre of voxel 2 and just below it.
    for (Real at : {2.005, 1.995}) {
        SCOPED_TRACE(at);
        const Real p[3] = {at, at, at};
        // The tolerance is a global setting. It is put back to 0 before the checks so later calls
        // and tests run without it.
        set_volume_interpolation_tolerance(0.01);
        // Both 2.005 and 1.995 are within 0.01 of voxel 2 in every dimension, so both snap to it.
        const Real snapped = eval1(v.get(), p, 2);
        Derivs derivs(1, 3);
        Real with_derivs;
        // Asking for first derivatives skips the snap, so the value differs.
        evaluate_volume(v.get(), p, nullptr, 2, FALSE, 0.0, &with_derivs, derivs.first_rows.data(),
                        nullptr);
        set_volume_interpolation_tolerance(0.0);
        EXPECT_EQ(snapped, get_volume_real_value(v.get(), 2, 2, 2, 0, 0));
        EXPECT_NE(with_derivs, snapped);
        EXPECT_NE(eval1(v.get(), p, 2), snapped);
    }
}

TEST(EvaluateVolume, ExtractCoefficientsCopiesThePartInside) {
    OwnedVolume v(voxel_field(2, {3, 4}, linear_f));
    std::vector<Real> coefs(9, -1.0);
    // Rows -1 to 1 and columns 2 to 4 of a 3 x 4 volume, written row-major into 3 x 3 slots. Row
    // -1 and column 4 lie outside, and their slots keep -1.
    const int start[2] = {-1, 2}, end[2] = {2, 5};
    const int64_t inc[2] = {3, 1};
    extract_coefficients(v.get(), start, end, coefs.data(), inc);
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) {
            const int i = a - 1, j = b + 2;
            const Real expected =
                i >= 0 && j < 4 ? get_volume_real_value(v.get(), i, j, 0, 0, 0) : -1.0;
            EXPECT_EQ(coefs[a * 3 + b], expected) << a << ", " << b;
        }
}

// An oblique volume whose voxels hold a quadratic of world coordinates.
class EvaluateInWorld : public ::testing::Test {
  protected:
    // A quadratic in world coordinates, so the cubic must reproduce it. Its gradient is (0.5 +
    // 0.02x + 0.02y, -1 + 0.02x, 0.2 - 0.03z).
    static Real world_f(Real x, Real y, Real z) {
        return 4.0 + 0.5 * x - y + 0.2 * z + 0.01 * x * x + 0.02 * x * y - 0.015 * z * z;
    }
    void SetUp() override {
        volume_ = create_volume(3, nullptr, NC_DOUBLE, TRUE, 0.0, 0.0);
        const int sizes[3] = {10, 11, 9};
        set_volume_sizes(volume_, sizes);
        ASSERT_EQ(alloc_volume_data(volume_), OK);
        // The separation of -0.8 reverses dimension 1, and the direction cosines below are not
        // mutually orthogonal. The world derivatives are therefore not a plain rescaling of the
        // voxel ones.
        const Real separations[3] = {1.5, -0.8, 1.1}, starts[3] = {-4, 2, 7};
        set_volume_separations(volume_, separations);
        set_volume_starts(volume_, starts);
        const Real c = std::cos(0.3), s = std::sin(0.3);
        const Real dirs[3][3] = {
            {c, s, 0}, {-s * 0.9, c * 0.9, std::sqrt(1 - 0.81)}, {0.1, -0.2, 1.0}};
        for (int d = 0; d < 3; ++d)
            set_volume_direction_cosine(volume_, d, dirs[d]);
        // Each voxel holds world_f at its own world position.
        for_each_voxel(volume_, [&](int i, int j, int k, int, int) {
            const Real voxel[3] = {(Real)i, (Real)j, (Real)k};
            Real x, y, z;
            convert_voxel_to_world(volume_, voxel, &x, &y, &z);
            set_volume_voxel_value(volume_, i, j, k, 0, 0, world_f(x, y, z));
        });
    }
    void TearDown() override { delete_volume(volume_); }

    struct Out {
        Real value = -1, dx = -1, dy = -1, dz = -1, dxx = -1, dxy = -1, dxz = -1, dyy = -1,
             dyz = -1, dzz = -1;
    };
    // When second is false, null is passed for every second derivative, and those fields keep -1.
    Out eval(Real x, Real y, Real z, int degrees, bool second = true) {
        Out o;
        evaluate_volume_in_world(volume_, x, y, z, degrees, FALSE, 0.0, &o.value, &o.dx, &o.dy,
                                 &o.dz, second ? &o.dxx : nullptr, second ? &o.dxy : nullptr,
                                 second ? &o.dxz : nullptr, second ? &o.dyy : nullptr,
                                 second ? &o.dyz : nullptr, second ? &o.dzz : nullptr);
        return o;
    }
    // A world point at a voxel position.
    void world_of(Real i, Real j, Real k, Real *x, Real *y, Real *z) {
        const Real voxel[3] = {i, j, k};
        convert_voxel_to_world(volume_, voxel, x, y, z);
    }
    Volume volume_ = nullptr;
};

TEST_F(EvaluateInWorld, CubicReproducesTheQuadraticAndItsWorldDerivatives) {
    // A margin of 1 keeps the points away from the edge voxels.
    for (const auto &p : interior_points(3, {10, 11, 9}, 1.0, 25)) {
        Real x, y, z;
        world_of(p[0], p[1], p[2], &x, &y, &z);
        const Out o = eval(x, y, z, 2);
        EXPECT_NEAR(o.value, world_f(x, y, z), 1e-9);
        EXPECT_NEAR(o.dx, 0.5 + 0.02 * x + 0.02 * y, 1e-9);
        EXPECT_NEAR(o.dy, -1.0 + 0.02 * x, 1e-9);
        EXPECT_NEAR(o.dz, 0.2 - 0.03 * z, 1e-9);
        EXPECT_NEAR(o.dxx, 0.02, 1e-9);
        EXPECT_NEAR(o.dxy, 0.02, 1e-9);
        EXPECT_NEAR(o.dxz, 0.0, 1e-9);
        EXPECT_NEAR(o.dyy, 0.0, 1e-9);
        EXPECT_NEAR(o.dyz, 0.0, 1e-9);
        EXPECT_NEAR(o.dzz, -0.03, 1e-9);
    }
}

TEST_F(EvaluateInWorld, LinearDerivativesMatchWorldFiniteDifferences) {
    const Real h = 1e-6;
    for (const auto &p : interior_points(3, {10, 11, 9}, 0.5, 25)) {
        Real x, y, z;
        world_of(p[0], p[1], p[2], &x, &y, &z);
        const Out o = eval(x, y, z, 0, false);
        EXPECT_EQ(o.dxx, -1.0); // not asked for, not written
        // Central differences in world coordinates with h = 1e-6, checked to 1e-5.
        const Real fx = (eval(x + h, y, z, 0).value - eval(x - h, y, z, 0).value) / (2 * h);
        const Real fy = (eval(x, y + h, z, 0).value - eval(x, y - h, z, 0).value) / (2 * h);
        const Real fz = (eval(x, y, z + h, 0).value - eval(x, y, z - h, 0).value) / (2 * h);
        EXPECT_NEAR(o.dx, fx, 1e-5);
        EXPECT_NEAR(o.dy, fy, 1e-5);
        EXPECT_NEAR(o.dz, fz, 1e-5);
    }
}

TEST(EvaluateVolumeInWorld, NeedsThreeSpatialAxes) {
    OwnedVolume v(voxel_field(2, {4, 4}, linear_f));
    Real value = -1.0, dx = -1.0;
    CapturePrint capture;
    // The volume is 2-D. The call prints its error and writes neither value nor dx.
    evaluate_volume_in_world(v.get(), 1, 1, 1, 0, FALSE, 0.0, &value, &dx, nullptr, nullptr,
                             nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(capture.err(), "evaluate_volume_in_world(): must have 3 spatial axes.\n");
    EXPECT_EQ(value, -1.0);
    EXPECT_EQ(dx, -1.0);
}

namespace {

// shifted and unshifted are a forward and inverse pair. unshifted takes off 1 and halves x, and
// adds 3 back to y.
void shifted(void *, Real x, Real y, Real z, Real *tx, Real *ty, Real *tz) {
    *tx = 2 * x + 1;
    *ty = y - 3;
    *tz = z;
}

void unshifted(void *, Real x, Real y, Real z, Real *tx, Real *ty, Real *tz) {
    *tx = (x - 1) / 2;
    *ty = y + 3;
    *tz = z;
}

} // namespace

// Without a linear voxel-to-world mapping there is no covector transform:
// the values are evaluated, the derivatives come out 0 after an internal
// error.
TEST(EvaluateVolumeInWorld, NonLinearMappingGivesZeroDerivatives) {
    OwnedVolume v(voxel_field(3, {5, 5, 5}, linear_f));
    General_transform user;
    // No user data is passed to the transform.
    create_user_transform(&user, nullptr, 0, shifted, unshifted);
    set_voxel_to_world_transform(v.get(), &user); // the volume takes over its contents
    Real value = -1, dx = -1, dy = -1, dz = -1, dxx = -1;
    CapturePrint capture;
    // World (5, -1, 2) is voxel (2, 2, 2).
    evaluate_volume_in_world(v.get(), 5, -1, 2, 2, FALSE, 0.0, &value, &dx, &dy, &dz, &dxx, nullptr,
                             nullptr, nullptr, nullptr, nullptr);
    const Real voxel[3] = {2, 2, 2};
    // linear3 at (2, 2, 2): the value still comes from the voxel reached through unshifted.
    EXPECT_NEAR(value, linear3(voxel), 1e-10);
    EXPECT_EQ(dx, 0.0);
    EXPECT_EQ(dy, 0.0);
    EXPECT_EQ(dz, 0.0);
    EXPECT_EQ(dxx, 0.0);
    EXPECT_NE(capture.err().find("Internal error:"), std::string::npos);
}

TEST(EvaluateVolume, CachedCopyEvaluatesTheSameBitForBit) {
    OwnedVolume v(voxel_field(3, {6, 7, 5}, smooth_f, NC_SHORT, -2.0, 6.0));
    OwnedVolume cached(make_cached_copy(v.get()));
    // The test is skipped when no cached copy can be made.
    TARVEX_SKIP_WITHOUT_CACHE(cached.get());
    // A margin of -1 reaches up to one voxel outside, so the outside value 5 and the edge handling
    // are compared too.
    std::vector<std::vector<Real>> points = interior_points(3, {6, 7, 5}, -1.0, 60);
    for (int degrees = -1; degrees <= 2; ++degrees)
        for (BOOLEAN edge : {FALSE, TRUE})
            for (const auto &p : points) {
                Derivs a(1, 3), b(1, 3);
                Real va, vb;
                evaluate_volume(v.get(), p.data(), nullptr, degrees, edge, 5.0, &va,
                                a.first_rows.data(), degrees ? a.second_mats.data() : nullptr);
                evaluate_volume(cached.get(), p.data(), nullptr, degrees, edge, 5.0, &vb,
                                b.first_rows.data(), degrees ? b.second_mats.data() : nullptr);
                // The value, first and second derivatives must match exactly, not just closely.
                EXPECT_EQ(va, vb);
                EXPECT_EQ(a.first, b.first);
                EXPECT_EQ(a.second, b.second);
            }
}
