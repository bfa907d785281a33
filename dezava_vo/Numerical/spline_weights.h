#ifndef DEZAVA_VO_SPLINE_WEIGHTS_H
#define DEZAVA_VO_SPLINE_WEIGHTS_H

// Inside the library: the basis weights of an interpolating spline's K
// control values at u, from its K by K coefficient table (flat, row r for
// u^r, column m for control value m). The sums run in the order
// evaluate_interpolating_spline uses, so that the fast paths built on them
// give its results bit for bit.

#include "Prog_utils/basic.h"

template <int K> inline void spline_weights(Real u, const Real *table, Real weights[K]) {
    for (int m = 0; m < K; ++m)
        weights[m] = 0.0;
    Real power = 1.0;
    for (int j = 0; j < K; ++j) {
        for (int m = 0; m < K; ++m)
            weights[m] += power * table[j * K + m];
        power *= u;
    }
}

#endif
