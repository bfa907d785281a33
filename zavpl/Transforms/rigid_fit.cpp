// The rotation is the unit quaternion that maximises the correlation of the
// centred point sets: the eigenvector of the largest eigenvalue of a 4 by 4
// symmetric matrix built from their cross-covariance. A largest eigenvalue
// that is not clear of the next one leaves the rotation undetermined.

#include "Transforms/rigid_fit.h"

#include <cmath>

#include "Transforms/tag_fit_geometry.h"

namespace {

void rotation_from_quaternion(const Real q[4], Real r[3][3]) {
    Real w = q[0], x = q[1], y = q[2], z = q[3];
    r[0][0] = w * w + x * x - y * y - z * z;
    r[0][1] = 2.0 * (x * y - w * z);
    r[0][2] = 2.0 * (x * z + w * y);
    r[1][0] = 2.0 * (y * x + w * z);
    r[1][1] = w * w - x * x + y * y - z * z;
    r[1][2] = 2.0 * (y * z - w * x);
    r[2][0] = 2.0 * (z * x - w * y);
    r[2][1] = 2.0 * (z * y + w * x);
    r[2][2] = w * w - x * x - y * y + z * z;
}

} // namespace

BOOLEAN fit_rigid_transform(int npoints, Real **points1, Real **points2, BOOLEAN with_scale,
                            Transform *transform) {
    if (npoints < 3) return FALSE;
    Real c1[3], c2[3];
    centroid_of(npoints, points1, c1);
    centroid_of(npoints, points2, c2);

    // s[i][j]: sum of centred points1 coordinate i times points2 coordinate j.
    Real s[3][3] = {};
    Real size1 = 0.0;
    for (int p = 0; p < npoints; ++p) {
        Real a[3], b[3];
        for (int d = 0; d < 3; ++d) {
            a[d] = points1[p][d] - c1[d];
            b[d] = points2[p][d] - c2[d];
            size1 += a[d] * a[d];
        }
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                s[i][j] += a[i] * b[j];
    }

    const Real n[4][4] = {
        {s[0][0] + s[1][1] + s[2][2], s[1][2] - s[2][1], s[2][0] - s[0][2], s[0][1] - s[1][0]},
        {s[1][2] - s[2][1], s[0][0] - s[1][1] - s[2][2], s[0][1] + s[1][0], s[2][0] + s[0][2]},
        {s[2][0] - s[0][2], s[0][1] + s[1][0], -s[0][0] + s[1][1] - s[2][2], s[1][2] + s[2][1]},
        {s[0][1] - s[1][0], s[2][0] + s[0][2], s[1][2] + s[2][1], -s[0][0] - s[1][1] + s[2][2]}};
    Real values[4], vectors[4][4];
    symmetric_eigen(4, n, values, vectors);
    Real largest = std::fabs(values[0]);
    for (int k = 1; k < 4; ++k)
        largest = std::fmax(largest, std::fabs(values[k]));
    // The eigenvalues are known to about 1e-16 of the largest.
    if (!(largest > 0.0) || values[0] - values[1] <= 1e-10 * largest) return FALSE;

    Real r[3][3];
    rotation_from_quaternion(vectors[0], r);

    // The least-squares scale of the rotated points1 onto points2: their
    // correlation (the largest eigenvalue) over the spread of points1.
    Real scale = with_scale ? values[0] / size1 : 1.0;
    if (!std::isfinite(scale) || scale <= 0.0) return FALSE;

    make_identity_transform(transform);
    for (int i = 0; i < 3; ++i) {
        Real translation = c2[i];
        for (int j = 0; j < 3; ++j) {
            Transform_elem(*transform, i, j) = scale * r[i][j];
            translation -= scale * r[i][j] * c1[j];
        }
        Transform_elem(*transform, i, 3) = translation;
    }
    return TRUE;
}
