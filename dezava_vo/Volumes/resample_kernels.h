#ifndef DEZAVA_VO_RESAMPLE_KERNELS_H
#define DEZAVA_VO_RESAMPLE_KERNELS_H

// Inside the library: the interpolation of resample_volume at one point of
// one frame, written to give evaluate_volume's results bit for bit: the same
// tests for the edge, the same order of operations, the same spline weights
// and the same contraction (zero weights skipped). A reader gives the stored
// voxel values; the mapping turns them into real values.

#include <cmath>
#include <cstdint>

#include "Numerical/spline_weights.h"
#include "Numerical/trilinear_blend.h"
#include "Prog_utils/basic.h"

namespace resample_detail {

// Stored voxel to real value, and the fill value as a stored voxel (for the
// corners of the linear interpolation beyond the edge).
struct value_mapping {
    bool mapped;
    Real scale;
    Real translation;
    Real fill_voxel;
    Real value(Real voxel) const { return mapped ? voxel * scale + translation : voxel; }
};

// The same with the choice made once for a whole run of points.
struct scaled_values {
    Real scale, translation, fill_voxel;
    Real value(Real voxel) const { return voxel * scale + translation; }
};
struct stored_values {
    Real fill_voxel;
    Real value(Real voxel) const { return voxel; }
};

// The spline coefficient tables (row r for u^r, column m for control value
// m) of 1 to 4 control values.
struct spline_tables {
    Real linear[4];
    Real quadratic[9];
    Real cubic[16];
};

// A frame of a source in memory.
template <typename T> struct memory_reader {
    const T *data;
    int64_t s0, s1, s2;

    Real at(int i, int j, int k) const {
        return (Real)data[(int64_t)i * s0 + (int64_t)j * s1 + (int64_t)k * s2];
    }
    // Corner (a, b, c) at c8[a * 4 + b * 2 + c].
    void corners(int i, int j, int k, Real c8[8]) const {
        const T *p = data + ((int64_t)i * s0 + (int64_t)j * s1 + (int64_t)k * s2);
        c8[0] = (Real)p[0];
        c8[1] = (Real)p[s2];
        c8[2] = (Real)p[s1];
        c8[3] = (Real)p[s1 + s2];
        c8[4] = (Real)p[s0];
        c8[5] = (Real)p[s0 + s2];
        c8[6] = (Real)p[s0 + s1];
        c8[7] = (Real)p[s0 + s1 + s2];
    }
    // K by K by K voxels from (i, j, k), the last index fastest.
    template <int K> void cube(const int start[3], Real out[]) const {
        const T *p =
            data + ((int64_t)start[0] * s0 + (int64_t)start[1] * s1 + (int64_t)start[2] * s2);
        for (int a = 0; a < K; ++a)
            for (int b = 0; b < K; ++b)
                for (int c = 0; c < K; ++c)
                    out[(a * K + b) * K + c] = (Real)p[a * s0 + b * s1 + c * s2];
    }
};

// A frame of a source read through any function of (i, j, k).
template <class Get> struct function_reader {
    Get get;

    Real at(int i, int j, int k) const { return get(i, j, k); }
    void corners(int i, int j, int k, Real c8[8]) const {
        for (int a = 0; a < 2; ++a)
            for (int b = 0; b < 2; ++b)
                for (int c = 0; c < 2; ++c)
                    c8[a * 4 + b * 2 + c] = get(i + a, j + b, k + c);
    }
    template <int K> void cube(const int start[3], Real out[]) const {
        for (int a = 0; a < K; ++a)
            for (int b = 0; b < K; ++b)
                for (int c = 0; c < K; ++c)
                    out[(a * K + b) * K + c] = get(start[0] + a, start[1] + b, start[2] + c);
    }
};

// floor(x) for x well within the int range, without a call: baseline x86-64
// has no rounding instruction.
inline int floor_int(Real x) {
    const int i = (int)x;
    return i - (x < i);
}

// a + t (b - a); a weight of 0 leaves a alone, so a fill value of NaN beyond
// the edge does not reach a point on the last voxel.
inline Real edge_lerp(Real a, Real b, Real t) {
    return t == 0.0 ? a : a + t * (b - a);
}

// Linear interpolation near or beyond the edge (kept out of line, so the
// common case inside stays small): corners beyond the edge take the fill
// value as a voxel; no corner inside gives the fill.
template <class Reader, class Mapping>
__attribute__((noinline)) Real sample_linear_edge(const Reader &reader, const int sizes[3],
                                                  const Real p[3], const Mapping &mapping,
                                                  Real fill) {
    const Real x = p[0], y = p[1], z = p[2];
    if (!(x >= -1.0 && x < sizes[0]) || !(y >= -1.0 && y < sizes[1]) ||
        !(z >= -1.0 && z < sizes[2]))
        return fill;
    const int i = floor_int(x), j = floor_int(y), k = floor_int(z);
    const Real u = x - i, v = y - j, w = z - k;
    Real c[8];
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b)
            for (int e = 0; e < 2; ++e) {
                const int xi = i + a, yi = j + b, zi = k + e;
                const bool in = xi >= 0 && xi < sizes[0] && yi >= 0 && yi < sizes[1] && zi >= 0 &&
                                zi < sizes[2];
                c[a * 4 + b * 2 + e] = in ? reader.at(xi, yi, zi) : mapping.fill_voxel;
            }
    const Real c00 = edge_lerp(c[0], c[4], u);
    const Real c01 = edge_lerp(c[1], c[5], u);
    const Real c10 = edge_lerp(c[2], c[6], u);
    const Real c11 = edge_lerp(c[3], c[7], u);
    const Real c0 = edge_lerp(c00, c10, v);
    const Real c1 = edge_lerp(c01, c11, v);
    return mapping.value(edge_lerp(c0, c1, w));
}

// Linear interpolation, as evaluate_volume's trilinear path; last holds
// size - 1 of each dimension.
template <class Reader, class Mapping>
inline Real sample_linear(const Reader &reader, const int sizes[3], const Real last[3],
                          const Real p[3], const Mapping &mapping, Real fill) {
    const Real x = p[0], y = p[1], z = p[2];
    if (!(x >= 0.0 && x < last[0] && y >= 0.0 && y < last[1] && z >= 0.0 && z < last[2]))
        return sample_linear_edge(reader, sizes, p, mapping, fill);
    const int i = (int)x, j = (int)y, k = (int)z;
    const Real u = x - i, v = y - j, w = z - k;
    Real c[8];
    reader.corners(i, j, k, c);
    return mapping.value(trilinear_blend(c, u, v, w));
}

// The degree left after the fallback near the edge: cubic and quadratic to
// linear, linear to nearest voxel, until every coordinate is inside its
// margin.
inline int degrees_inside_edges(const Real p[3], const int sizes[3], int degrees) {
    for (int d = 0; d < 3 && degrees >= 0; ++d) {
        Real margin = degrees * 0.5;
        while (degrees >= 0 &&
               (p[d] < margin || p[d] > sizes[d] - 1 - margin || margin == sizes[d] - 1 - margin)) {
            degrees = degrees > 0 ? 0 : -1;
            margin = degrees * 0.5;
        }
    }
    return degrees;
}

// The tensor product of K by K by K coefficients, contracted along the
// first dimension, then the second, then the third.
template <int K>
inline Real contract(const Real coefs[], const Real w0[K], const Real w1[K], const Real w2[K]) {
    Real plane[K * K];
    for (int i = 0; i < K * K; ++i)
        plane[i] = 0.0;
    for (int m = 0; m < K; ++m) {
        if (w0[m] == 0.0) continue;
        for (int i = 0; i < K * K; ++i)
            plane[i] += w0[m] * coefs[m * K * K + i];
    }
    Real line[K];
    for (int i = 0; i < K; ++i)
        line[i] = 0.0;
    for (int m = 0; m < K; ++m) {
        if (w1[m] == 0.0) continue;
        for (int i = 0; i < K; ++i)
            line[i] += w1[m] * plane[m * K + i];
    }
    Real value = 0.0;
    for (int m = 0; m < K; ++m) {
        if (w2[m] == 0.0) continue;
        value += w2[m] * line[m];
    }
    return value;
}

template <int K, class Reader, class Mapping>
inline Real spline_of(const Reader &reader, const int sizes[3], const int start[3],
                      const Real fraction[3], bool partly_outside, const spline_tables &tables,
                      const Mapping &mapping, Real fill) {
    Real coefs[K * K * K];
    if (partly_outside) {
        for (int a = 0; a < K; ++a)
            for (int b = 0; b < K; ++b)
                for (int c = 0; c < K; ++c) {
                    const int i = start[0] + a, j = start[1] + b, k = start[2] + c;
                    const bool in =
                        i >= 0 && i < sizes[0] && j >= 0 && j < sizes[1] && k >= 0 && k < sizes[2];
                    coefs[(a * K + b) * K + c] = in ? mapping.value(reader.at(i, j, k)) : fill;
                }
    } else {
        reader.template cube<K>(start, coefs);
        for (int i = 0; i < K * K * K; ++i)
            coefs[i] = mapping.value(coefs[i]);
    }
    if constexpr (K == 1) {
        (void)fraction, (void)tables;
        return coefs[0];
    } else {
        const Real *table = K == 2 ? tables.linear : K == 3 ? tables.quadratic : tables.cubic;
        Real w[3][K];
        for (int d = 0; d < 3; ++d)
            spline_weights<K>(fraction[d], table, w[d]);
        return contract<K>(coefs, w[0], w[1], w[2]);
    }
}

// Quadratic and cubic (and linear after a fallback), as evaluate_volume's
// general path.
template <class Reader, class Mapping>
inline Real sample_spline(const Reader &reader, const int sizes[3], const Real p[3], int degrees,
                          bool use_linear_at_edge, const spline_tables &tables,
                          const Mapping &mapping, Real fill) {
    if (use_linear_at_edge && degrees >= 0) degrees = degrees_inside_edges(p, sizes, degrees);
    const int k = degrees + 2;
    const Real margin = degrees * 0.5;
    int start[3];
    Real fraction[3];
    bool partly_outside = false;
    for (int d = 0; d < 3; ++d) {
        const Real pos = p[d] - margin;
        if (!(pos >= -k && pos <= sizes[d])) return fill;
        start[d] = floor_int(pos);
        fraction[d] = pos - start[d];
        if (p[d] == sizes[d] - 1 - margin) {
            --start[d];
            fraction[d] = 1.0;
        }
        const int end = start[d] + k;
        if (end < 1 || start[d] >= sizes[d]) return fill;
        if (start[d] < 0 || end > sizes[d]) partly_outside = true;
    }
    switch (k) {
    case 1:
        return spline_of<1>(reader, sizes, start, fraction, partly_outside, tables, mapping, fill);
    case 2:
        return spline_of<2>(reader, sizes, start, fraction, partly_outside, tables, mapping, fill);
    case 3:
        return spline_of<3>(reader, sizes, start, fraction, partly_outside, tables, mapping, fill);
    default:
        return spline_of<4>(reader, sizes, start, fraction, partly_outside, tables, mapping, fill);
    }
}

// The nearest voxel, as evaluate_volume's general path takes it: one control
// value at floor(p + 0.5), the last voxel up to size - 0.5 itself.
template <class Reader, class Mapping>
inline Real sample_nearest(const Reader &reader, const int sizes[3], const Real p[3],
                           const Mapping &mapping, Real fill) {
    const Real margin = -0.5;
    int at[3];
    for (int d = 0; d < 3; ++d) {
        const Real pos = p[d] - margin;
        if (!(pos >= -1 && pos <= sizes[d])) return fill;
        at[d] = floor_int(pos);
        if (p[d] == sizes[d] - 1 - margin) --at[d];
        if (at[d] + 1 < 1 || at[d] >= sizes[d]) return fill;
    }
    return mapping.value(reader.at(at[0], at[1], at[2]));
}

} // namespace resample_detail

#endif
