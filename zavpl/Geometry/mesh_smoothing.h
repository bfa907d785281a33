#ifndef ZAVPL_MESH_SMOOTHING_H
#define ZAVPL_MESH_SMOOTHING_H

// Smoothing of polygon meshes.

#include "Objects/objects.h"

// Taubin smoothing: n_passes passes, each a shrinking step in which every
// point moves half way (0.5) towards the mean of the points it shares an
// edge with, then an inflating step that moves it back by 0.53 of the same
// difference. Together they take out small wrinkles while keeping the
// mesh's size and the volume it encloses, where plain averaging shrinks
// it. Points on an open edge of the mesh (an edge of one polygon only)
// stay where they are. Normals are not recomputed.
void smooth_polygons_taubin(polygons_struct *polygons, int n_passes);

#endif
