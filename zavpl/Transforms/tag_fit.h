#ifndef ZAVPL_TAG_FIT_H
#define ZAVPL_TAG_FIT_H

// Fitting a transform to pairs of corresponding points (tags), in a child
// process, so a fit that crashes cannot take the caller down with it.

#include <dezava_vo.h>

// The kind of fit: rigid (6 parameters), rigid with one scale (7), affine
// (the 9, 10 and 12 parameter kinds), or a thin-plate spline through every
// tag.
typedef enum {
    TRANS_LSQ6 = 0,
    TRANS_LSQ7 = 1,
    TRANS_LSQ9 = 2,
    TRANS_LSQ10 = 3,
    TRANS_LSQ12 = 4,
    TRANS_TPS = 5
} Trans_type;

// Fits the transform mapping tag_list1 onto tag_list2 (npoints rows of three
// coordinates each) with compute_transform_from_tags in a child process and
// reads the result back through a pipe. OK and the fitted transform only when
// the child exited normally with status 0 and sent one whole, undamaged
// transform and nothing after it; otherwise ERROR and the identity linear
// transform. Either way transform is filled (the caller deletes it), the
// child has been reaped, and nothing is printed.
Status safe_compute_transform_from_tags(int npoints, Real **tag_list1, Real **tag_list2,
                                        Trans_type trans_type, General_transform *transform);

#endif
