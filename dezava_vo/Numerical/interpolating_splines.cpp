#include "Numerical/interpolating_splines.h"

#include <algorithm>

#include "Prog_utils/alloc.h"
#include "Prog_utils/messages.h"

namespace {

// The coefficient tables, row r for the power u^r, column m for control value m.
const Real constant_coefs[1] = {1.0};
const Real linear_coefs[2 * 2] = {1.0, 0.0, -1.0, 1.0};
const Real quadratic_coefs[3 * 3] = {0.5, 0.5, 0.0, -1.0, 1.0, 0.0, 0.5, -1.0, 0.5};
const Real cubic_coefs[4 * 4] = {0.0, 1.0,  0.0, 0.0,  -0.5, 0.0, 0.5,  0.0,
                                 1.0, -2.5, 2.0, -0.5, -0.5, 1.5, -1.5, 0.5};

const Real *const spline_tables[] = {constant_coefs, linear_coefs, quadratic_coefs, cubic_coefs};

constexpr int MAX_SPLINE_DIMS = 100;

void copy_table(const Real *table, int k, Real **coefs) {
    for (int r = 0; r < k; ++r)
        for (int m = 0; m < k; ++m)
            coefs[r][m] = table[r * k + m];
}

// A work array on the stack up to N values, on the heap beyond.
template <size_t N> class scratch {
  public:
    scratch() = default;
    scratch(const scratch &) = delete;
    scratch &operator=(const scratch &) = delete;
    ~scratch() {
        if (heap_ != nullptr) FREE(heap_);
    }
    // Null when the allocation failed (it has reported why).
    Real *get(size_t n) {
        if (n <= N) return local_;
        ALLOC(heap_, n);
        return heap_;
    }

  private:
    Real local_[N];
    Real *heap_ = nullptr;
};

bool multiply_size(size_t *size, size_t factor) {
    return !__builtin_mul_overflow(*size, factor, size);
}

// The sizes a tensor product works in: the largest intermediate array (the
// result of every dimension but the last) and the largest weight table.
// False when any of them, or the coefficient count, does not fit.
bool tensor_work_sizes(int n_dims, const int degrees[], int n_values, const int n_derivs[],
                       size_t *max_intermediate, size_t *max_weights) {
    size_t size = static_cast<size_t>(n_values);
    for (int d = 0; d < n_dims; ++d)
        if (!multiply_size(&size, static_cast<size_t>(degrees[d]))) return false;

    *max_intermediate = 0;
    *max_weights = 0;
    for (int d = 0; d < n_dims; ++d) {
        const size_t k = static_cast<size_t>(degrees[d]);
        const size_t n_orders = static_cast<size_t>(n_derivs[d]) + 1;
        size_t weights = k;
        if (!multiply_size(&weights, n_orders)) return false;
        *max_weights = std::max(*max_weights, weights);
        size /= k;
        if (!multiply_size(&size, n_orders)) return false;
        if (d < n_dims - 1) *max_intermediate = std::max(*max_intermediate, size);
    }
    size_t bytes = std::max(*max_intermediate, *max_weights);
    return multiply_size(&bytes, sizeof(Real));
}

// weights[r * k + m]: the r-th derivative at u of the spline's basis function
// for control value m, that is sum over j >= r of j!/(j-r)! u^(j-r) table[j][m].
void spline_weights(Real u, int k, const Real *table, int n_derivs, Real *weights) {
    for (int r = 0; r <= n_derivs; ++r) {
        Real *row = weights + static_cast<size_t>(r) * static_cast<size_t>(k);
        std::fill(row, row + k, 0.0);
        Real power = 1.0; // u^(j - r)
        for (int j = r; j < k; ++j) {
            Real falling = 1.0;
            for (int f = j - r + 1; f <= j; ++f)
                falling *= f;
            const Real factor = falling * power;
            for (int m = 0; m < k; ++m)
                row[m] += factor * table[j * k + m];
            power *= u;
        }
    }
}

// Contracts in (k by rest, slowest dimension first) along its slowest
// dimension with the weights of each derivative order, giving out (rest by
// n_orders, the order fastest).
void contract(const Real *in, size_t k, size_t rest, const Real *weights, size_t n_orders,
              Real *out) {
    std::fill(out, out + rest * n_orders, 0.0);
    for (size_t m = 0; m < k; ++m) {
        const Real *slab = in + m * rest;
        for (size_t r = 0; r < n_orders; ++r) {
            const Real w = weights[r * k + m];
            if (w == 0.0) continue;
            for (size_t i = 0; i < rest; ++i)
                out[i * n_orders + r] += w * slab[i];
        }
    }
}

// The tensor product for degrees of 1 and up; degrees and n_dims are checked
// by the callers.
void tensor_product(int n_dims, const Real positions[], const int degrees[],
                    const Real *const bases[], int n_values, const Real coefs[],
                    const int n_derivs[], Real results[]) {
    if (n_values < 0) {
        print_error("spline_tensor_product: invalid n values: %d\n", n_values);
        return;
    }
    for (int d = 0; d < n_dims; ++d) {
        if (n_derivs[d] < 0) {
            print_error("spline_tensor_product: invalid n derivs: %d\n", n_derivs[d]);
            return;
        }
    }
    size_t max_intermediate, max_weights;
    if (!tensor_work_sizes(n_dims, degrees, n_values, n_derivs, &max_intermediate, &max_weights)) {
        print_error("spline_tensor_product: work size of %d dimensions too large.\n", n_dims);
        return;
    }
    if (n_values == 0) return;

    // Everything is allocated before results is touched, so a failure
    // leaves it as it was.
    scratch<4000> buffer0, buffer1;
    scratch<4 * 4> weight_buffer;
    Real *buffers[2] = {buffer0.get(max_intermediate), buffer1.get(max_intermediate)};
    Real *weights = weight_buffer.get(max_weights);
    if ((max_intermediate > 0 && (buffers[0] == nullptr || buffers[1] == nullptr)) ||
        weights == nullptr)
        return;

    size_t size = static_cast<size_t>(n_values);
    for (int d = 0; d < n_dims; ++d)
        size *= static_cast<size_t>(degrees[d]);

    const Real *in = coefs;
    for (int d = 0; d < n_dims; ++d) {
        const size_t k = static_cast<size_t>(degrees[d]);
        const size_t n_orders = static_cast<size_t>(n_derivs[d]) + 1;
        const size_t rest = size / k;
        Real *out = (d == n_dims - 1) ? results : buffers[d % 2];
        spline_weights(positions[d], degrees[d], bases[d], n_derivs[d], weights);
        contract(in, k, rest, weights, n_orders, out);
        in = out;
        size = rest * n_orders;
    }
}

} // namespace

void get_linear_spline_coefs(Real **coefs) {
    copy_table(linear_coefs, 2, coefs);
}

void get_quadratic_spline_coefs(Real **coefs) {
    copy_table(quadratic_coefs, 3, coefs);
}

void get_cubic_spline_coefs(Real **coefs) {
    copy_table(cubic_coefs, 4, coefs);
}

void evaluate_interpolating_spline(int n_dims, const Real parameters[], int degree, int n_values,
                                   const Real coefs[], int n_derivs, Real derivs[]) {
    if (degree < 1 || degree > 4) {
        print_error("evaluate_interpolating_spline: invalid degree: %d\n", degree);
        return;
    }
    if (n_dims < 1 || n_dims > MAX_SPLINE_DIMS) {
        print_error("evaluate_interpolating_spline: invalid n dims: %d\n", n_dims);
        return;
    }

    int degrees[MAX_SPLINE_DIMS];
    int derivs_per_dim[MAX_SPLINE_DIMS];
    const Real *bases[MAX_SPLINE_DIMS];
    for (int d = 0; d < n_dims; ++d) {
        degrees[d] = degree;
        derivs_per_dim[d] = n_derivs;
        bases[d] = spline_tables[degree - 1];
    }
    // The constant spline (one control value) goes straight to the product,
    // which handles it, rather than through the public entry that asks for
    // two control values or more.
    tensor_product(n_dims, parameters, degrees, bases, n_values, coefs, derivs_per_dim, derivs);
}

void evaluate_univariate_interpolating_spline(Real u, int degree, const Real coefs[], int n_derivs,
                                              Real derivs[]) {
    evaluate_interpolating_spline(1, &u, degree, 1, coefs, n_derivs, derivs);
}

void evaluate_bivariate_interpolating_spline(Real u, Real v, int degree, const Real coefs[],
                                             int n_derivs, Real derivs[]) {
    const Real parameters[2] = {u, v};
    evaluate_interpolating_spline(2, parameters, degree, 1, coefs, n_derivs, derivs);
}

void evaluate_trivariate_interpolating_spline(Real u, Real v, Real w, int degree,
                                              const Real coefs[], int n_derivs, Real derivs[]) {
    const Real parameters[3] = {u, v, w};
    evaluate_interpolating_spline(3, parameters, degree, 1, coefs, n_derivs, derivs);
}

Real cubic_interpolate(Real u, Real v0, Real v1, Real v2, Real v3) {
    const Real coefs[4] = {v0, v1, v2, v3};
    Real value;
    evaluate_univariate_interpolating_spline(u, 4, coefs, 0, &value);
    return value;
}

void spline_tensor_product(int n_dims, const Real positions[], const int degrees[],
                           const Real *const bases[], int n_values, const Real coefs[],
                           const int n_derivs[], Real results[]) {
    if (n_dims < 1) {
        print_error("spline_tensor_product: invalid n dims: %d\n", n_dims);
        return;
    }
    for (int d = 0; d < n_dims; ++d) {
        if (degrees[d] < 2) {
            print_error("spline_tensor_product: Degree %d must be greater than 1.\n", degrees[d]);
            return;
        }
    }
    tensor_product(n_dims, positions, degrees, bases, n_values, coefs, n_derivs, results);
}
