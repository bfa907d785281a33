#ifndef ZAVPL_THIN_PLATE_FIT_H
#define ZAVPL_THIN_PLATE_FIT_H

#include <dezava_vo.h>

// The 3-dimensional thin-plate spline through every pair: it maps points1[p]
// onto points2[p] exactly, with the least bending. FALSE, transform
// untouched, when the system has no solution (repeated points, or all points
// in one plane) or memory runs out.
BOOLEAN fit_thin_plate_transform(int npoints, Real **points1, Real **points2,
                                 General_transform *transform);

#endif
