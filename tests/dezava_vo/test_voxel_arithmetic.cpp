// Voxel arithmetic: each operator and function against the same arithmetic
// in C++, result types, masks' largest pieces, and the refusals.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include <dezava_vo.h>
#include "Volumes/volume_access.h"

#include "maths_volumes.h"
#include "owned_volume.h"
#include "print_capture.h"

using tarvex_test::CapturePrint;
using tarvex_test::make_maths_volume;
using tarvex_test::MathsGrid;
using tarvex_test::OwnedVolume;

namespace {

Real a_of(int i, int j, int k) {
    // Integer values from -40 at (0, 0, 0) to 79 at (5, 4, 3), held exactly in a short; the tests
    // read the indices 6 x 5 x 4.
    return (Real)(i * 20 + j * 4 + k) - 40.0;
}
Real b_of(int i, int j, int k) {
    // Multiples of 0.25 from -2 at (0, 4, 0) to 3.25 at (5, 0, 3), exact in a double.
    return 0.5 * (i - j) + 0.25 * k;
}

struct Operands {
    // Members are initialised in declaration order, so grid is built before a and b use it.
    MathsGrid grid;
    OwnedVolume a{make_maths_volume(grid, NC_SHORT, TRUE, a_of)};
    OwnedVolume b{make_maths_volume(grid, NC_DOUBLE, TRUE, b_of)};
};

Volume evaluate(const char *expression, Operands &o, nc_type type = NC_FLOAT, int threads = 0) {
    const char *names[2] = {"a", "b"};
    Volume volumes[2] = {o.a.get(), o.b.get()};
    voxel_arithmetic_options options;
    set_default_voxel_arithmetic_options(&options);
    options.nc_data_type = type;
    // Only byte results are made unsigned, so they range over 0 to 255.
    options.signed_flag = type == NC_BYTE ? FALSE : TRUE;
    options.n_threads = threads;
    // Returns a new volume, or null on refusal.
    return evaluate_voxel_expression(expression, 2, names, volumes, &options);
}

} // namespace

TEST(VoxelArithmetic, EachOperatorAndFunctionAsCxxComputesIt) {
    Operands o;
    using F = std::function<Real(Real, Real)>;
    const struct Case {
        const char *expression;
        F f;
    } cases[] = {
        {"a + b * 2 - a / 4", [](Real a, Real b) { return a + b * 2 - a / 4; }},
        {"a > 10 ? b : 0", [](Real a, Real b) { return a > 10 ? b : 0; }},
        {"if(a > 10, b, -1)", [](Real a, Real b) { return a > 10 ? b : -1; }},
        {"a > 0 and b < 1", [](Real a, Real b) { return a > 0 && b < 1 ? 1.0 : 0.0; }},
        {"a < 0 or b >= 1", [](Real a, Real b) { return a < 0 || b >= 1 ? 1.0 : 0.0; }},
        {"a <= 0 && b != 0", [](Real a, Real b) { return a <= 0 && b != 0 ? 1.0 : 0.0; }},
        {"a == 3 || b == 0.25", [](Real a, Real b) { return a == 3 || b == 0.25 ? 1.0 : 0.0; }},
        {"abs(a) + sqrt(abs(b))", [](Real a, Real b) { return std::fabs(a) + std::sqrt(std::fabs(b)); }},
        {"exp(b) - log(a + 41)", [](Real a, Real b) { return std::exp(b) - std::log(a + 41); }},
        {"min(a, b, 3) + max(a, b)",
         [](Real a, Real b) { return std::min({a, b, 3.0}) + std::max(a, b); }},
        {"a ^ 2", [](Real a, Real) { return a * a; }},
        {"a / 0", [](Real a, Real) { return a / 0.0; }},
        {"sqrt(a)", [](Real a, Real) { return std::sqrt(a); }},
        {"log(a)", [](Real a, Real) { return std::log(a); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expression);
        OwnedVolume result(evaluate(c.expression, o));
        ASSERT_NE(result.get(), nullptr);
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 5; ++j)
                for (int k = 0; k < 4; ++k) {
                    // The result type defaults to NC_FLOAT, so both sides are compared after
                    // rounding to float.
                    const float expected = (float)c.f(a_of(i, j, k), b_of(i, j, k));
                    const Real got = get_volume_real_value(result.get(), i, j, k, 0, 0);
                    // NaN never equals itself, so it is checked by kind.
                    if (std::isnan(expected))
                        EXPECT_TRUE(std::isnan(got));
                    else
                        EXPECT_EQ((float)got, expected) << i << " " << j << " " << k;
                }
    }
}

TEST(VoxelArithmetic, IntegerResultsRoundAndStayInRange) {
    Operands o;
    OwnedVolume bytes(evaluate("a * 4 + 0.5", o, NC_BYTE));
    ASSERT_NE(bytes.get(), nullptr);
    EXPECT_EQ(get_volume_data_type(bytes.get()), UNSIGNED_BYTE);
    for (int i = 0; i < 6; ++i)
        for (int k = 0; k < 4; ++k) {
            const Real v = a_of(i, 0, k) * 4 + 0.5;
            // Rounds half up and clamps to 0 to 255: a = -40 gives -159.5, rounded to -159 and
            // clamped to 0; a = 0 gives 0.5, rounded to 1; a = 63 gives 252.5, rounded to 253.
            const Real expected = std::min(255.0, std::max(0.0, std::floor(v + 0.5)));
            EXPECT_EQ(get_volume_real_value(bytes.get(), i, 0, k, 0, 0), expected);
        }
    OwnedVolume nan_to_int(evaluate("sqrt(a)", o, NC_INT));
    ASSERT_NE(nan_to_int.get(), nullptr);
    // A NaN stored as an integer becomes 0, and sqrt(79), about 8.89, rounds to 9.
    EXPECT_EQ(get_volume_real_value(nan_to_int.get(), 0, 0, 0, 0, 0), 0.0); // sqrt(-40)
    EXPECT_EQ(get_volume_real_value(nan_to_int.get(), 5, 4, 3, 0, 0), 9.0); // sqrt(79)
    OwnedVolume doubles(evaluate("b / 3", o, NC_DOUBLE));
    EXPECT_EQ(get_volume_real_value(doubles.get(), 1, 0, 1, 0, 0), b_of(1, 0, 1) / 3);
}

TEST(VoxelArithmetic, SameResultForAnyNumberOfThreads) {
    Operands o;
    OwnedVolume one(evaluate("sin(a) * b + a", o, NC_FLOAT, 1));
    OwnedVolume three(evaluate("sin(a) * b + a", o, NC_FLOAT, 3));
    ASSERT_NE(one.get(), nullptr);
    ASSERT_NE(three.get(), nullptr);
    // The two results must agree byte for byte over all 6 x 5 x 4 floats, not merely within
    // rounding.
    EXPECT_EQ(0, memcmp(get_volume_data_start(one.get()), get_volume_data_start(three.get()),
                        6 * 5 * 4 * sizeof(float)));
}

TEST(VoxelArithmetic, CheckSaysWhatTheExpressionUses) {
    const char *names[3] = {"a", "b", "c2"};
    std::string used;
    EXPECT_EQ(check_voxel_expression("c2 > 1 ? a : 0", 3, names, &used), OK);
    // b is left out as unused, and the names do not come in the order the expression meets them.
    EXPECT_EQ(used, "a, c2");
}

TEST(VoxelArithmetic, RefusesWithOneMessageAndNoVolume) {
    Operands o;
    MathsGrid other;
    // Only the step along the second axis differs, and the message must name steps.
    other.steps[1] = 2.0;
    OwnedVolume elsewhere(make_maths_volume(other, NC_FLOAT, TRUE, a_of));
    const struct Case {
        const char *expression;
        std::vector<const char *> names;
        bool other_grid;
        const char *says;
    } cases[] = {
        {"a + c", {"a", "b"}, false, "names c, which is not given (given: a, b)"},
        {"a + c + d", {"a", "b"}, false, "names c, d, which are not given"},
        {"a >", {"a", "b"}, false, "the expression \"a >\" does not parse"},
        {"(a + b", {"a", "b"}, false, "does not parse"},
        {"a + b", {"a", "a"}, false, "the name \"a\" is given twice"},
        {"a + b", {"a", "sqrt"}, false, "\"sqrt\" is a word of the expressions"},
        {"a + b", {"a", "and"}, false, "\"and\" is a word of the expressions"},
        {"a + b", {"a", "2b"}, false, "\"2b\" is not a name"},
        {"a + b", {"a", "b"}, true, "the volume b lies on another grid than the volume a: steps"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expression);
        CapturePrint capture;
        Volume volumes[2] = {o.a.get(), c.other_grid ? elsewhere.get() : o.b.get()};
        // Null options are passed; every case must give no volume.
        EXPECT_EQ(evaluate_voxel_expression(c.expression, 2, c.names.data(), volumes, nullptr),
                  nullptr);
        EXPECT_NE(capture.err().find(c.says), std::string::npos) << capture.err();
        // Exactly one line of error output for each refusal.
        EXPECT_EQ(std::count(capture.err().begin(), capture.err().end(), '\n'), 1)
            << capture.err();
    }
}
