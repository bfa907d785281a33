/*
 * Affine maps kept as row-first 3 by 4 matrices with an implied bottom row (0, 0, 0, 1), converted
 * to and from the column-first library Transform only at the edges. Composing, applying to a point
 * and inverting all work from that implied row rather than storing it.
 */
#ifndef DEZAVA_VO_REGISTER_AFFINE_H
#define DEZAVA_VO_REGISTER_AFFINE_H

// Inside the registration: affine maps as 3 by 4 matrices, rows first
// (m[r][3] the translation), and their few operations. The library's
// Transform stores columns first; these convert at the edges.

#include <cmath>

#include "Prog_utils/basic.h"
#include "Geometry/transforms.h"

struct affine_map {
    Real m[3][4];
};

inline affine_map identity_affine() {
    return affine_map{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
}

inline affine_map affine_of_transform(const Transform &t) {
    affine_map a;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            a.m[r][c] = Transform_elem(t, r, c);
    return a;
}

inline Transform transform_of_affine(const affine_map &a) {
    Transform t;
    // Starting from the identity supplies the (0, 0, 0, 1) bottom row that the 3 by 4 map does not
    // hold.
    make_identity_transform(&t);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            Transform_elem(t, r, c) = a.m[r][c];
    return t;
}

// second after first: x -> second(first(x)).
inline affine_map compose_affine(const affine_map &second, const affine_map &first) {
    affine_map out;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            // The implied bottom row of first adds second's translation to column 3 only:
            // translation (1, 0, 0) after (0, 2, 0), with identity 3x3 parts, gives (1, 2, 0).
            Real sum = c == 3 ? second.m[r][3] : 0.0;
            for (int k = 0; k < 3; ++k)
                sum += second.m[r][k] * first.m[k][c];
            out.m[r][c] = sum;
        }
    }
    return out;
}

inline void apply_affine(const affine_map &a, const Real p[3], Real out[3]) {
    for (int r = 0; r < 3; ++r)
        out[r] = a.m[r][0] * p[0] + a.m[r][1] * p[1] + a.m[r][2] * p[2] + a.m[r][3];
}

// FALSE for a singular or non-finite map.
inline bool invert_affine(const affine_map &a, affine_map *inverse) {
    const Real(*m)[4] = a.m;
    // c00 to c02 are the cofactors of row 0, and det is expanded along that row; b is the
    // adjugate, so b / det is the inverse of the 3x3 part. The negated test also rejects a NaN det
    // and leaves inverse untouched.
    const Real c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    const Real c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    const Real c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    const Real det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
    if (!(std::isfinite(det) && det != 0.0)) return false;
    Real b[3][3] = {{c00, m[0][2] * m[2][1] - m[0][1] * m[2][2], m[0][1] * m[1][2] - m[0][2] * m[1][1]},
                    {c01, m[0][0] * m[2][2] - m[0][2] * m[2][0], m[0][2] * m[1][0] - m[0][0] * m[1][2]},
                    {c02, m[0][1] * m[2][0] - m[0][0] * m[2][1], m[0][0] * m[1][1] - m[0][1] * m[1][0]}};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            inverse->m[r][c] = b[r][c] / det;
        inverse->m[r][3] = 0.0;
    }
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
            inverse->m[r][3] -= inverse->m[r][k] * m[k][3];
    return true;
}

#endif
