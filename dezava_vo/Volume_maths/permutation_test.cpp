// t for a contrast c of the fit of Y = X b: with X = Q R (Q's columns
// orthonormal) and R' u = c, c'b = u'Q'Y and c'(X'X)^-1 c = u'u, so a draw
// needs only the p products Q'Y* of the relabelled data Y*, and the sum
// of squares Y*'Y*, which no relabelling changes. Relabelling Y is
// relabelling the rows of Q instead, so the data is never copied per draw.

#include "Volume_maths/permutation_test.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "Prog_utils/messages.h"
#include "Prog_utils/shared_runs.h"
#include "Volume_maths/permutation_draws.h"
#include "Volume_maths/volume_grids.h"

// Everything a draw needs, fixed at creation. q is the whole design's Q, u solves R'u = c, and
// data holds the subjects' values with the nuisance columns taken out, row i being subject i. kind
// picks sign flips or row orders; sizes and index are set only with has_grid.
struct permutation_fit_struct {
    int64_t n, n_voxels;
    int p;
    int kind;
    std::vector<Real> q;    // n x p, row by row
    std::vector<Real> u;    // p
    Real scale;             // u'u
    std::vector<Real> data; // n x n_voxels: residuals of the nuisance columns
    std::vector<Real> squares; // per voxel, sum over subjects of data^2
    bool has_grid = false;
    int64_t sizes[3] = {0, 0, 0};
    std::vector<int64_t> index;
};

namespace {

const char *const caller = "permutation_test";

// Voxels a thread takes at a time: the products of a run stay in cache.
const int64_t VOXEL_RUN = 256;

// Modified Gram-Schmidt of the n x p matrix a (row by row, as columns
// cols): q (n x cols.size()) and the upper triangle r. False when a column
// is (nearly) a combination of those before it.
bool orthonormalise(const Real *a, int64_t n, int p, const std::vector<int> &cols,
                    std::vector<Real> &q, std::vector<Real> &r) {
    // Column j is copied, then each earlier q column's component is taken from the partly reduced
    // copy (the modified form), with the dot going into r[k][j]. The remainder's length becomes
    // r[j][j], so the chosen columns of a equal q r.
    const int m = (int)cols.size();
    q.assign((size_t)(n * m), 0.0);
    r.assign((size_t)(m * m), 0.0);
    for (int j = 0; j < m; ++j) {
        Real length = 0;
        for (int64_t i = 0; i < n; ++i) {
            q[i * m + j] = a[i * p + cols[j]];
            length += q[i * m + j] * q[i * m + j];
        }
        const Real original = std::sqrt(length);
        for (int k = 0; k < j; ++k) {
            Real dot = 0;
            for (int64_t i = 0; i < n; ++i)
                dot += q[i * m + k] * q[i * m + j];
            r[k * m + j] = dot;
            for (int64_t i = 0; i < n; ++i)
                q[i * m + j] -= dot * q[i * m + k];
        }
        Real rest = 0;
        for (int64_t i = 0; i < n; ++i)
            rest += q[i * m + j] * q[i * m + j];
        rest = std::sqrt(rest);
        // original is the column's length before the projections. A remainder of at most 1e-10 of
        // it fails, as do an all-zero column and NaN (every comparison false). Length 5 with
        // remainder 4e-10 fails, since 4e-10 is not above 5e-10.
        if (!(rest > 1e-10 * original) || !(original > 0)) return false;
        r[j * m + j] = rest;
        for (int64_t i = 0; i < n; ++i)
            q[i * m + j] /= rest;
    }
    return true;
}

// Takes out of data (n x n_voxels) its projection on the columns of qz.
void take_out(const std::vector<Real> &qz, int64_t n, int m, int64_t n_voxels,
              std::vector<Real> &data) {
    // Because qz's columns are orthonormal, taking out one column's coefficient at a time (per
    // voxel, q_k' data) removes the whole projection.
    std::vector<Real> coefficient((size_t)n_voxels);
    for (int k = 0; k < m; ++k) {
        std::fill(coefficient.begin(), coefficient.end(), 0.0);
        for (int64_t i = 0; i < n; ++i)
            for (int64_t v = 0; v < n_voxels; ++v)
                coefficient[v] += qz[i * m + k] * data[i * n_voxels + v];
        for (int64_t i = 0; i < n; ++i)
            for (int64_t v = 0; v < n_voxels; ++v)
                data[i * n_voxels + v] -= qz[i * m + k] * coefficient[v];
    }
}

// The rows of Q relabelled for draw k: weights[j * n + i] multiplies
// subject i's data in the product j.
void draw_weights(const permutation_fit_struct &fit, const permutation_options &options,
                  int64_t k, Real *weights, std::vector<int8_t> &signs,
                  std::vector<int64_t> &order) {
    // For sign flips, product j is sum_i s_i q[i][j] Y_i, the flipped data's Q'Y*. For row orders,
    // weights[order[i]] = q[i][j] gives sum_i q[i][j] Y_order[i], so row i takes row order[i]'s
    // data. Draw 0 gives all +1 signs or the identity order, hence the observed map.
    const int64_t n = fit.n;
    if (fit.kind == SIGN_FLIPS) {
        permutation_signs(options.seed, k, n, options.exhaustive != FALSE, signs.data());
        for (int j = 0; j < fit.p; ++j)
            for (int64_t i = 0; i < n; ++i)
                weights[j * n + i] = signs[i] * fit.q[i * fit.p + j];
    } else {
        permutation_order(options.seed, k, n, order.data());
        for (int j = 0; j < fit.p; ++j)
            for (int64_t i = 0; i < n; ++i)
                weights[j * n + order[i]] = fit.q[i * fit.p + j];
    }
}

// The threads only read this, except t and maxima, where each run writes only its own voxels and
// its own block of n_draws maxima.
struct t_work {
    const permutation_fit_struct *fit;
    const Real *weights; // n_draws blocks of p x n
    int64_t n_draws;
    bool two_sided;
    Real *t;      // n_voxels (one draw), or null
    Real *maxima; // per run, n_draws each
};

// The run's block of maxima is row first / VOXEL_RUN of the n_runs x n_draws table that t_maps
// made.
void t_of_runs(void *data, int64_t first, int64_t end, int) {
    const t_work &w = *static_cast<t_work *>(data);
    const permutation_fit_struct &fit = *w.fit;
    const int64_t n = fit.n, length = end - first;
    const int p = fit.p;
    // With c'(X'X)^-1 c = u'u, t = u'Q'Y* / sqrt(RSS / (n - p) * u'u), and RSS = Y*'Y* - |Q'Y*|^2;
    // t_scale holds the u'u and n - p part.
    const Real t_scale = std::sqrt(fit.scale / (Real)(n - p));
    std::vector<Real> products((size_t)(p * length));
    Real *maxima = w.maxima + (first / VOXEL_RUN) * w.n_draws;
    for (int64_t g = 0; g < w.n_draws; ++g) {
        const Real *weights = w.weights + g * p * n;
        std::fill(products.begin(), products.end(), 0.0);
        // Subject by subject over the run's contiguous voxels: every draw of the batch rereads the
        // same n x length slice, which stays in cache.
        for (int64_t i = 0; i < n; ++i) {
            const Real *row = fit.data.data() + i * fit.n_voxels + first;
            for (int j = 0; j < p; ++j) {
                const Real weight = weights[j * n + i];
                Real *out = products.data() + j * length;
                for (int64_t b = 0; b < length; ++b)
                    out[b] += weight * row[b];
            }
        }
        Real largest = -INFINITY;
        for (int64_t b = 0; b < length; ++b) {
            Real effect = 0, explained = 0;
            for (int j = 0; j < p; ++j) {
                const Real product = products[j * length + b];
                effect += fit.u[j] * product;
                explained += product * product;
            }
            // Clamped at 0 because rounding can make explained exceed squares by a hair when the
            // fit is near perfect.
            const Real rest = std::max(fit.squares[first + b] - explained, 0.0);
            const Real t = effect / (std::sqrt(rest) * t_scale);
            if (w.t != nullptr) w.t[first + b] = t;
            const Real compared = w.two_sided ? std::fabs(t) : t;
            if (compared > largest) largest = compared; // NaN never wins
        }
        maxima[g] = largest;
    }
}

// t for each of n_draws draws whose weights are given: the largest over the
// voxels into maxima (n_draws), and the map into t when it is not null
// (one draw only).
void t_maps(const permutation_fit_struct &fit, const permutation_options &options,
            const std::vector<Real> &weights, int64_t n_draws, Real *t, Real *maxima) {
    // A ceiling: 1000 voxels make 4 runs, the last of 232 voxels.
    const int64_t n_runs = (fit.n_voxels + VOXEL_RUN - 1) / VOXEL_RUN;
    std::vector<Real> run_maxima((size_t)(n_runs * n_draws), -INFINITY);
    t_work work = {&fit, weights.data(), n_draws, options.two_sided != FALSE, t,
                   run_maxima.data()};
    run_shared_runs(fit.n_voxels, VOXEL_RUN, volume_pass_threads(options.n_threads), nullptr,
                    t_of_runs, &work);
    for (int64_t g = 0; g < n_draws; ++g) {
        Real largest = -INFINITY;
        for (int64_t r = 0; r < n_runs; ++r)
            largest = std::max(largest, run_maxima[r * n_draws + g]);
        // A draw whose every t was NaN stays at -inf in all runs and is reported as NaN, which
        // permutation_p_values leaves out of its sorted maxima while keeping it in the count.
        maxima[g] = std::isinf(largest) && largest < 0 ? NAN : largest;
    }
}

bool check_extents(const permutation_fit_struct &fit, const permutation_options &options,
                   bool clusters, bool tfce) {
    if ((clusters || tfce) && !fit.has_grid) {
        print_error("%s: cluster sizes and enhancement need the voxels' places on a grid.\n",
                    caller);
        return false;
    }
    // A threshold unequal to itself is NaN, which stands for none given.
    if (clusters && !(options.cluster_threshold == options.cluster_threshold)) {
        print_error("%s: cluster sizes need a cluster-forming threshold.\n", caller);
        return false;
    }
    return true;
}

// Built even without a grid (zero sizes, empty index); check_extents keeps it from being used
// then.
extent_grid grid_of(const permutation_fit_struct &fit) {
    return {{fit.sizes[0], fit.sizes[1], fit.sizes[2]}, fit.index.data(), fit.n_voxels};
}

} // namespace

Permutation_fit create_permutation_fit(const permutation_design *design, const Real *data,
                                       int64_t n_voxels, const extent_grid *grid) {
    const int64_t n = design->n_subjects;
    const int p = design->n_columns;
    // n must exceed p so that n - p, the t's degrees of freedom, is at least 1.
    if (p < 1 || n <= p) {
        print_error("%s: the design has %d columns for %lld subjects: no degrees of freedom "
                    "are left.\n",
                    caller, p, (long long)n);
        return nullptr;
    }
    if (design->kind != SIGN_FLIPS && design->kind != ROW_ORDERS) {
        print_error("%s: unknown kind of relabelling %d.\n", caller, design->kind);
        return nullptr;
    }
    if (n_voxels < 1) {
        print_error("%s: there are no voxels to test.\n", caller);
        return nullptr;
    }
    try {
        auto fit = new permutation_fit_struct;
        fit->n = n;
        fit->n_voxels = n_voxels;
        fit->p = p;
        fit->kind = design->kind;
        std::vector<int> all, nuisance;
        bool any_weight = false;
        for (int j = 0; j < p; ++j) {
            all.push_back(j);
            // Columns with contrast weight 0 are the nuisance ones.
            if (design->contrast[j] == 0)
                nuisance.push_back(j);
            else
                any_weight = true;
        }
        std::vector<Real> r;
        if (!any_weight) {
            print_error("%s: the contrast gives every column a weight of 0.\n", caller);
            delete fit;
            return nullptr;
        }
        if (!orthonormalise(design->design, n, p, all, fit->q, r)) {
            print_error("%s: the design's columns are not independent: one is a combination of "
                        "the others.\n",
                        caller);
            delete fit;
            return nullptr;
        }
        // R'u = c, R upper triangular.
        fit->u.assign((size_t)p, 0.0);
        // R' is lower triangular, so u follows by forward substitution. R = [[2, 1], [0, 3]] and c
        // = (0, 1) give u0 = 0 / 2 = 0, u1 = (1 - 1 * 0) / 3 = 1/3, and scale = 1/9.
        for (int j = 0; j < p; ++j) {
            Real sum = design->contrast[j];
            for (int k = 0; k < j; ++k)
                sum -= r[k * p + j] * fit->u[k];
            fit->u[j] = sum / r[j * p + j];
        }
        fit->scale = 0;
        for (Real value : fit->u)
            fit->scale += value * value;
        fit->data.assign(data, data + n * n_voxels);
        // The draws then relabel the residuals of the nuisance columns rather than the raw data;
        // the full Q is still used for the fit.
        if (!nuisance.empty()) {
            std::vector<Real> qz, rz;
            orthonormalise(design->design, n, p, nuisance, qz, rz);
            take_out(qz, n, (int)nuisance.size(), n_voxels, fit->data);
        }
        // Y'Y per voxel, the same for every draw: flips do not change squares and orders only
        // reorder the sum.
        fit->squares.assign((size_t)n_voxels, 0.0);
        for (int64_t i = 0; i < n; ++i)
            for (int64_t v = 0; v < n_voxels; ++v)
                fit->squares[v] += fit->data[i * n_voxels + v] * fit->data[i * n_voxels + v];
        // Every index is checked against the grid's size, so the extent code can use it to address
        // its grid-sized buffers.
        if (grid != nullptr) {
            fit->has_grid = true;
            std::copy(grid->sizes, grid->sizes + 3, fit->sizes);
            fit->index.assign(grid->index, grid->index + n_voxels);
            const int64_t n_grid = grid->sizes[0] * grid->sizes[1] * grid->sizes[2];
            for (int64_t v = 0; v < n_voxels; ++v)
                if (fit->index[v] < 0 || fit->index[v] >= n_grid) {
                    print_error("%s: voxel %lld lies outside the grid.\n", caller, (long long)v);
                    delete fit;
                    return nullptr;
                }
        }
        return fit;
    } catch (const std::bad_alloc &) {
        print_error("%s: not enough memory.\n", caller);
        return nullptr;
    }
}

void delete_permutation_fit(Permutation_fit fit) {
    delete fit;
}

int64_t permutation_fit_dof(Permutation_fit fit) {
    // 20 subjects and 3 columns leave 17.
    return fit->n - fit->p;
}

Status permutation_observed_maps(Permutation_fit fit, const permutation_options *options,
                                 Real *t, int64_t *cluster_size, Real *tfce) {
    // t must be given when cluster sizes or enhancement are asked for, since both are computed
    // from it.
    if (!check_extents(*fit, *options, cluster_size != nullptr, tfce != nullptr)) return ERROR;
    try {
        std::vector<Real> weights((size_t)(fit->p * fit->n));
        std::vector<int8_t> signs((size_t)fit->n);
        std::vector<int64_t> order((size_t)fit->n);
        // Draw 0 is the observed labelling; its maximum is not kept.
        draw_weights(*fit, *options, 0, weights.data(), signs, order);
        Real largest;
        t_maps(*fit, *options, weights, 1, t, &largest);
        const extent_grid grid = grid_of(*fit);
        if (cluster_size != nullptr) {
            std::vector<int64_t> sizes;
            cluster_sizes(grid, t, options->cluster_threshold, options->two_sided != FALSE,
                          sizes);
            std::copy(sizes.begin(), sizes.end(), cluster_size);
        }
        if (tfce != nullptr) tfce_map(grid, t, options->two_sided != FALSE, tfce);
        return OK;
    } catch (const std::bad_alloc &) {
        print_error("%s: not enough memory.\n", caller);
        return ERROR;
    }
}

// Fills max_t (and max_cluster and max_tfce when given) for draws first to first + count - 1,
// element i holding draw first + i. Each draw is seeded by its index alone, so blocks split over
// workers give the results of a single run.
Status permutation_maxima(Permutation_fit fit, const permutation_options *options, int64_t first,
                          int64_t count, Real *max_t, Real *max_cluster, Real *max_tfce) {
    if (!check_extents(*fit, *options, max_cluster != nullptr, max_tfce != nullptr)) return ERROR;
    if (options->exhaustive && (fit->kind != SIGN_FLIPS || fit->n > 62)) {
        print_error("%s: every relabelling can be enumerated only for sign flips of at most 62 "
                    "subjects.\n",
                    caller);
        return ERROR;
    }
    // Exhaustive draws are 0 .. 2^n - 1. The check avoids forming first + count: n = 3 allows 8
    // draws, and first = 6 with count = 3 fails since 3 > 8 - 6.
    const int64_t n_draws_there = options->exhaustive ? (int64_t)1 << fit->n : INT64_MAX;
    if (first < 0 || count < 0 || count > n_draws_there - first) {
        print_error("%s: draws %lld to %lld are not among the test's.\n", caller,
                    (long long)first, (long long)(first + count - 1));
        return ERROR;
    }
    try {
        const bool extents = max_cluster != nullptr || max_tfce != nullptr;
        // Without extents, draws go in batches that each run of voxels
        // takes whole, the run's data staying in cache.
        const int64_t batch = extents ? 1 : 512;
        std::vector<Real> weights((size_t)(batch * fit->p * fit->n));
        std::vector<int8_t> signs((size_t)fit->n);
        std::vector<int64_t> order((size_t)fit->n);
        // t holds one draw's map for the extent passes; without extents it is empty and t_maps
        // gets null.
        std::vector<Real> t(extents ? (size_t)fit->n_voxels : 0), scratch;
        std::vector<int64_t> sizes;
        const extent_grid grid = grid_of(*fit);
        for (int64_t done = 0; done < count; done += batch) {
            const int64_t n_draws = std::min(batch, count - done);
            for (int64_t g = 0; g < n_draws; ++g)
                draw_weights(*fit, *options, first + done + g, weights.data() + g * fit->p * fit->n,
                             signs, order);
            t_maps(*fit, *options, weights, n_draws, extents ? t.data() : nullptr,
                   max_t + done);
            // batch is 1 here, so done is the draw's place in the output.
            if (max_cluster != nullptr)
                max_cluster[done] = (Real)cluster_sizes(grid, t.data(), options->cluster_threshold,
                                                        options->two_sided != FALSE, sizes);
            if (max_tfce != nullptr) {
                scratch.resize(t.size());
                max_tfce[done] = tfce_map(grid, t.data(), options->two_sided != FALSE,
                                          scratch.data());
            }
        }
        return OK;
    } catch (const std::bad_alloc &) {
        print_error("%s: not enough memory.\n", caller);
        return ERROR;
    }
}
