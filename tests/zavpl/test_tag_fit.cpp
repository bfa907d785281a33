// The fits behind each kind, directly and through the child process.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "print_capture.h"
#include "tag_fit_fixtures.h"
#include "transform_fixtures.h"

using namespace tarvex_test;

namespace {

Transform affine_map() {
    Transform t;
    make_identity_transform(&t);
    const Real rows[3][4] = {{1.2, 0.1, -0.3, 5.0}, {0.05, 0.9, 0.2, -3.0}, {0.1, -0.2, 1.1, 2.5}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            Transform_elem(t, i, j) = rows[i][j];
    return t;
}

// Rotation by angle about the axis (1, 2, 2)/3, scaled, then shifted.
Transform rigid_map(Real angle, Real scale) {
    const Real axis[3] = {1.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0};
    Real c = std::cos(angle), s = std::sin(angle);
    Transform t;
    make_identity_transform(&t);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            Real r = (i == j ? c : 0.0) + (1 - c) * axis[i] * axis[j];
            int k = 3 - i - j;
            if (i != j) r += ((j == (i + 1) % 3) ? -1.0 : 1.0) * s * axis[k];
            Transform_elem(t, i, j) = scale * r;
        }
    Transform_elem(t, 0, 3) = 7.0;
    Transform_elem(t, 1, 3) = -2.0;
    Transform_elem(t, 2, 3) = 0.5;
    return t;
}

void expect_near_matrix(const Transform &a, const Transform &b, Real tolerance) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(Transform_elem(a, i, j), Transform_elem(b, i, j), tolerance)
                << i << "," << j;
}

// Fits directly and through the child; both must give the expected matrix,
// and the child's the direct one to the last bit.
void expect_linear_fit(TagList &from, TagList &to, Trans_type kind, const Transform &expected,
                       Real tolerance) {
    General_transform direct, safe;
    ASSERT_EQ(compute_transform_from_tags(from.size(), from.get(), to.get(), kind, &direct), OK);
    ASSERT_EQ(get_transform_type(&direct), LINEAR);
    expect_near_matrix(*get_linear_transform_ptr(&direct), expected, tolerance);

    CapturePrint capture;
    ASSERT_EQ(safe_compute_transform_from_tags(from.size(), from.get(), to.get(), kind, &safe), OK);
    EXPECT_EQ(capture.err(), "");
    EXPECT_EQ(capture.out(), "");
    ASSERT_EQ(get_transform_type(&safe), LINEAR);
    expect_same_matrix(*get_linear_transform_ptr(&safe), *get_linear_transform_ptr(&direct));
    delete_general_transform(&direct);
    delete_general_transform(&safe);
}

// The targets are an exact image of eight tags under affine_map, and each of the three kinds is
// expected to return that same matrix to within 1e-9.
TEST(TagFit, AffineMapIsRecoveredByEveryAffineKind) {
    TagList from = spread_tags(8);
    TagList to = from.mapped(by_matrix(affine_map()));
    for (Trans_type kind : {TRANS_LSQ9, TRANS_LSQ10, TRANS_LSQ12}) {
        // The trace prints the kind as a bare number, so a failure names the kind that produced
        // it.
        SCOPED_TRACE((int)kind);
        expect_linear_fit(from, to, kind, affine_map(), 1e-9);
    }
}

// The map is a rotation of 0.8 radians with scale 1, so a fit that allows one global scale should
// find it at 1 and match the rigid fit.
TEST(TagFit, RigidMapIsRecoveredByBothRigidKinds) {
    TagList from = spread_tags(5);
    TagList to = from.mapped(by_matrix(rigid_map(0.8, 1.0)));
    expect_linear_fit(from, to, TRANS_LSQ6, rigid_map(0.8, 1.0), 1e-9);
    expect_linear_fit(from, to, TRANS_LSQ7, rigid_map(0.8, 1.0), 1e-9);

    // Three tags are enough for a rotation.
    TagList three({from[0], from[1], from[2]});
    // A different angle, -2.5, is used with only the first three tags, so a minimal tag set is
    // tested with its own rotation.
    TagList three_to = three.mapped(by_matrix(rigid_map(-2.5, 1.0)));
    expect_linear_fit(three, three_to, TRANS_LSQ6, rigid_map(-2.5, 1.0), 1e-9);
}

// Scale 1.5 changes lengths, which only the scaled kind can represent; the rigid fit below is
// checked for what it keeps.
TEST(TagFit, OneScaleIsFittedOnlyByTheScaledKind) {
    TagList from = spread_tags(6);
    TagList to = from.mapped(by_matrix(rigid_map(2.0, 1.5)));
    expect_linear_fit(from, to, TRANS_LSQ7, rigid_map(2.0, 1.5), 1e-9);

    // The rigid kind keeps lengths: its matrix is a rotation.
    General_transform rigid;
    ASSERT_EQ(compute_transform_from_tags(from.size(), from.get(), to.get(), TRANS_LSQ6, &rigid),
              OK);
    const Transform &m = *get_linear_transform_ptr(&rigid);
    // This checks that the transpose of the matrix times the matrix is the identity: each pair of
    // columns a and b must have a dot product of 1 when a equals b and 0 otherwise.
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) {
            Real dot = 0.0;
            for (int i = 0; i < 3; ++i)
                dot += Transform_elem(m, i, a) * Transform_elem(m, i, b);
            EXPECT_NEAR(dot, a == b ? 1.0 : 0.0, 1e-12);
        }
    // This is a cofactor expansion along the first row; a value of 1 rather than -1 rules out a
    // reflection, which also has orthonormal columns.
    Real det = Transform_elem(m, 0, 0) * (Transform_elem(m, 1, 1) * Transform_elem(m, 2, 2) -
                                          Transform_elem(m, 1, 2) * Transform_elem(m, 2, 1)) -
               Transform_elem(m, 0, 1) * (Transform_elem(m, 1, 0) * Transform_elem(m, 2, 2) -
                                          Transform_elem(m, 1, 2) * Transform_elem(m, 2, 0)) +
               Transform_elem(m, 0, 2) * (Transform_elem(m, 1, 0) * Transform_elem(m, 2, 1) -
                                          Transform_elem(m, 1, 1) * Transform_elem(m, 2, 0));
    EXPECT_NEAR(det, 1.0, 1e-12);
    // Its rotation is the one of the scaled map.
    Transform expected = rigid_map(2.0, 1.0);
    // Only the 3 by 3 part is compared, against the same rotation built with scale 1.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(Transform_elem(m, i, j), Transform_elem(expected, i, j), 1e-9);
    delete_general_transform(&rigid);
}

// The spline's value at pos, summed here from its weights.
void evaluate_spline(const General_transform &t, const Real *pos, Real *value) {
    // The displacements table holds rows 0 to n-1 as one kernel weight per tag, row n as the
    // constant term, and rows n+1 to n+3 as the coefficients of x, y and z. The value is therefore
    // the constant plus the linear part plus each weight times the plain distance to its tag.
    int n = t.n_points;
    for (int k = 0; k < 3; ++k) {
        value[k] = t.displacements[n][k];
        for (int d = 0; d < 3; ++d)
            value[k] += t.displacements[n + 1 + d][k] * pos[d];
        for (int p = 0; p < n; ++p) {
            Real r2 = 0.0;
            for (int d = 0; d < 3; ++d)
                r2 += (pos[d] - t.points[p][d]) * (pos[d] - t.points[p][d]);
            value[k] += t.displacements[p][k] * std::sqrt(r2);
        }
    }
}

// The targets come from a nonlinear map, so no affine fit would pass through them, but the spline
// must reproduce each tag to within 1e-9.
TEST(TagFit, ThinPlateSplinePassesThroughEveryTag) {
    TagList from = spread_tags(12);
    TagList to = from.mapped([](const Real *in, Real *out) {
        out[0] = in[0] + 2.0 * std::sin(in[1] / 5.0);
        out[1] = 0.9 * in[1] + 0.01 * in[0] * in[2];
        out[2] = in[2] - 3.0;
    });
    General_transform direct, safe;
    ASSERT_EQ(compute_transform_from_tags(from.size(), from.get(), to.get(), TRANS_TPS, &direct),
              OK);
    ASSERT_EQ(get_transform_type(&direct), THIN_PLATE_SPLINE);
    ASSERT_EQ(direct.n_points, 12);
    ASSERT_EQ(direct.n_dimensions, 3);
    // Each source tag is evaluated with evaluate_spline, independently of the library's own
    // evaluation.
    for (int p = 0; p < from.size(); ++p) {
        Real value[3];
        evaluate_spline(direct, from[p].data(), value);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(value[k], to[p][k], 1e-9) << p << "," << k;
    }
    // The kernel weights carry no affine part.
    for (int k = 0; k < 3; ++k) {
        // The kernel weights must sum to zero and have zero first moments in x, y and z. The
        // moments get the looser tolerance because each weight is multiplied by a coordinate.
        Real sum = 0.0, moment[3] = {0, 0, 0};
        for (int p = 0; p < 12; ++p) {
            sum += direct.displacements[p][k];
            for (int d = 0; d < 3; ++d)
                moment[d] += direct.displacements[p][k] * from[p][d];
        }
        EXPECT_NEAR(sum, 0.0, 1e-9);
        for (int d = 0; d < 3; ++d)
            EXPECT_NEAR(moment[d], 0.0, 1e-7);
    }

    // The child's spline is compared with the direct one through expect_same_thin_plate, not with
    // the targets.
    ASSERT_EQ(safe_compute_transform_from_tags(from.size(), from.get(), to.get(), TRANS_TPS, &safe),
              OK);
    expect_same_thin_plate(direct, safe);
    delete_general_transform(&direct);
    delete_general_transform(&safe);
}

// When the targets are an exact affine image of seven tags, every kernel weight must vanish and
// the affine rows must hold the map itself.
TEST(TagFit, ThinPlateSplineOfAnAffineMapIsThatMap) {
    TagList from = spread_tags(7);
    TagList to = from.mapped(by_matrix(affine_map()));
    General_transform spline;
    ASSERT_EQ(compute_transform_from_tags(from.size(), from.get(), to.get(), TRANS_TPS, &spline),
              OK);
    Transform expected = affine_map();
    for (int k = 0; k < 3; ++k) {
        for (int p = 0; p < 7; ++p)
            EXPECT_NEAR(spline.displacements[p][k], 0.0, 1e-9);
        // Row n, which is 7 here, holds the shift column of the matrix.
        EXPECT_NEAR(spline.displacements[7][k], Transform_elem(expected, k, 3), 1e-9);
        // Row 8+d holds column d of the matrix, transposed: entry k of that row is matrix element
        // (k, d).
        for (int d = 0; d < 3; ++d)
            EXPECT_NEAR(spline.displacements[8 + d][k], Transform_elem(expected, k, d), 1e-9);
    }
    delete_general_transform(&spline);
}

// Each case names its test through the name generator at the end of the instantiation, picks a
// kind and the source points, and sets null_list to pass a null source list.
struct BadTagsCase {
    const char *name;
    Trans_type kind;
    std::vector<std::vector<Real>> from; // the targets are the same points, shifted
    bool null_list;
};

class BadTags : public ::testing::TestWithParam<BadTagsCase> {};

TEST_P(BadTags, BothFitsFailWithTheFitsMessageAndSafeFitGivesTheIdentity) {
    const BadTagsCase &c = GetParam();
    TagList from(c.from);
    TagList to = from.mapped([](const Real *in, Real *out) {
        for (int d = 0; d < 3; ++d)
            out[d] = in[d] + 1.0;
    });
    // With null_list set, the count stays at from.size() while the source list itself is nullptr.
    Real **list1 = c.null_list ? nullptr : from.get();

    // The transform is filled with values a fit would never leave behind, a grid type and n_points
    // of -7, so any write by the failing fit shows in the checks below.
    General_transform untouched{};
    untouched.type = GRID_TRANSFORM;
    untouched.n_points = -7;
    General_transform direct = untouched;
    std::string reason;
    {
        CapturePrint capture;
        EXPECT_EQ(compute_transform_from_tags(from.size(), list1, to.get(), c.kind, &direct),
                  ERROR);
        // The direct fit's message is kept so the message passed on by the child can be compared
        // with it exactly.
        reason = capture.err();
        EXPECT_NE(reason.find("compute_transform_from_tags"), std::string::npos) << reason;
    }
    EXPECT_EQ(direct.type, GRID_TRANSFORM);
    EXPECT_EQ(direct.n_points, -7);
    EXPECT_EQ(direct.linear_transform, nullptr);

    General_transform safe;
    CapturePrint capture;
    // Even when it returns ERROR, the safe fit fills safe with the identity, which still has to be
    // deleted.
    EXPECT_EQ(safe_compute_transform_from_tags(from.size(), list1, to.get(), c.kind, &safe), ERROR);
    expect_identity(&safe);
    // The fit's reason reaches the caller from the child, once.
    EXPECT_EQ(capture.err(), reason);
    EXPECT_EQ(capture.out(), "");
    delete_general_transform(&safe);
}

// Each case gives too few or degenerate tags for its kind: for example, two tags for a rotation,
// three points where twelve parameters are needed, or coplanar tags for a spline. The others give
// a repeated tag, a NaN coordinate, a null list, or a kind value the fit must refuse.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadTags,
    ::testing::Values(
        BadTagsCase{"rigid_two_tags", TRANS_LSQ6, {{0, 0, 0}, {1, 0, 0}}, false},
        BadTagsCase{
            "rigid_collinear", TRANS_LSQ6, {{0, 0, 0}, {1, 1, 1}, {3, 3, 3}, {-2, -2, -2}}, false},
        BadTagsCase{"scaled_one_point", TRANS_LSQ7, {{2, 3, 4}, {2, 3, 4}, {2, 3, 4}}, false},
        BadTagsCase{"affine_three_tags", TRANS_LSQ12, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, false},
        BadTagsCase{"affine_coplanar",
                    TRANS_LSQ9,
                    {{0, 0, 5}, {1, 0, 5}, {0, 1, 5}, {1, 1, 5}, {3, 7, 5}},
                    false},
        BadTagsCase{"spline_repeated_tag",
                    TRANS_TPS,
                    {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
                    false},
        BadTagsCase{
            "spline_coplanar", TRANS_TPS, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, false},
        BadTagsCase{
            "not_finite", TRANS_LSQ12, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, NAN}}, false},
        BadTagsCase{"no_list", TRANS_LSQ6, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, true},
        BadTagsCase{
            "unknown_kind", (Trans_type)6, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, false}),
    [](const ::testing::TestParamInfo<BadTagsCase> &info) { return std::string(info.param.name); });

// The source tags are spread out, but every target has z = 4. A least-squares affine map would
// then send everything into that plane, leaving its linear part singular, so LSQ12 must fail with
// a message containing "singular".
TEST(TagFit, TargetsInOnePlaneGiveNoAffineMap) {
    TagList from = spread_tags(6);
    TagList to = from.mapped([](const Real *in, Real *out) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = 4.0;
    });
    General_transform fitted;
    CapturePrint capture;
    EXPECT_EQ(compute_transform_from_tags(from.size(), from.get(), to.get(), TRANS_LSQ12, &fitted),
              ERROR);
    EXPECT_NE(capture.err().find("singular"), std::string::npos) << capture.err();
}

} // namespace
