#ifndef DEZAVA_VO_PERMUTATION_DRAWS_H
#define DEZAVA_VO_PERMUTATION_DRAWS_H

// The relabellings of a permutation test. Draw k depends on the seed and
// on k alone, never on which process or thread makes it, so a test split
// into blocks over many workers gives the result one process gives. Draw
// 0 is always the observed labelling.

#include <cstdint>

// Signs (+1 or -1) of n subjects for draw k. exhaustive: draw k is the
// bits of k (subject i flipped when bit i is set), so draws 0 .. 2^n - 1
// enumerate every flip once (n at most 62); otherwise random signs.
void permutation_signs(uint64_t seed, int64_t k, int64_t n, bool exhaustive, int8_t *signs);

// An order of n subjects for draw k: order[i] is the row that takes row
// i's place; uniform over the n! orders.
void permutation_order(uint64_t seed, int64_t k, int64_t n, int64_t *order);

#endif
