// The spline's weights solve one symmetric linear system: a row per point,
// its kernel values to every point plus the affine part, equal to the
// point's target; and four rows that keep the kernel weights free of any
// affine part. Unknowns are in the order of the spline's weight rows: the
// kernel weights, the constant, then the coefficient of each coordinate.

#include "Transforms/thin_plate_fit.h"

#include <cmath>

namespace {

// The 3-dimensional kernel: the distance between the points.
Real kernel(const Real *a, const Real *b) {
    Real dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

} // namespace

BOOLEAN fit_thin_plate_transform(int npoints, Real **points1, Real **points2,
                                 General_transform *transform) {
    const int n_dims = 3;
    int n = npoints + n_dims + 1;
    Real **coefs = nullptr, **values = nullptr, **weights = nullptr;
    ALLOC2D(coefs, n, n);
    ALLOC2D(values, n_dims, n);
    ALLOC2D(weights, n, n_dims);
    BOOLEAN solved = FALSE;
    if (coefs != nullptr && values != nullptr && weights != nullptr) {
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                coefs[i][j] = 0.0;
        for (int i = 0; i < npoints; ++i) {
            for (int j = 0; j < npoints; ++j)
                coefs[i][j] = kernel(points1[i], points1[j]);
            coefs[i][npoints] = coefs[npoints][i] = 1.0;
            for (int d = 0; d < n_dims; ++d)
                coefs[i][npoints + 1 + d] = coefs[npoints + 1 + d][i] = points1[i][d];
        }
        for (int k = 0; k < n_dims; ++k)
            for (int i = 0; i < n; ++i)
                values[k][i] = i < npoints ? points2[i][k] : 0.0;

        solved = scaled_maximal_pivoting_gaussian_elimination_real(n, coefs, n_dims, values);
    }
    if (solved) {
        for (int r = 0; r < n; ++r)
            for (int k = 0; k < n_dims; ++k)
                weights[r][k] = values[k][r];
        General_transform spline;
        create_thin_plate_transform_real(&spline, n_dims, npoints, points1, weights);
        if (spline.displacements != nullptr && spline.points != nullptr)
            *transform = spline;
        else {
            delete_general_transform(&spline);
            solved = FALSE;
        }
    }
    if (coefs != nullptr) FREE2D(coefs);
    if (values != nullptr) FREE2D(values);
    if (weights != nullptr) FREE2D(weights);
    return solved;
}
