// The blocked per-voxel fits and contrasts.

#include "Linear_models/voxel_fit.h"

#include <cmath>
#include <limits>

#include "Linear_models/t_to_z.h"
#include "Prog_utils/shared_runs.h"

namespace {

// Voxels per block. fit_block copies up to this many series into y, laid out time by time, so each
// product with Q runs along neighbouring memory. For example, 130 voxels make (130 + 63) / 64 = 3
// blocks, and the last holds 2 voxels.
constexpr int64_t block_voxels = 64;
// Marks voxels outside the mask in betas, sigma2 and rho; contrast_block recognises them by a NaN
// sigma2.
const double not_a_number = std::numeric_limits<double>::quiet_NaN();

// The whitened Gram matrix of Q at rho: Q' P Q with P = A' A, A the
// Prais-Winsten filter; P = I + rho^2 (I - e_0 e_0' - e_N e_N') - rho L.
void whitened_gram(const factored_design &d, double rho, double *g) {
    // Because Q'Q = I, the identity term becomes (1 + rho^2) I. At rho = 0, g is the identity,
    // which is why contrast_block can use |a|^2 when rho is 0.
    const int p = d.n_columns;
    for (int j = 0; j < p; ++j)
        for (int k = 0; k < p; ++k)
            g[j * p + k] = (j == k ? 1.0 + rho * rho : 0.0) - rho * rho * d.ends_gram[j * p + k] -
                           rho * d.lag_gram[j * p + k];
}

// Cholesky in place (lower triangle); false when not positive definite.
bool cholesky(double *g, int p) {
    // Writes L with L L' = G into the lower triangle and reads only that triangle. Writing !(s >
    // 0) also rejects a NaN pivot.
    for (int j = 0; j < p; ++j) {
        double s = g[j * p + j];
        for (int k = 0; k < j; ++k)
            s -= g[j * p + k] * g[j * p + k];
        if (!(s > 0.0)) return false;
        g[j * p + j] = std::sqrt(s);
        for (int i = j + 1; i < p; ++i) {
            double t = g[i * p + j];
            for (int k = 0; k < j; ++k)
                t -= g[i * p + k] * g[j * p + k];
            g[i * p + j] = t / g[j * p + j];
        }
    }
    return true;
}

// Solves L L' x = b in place: forward through L, then backward through L', whose element (i, k) is
// read as l[k * p + i].
void cholesky_solve(const double *l, int p, double *x) {
    for (int i = 0; i < p; ++i) {
        double s = x[i];
        for (int k = 0; k < i; ++k)
            s -= l[i * p + k] * x[k];
        x[i] = s / l[i * p + i];
    }
    for (int i = p - 1; i >= 0; --i) {
        double s = x[i];
        for (int k = i + 1; k < p; ++k)
            s -= l[k * p + i] * x[k];
        x[i] = s / l[i * p + i];
    }
}

// beta = R^-1 gamma.
void back_substitute(const factored_design &d, const double *gamma, double *beta) {
    // Since X = Q R, X beta = Q gamma; this turns coefficients on Q's columns into coefficients on
    // the design's columns.
    const int p = d.n_columns;
    for (int i = p - 1; i >= 0; --i) {
        double s = gamma[i];
        for (int k = i + 1; k < p; ++k)
            s -= d.r[i * p + k] * beta[k];
        beta[i] = s / d.r[i * p + i];
    }
}

// Shared by every thread. Each block writes only its own voxels' entries of fits.
struct fit_job {
    const factored_design *design;
    const voxel_series *series;
    noise_model noise;
    voxel_fits *fits;
};

// first_block and end_block are a half-open range of block numbers. The buffers are sized once for
// a full block and reused for every block.
void fit_block(void *data, int64_t first_block, int64_t end_block, int) {
    const fit_job &job = *static_cast<fit_job *>(data);
    const factored_design &d = *job.design;
    const voxel_series &s = *job.series;
    const int64_t n = d.n_rows;
    const int p = d.n_columns;
    std::vector<double> y(n * block_voxels), coef(p * block_voxels), lagged(p * block_voxels),
        resid(n * block_voxels), gram(p * p), gamma(p), whitened(n);
    std::vector<int64_t> voxels;
    for (int64_t block = first_block; block < end_block; ++block) {
        // The last block stops at n_voxels, so it may be short.
        const int64_t v0 = block * block_voxels, v1 = std::min(s.n_voxels, v0 + block_voxels);
        voxels.clear();
        for (int64_t v = v0; v < v1; ++v) {
            // Voxels left out get NaN and are not added to voxels. The block's matrices hold only
            // the b voxels that are fitted, packed side by side.
            if (s.mask != nullptr && s.mask[v] == 0) {
                for (int c = 0; c < p; ++c)
                    job.fits->betas[v * p + c] = not_a_number;
                job.fits->sigma2[v] = job.fits->rho[v] = not_a_number;
            } else {
                voxels.push_back(v);
            }
        }
        const int64_t b = static_cast<int64_t>(voxels.size());
        if (b == 0) continue;
        // Gather the block's series as doubles, time by time.
        for (int64_t t = 0; t < n; ++t)
            for (int64_t i = 0; i < b; ++i) {
                const int64_t at = t * s.row_stride + voxels[i];
                y[t * b + i] = s.is_double ? static_cast<const double *>(s.data)[at]
                                           : static_cast<const float *>(s.data)[at];
            }
        // coef = Q' Y, lagged = (L Q)' Y, resid = Y - Q coef.
        std::fill(coef.begin(), coef.begin() + p * b, 0.0);
        std::fill(lagged.begin(), lagged.begin() + p * b, 0.0);
        // With Q orthonormal, coef holds the OLS coefficients on Q's columns, and resid holds the
        // OLS residuals.
        for (int64_t t = 0; t < n; ++t)
            for (int c = 0; c < p; ++c) {
                const double qv = d.q[t * p + c], lv = d.lag_q[t * p + c];
                for (int64_t i = 0; i < b; ++i) {
                    coef[c * b + i] += qv * y[t * b + i];
                    lagged[c * b + i] += lv * y[t * b + i];
                }
            }
        for (int64_t t = 0; t < n; ++t) {
            for (int64_t i = 0; i < b; ++i)
                resid[t * b + i] = y[t * b + i];
            for (int c = 0; c < p; ++c) {
                const double qv = d.q[t * p + c];
                for (int64_t i = 0; i < b; ++i)
                    resid[t * b + i] -= qv * coef[c * b + i];
            }
        }
        // factor_design rejects designs with fewer than n_columns + 1 rows, so dof is at least 1.
        const double dof = static_cast<double>(n - p);
        for (int64_t i = 0; i < b; ++i) {
            const int64_t v = voxels[i];
            double sum2 = 0.0, lag1 = 0.0;
            for (int64_t t = 0; t < n; ++t) {
                sum2 += resid[t * b + i] * resid[t * b + i];
                // lag1 / sum2 is the observed lag-one autocorrelation of the residuals, which the
                // table maps to rho.
                if (t + 1 < n) lag1 += resid[t * b + i] * resid[(t + 1) * b + i];
            }
            for (int c = 0; c < p; ++c)
                gamma[c] = coef[c * b + i];
            double rho = 0.0;
            // Residuals that are all zero skip AR(1), since there is nothing to divide by. rho
            // then stays 0 and the OLS fit is kept.
            if (job.noise == NOISE_AR1 && sum2 > 0.0) {
                rho = ar1_of_autocorrelation(d, lag1 / sum2);
                // Q' P y = (1 + rho^2) Q'y - rho^2 (q_0 y_0 + q_N y_N) - rho (LQ)'y
                const double y0 = y[i], yn = y[(n - 1) * b + i];
                for (int c = 0; c < p; ++c)
                    gamma[c] = (1.0 + rho * rho) * coef[c * b + i] -
                               rho * rho * (d.q[c] * y0 + d.q[(n - 1) * p + c] * yn) -
                               rho * lagged[c * b + i];
                whitened_gram(d, rho, gram.data());
                cholesky(gram.data(), p); // positive definite for |rho| < 1
                // gamma now solves (Q' P Q) gamma = Q' P y, which gives the prewhitened
                // least-squares coefficients on Q's columns.
                cholesky_solve(gram.data(), p, gamma.data());
                // The whitened residuals A (y - Q gamma), y - Q gamma being
                // the OLS residuals plus Q (coef - gamma).
                for (int64_t t = 0; t < n; ++t) {
                    double r = resid[t * b + i];
                    for (int c = 0; c < p; ++c)
                        r += d.q[t * p + c] * (coef[c * b + i] - gamma[c]);
                    whitened[t] = r;
                }
                sum2 = 0.0;
                for (int64_t t = n - 1; t >= 1; --t) {
                    const double w = whitened[t] - rho * whitened[t - 1];
                    sum2 += w * w;
                }
                // The Prais-Winsten first row: only the first residual is scaled by sqrt(1 -
                // rho^2); every other row is differenced above.
                const double w0 = whitened[0] * std::sqrt(1.0 - rho * rho);
                sum2 += w0 * w0;
            }
            // For OLS, gamma is still coef, so both noise models end here.
            back_substitute(d, gamma.data(), &job.fits->betas[v * p]);
            // For AR(1) this is the whitened residual sum of squares; for OLS it is the plain one.
            job.fits->sigma2[v] = sum2 / dof;
            job.fits->rho[v] = rho;
        }
    }
}

// a is computed once in contrast_voxels and shared read-only by every thread.
struct contrast_job {
    const factored_design *design;
    const voxel_fits *fits;
    const std::vector<double> *a; // R^-T c
    double effect_weights_sum;
    const std::vector<double> *contrast;
    contrast_maps *maps;
};

// first and end are block numbers, turned into voxel numbers here and capped at n_voxels.
void contrast_block(void *data, int64_t first, int64_t end, int) {
    const contrast_job &job = *static_cast<contrast_job *>(data);
    const factored_design &d = *job.design;
    const voxel_fits &f = *job.fits;
    const int p = d.n_columns;
    std::vector<double> gram(p * p), x(p);
    const int64_t v_end = std::min(f.n_voxels, end * block_voxels);
    for (int64_t v = first * block_voxels; v < v_end; ++v) {
        contrast_maps &m = *job.maps;
        if (std::isnan(f.sigma2[v])) {
            m.effect[v] = m.variance[v] = m.t[v] = m.z[v] = not_a_number;
            continue;
        }
        double effect = 0.0;
        for (int c = 0; c < p; ++c)
            effect += (*job.contrast)[c] * f.betas[v * p + c];
        double quad = 0.0;
        // A rho of exactly 0 comes from OLS, or from an AR(1) voxel whose residuals were all zero.
        // Either way G(0) is the identity, so a' G^-1 a = |a|^2.
        if (f.noise == NOISE_AR1 && f.rho[v] != 0.0) {
            whitened_gram(d, f.rho[v], gram.data());
            cholesky(gram.data(), p);
            x = *job.a;
            // Var(c beta) = sigma^2 c R^-1 (Q'PQ)^-1 R^-T c' = sigma^2 a' G^-1 a. x = G^-1 a
            // supplies the middle factor.
            cholesky_solve(gram.data(), p, x.data());
            for (int c = 0; c < p; ++c)
                quad += (*job.a)[c] * x[c];
        } else {
            for (int c = 0; c < p; ++c)
                quad += (*job.a)[c] * (*job.a)[c];
        }
        const double variance = f.sigma2[v] * quad;
        m.effect[v] = effect;
        m.variance[v] = variance;
        // The NaN t then passes through z_of_t unchanged.
        m.t[v] = variance > 0.0 ? effect / std::sqrt(variance) : not_a_number;
        m.z[v] = z_of_t(m.t[v], f.dof);
    }
}

} // namespace

void fit_voxels(const factored_design &design, const voxel_series &series, noise_model noise,
                int n_threads, voxel_fits *fits) {
    // Every map is sized before any thread writes into it. Threads fill disjoint voxel ranges.
    fits->noise = noise;
    fits->n_voxels = series.n_voxels;
    fits->n_columns = design.n_columns;
    fits->dof = static_cast<double>(design.n_rows - design.n_columns);
    fits->betas.assign(series.n_voxels * design.n_columns, 0.0);
    fits->sigma2.assign(series.n_voxels, 0.0);
    fits->rho.assign(series.n_voxels, 0.0);
    fit_job job{&design, &series, noise, fits};
    // A ceiling division, so a part-filled last block is still fitted.
    const int64_t n_blocks = (series.n_voxels + block_voxels - 1) / block_voxels;
    // A thread count of zero or below falls back to get_usable_n_cores().
    run_shared_runs(n_blocks, 1, n_threads > 0 ? n_threads : get_usable_n_cores(), nullptr,
                    fit_block, &job);
}

void contrast_voxels(const factored_design &design, const voxel_fits &fits,
                     const std::vector<double> &contrast, int n_threads, contrast_maps *maps) {
    const int p = design.n_columns;
    // c (R'R)^-1 c' = |R^-T c|^2; with AR(1) a' G(rho)^-1 a for a = R^-T c.
    std::vector<double> a(p);
    // Forward substitution for R' a = c: R' is lower triangular, with (i, k) entry r[k * p + i].
    // For example, with p = 1, a = c0 / r00.
    for (int i = 0; i < p; ++i) {
        double s = contrast[i];
        for (int k = 0; k < i; ++k)
            s -= design.r[k * p + i] * a[k];
        a[i] = s / design.r[i * p + i];
    }
    // Sized before the threads start, so each block writes only its own entries.
    maps->effect.assign(fits.n_voxels, 0.0);
    maps->variance.assign(fits.n_voxels, 0.0);
    maps->t.assign(fits.n_voxels, 0.0);
    maps->z.assign(fits.n_voxels, 0.0);
    contrast_job job{&design, &fits, &a, 0.0, &contrast, maps};
    const int64_t n_blocks = (fits.n_voxels + block_voxels - 1) / block_voxels;
    run_shared_runs(n_blocks, 1, n_threads > 0 ? n_threads : get_usable_n_cores(), nullptr,
                    contrast_block, &job);
}
