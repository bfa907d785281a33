#ifndef DEZAVA_VO_DEFORMATION_REGULARISATION_H
#define DEZAVA_VO_DEFORMATION_REGULARISATION_H

// Inside the deformable registration: keeping the deformation smooth. Each
// update is blurred before it is composed in (the "fluid" part: it flows
// without memory of where it started) and the whole field after (the
// "elastic" part: it pulls back toward a smooth map), both by a Gaussian of
// a standard deviation given in voxels; and an update is shrunk until the
// map it makes cannot fold.

#include "Registration/deformation_field.h"

// field blurred in place by a Gaussian of sigma voxels along each axis
// (the edges continued by their last voxel); nothing for sigma 0.
void smooth_field(deformation_field *field, Real sigma, int n_threads);

// update scaled so that its longest vector is `longest` voxels, and then
// halved until x -> x + update(x) has a Jacobian determinant of at least
// `least` everywhere (so composing it in cannot fold the map). The scale
// applied (0 when the update is 0 everywhere).
Real limit_update(deformation_field *update, Real longest, Real least, int n_threads);

#endif
