#ifndef ZAVPL_TAG_FIT_COMPUTE_H
#define ZAVPL_TAG_FIT_COMPUTE_H

// The fits behind each Trans_type, run directly in the calling process.

#include "Transforms/tag_fit.h"

// Fits the transform mapping tag_list1 onto tag_list2 (npoints rows of three
// coordinates): TRANS_LSQ6 the least-squares rotation and translation,
// TRANS_LSQ7 the same with one scale, TRANS_LSQ9, TRANS_LSQ10 and
// TRANS_LSQ12 the least-squares affine map, TRANS_TPS the thin-plate spline
// through every tag. Too few tags for the kind (3 for the rigid kinds, 4 for
// the others), non-finite coordinates, or tags that do not determine the fit
// (collinear, coplanar, repeated) are ERROR with a message, transform
// untouched. On OK the record is the caller's to delete.
Status compute_transform_from_tags(int npoints, Real **tag_list1, Real **tag_list2,
                                   Trans_type trans_type, General_transform *transform);

#endif
