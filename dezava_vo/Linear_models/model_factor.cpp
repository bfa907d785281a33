// Householder QR of a design, and its AR(1) table.

#include "Linear_models/model_factor.h"

#include <cmath>

// x is row-major, x[i*p + c]. Nothing is written to design until every check passes, so on an
// error design is untouched. On success, q holds the thin Q (n by p) and r holds R (p by p), both
// row-major.
std::string factor_design(const double *x, int64_t n_rows, int n_columns,
                          const std::vector<std::string> &names, factored_design *design) {
    const int64_t n = n_rows;
    const int p = n_columns;
    if (p < 1) return "the design has no columns";
    // N must be at least p + 1, which leaves at least one residual degree of freedom.
    if (n < p + 1)
        return "the design has " + std::to_string(p) + " columns and only " + std::to_string(n) +
               " rows: no degrees of freedom are left";
    // Columns beyond names are named by their index.
    auto name = [&](int c) { return c < static_cast<int>(names.size()) ? names[c] : std::to_string(c); };
    // a is the design, column-major, reduced in place; the reflectors kept.
    std::vector<double> a(static_cast<size_t>(n) * p);
    for (int64_t i = 0; i < n; ++i)
        for (int c = 0; c < p; ++c) {
            const double v = x[i * p + c];
            if (!std::isfinite(v)) return "the design's column \"" + name(c) + "\" is not finite";
            // Copied column-major, so each column is contiguous for the reflections.
            a[c * n + i] = v;
        }
    std::vector<double> norms(p), betas(p);
    // The original column lengths scale the rank test below; an all-zero column fails at once.
    for (int c = 0; c < p; ++c) {
        double s = 0.0;
        for (int64_t i = 0; i < n; ++i)
            s += a[c * n + i] * a[c * n + i];
        norms[c] = std::sqrt(s);
        if (!(norms[c] > 0.0)) return "the design is rank-deficient: the column \"" + name(c) + "\" is all 0";
    }
    for (int c = 0; c < p; ++c) {
        double *col = &a[c * n];
        double s = 0.0;
        for (int64_t i = c; i < n; ++i)
            s += col[i] * col[i];
        const double length = std::sqrt(s);
        // The length left in rows c and below, compared with 1e-10 of the column's own length. A
        // column equal to the sum of two earlier columns leaves almost nothing here.
        if (!(length > 1e-10 * norms[c]))
            return "the design is rank-deficient: the column \"" + name(c) +
                   "\" is a combination of the columns before it";
        // alpha takes the sign opposite to col[c], so col[c] - alpha adds magnitudes and does not
        // cancel.
        const double alpha = col[c] > 0 ? -length : length;
        col[c] -= alpha; // v = x - alpha e_c, stored in place
        // v differs from x only in row c, so |v|^2 = s - 2 alpha x_c + alpha^2, with x_c = col[c]
        // + alpha; this avoids a second pass. H = I - beta v v' with beta = 2/|v|^2.
        const double vv = s - 2.0 * alpha * (col[c] + alpha) + alpha * alpha;
        betas[c] = 2.0 / vv;
        // Reflects each later column. Its row c becomes R's entry there, and rows below c are
        // reduced for the next step.
        for (int k = c + 1; k < p; ++k) {
            double *other = &a[k * n];
            double dot = 0.0;
            for (int64_t i = c; i < n; ++i)
                dot += col[i] * other[i];
            dot *= betas[c];
            for (int64_t i = c; i < n; ++i)
                other[i] -= dot * col[i];
        }
        // The original length is no longer needed, so the slot now holds R's diagonal entry, which
        // may be negative.
        norms[c] = alpha; // R's diagonal
    }
    design->n_rows = n;
    design->n_columns = p;
    design->r.assign(static_cast<size_t>(p) * p, 0.0);
    for (int c = 0; c < p; ++c) {
        design->r[c * p + c] = norms[c];
        for (int k = c + 1; k < p; ++k)
            design->r[c * p + k] = a[k * n + c];
    }
    // Q = H_0 ... H_(p-1) applied to the first p columns of the identity.
    std::vector<double> qc(static_cast<size_t>(n) * p, 0.0); // column-major
    for (int c = 0; c < p; ++c)
        qc[c * n + c] = 1.0;
    // Applies the reflectors in reverse order: Q e_c = H_0 (H_1 (... H_(p-1) e_c)). Each H_h
    // touches only rows h and below.
    for (int h = p - 1; h >= 0; --h) {
        const double *v = &a[h * n];
        for (int c = 0; c < p; ++c) {
            double *col = &qc[c * n];
            double dot = 0.0;
            for (int64_t i = h; i < n; ++i)
                dot += v[i] * col[i];
            dot *= betas[h];
            for (int64_t i = h; i < n; ++i)
                col[i] -= dot * v[i];
        }
    }
    design->q.resize(static_cast<size_t>(n) * p);
    design->lag_q.assign(static_cast<size_t>(n) * p, 0.0);
    for (int64_t i = 0; i < n; ++i)
        for (int c = 0; c < p; ++c) {
            design->q[i * p + c] = qc[c * n + i];
            // The sum of the two neighbouring rows of Q, with 0 beyond either end.
            design->lag_q[i * p + c] =
                (i > 0 ? qc[c * n + i - 1] : 0.0) + (i + 1 < n ? qc[c * n + i + 1] : 0.0);
        }
    design->lag_gram.assign(static_cast<size_t>(p) * p, 0.0);
    design->ends_gram.assign(static_cast<size_t>(p) * p, 0.0);
    for (int j = 0; j < p; ++j)
        for (int k = 0; k < p; ++k) {
            double s = 0.0;
            for (int64_t i = 0; i < n; ++i)
                s += qc[j * n + i] * design->lag_q[i * p + k];
            // lag_gram is Q' L Q, with L holding ones on the two diagonals next to the main one;
            // ends_gram adds the products of the first and last rows.
            design->lag_gram[j * p + k] = s;
            design->ends_gram[j * p + k] =
                qc[j * n] * qc[k * n] + qc[j * n + n - 1] * qc[k * n + n - 1];
        }
    make_ar1_table(design);
    return "";
}

// With H = Q Q' and W = V Q: M V M = V - Q W' - W Q' + Q (Q' W) Q', so the
// traces need only V Q, which the recursions v_s = q_s + rho v_(s-1) (and
// backwards) give in O(N) per column.
void make_ar1_table(factored_design *design) {
    // For each rho on the grid -0.99, -0.98, ..., 0.99 (199 values), stores the sum of the lag-1
    // entries of M V M divided by its trace, with V_ij = rho^|i-j|. Any earlier table is replaced.
    const int64_t n = design->n_rows;
    const int p = design->n_columns;
    const std::vector<double> &q = design->q;
    design->table_rho.clear();
    design->table_expected.clear();
    std::vector<double> w(static_cast<size_t>(n) * p), forward(n), backward(n), g(p * p),
        u(static_cast<size_t>(n) * p);
    for (int step = -99; step <= 99; ++step) {
        const double rho = step / 100.0;
        for (int c = 0; c < p; ++c) {
            for (int64_t i = 0; i < n; ++i)
                forward[i] = q[i * p + c] + (i > 0 ? rho * forward[i - 1] : 0.0);
            for (int64_t i = n - 1; i >= 0; --i)
                backward[i] = q[i * p + c] + (i + 1 < n ? rho * backward[i + 1] : 0.0);
            for (int64_t i = 0; i < n; ++i)
                w[i * p + c] = forward[i] + backward[i] - q[i * p + c];
        }
        for (int j = 0; j < p; ++j)
            for (int k = 0; k < p; ++k) {
                double s = 0.0;
                for (int64_t i = 0; i < n; ++i)
                    s += q[i * p + j] * w[i * p + k];
                g[j * p + k] = s;
            }
        // trace(V) = N, and the three Q terms reduce to -trace(Q' V Q), so trace(M V M) = N -
        // trace(g).
        double trace_mv = static_cast<double>(n);
        for (int j = 0; j < p; ++j)
            trace_mv -= g[j * p + j];
        for (int64_t i = 0; i < n; ++i)
            for (int k = 0; k < p; ++k) {
                double s = 0.0;
                for (int j = 0; j < p; ++j)
                    s += q[i * p + j] * g[j * p + k];
                u[i * p + k] = s;
            }
        double lag = 0.0;
        for (int64_t i = 0; i + 1 < n; ++i) {
            // V_(i,i+1) = rho, then the (i, i+1) entries of -Q W', -W Q' and Q g Q', with u = Q g.
            double s = rho;
            for (int c = 0; c < p; ++c)
                s += -q[i * p + c] * w[(i + 1) * p + c] - w[i * p + c] * q[(i + 1) * p + c] +
                     u[i * p + c] * q[(i + 1) * p + c];
            lag += s;
        }
        design->table_rho.push_back(rho);
        design->table_expected.push_back(lag / trace_mv);
    }
}

// The inverse of the table: a non-finite observed value gives 0, values beyond the table's ends
// are clamped to -0.99 or 0.99, and values between grid points are interpolated linearly.
// make_ar1_table must have filled the table.
double ar1_of_autocorrelation(const factored_design &design, double observed) {
    const std::vector<double> &e = design.table_expected, &rho = design.table_rho;
    if (!std::isfinite(observed)) return 0.0;
    if (observed <= e.front()) return rho.front();
    if (observed >= e.back()) return rho.back();
    // The expectation rises with rho; the first grid value above observed.
    size_t hi = 1;
    // A linear scan stops at the first entry not below observed; hi never passes the last index.
    while (hi + 1 < e.size() && e[hi] < observed)
        ++hi;
    // If e[hi-1] = 0.10 at rho 0.20 and e[hi] = 0.12 at rho 0.21, then observed 0.11 gives f = 0.5
    // and rho 0.205.
    const double f = (observed - e[hi - 1]) / (e[hi] - e[hi - 1]);
    return rho[hi - 1] + f * (rho[hi] - rho[hi - 1]);
}
