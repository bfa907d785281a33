#ifndef ZAVPL_TAG_FIT_GEOMETRY_H
#define ZAVPL_TAG_FIT_GEOMETRY_H

// Small dense pieces the tag fits share: the eigen decomposition of a
// symmetric matrix, and the centroid and spread of a set of points.

#include <dezava_vo.h>

// Eigenvalues (descending) and unit eigenvectors (vectors[k] belongs to
// values[k]) of the symmetric n by n matrix a (n at most 4), by cyclic
// Jacobi rotations; a is not changed.
void symmetric_eigen(int n, const Real a[4][4], Real values[4], Real vectors[4][4]);

// The centroid of the npoints (at least 1) rows of three coordinates.
void centroid_of(int npoints, Real **points, Real centroid[3]);

// The centroid of the npoints rows of three coordinates, and the
// eigenvalues (descending) of their scatter about it: how far the points
// spread along their main axes. One value well above the rest means they lie
// on a line, two a plane.
void point_spread(int npoints, Real **points, Real centroid[3], Real spread[3]);

// TRUE when the spread has at least `rank` axes above rounding noise.
BOOLEAN spread_has_rank(const Real spread[3], int rank);

#endif
