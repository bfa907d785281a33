// A three-dimensional thin-plate spline applied forwards to a run of points
// at once. Each point goes through the very operations
// thin_plate_spline_transform does for it, in the same order (the kernel
// sums from 0, landmark by landmark, then the affine rows), so the results
// are the same bits; doing two points per instruction, and keeping the
// sums of several points apart, is what makes it faster.

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Geometry/thin_plate_spline.h"
#include "Volumes/resample_internal.h"

namespace {

// sqrt of each of two non-negative values, correctly rounded either way.
struct two {
    Real a, b;
};

inline two sqrt2(two r2) {
#if defined(__SSE2__)
    const __m128d v = _mm_sqrt_pd(_mm_set_pd(r2.b, r2.a));
    two out;
    _mm_storel_pd(&out.a, v);
    _mm_storeh_pd(&out.b, v);
    return out;
#else
    return two{std::sqrt(r2.a), std::sqrt(r2.b)};
#endif
}

// The affine rows of the weights after the kernel sums, as the spline adds
// them: the constant row, then one row per input coordinate.
inline void add_affine(Real **weights, int n_points, const Real pos[3], Real out[3]) {
    for (int v = 0; v < 3; ++v) {
        out[v] += weights[n_points][v];
        for (int d = 0; d < 3; ++d)
            out[v] += weights[n_points + 1 + d][v] * pos[d];
    }
}

} // namespace

BOOLEAN is_forward_spline_3d(const General_transform *transform, BOOLEAN through_inverse) {
    return transform != nullptr && transform->type == THIN_PLATE_SPLINE &&
           transform->n_dimensions == 3 && transform->n_points >= 0 &&
           (transform->inverse_flag != FALSE) == (through_inverse != FALSE);
}

void spline_transform_points(const General_transform *transform, int n, Real points[]) {
    const int n_points = transform->n_points;
    Real **landmarks = transform->points, **weights = transform->displacements;
    int q = 0;
    for (; q + 1 < n; q += 2) {
        Real *p0 = points + 3 * (int64_t)q, *p1 = p0 + 3;
        Real s0[3] = {0.0, 0.0, 0.0}, s1[3] = {0.0, 0.0, 0.0};
        for (int l = 0; l < n_points; ++l) {
            const Real *at = landmarks[l], *w = weights[l];
            two r2{0.0, 0.0};
            for (int i = 0; i < 3; ++i) {
                const Real d0 = p0[i] - at[i], d1 = p1[i] - at[i];
                r2.a += d0 * d0;
                r2.b += d1 * d1;
            }
            const two u = sqrt2(r2);
            for (int v = 0; v < 3; ++v) {
                s0[v] += u.a * w[v];
                s1[v] += u.b * w[v];
            }
        }
        const Real pos0[3] = {p0[0], p0[1], p0[2]}, pos1[3] = {p1[0], p1[1], p1[2]};
        add_affine(weights, n_points, pos0, s0);
        add_affine(weights, n_points, pos1, s1);
        for (int v = 0; v < 3; ++v) {
            p0[v] = s0[v];
            p1[v] = s1[v];
        }
    }
    for (; q < n; ++q) {
        Real *p = points + 3 * (int64_t)q;
        thin_plate_spline_transform(3, n_points, landmarks, weights, p[0], p[1], p[2], &p[0], &p[1],
                                    &p[2]);
    }
}
