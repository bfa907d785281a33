#ifndef DEZAVA_VO_TRILINEAR_BLEND_H
#define DEZAVA_VO_TRILINEAR_BLEND_H

// The blend of a cube's eight corner values at fractions u, v, w, corner
// (a, b, c) at c8[a * 4 + b * 2 + c]: along the first dimension, then the
// second, then the third: the steps of evaluate_volume's linear
// interpolation (which keeps the partial blends for its derivatives), so
// that resampling and the renderer's slices give its values bit for bit.

#include "Prog_utils/basic.h"

inline Real trilinear_blend(const Real c8[8], Real u, Real v, Real w) {
    const Real c00 = c8[0] + u * (c8[4] - c8[0]);
    const Real c01 = c8[1] + u * (c8[5] - c8[1]);
    const Real c10 = c8[2] + u * (c8[6] - c8[2]);
    const Real c11 = c8[3] + u * (c8[7] - c8[3]);
    const Real c0 = c00 + v * (c10 - c00);
    const Real c1 = c01 + v * (c11 - c01);
    return c0 + w * (c1 - c0);
}

#endif
