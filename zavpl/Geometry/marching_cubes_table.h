#ifndef ZAVPL_MARCHING_CUBES_TABLE_H
#define ZAVPL_MARCHING_CUBES_TABLE_H

// The case table of marching cubes: for each of the 256 ways the eight
// corners of a cube can lie inside (at or above the level) or outside, the
// triangles that cut the cube, as triples of cube edges. The table is worked
// out from the cube's geometry the first time it is asked for:
//
// - Corner k sits at (u, v, w) = (k & 1, (k >> 1) & 1, (k >> 2) & 1).
// - Edges 0 to 3 run along u, at (v, w) = (e & 1, e >> 1); edges 4 to 7
//   along v, at (u, w) = ((e - 4) & 1, (e - 4) >> 1); edges 8 to 11 along
//   w, at (u, v) = ((e - 8) & 1, (e - 8) >> 1). Each runs from its lower
//   corner to its upper one.
// - Case c has corner k inside when bit k of c is set.
//
// On each face of the cube the edges whose corners differ are joined in
// pairs by segments. A face with four such edges (inside corners on one
// diagonal, outside corners on the other) is resolved by its signs alone,
// with each inside corner cut off by a segment of its own, so the two cubes
// that share a face always agree. The segments of the six faces close into
// loops; each loop is filled with triangles. The surface therefore closes
// up across cubes, and inside regions meet only across faces (two inside
// corners that touch along an edge or at a point stay apart).
//
// Winding: with (u, v, w) a right-handed frame, every triangle's normal (the
// right-hand rule over its three edges) points out of the inside region,
// towards the lower values.

#include "Prog_utils/basic.h"

#define MARCHING_CUBES_N_CASES 256
#define MARCHING_CUBES_N_EDGES 12
// No case needs more (the table test finds the largest).
#define MARCHING_CUBES_MAX_TRIANGLES 8

struct marching_cubes_case_struct {
    int n_triangles;
    // Triangle t uses edges[3 t], edges[3 t + 1] and edges[3 t + 2].
    signed char edges[3 * MARCHING_CUBES_MAX_TRIANGLES];
};

// The 256 cases, built on the first call (safe from several threads) and
// kept for the life of the process.
const marching_cubes_case_struct *get_marching_cubes_table(void);

// The corners at the lower and upper end of a cube edge.
void get_cube_edge_corners(int edge, int *lower_corner, int *upper_corner);

#endif
