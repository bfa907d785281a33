// Thin-plate-spline evaluation and its inverse by Newton iteration.

#include "Geometry/thin_plate_spline.h"

#include <cmath>

#include "Numerical/newton.h"
#include "Prog_utils/messages.h"

namespace {

// The spline routines accept dimension counts of 1 to this.
constexpr int max_spline_dims = 3;

// The kernel's derivative along coordinate d.
Real kernel_derivative(const Real pos[], const Real landmark[], int n_dims, int d) {
    if (n_dims < 1 || n_dims > max_spline_dims) {
        handle_internal_error(" invalid dimensions error in FU");
        return 0.0;
    }
    Real r2 = 0.0;
    for (int i = 0; i < n_dims; ++i) {
        const Real delta = pos[i] - landmark[i];
        r2 += delta * delta;
    }
    const Real delta = pos[d] - landmark[d];
    // 1-D: d/dx of |x|^3 is 3x|x|. 2-D: the derivative of r^2 ln r^2 along d is 2 delta (ln r^2 +
    // 1). 3-D: the derivative of r is delta / r. At r = 0, the 2-D and 3-D cases return 0 rather
    // than taking a log of zero or dividing by it.
    switch (n_dims) {
    case 1:
        return 3.0 * delta * std::fabs(delta);
    case 2:
        return r2 == 0.0 ? 0.0 : 2.0 * delta * (std::log(r2) + 1.0);
    case 3: {
        const Real r = std::sqrt(r2);
        return r == 0.0 ? 0.0 : delta / r;
    }
    default:
        return 0.0; // refused above
    }
}

// Reports the caller and the bad count; callers then leave the point unmoved.
bool usable_dims(const char *caller, int n_dims) {
    if (n_dims >= 1 && n_dims <= max_spline_dims) return true;
    print_error("%s(): invalid number of dimensions: %d\n", caller, n_dims);
    return false;
}

// The kernel for a dimension count known at compile time: the same sums as
// thin_plate_spline_U.
template <int N> Real kernel(const Real pos[], const Real landmark[]) {
    // if constexpr discards the other branches, so each N compiles to its own formula alone.
    if constexpr (N == 1) {
        const Real delta = std::fabs(pos[0] - landmark[0]);
        return delta * delta * delta;
    } else {
        Real r2 = 0.0;
        for (int i = 0; i < N; ++i)
            r2 += (pos[i] - landmark[i]) * (pos[i] - landmark[i]);
        if constexpr (N == 2)
            return r2 == 0.0 ? 0.0 : r2 * std::log(r2);
        else
            return std::sqrt(r2);
    }
}

// The landmark sums without derivatives, the common case of transforming
// points: accumulated locally, so the writes to values cannot force the
// landmarks and weights to be read again.
template <int N>
void kernel_sums(int n_values, int n_points, Real **points, Real **weights, const Real pos[],
                 Real values[]) {
    constexpr int local = 3;
    // The wider path adds into values, so values must already be zero; the local path overwrites
    // them.
    if (n_values > local) {
        for (int p = 0; p < n_points; ++p) {
            const Real u = kernel<N>(pos, points[p]);
            for (int v = 0; v < n_values; ++v)
                values[v] += u * weights[p][v];
        }
        return;
    }
    Real sums[local] = {0.0, 0.0, 0.0};
    for (int p = 0; p < n_points; ++p) {
        const Real u = kernel<N>(pos, points[p]);
        const Real *w = weights[p];
        for (int v = 0; v < n_values; ++v)
            sums[v] += u * w[v];
    }
    for (int v = 0; v < n_values; ++v)
        values[v] = sums[v];
}

// Newton callback: function_data is the spline_data_struct built by the inverse. The spline has
// n_dims values of n_dims inputs, and first_derivs receives their Jacobian.
void spline_function(void *function_data, Real position[], Real values[], Real **first_derivs) {
    const spline_data_struct *data = static_cast<const spline_data_struct *>(function_data);
    evaluate_thin_plate_spline(data->n_dims, data->n_dims, data->n_points, data->points,
                               data->weights, position, values, first_derivs);
}

} // namespace

// Each case matches kernel<N> sum for sum, so the fast and general paths give the same values.
Real thin_plate_spline_U(const Real pos[], const Real landmark[], int n_dims) {
    Real r2 = 0.0;
    switch (n_dims) {
    case 1: {
        const Real delta = std::fabs(pos[0] - landmark[0]);
        return delta * delta * delta;
    }
    case 2:
        for (int i = 0; i < 2; ++i)
            r2 += (pos[i] - landmark[i]) * (pos[i] - landmark[i]);
        return r2 == 0.0 ? 0.0 : r2 * std::log(r2);
    case 3:
        for (int i = 0; i < 3; ++i)
            r2 += (pos[i] - landmark[i]) * (pos[i] - landmark[i]);
        return std::sqrt(r2);
    default:
        handle_internal_error(" impossible error in FU");
        return 0.0;
    }
}

void evaluate_thin_plate_spline(int n_dims, int n_values, int n_points, Real **points,
                                Real **weights, const Real pos[], Real values[], Real **derivs) {
    // Any other dimension count still gets every output: the kernels report
    // an internal error and add nothing, the affine part is computed.
    for (int v = 0; v < n_values; ++v) {
        values[v] = 0.0;
        if (derivs != nullptr)
            for (int d = 0; d < n_dims; ++d)
                derivs[v][d] = 0.0;
    }

    // The templated sums serve only the no-derivative case with a valid count. Otherwise the loop
    // below computes kernels and derivatives together.
    const bool fast_sums = derivs == nullptr && n_dims >= 1 && n_dims <= max_spline_dims;
    if (fast_sums) {
        switch (n_dims) {
        case 1:
            kernel_sums<1>(n_values, n_points, points, weights, pos, values);
            break;
        case 2:
            kernel_sums<2>(n_values, n_points, points, weights, pos, values);
            break;
        default:
            kernel_sums<3>(n_values, n_points, points, weights, pos, values);
            break;
        }
    }
    // !fast_sums in the condition skips this loop entirely after the templated sums.
    for (int p = 0; !fast_sums && p < n_points; ++p) {
        const Real u = thin_plate_spline_U(pos, points[p], n_dims);
        for (int v = 0; v < n_values; ++v)
            values[v] += u * weights[p][v];
        if (derivs != nullptr) {
            for (int d = 0; d < n_dims; ++d) {
                const Real du = kernel_derivative(pos, points[p], n_dims, d);
                for (int v = 0; v < n_values; ++v)
                    derivs[v][d] += du * weights[p][v];
            }
        }
    }

    // Affine part: row n_points is the constant, and row n_points + 1 + d multiplies pos[d]; those
    // rows are also its derivatives. Example in 2-D with 5 landmarks: rows 5 (constant), 6 (x) and
    // 7 (y).
    for (int v = 0; v < n_values; ++v) {
        values[v] += weights[n_points][v];
        for (int d = 0; d < n_dims; ++d) {
            values[v] += weights[n_points + 1 + d][v] * pos[d];
            if (derivs != nullptr) derivs[v][d] += weights[n_points + 1 + d][v];
        }
    }
}

void thin_plate_spline_transform(int n_dims, int n_points, Real **points, Real **weights, Real x,
                                 Real y, Real z, Real *x_transformed, Real *y_transformed,
                                 Real *z_transformed) {
    // Starting from the input means coordinates beyond n_dims pass through, and an invalid count
    // returns the point unmoved.
    Real out[3] = {x, y, z};
    if (usable_dims("thin_plate_spline_transform", n_dims)) {
        const Real pos[3] = {x, y, z};
        evaluate_thin_plate_spline(n_dims, n_dims, n_points, points, weights, pos, out, nullptr);
    }
    *x_transformed = out[0];
    *y_transformed = out[1];
    *z_transformed = out[2];
}

void thin_plate_spline_inverse_transform(int n_dims, int n_points, Real **points, Real **weights,
                                         Real x, Real y, Real z, Real *x_transformed,
                                         Real *y_transformed, Real *z_transformed) {
    Real out[3] = {x, y, z};
    if (usable_dims("thin_plate_spline_inverse_transform", n_dims)) {
        spline_data_struct data{points, weights, n_points, n_dims};
        // Coordinates beyond n_dims are zeroed, since only the first n_dims take part in the
        // solve.
        const Real target[3] = {x, n_dims >= 2 ? y : 0.0, n_dims >= 3 ? z : 0.0};
        Real solution[3];
        // The target is passed both as the starting point and as the value sought. Only a
        // successful search replaces the first n_dims outputs; otherwise the input point is
        // returned.
        if (newton_root_find(n_dims, spline_function, &data, target, target, solution, 0.01, 0.01,
                             20))
            for (int d = 0; d < n_dims; ++d)
                out[d] = solution[d];
    }
    *x_transformed = out[0];
    *y_transformed = out[1];
    *z_transformed = out[2];
}
