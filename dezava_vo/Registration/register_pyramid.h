#ifndef DEZAVA_VO_REGISTER_PYRAMID_H
#define DEZAVA_VO_REGISTER_PYRAMID_H

// Inside the registration: the levels of the pyramid. A level of step s mm
// is the image blurred by a Gaussian that takes its voxels' own blur to
// about that of s mm voxels (standard deviation sqrt(s^2 - d^2) / 2 for
// voxels of d mm) and kept at every f-th voxel, f the whole number nearest
// s / d; an image whose voxels are already s mm or more is kept as it is.

#include "Registration/register_image.h"

// The subsampling factors of the level of step mm along each axis: never so
// large that fewer than 4 voxels would be left (an axis of fewer keeps
// them all).
void get_level_factors(const register_image &image, Real step, int factors[3]);

// TRUE when the level of step mm is the image as it is.
BOOLEAN level_is_image(const register_image &image, Real step);

// The level of step mm of image (its mask, if any, taken at the voxels
// kept), threads sharing its rows; the same whatever their number.
void make_level_image(const register_image &image, Real step, int n_threads,
                      register_image *level);

#endif
