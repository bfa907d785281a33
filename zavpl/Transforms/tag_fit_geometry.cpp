/*
 * Small dense linear algebra shared by the tag fits. symmetric_eigen diagonalises a symmetric
 * matrix of size at most 4 by cyclic Jacobi rotations. point_spread centres the points with
 * centroid_of, then feeds their 3 by 3 scatter matrix to symmetric_eigen to get the spread along
 * each axis. spread_has_rank compares those values against the largest to decide whether the
 * points fill a line, a plane or a volume.
 */
#include "Transforms/tag_fit_geometry.h"

#include <cmath>

void symmetric_eigen(int n, const Real a[4][4], Real values[4], Real vectors[4][4]) {
    Real m[4][4], v[4][4];
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            m[i][j] = a[i][j];
            v[i][j] = i == j ? 1.0 : 0.0;
        }

    // At most 60 sweeps over every pair above the diagonal; each sweep shrinks the off-diagonal
    // sum, so the loop usually stops much earlier on the exact-zero test.
    for (int sweep = 0; sweep < 60; ++sweep) {
        Real off = 0.0;
        for (int p = 0; p < n; ++p)
            for (int q = p + 1; q < n; ++q)
                off += m[p][q] * m[p][q];
        if (off == 0.0) break;
        for (int p = 0; p < n; ++p)
            for (int q = p + 1; q < n; ++q) {
                // A pair already zero needs no rotation, and dividing by it below would fail.
                if (m[p][q] == 0.0) continue;
                // The rotation that zeroes m[p][q], in its stable form.
                Real theta = (m[q][q] - m[p][p]) / (2.0 * m[p][q]);
                // t is the smaller root of t*t + 2*theta*t - 1 = 0, so |t| <= 1 and each rotation
                // turns by at most 45 degrees. That keeps rounding small.
                Real t = (theta >= 0.0 ? 1.0 : -1.0) /
                         (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                Real c = 1.0 / std::sqrt(t * t + 1.0), s = t * c;
                // The rotation is applied to the columns and then to the rows of m, and is
                // gathered into v. The columns of v become the eigenvectors, and the diagonal of m
                // becomes the eigenvalues.
                for (int k = 0; k < n; ++k) {
                    Real mkp = m[k][p], mkq = m[k][q];
                    m[k][p] = c * mkp - s * mkq;
                    m[k][q] = s * mkp + c * mkq;
                }
                for (int k = 0; k < n; ++k) {
                    Real mpk = m[p][k], mqk = m[q][k];
                    m[p][k] = c * mpk - s * mqk;
                    m[q][k] = s * mpk + c * mqk;
                }
                for (int k = 0; k < n; ++k) {
                    Real vkp = v[k][p], vkq = v[k][q];
                    v[k][p] = c * vkp - s * vkq;
                    v[k][q] = s * vkp + c * vkq;
                }
            }
    }

    // Largest first; an insertion sort of at most four.
    int order[4] = {0, 1, 2, 3};
    // Sorts indices by diagonal value rather than moving rows, so values and vectors stay paired.
    // With n = 3, order[3] is never read.
    for (int k = 1; k < n; ++k)
        for (int i = k; i > 0 && m[order[i]][order[i]] > m[order[i - 1]][order[i - 1]]; --i) {
            int swapped = order[i];
            order[i] = order[i - 1];
            order[i - 1] = swapped;
        }
    for (int k = 0; k < n; ++k) {
        values[k] = m[order[k]][order[k]];
        // vectors[k] is column order[k] of v, the eigenvector of values[k].
        for (int i = 0; i < n; ++i)
            vectors[k][i] = v[i][order[k]];
    }
}

void centroid_of(int npoints, Real **points, Real centroid[3]) {
    for (int d = 0; d < 3; ++d)
        centroid[d] = 0.0;
    for (int p = 0; p < npoints; ++p)
        for (int d = 0; d < 3; ++d)
            centroid[d] += points[p][d];
    // npoints must be at least 1.
    for (int d = 0; d < 3; ++d)
        centroid[d] /= npoints;
}

void point_spread(int npoints, Real **points, Real centroid[3], Real spread[3]) {
    centroid_of(npoints, points, centroid);

    // Sized 4 by 4 only to match symmetric_eigen; with n = 3, only the top-left 3 by 3 is used.
    Real scatter[4][4] = {};
    for (int p = 0; p < npoints; ++p) {
        Real offset[3];
        for (int d = 0; d < 3; ++d)
            offset[d] = points[p][d] - centroid[d];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                scatter[i][j] += offset[i] * offset[j];
    }
    Real values[4], vectors[4][4];
    symmetric_eigen(3, scatter, values, vectors);
    for (int d = 0; d < 3; ++d)
        spread[d] = values[d];
}

BOOLEAN spread_has_rank(const Real spread[3], int rank) {
    // Identical points give an all-zero spread, and NaN fails this test too; both are FALSE.
    if (!(spread[0] > 0.0)) return FALSE;
    // Scatter values are squared lengths, found to about 1e-16 of the largest:
    // 1e-12 of it (a width of 1e-6 of the extent) is clear of that noise and
    // well below any real tag spacing.
    return spread[rank - 1] > 1e-12 * spread[0] ? TRUE : FALSE;
}
