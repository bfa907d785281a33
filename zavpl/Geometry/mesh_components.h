#ifndef ZAVPL_MESH_COMPONENTS_H
#define ZAVPL_MESH_COMPONENTS_H

// Connected pieces of a polygon mesh: two polygons belong to one piece when
// a chain of polygons, each sharing a point with the next, joins them.

#include "Objects/objects.h"

// The number of pieces; points no polygon uses are not counted.
int count_polygons_pieces(const polygons_struct *polygons);

// Keeps only the piece with the most polygons (of equal ones, the piece of
// the lowest-numbered polygon). Polygons and points keep their order and
// are numbered again from 0; normals, per-item and per-vertex colours and
// visibilities follow their polygons and points; the neighbour array is
// discarded. A mesh of one piece is left as it is.
void keep_largest_polygons_piece(polygons_struct *polygons);

#endif
