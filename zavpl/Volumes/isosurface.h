#ifndef ZAVPL_ISOSURFACE_H
#define ZAVPL_ISOSURFACE_H

// Surfaces drawn out of volumes: the isosurface of a 3-D volume at a level,
// by marching cubes over the voxel grid, as a triangle mesh in world
// coordinates (through the volume's voxel-to-world mapping, oblique and
// non-linear ones included).
//
// The surface encloses the voxels whose real value is at or above the
// level: a region surrounded by lower values gives a closed surface (every
// edge shared by two triangles, each point shared by the cubes around its
// edge), wound so that its normals point out of the region, towards the
// lower values. Where two inside voxels touch only along an edge or at a
// corner they are kept apart. A region that reaches the edge of the volume
// is left open there. NaN voxels count as below every level. Surface
// points lie on the grid's edges where linear interpolation between the
// two voxels reaches the level, but at least a thousandth of the edge away
// from either voxel, so that voxels exactly at the level leave no
// triangles without area. The normals are the mesh's own
// (compute_polygon_normals).

#include "Objects/objects.h"
#include "Volumes/volume.h"

struct surface_options_struct {
    // Enclose the values below the level instead (a distance field, say):
    // the same surface wound the other way, its normals towards the higher
    // values.
    BOOLEAN enclose_below;
    // Passes of Taubin smoothing (each a shrinking and an inflating step,
    // which keeps the enclosed volume); 0 for none.
    int n_smoothing_passes;
    // Keep only the largest connected piece (the most triangles).
    BOOLEAN largest_piece_only;
};

// Sets the options to none: values at or above the level, no smoothing,
// every piece.
void initialize_surface_options(surface_options_struct *options);

// Draws the isosurface of volume at level into polygons, which this
// initialises (pass an uninitialised or deleted mesh; delete it with
// delete_polygons). A level that no edge of the grid crosses gives OK and
// an empty mesh. ERROR after a message for a volume that is not 3-D with
// three spatial dimensions or has no voxels, a level that is not a number,
// a negative smoothing count, or a mesh too large for a polygons object;
// polygons is then empty. options may be null (the defaults). The passes
// use the threads of Volumes/parallel_pieces.h; the mesh is the same
// whatever their number.
Status extract_isosurface(Volume volume, Real level, const surface_options_struct *options,
                          polygons_struct *polygons);

#endif
