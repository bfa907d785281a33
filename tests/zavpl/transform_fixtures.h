#ifndef TARVEX_TEST_TRANSFORM_FIXTURES_H
#define TARVEX_TEST_TRANSFORM_FIXTURES_H

// Transforms for the transform file and tag fit tests: matrices with values
// that do not print short, thin-plate records, and exact comparisons.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <zavpl.h>

namespace tarvex_test {

// Rotation about z by angle, then scale and shift: an invertible matrix
// whose entries need all 17 digits.
inline Transform awkward_matrix(Real angle = 0.3, Real scale = 1.0 / 3.0) {
    Transform t;
    make_identity_transform(&t);
    Transform_elem(t, 0, 0) = scale * std::cos(angle);
    Transform_elem(t, 0, 1) = -scale * std::sin(angle);
    Transform_elem(t, 1, 0) = scale * std::sin(angle);
    Transform_elem(t, 1, 1) = scale * std::cos(angle);
    Transform_elem(t, 2, 2) = 0.1;
    Transform_elem(t, 2, 1) = 1e-30;
    Transform_elem(t, 0, 3) = -12.345678901234567;
    Transform_elem(t, 1, 3) = 1.0 / 7.0;
    Transform_elem(t, 2, 3) = 602.214076;
    return t;
}

inline void expect_same_matrix(const Transform &a, const Transform &b) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(Transform_elem(a, i, j), Transform_elem(b, i, j)) << i << "," << j;
}

inline void expect_identity(General_transform *transform) {
    ASSERT_EQ(get_transform_type(transform), LINEAR);
    Transform identity;
    make_identity_transform(&identity);
    expect_same_matrix(*get_linear_transform_ptr(transform), identity);
}

// A 3-dimensional spline record over n points with values that need all
// their digits; not a fit, only data to carry.
inline void make_thin_plate(General_transform *transform, int n_points, BOOLEAN inverted) {
    std::vector<std::vector<Real>> points(n_points, std::vector<Real>(3));
    std::vector<std::vector<Real>> weights(n_points + 4, std::vector<Real>(3));
    std::vector<Real *> point_rows, weight_rows;
    for (int p = 0; p < n_points; ++p) {
        for (int d = 0; d < 3; ++d)
            points[p][d] = std::sqrt(2.0 + p) * (d + 1) - 1.0 / (p + d + 3);
        point_rows.push_back(points[p].data());
    }
    for (int r = 0; r < n_points + 4; ++r) {
        for (int d = 0; d < 3; ++d)
            weights[r][d] = std::sin(r + 0.1 * d) / 3.0;
        weight_rows.push_back(weights[r].data());
    }
    create_thin_plate_transform_real(transform, 3, n_points, point_rows.data(), weight_rows.data());
    transform->inverse_flag = inverted;
}

inline void expect_same_thin_plate(const General_transform &a, const General_transform &b) {
    ASSERT_EQ(a.type, THIN_PLATE_SPLINE);
    ASSERT_EQ(b.type, THIN_PLATE_SPLINE);
    EXPECT_EQ(a.inverse_flag, b.inverse_flag);
    ASSERT_EQ(a.n_dimensions, b.n_dimensions);
    ASSERT_EQ(a.n_points, b.n_points);
    for (int p = 0; p < a.n_points; ++p)
        for (int d = 0; d < a.n_dimensions; ++d)
            ASSERT_EQ(a.points[p][d], b.points[p][d]) << p << "," << d;
    for (int r = 0; r < a.n_points + a.n_dimensions + 1; ++r)
        for (int d = 0; d < a.n_dimensions; ++d)
            ASSERT_EQ(a.displacements[r][d], b.displacements[r][d]) << r << "," << d;
}

} // namespace tarvex_test

#endif
