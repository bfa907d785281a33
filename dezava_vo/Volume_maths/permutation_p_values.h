#ifndef DEZAVA_VO_PERMUTATION_P_VALUES_H
#define DEZAVA_VO_PERMUTATION_P_VALUES_H

// Family-wise error corrected p values from the maxima of a permutation
// test's draws (Volume_maths/permutation_test.h).

#include <cstdint>

#include "Prog_utils/basic.h"

// How far below an observed value a draw's maximum may lie and still reach
// it, relative to |value| (at least 1): the rounding of the products, not
// a real difference.
#define PERMUTATION_TIE 1e-10

// p[v]: the share of the n_draws maxima that reach observed[v]; NaN for
// NaN (a NaN maximum reaches nothing). Throws std::bad_alloc.
void permutation_p_values(const Real *observed, int64_t n_voxels, const Real *maxima,
                          int64_t n_draws, Real *p);

#endif
