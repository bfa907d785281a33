// The registration's transform models and the report's parameters.

#include <gtest/gtest.h>

#include <cmath>

#include "Registration/register_model.h"
#include "register_fixtures.h"

namespace {

affine_map some_start() {
    return affine_map{{{0.98, -0.1, 0.05, 3.0}, {0.11, 1.02, 0.0, -4.0}, {-0.04, 0.02, 0.97, 7.5}}};
}

void linear_part_product(const affine_map &a, Real out[3][3], bool transposed_first) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            out[r][c] = 0.0;
            for (int k = 0; k < 3; ++k)
                out[r][c] += transposed_first ? a.m[k][r] * a.m[k][c] : a.m[r][k] * a.m[c][k];
        }
}

// All parameters 0 give the start; the change D after it keeps the
// start's image of the centre for pure turns and scales, and each model
// changes only what it may: rigid keeps lengths, similarity scales them
// all alike.
TEST(RegisterModel, ParametersAndWhatEachModelMayDo) {
    const Real p[12] = {1.5, -2.0, 0.5, 3.0, -4.0, 2.5, 2.0, -1.5, 1.0, 0.8, -0.6, 0.4};
    const Real zero[12] = {};
    for (Register_model kind : {REGISTER_TRANSLATION, REGISTER_RIGID, REGISTER_SIMILARITY,
                                REGISTER_AFFINE}) {
        const register_model identity_start = make_register_model(kind, identity_affine(), 40.0);
        const register_model model = make_register_model(kind, some_start(), 40.0);
        const affine_map start = model_map(model, zero);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(start.m[r][c], some_start().m[r][c]);
        const affine_map moved = model_map(identity_start, p);
        // The translation parameters move the centre (0, 0, 0) by (1.5, -2, 0.5).
        EXPECT_NEAR(moved.m[0][3], 1.5, 1e-12);
        EXPECT_NEAR(moved.m[1][3], -2.0, 1e-12);
        EXPECT_NEAR(moved.m[2][3], 0.5, 1e-12);
        Real gram[3][3];
        linear_part_product(moved, gram, true);
        if (kind == REGISTER_TRANSLATION || kind == REGISTER_RIGID) {
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    EXPECT_NEAR(gram[r][c], r == c ? 1.0 : 0.0, 1e-12);
        } else if (kind == REGISTER_SIMILARITY) {
            const Real s = (1.0 + 2.0 / 40.0) * (1.0 + 2.0 / 40.0);
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    EXPECT_NEAR(gram[r][c], r == c ? s : 0.0, 1e-12);
        } else {
            EXPECT_GT(std::fabs(gram[0][1]), 1e-3); // sheared
        }
        if (kind != REGISTER_TRANSLATION) {
            // The rotation vector (3, -4, 2.5) / 40 is a turn of its length.
            const Real w[3] = {3.0 / 40, -4.0 / 40, 2.5 / 40};
            Real r[3][3];
            rotation_of_vector(w, r);
            const Real trace = r[0][0] + r[1][1] + r[2][2];
            EXPECT_NEAR(std::acos((trace - 1.0) / 2.0), std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]),
                        1e-12);
            // The axis is left where it is.
            for (int row = 0; row < 3; ++row)
                EXPECT_NEAR(r[row][0] * w[0] + r[row][1] * w[1] + r[row][2] * w[2], w[row], 1e-12);
        }
    }
}

// The derivatives by the parameters against differences with another step.
TEST(RegisterModel, DerivativesByTheParameters) {
    const register_model model = make_register_model(REGISTER_AFFINE, some_start(), 30.0);
    const Real p[12] = {0.5, 1.0, -0.3, 2.0, -1.0, 0.7, 0.4, -0.2, 0.9, 0.3, -0.8, 0.1};
    affine_map d[REGISTER_MAX_PARAMETERS];
    model_derivatives(model, p, d);
    for (int k = 0; k < 12; ++k) {
        Real q[12];
        std::copy(p, p + 12, q);
        q[k] += 1e-3;
        const affine_map up = model_map(model, q);
        q[k] -= 2e-3;
        const affine_map down = model_map(model, q);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(d[k].m[r][c], (up.m[r][c] - down.m[r][c]) / 2e-3, 1e-7) << k;
    }
}

struct decomposition_case {
    Real degrees[3], shift[3], scales[3], shears[3];
};

// A transform made from known parameters about a centre gives them back.
TEST(RegisterModel, DecompositionGivesTheParametersBack) {
    const decomposition_case cases[] = {
        {{10, -20, 30}, {5, -3, 12}, {1, 1, 1}, {0, 0, 0}},
        {{-29, 14, -7}, {0, 0, 0}, {1.1, 0.9, 0.95}, {0.1, -0.05, 0.08}},
        {{0, 90, 0}, {1, 2, 3}, {1, 1, 1}, {0, 0, 0}},
        {{45, 0, -60}, {-1, 0, 4}, {1.05, 1.05, 1.05}, {0, 0, 0}},
    };
    const Real centre[3] = {4.0, -6.0, 10.0};
    for (const auto &c : cases) {
        const Transform about_origin =
            tarvex_test::make_test_transform(c.degrees, c.shift, c.scales, c.shears);
        // x' = centre + shift + A (x - centre).
        Transform t = about_origin;
        for (int r = 0; r < 3; ++r) {
            Transform_elem(t, r, 3) = centre[r] + c.shift[r];
            for (int k = 0; k < 3; ++k)
                Transform_elem(t, r, 3) -= Transform_elem(about_origin, r, k) * centre[k];
        }
        Real translations[3], rotations[3], scales[3], shears[3];
        decompose_register_transform(&t, centre, translations, rotations, scales, shears);
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(translations[a], c.shift[a], 1e-9);
            EXPECT_NEAR(scales[a], c.scales[a], 1e-9);
            EXPECT_NEAR(shears[a], c.shears[a], 1e-9);
        }
        // At 90 degrees about y only the sum of the x and z turns is fixed.
        if (std::fabs(c.degrees[1]) == 90) {
            EXPECT_NEAR(rotations[1], 90.0, 1e-6);
            EXPECT_NEAR(rotations[0] + rotations[2], c.degrees[0] + c.degrees[2], 1e-6);
        } else {
            for (int a = 0; a < 3; ++a)
                EXPECT_NEAR(rotations[a], c.degrees[a], 1e-9);
        }
        // rotation_of_angles is the R of the report.
        Real r[3][3];
        rotation_of_angles(c.degrees, r);
        const Real zero[3] = {0, 0, 0}, ones[3] = {1, 1, 1};
        const Transform pure = tarvex_test::make_test_transform(c.degrees, zero, ones, zero);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(r[i][j], Transform_elem(pure, i, j), 1e-12);
    }
    // A reflection shows as a negative z scale.
    Transform flip;
    make_scale_transform(1.0, 1.0, -1.0, &flip);
    Real translations[3], rotations[3], scales[3], shears[3];
    decompose_register_transform(&flip, centre, translations, rotations, scales, shears);
    EXPECT_NEAR(scales[2], -1.0, 1e-12);
    EXPECT_NEAR(translations[2], -2.0 * centre[2], 1e-12);
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(rotations[a], 0.0, 1e-12) << "axis " << a;
        EXPECT_NEAR(shears[a], 0.0, 1e-12) << "axis " << a;
    }
    // ...and a turned one keeps its turn: z mirrored, then turned 30 degrees
    // about x.
    const Real turn[3] = {30, 0, 0}, none[3] = {0, 0, 0}, mirrored[3] = {1, 1, -1};
    const Transform turned = tarvex_test::make_test_transform(turn, none, mirrored, none);
    const Real origin[3] = {0, 0, 0};
    decompose_register_transform(&turned, origin, translations, rotations, scales, shears);
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(rotations[a], turn[a], 1e-9) << "axis " << a;
        EXPECT_NEAR(scales[a], mirrored[a], 1e-12) << "axis " << a;
    }
}

} // namespace
