#ifndef ZAVPL_RIGID_FIT_H
#define ZAVPL_RIGID_FIT_H

#include <dezava_vo.h>

// The rotation and translation (and, with_scale, one scale) that map points1
// onto points2 (npoints rows of three coordinates) with the least sum of
// squared distances, as a matrix. FALSE when the points do not determine the
// rotation (fewer than three points off one line, in either list).
BOOLEAN fit_rigid_transform(int npoints, Real **points1, Real **points2, BOOLEAN with_scale,
                            Transform *transform);

#endif
