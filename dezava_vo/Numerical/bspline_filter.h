#ifndef DEZAVA_VO_BSPLINE_FILTER_H
#define DEZAVA_VO_BSPLINE_FILTER_H

// B-splines of order 0 to 3 on a regular grid: the prefilter that turns
// samples into coefficients whose spline passes through the samples (the
// recursive filter of Unser, Aldroubi and Eden, with exact boundaries), and
// the weights of the coefficients at a point.

#include <cstdint>

#include "Prog_utils/basic.h"

// How samples continue beyond the ends of a line for the prefilter:
// mirrored about the end samples (... s2 s1 | s0 s1 s2 ...), or reflected
// about the ends' outer edges (... s1 s0 | s0 s1 ...).
typedef enum { BSPLINE_MIRROR_ENDS = 0, BSPLINE_REFLECT_ENDS = 1 } Bspline_ends;

// Prefilters, in place, the lines along the middle index of an array of
// outer x n x inner doubles (inner the fastest), for columns first to
// last - 1 of the inner index and every outer index. Orders 0 and 1 (and
// lines of one sample) are left as they are.
void bspline_prefilter_lines(int order, Bspline_ends ends, double *data, int64_t outer, int64_t n,
                             int64_t inner, int64_t first, int64_t last);

// The first coefficient index the spline reads at coordinate x, and the
// order + 1 weights from there (they sum to 1).
int bspline_weights(int order, Real x, Real weights[4]);

#endif
