#ifndef ZAVPL_SURFACE_SETUP_H
#define ZAVPL_SURFACE_SETUP_H

// Inside the library: what drawing isosurfaces and label surfaces share:
// the checks on the volume and the options, the grid that places the
// points in world coordinates, and the finishing of a drawn mesh.

#include "Volumes/isosurface.h"
#include "Volumes/surface_engine.h"

// TRUE and the whole volume's grid when the volume and the options can be
// used; otherwise a message beginning with caller and FALSE. enclose_below
// decides the winding together with the mapping's orientation.
BOOLEAN start_surface_grid(const char *caller, Volume volume, const surface_options_struct *options,
                           surface_grid_struct *grid);

// The options, or the defaults for null.
surface_options_struct surface_options_or_defaults(const surface_options_struct *options);

// Keeps the largest piece, smooths and computes the normals, as the options
// say.
void finish_surface(polygons_struct *polygons, const surface_options_struct &options);

// A copy of the real values of a 3-D volume, for volumes whose voxels are
// not in memory or whose values fall as the voxels rise. Empty after a
// message when it cannot be made.
std::vector<Real> copy_real_values(const char *caller, Volume volume);

#endif
