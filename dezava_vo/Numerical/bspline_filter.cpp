// The B-spline prefilter and weights. The prefilter is one causal and one
// anticausal first-order recursion per pole, started with the exact sums
// that the mirrored or reflected continuation of the line gives; lines are
// filtered side by side, a row of columns at a time, so that memory is read
// in order whichever index the lines run along.

#include "Numerical/bspline_filter.h"

#include <cmath>
#include <vector>

namespace {

// The pole of the prefilter of each order (one for orders 2 and 3).
Real pole_of(int order) {
    return order == 2 ? std::sqrt(8.0) - 3.0 : std::sqrt(3.0) - 2.0;
}

// Powers of the pole below this no longer change a double sum.
const Real negligible = 1e-20;

// The lines of one outer index, columns first to last - 1: row(i) is the
// start of row i, shifted to column first.
struct line_rows {
    double *data;
    int64_t n, inner, first;
    double *row(int64_t i) const { return data + i * inner + first; }
};

void causal_start_mirror(const line_rows &lines, int64_t width, Real z, double *sum) {
    const int64_t n = lines.n;
    const Real z_n_1 = std::pow(z, (Real)(n - 1));
    const double *first = lines.row(0), *last = lines.row(n - 1);
    for (int64_t k = 0; k < width; ++k)
        sum[k] = first[k] + z_n_1 * last[k];
    Real z_i = z;
    for (int64_t i = 1; i < n - 1 && std::fabs(z_i) > negligible; ++i) {
        const double *a = lines.row(i), *b = lines.row(n - 1 - i);
        for (int64_t k = 0; k < width; ++k)
            sum[k] += z_i * (a[k] + z_n_1 * b[k]);
        z_i *= z;
    }
    double *out = lines.row(0);
    const Real scale = 1.0 / (1.0 - z_n_1 * z_n_1);
    for (int64_t k = 0; k < width; ++k)
        out[k] = sum[k] * scale;
}

void causal_start_reflect(const line_rows &lines, int64_t width, Real z, double *sum) {
    const int64_t n = lines.n;
    const Real z_n = std::pow(z, (Real)n);
    const double *first = lines.row(0), *last = lines.row(n - 1);
    for (int64_t k = 0; k < width; ++k)
        sum[k] = first[k] + z_n * last[k];
    Real z_i = z;
    for (int64_t i = 1; i < n && std::fabs(z_i) > negligible; ++i) {
        const double *a = lines.row(i), *b = lines.row(n - 1 - i);
        for (int64_t k = 0; k < width; ++k)
            sum[k] += z_i * (a[k] + z_n * b[k]);
        z_i *= z;
    }
    double *out = lines.row(0);
    const Real scale = z / (1.0 - z_n * z_n);
    for (int64_t k = 0; k < width; ++k)
        out[k] = sum[k] * scale + out[k];
}

void filter_with_pole(const line_rows &lines, int64_t width, Real z, Bspline_ends ends,
                      double *scratch) {
    const int64_t n = lines.n;
    if (ends == BSPLINE_MIRROR_ENDS)
        causal_start_mirror(lines, width, z, scratch);
    else
        causal_start_reflect(lines, width, z, scratch);
    for (int64_t i = 1; i < n; ++i) {
        double *c = lines.row(i);
        const double *before = lines.row(i - 1);
        for (int64_t k = 0; k < width; ++k)
            c[k] += z * before[k];
    }
    double *last = lines.row(n - 1);
    if (ends == BSPLINE_MIRROR_ENDS) {
        const double *before = lines.row(n - 2);
        const Real scale = z / (z * z - 1.0);
        for (int64_t k = 0; k < width; ++k)
            last[k] = (z * before[k] + last[k]) * scale;
    } else {
        const Real scale = z / (z - 1.0);
        for (int64_t k = 0; k < width; ++k)
            last[k] *= scale;
    }
    for (int64_t i = n - 2; i >= 0; --i) {
        double *c = lines.row(i);
        const double *after = lines.row(i + 1);
        for (int64_t k = 0; k < width; ++k)
            c[k] = z * (after[k] - c[k]);
    }
}

} // namespace

void bspline_prefilter_lines(int order, Bspline_ends ends, double *data, int64_t outer, int64_t n,
                             int64_t inner, int64_t first, int64_t last) {
    if (order < 2 || n < 2 || last <= first) return;
    const Real z = pole_of(order);
    const Real gain = (1.0 - z) * (1.0 - 1.0 / z);
    const int64_t width = last - first;
    std::vector<double> scratch((size_t)width);
    for (int64_t o = 0; o < outer; ++o) {
        const line_rows lines{data + o * n * inner, n, inner, first};
        for (int64_t i = 0; i < n; ++i) {
            double *c = lines.row(i);
            for (int64_t k = 0; k < width; ++k)
                c[k] *= gain;
        }
        filter_with_pole(lines, width, z, ends, scratch.data());
    }
}

int bspline_weights(int order, Real x, Real weights[4]) {
    switch (order) {
    case 3: {
        const Real base = std::floor(x), t = x - base, s = 1.0 - t;
        const Real t2 = t * t, t3 = t2 * t;
        weights[0] = s * s * s / 6.0;
        weights[1] = (3.0 * t3 - 6.0 * t2 + 4.0) / 6.0;
        weights[2] = (-3.0 * t3 + 3.0 * t2 + 3.0 * t + 1.0) / 6.0;
        weights[3] = t3 / 6.0;
        return (int)base - 1;
    }
    case 2: {
        // Centred on the nearest sample, t in [-1/2, 1/2).
        const Real centre = std::floor(x + 0.5), t = x - centre;
        weights[0] = 0.5 * (0.5 - t) * (0.5 - t);
        weights[1] = 0.75 - t * t;
        weights[2] = 0.5 * (0.5 + t) * (0.5 + t);
        return (int)centre - 1;
    }
    case 1: {
        const Real base = std::floor(x), t = x - base;
        weights[0] = 1.0 - t;
        weights[1] = t;
        return (int)base;
    }
    default:
        weights[0] = 1.0;
        return (int)std::floor(x + 0.5);
    }
}
