#ifndef ZAVPL_POLYGON_NORMALS_THREADS_H
#define ZAVPL_POLYGON_NORMALS_THREADS_H

// The vertex normals of compute_polygon_normals, worked out on the threads
// of Volumes/parallel_pieces.h for large meshes.

#include "Objects/objects.h"

// The same normals as compute_polygon_normals, to the last bit: each
// polygon's unit normal weighted by its corner angle, summed at each point
// in polygon order, normalised. Polygons are shared out over the threads
// and so are points; creates the normal array when it is missing.
// Polygons naming points that do not exist are skipped, with the message
// compute_polygon_normals gives.
void compute_polygon_normals_on_threads(polygons_struct *polygons);

#endif
