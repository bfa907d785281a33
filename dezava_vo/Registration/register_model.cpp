// The models' parameters and maps, and a linear transform taken apart into
// the parameters the report gives.

#include "Registration/register_model.h"

#include <algorithm>
#include <cmath>

// REGISTER_AFFINE and any other kind fall to 12.
int model_n_parameters(Register_model kind) {
    switch (kind) {
    case REGISTER_TRANSLATION:
        return 3;
    case REGISTER_RIGID:
        return 6;
    case REGISTER_SIMILARITY:
        return 7;
    default:
        return 12;
    }
}

// The pivot is where start takes the origin.
register_model make_register_model(Register_model kind, const affine_map &start, Real radius) {
    register_model model;
    model.kind = kind;
    model.start = start;
    for (int r = 0; r < 3; ++r)
        model.pivot[r] = start.m[r][3];
    model.radius = radius;
    return model;
}

void rotation_of_vector(const Real w[3], Real rotation[3][3]) {
    const Real angle = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
    // Near 0 the series keeps the derivatives by w exact.
    const Real a = angle < 1e-4 ? 1.0 - angle * angle / 6.0 : std::sin(angle) / angle;
    const Real b = angle < 1e-4 ? 0.5 - angle * angle / 24.0 : (1.0 - std::cos(angle)) / (angle * angle);
    // k is the cross-product matrix of w unnormalised. a k then equals sin(angle) times that of
    // the unit axis, and b k k the same with 1 - cos.
    const Real k[3][3] = {{0, -w[2], w[1]}, {w[2], 0, -w[0]}, {-w[1], w[0], 0}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            Real kk = 0.0;
            for (int m = 0; m < 3; ++m)
                kk += k[r][m] * k[m][c];
            rotation[r][c] = (r == c ? 1.0 : 0.0) + a * k[r][c] + b * kk;
        }
}

void rotation_of_angles(const Real degrees[3], Real rotation[3][3]) {
    const Real to_radians = M_PI / 180.0;
    const Real ca = std::cos(degrees[0] * to_radians), sa = std::sin(degrees[0] * to_radians);
    const Real cb = std::cos(degrees[1] * to_radians), sb = std::sin(degrees[1] * to_radians);
    const Real cg = std::cos(degrees[2] * to_radians), sg = std::sin(degrees[2] * to_radians);
    // This is the product Rz Ry Rx written out.
    const Real r[3][3] = {{cg * cb, cg * sb * sa - sg * ca, cg * sb * ca + sg * sa},
                          {sg * cb, sg * sb * sa + cg * ca, sg * sb * ca - cg * sa},
                          {-sb, cb * sa, cb * ca}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            rotation[i][j] = r[i][j];
}

affine_map model_map(const register_model &model, const Real p[]) {
    const int n = model_n_parameters(model.kind);
    Real linear[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    if (n >= 6) {
        // Dividing by radius makes p = radius one radian. For example, with radius 100, p[3] = 10
        // gives 0.1 rad about x.
        const Real w[3] = {p[3] / model.radius, p[4] / model.radius, p[5] / model.radius};
        rotation_of_vector(w, linear);
    }
    // S H: the scales on the diagonal, the shears above it.
    Real sh[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    if (n == 7) {
        for (int d = 0; d < 3; ++d)
            sh[d][d] = 1.0 + p[6] / model.radius;
    } else if (n == 12) {
        for (int d = 0; d < 3; ++d)
            sh[d][d] = 1.0 + p[6 + d] / model.radius;
        // Each shear is multiplied by its row's scale, so sh = S H with H unit upper triangular,
        // and sh[0][1] = s0 h01.
        sh[0][1] = sh[0][0] * p[9] / model.radius;
        sh[0][2] = sh[0][0] * p[10] / model.radius;
        sh[1][2] = sh[1][1] * p[11] / model.radius;
    }
    affine_map change;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            Real sum = 0.0;
            for (int m = 0; m < 3; ++m)
                sum += linear[r][m] * sh[m][c];
            change.m[r][c] = sum;
        }
        change.m[r][3] = model.pivot[r] + p[r];
        for (int c = 0; c < 3; ++c)
            change.m[r][3] -= change.m[r][c] * model.pivot[c];
    }
    return compose_affine(change, model.start);
}

void model_derivatives(const register_model &model, const Real p[],
                       affine_map derivatives[REGISTER_MAX_PARAMETERS]) {
    const int n = model_n_parameters(model.kind);
    // Translations enter linearly, so their differences are exact. The other parameters carry an
    // error of order h^2.
    const Real h = 1e-4;
    Real q[REGISTER_MAX_PARAMETERS];
    // Only one entry of q differs from p at a time, and it is restored after each pair of maps.
    std::copy(p, p + n, q);
    for (int k = 0; k < n; ++k) {
        q[k] = p[k] + h;
        const affine_map up = model_map(model, q);
        q[k] = p[k] - h;
        const affine_map down = model_map(model, q);
        q[k] = p[k];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                derivatives[k].m[r][c] = (up.m[r][c] - down.m[r][c]) / (2.0 * h);
    }
}

void decompose_register_transform(const Transform *transform, const Real centre[3],
                                  Real translations[3], Real rotations[3], Real scales[3],
                                  Real shears[3]) {
    // The translation is how far the transform carries the centre.
    const affine_map a = affine_of_transform(*transform);
    Real moved[3];
    apply_affine(a, centre, moved);
    for (int r = 0; r < 3; ++r)
        translations[r] = moved[r] - centre[r];

    // A = R U by Gram-Schmidt on the columns; U = S H.
    Real q[3][3], u[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    // Gram-Schmidt gives orthonormal columns q and upper-triangular u. A zero column falls back to
    // the unit vector e_c.
    for (int c = 0; c < 3; ++c) {
        Real column[3] = {a.m[0][c], a.m[1][c], a.m[2][c]};
        for (int k = 0; k < c; ++k) {
            u[k][c] = q[0][k] * column[0] + q[1][k] * column[1] + q[2][k] * column[2];
            for (int r = 0; r < 3; ++r)
                column[r] -= u[k][c] * q[r][k];
        }
        u[c][c] = std::sqrt(column[0] * column[0] + column[1] * column[1] + column[2] * column[2]);
        for (int r = 0; r < 3; ++r)
            q[r][c] = u[c][c] > 0.0 ? column[r] / u[c][c] : (r == c ? 1.0 : 0.0);
    }
    // A reflection shows as a negative z scale; R stays a rotation.
    const Real det = q[0][0] * (q[1][1] * q[2][2] - q[1][2] * q[2][1]) -
                     q[0][1] * (q[1][0] * q[2][2] - q[1][2] * q[2][0]) +
                     q[0][2] * (q[1][0] * q[2][1] - q[1][1] * q[2][0]);
    // Flipping q's last column and u[2][2] together keeps A = q u.
    if (det < 0.0) {
        u[2][2] = -u[2][2];
        for (int r = 0; r < 3; ++r)
            q[r][2] = -q[r][2];
    }
    for (int d = 0; d < 3; ++d)
        scales[d] = u[d][d];
    // Each shear is divided by the scale of its row, which undoes model_map's product. A zero
    // scale gives 0.
    shears[0] = u[0][0] != 0.0 ? u[0][1] / u[0][0] : 0.0;
    shears[1] = u[0][0] != 0.0 ? u[0][2] / u[0][0] : 0.0;
    shears[2] = u[1][1] != 0.0 ? u[1][2] / u[1][1] : 0.0;

    // R = Rz Ry Rx.
    const Real to_degrees = 180.0 / M_PI;
    // The clamp keeps rounding within asin's domain. For R = Rz Ry Rx, q[2][0] = -sin(ry).
    const Real sb = std::clamp(-q[2][0], -1.0, 1.0);
    rotations[1] = std::asin(sb) * to_degrees;
    // At ry = ±90° only rz ± rx is fixed, so rx is set to 0. With sa = 0, q[0][1] = -sin(rz) and
    // q[1][1] = cos(rz).
    if (std::fabs(sb) < 1.0 - 1e-12) {
        rotations[0] = std::atan2(q[2][1], q[2][2]) * to_degrees;
        rotations[2] = std::atan2(q[1][0], q[0][0]) * to_degrees;
    } else {
        rotations[0] = 0.0;
        rotations[2] = std::atan2(-q[0][1], q[1][1]) * to_degrees;
    }
}
