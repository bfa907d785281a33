#ifndef ZAVPL_SCAN_VOXELS_H
#define ZAVPL_SCAN_VOXELS_H

// The scan-conversion primitives: each writes label into label_volume at the
// voxels an object meets, with set_volume_voxel_value, and changes no other
// voxel.
//
// Object points are world coordinates, placed in volume's voxel grid by its
// voxel-to-world mapping (which must be linear); voxel i covers voxel
// coordinates from i - 1/2 (included) to i + 1/2 (excluded) along each
// spatial dimension. label_volume has volume's dimensions and sizes and is
// written at the same indices, index 0 along dimensions that are not
// spatial. Parts of objects outside the volume write nothing, and points
// that are not finite are skipped. A record with negative counts, or with
// indices outside its points or end indices that decrease, volumes that do
// not fit together (no three spatial dimensions, other sizes, a label volume
// without storage) and a label the label volume's type cannot hold are
// refused with a message, and nothing is written.

#include "Prog_utils/basic.h"
#include "Objects/objects.h"
#include "Volumes/volume.h"

// Every voxel whose cell a segment of an item passes through; an item of one
// point marks that point's voxel.
void scan_lines_to_voxels(lines_struct *lines, Volume volume, Volume label_volume, int label);

// The voxel holding the marker's position.
void scan_marker_to_voxels(marker_struct *marker, Volume volume, Volume label_volume, int label);

// Every voxel whose centre lies within max_distance (world units; negative
// or NaN counts as 0) of a triangle of a polygon, each polygon taken as a
// fan of triangles from its first point.
void scan_polygons_to_voxels(polygons_struct *polygons, Volume volume, Volume label_volume,
                             int label, Real max_distance);

// The same for the quadrilaterals of the mesh (wrapping around a closed
// direction), each as the triangles of corners 0, 1, 2 and 0, 2, 3.
void scan_quadmesh_to_voxels(quadmesh_struct *quadmesh, Volume volume, Volume label_volume,
                             int label, Real max_distance);

#endif
