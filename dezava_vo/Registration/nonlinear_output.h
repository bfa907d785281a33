#ifndef DEZAVA_VO_NONLINEAR_OUTPUT_H
#define DEZAVA_VO_NONLINEAR_OUTPUT_H

// Inside the deformable registration: its two fields (on the target's grid,
// in its voxel units) turned into general transforms: a linear part and a
// grid transform over a displacement volume in world millimetres.

#include "Geometry/general_transform.h"
#include "Registration/deformation_field.h"
#include "Registration/register_image.h"

// A 4-D float volume (zspace, yspace, xspace, vector_dimension) on grid's
// voxels holding field's displacements in world mm (x, y, z), or null.
Volume displacement_volume_of(const register_image &grid, const deformation_field &field);

// transform: source world -> target world, the linear part then the grid
// of `back` flagged as inverted (back takes a target voxel to where it lies
// in the linearly moved source); inverse: target world -> source world, the
// grid of `forward` flagged as inverted, then the linear part's inverse.
// inverse may be null. ERROR after a message when memory runs out.
Status make_nonlinear_transform(const register_image &grid, const Transform &linear,
                                const deformation_field &back, const deformation_field &forward,
                                General_transform *transform, General_transform *inverse);

// The largest distance in mm between a grid voxel y and where back, then
// forward, carry it.
Real field_inverse_error(const register_image &grid, const deformation_field &forward,
                         const deformation_field &back, int n_threads);

#endif
