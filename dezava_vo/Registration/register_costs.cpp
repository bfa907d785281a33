// The costs and their derivatives over the samples: normalised
// correlation, the correlation ratio and normalised mutual information.

#include "Registration/register_costs.h"

#include <algorithm>
#include <cmath>

#include "Prog_utils/shared_runs.h"

namespace {

// A value's place among n_bins bins whose centres run from low to low +
// (n_bins - 1) width: the lower of the two bins about it and its share in
// the upper one (values beyond the ends are held at them).
void bin_place(Real value, Real low, Real width, int n_bins, int *lower, Real *share) {
    const Real position = std::clamp((value - low) / width, 0.0, (Real)(n_bins - 1));
    *lower = std::min((int)position, n_bins - 2);
    *share = position - *lower;
}

// Bins for n samples: at most n_bins, and few enough that the joint
// histogram's cells hold about 8 samples each on average, so that a
// coarse level's few samples still give a steady estimate.
int bins_for(int n_bins, int64_t n) {
    return std::clamp((int)std::sqrt(n / 8.0), 4, std::max(n_bins, 4));
}

// Most numbers of statistics the chunks hold together, and most chunks.
const int64_t chunk_stats_budget = 4000000;
const int64_t most_chunks = 256;
const int64_t fewest_in_chunk = 256;

Real entropy_term(Real p) {
    return p > 0.0 ? -p * std::log(p) : 0.0;
}

} // namespace

struct register_cost_function::chunk_job {
    register_cost_function *cost;
    affine_map map;
    bool with_gradient;
    std::vector<Real> gradients; // 12 a chunk
};

register_cost_function::register_cost_function(Register_cost kind, int n_bins,
                                               const register_samples &samples,
                                               const register_image &source, int n_threads,
                                               thread_pool *pool)
    : kind_(kind), n_bins_(bins_for(n_bins, samples.n)), samples_(samples), source_(source),
      n_threads_(n_threads), pool_(pool) {
    const int64_t n = samples.n;
    const int64_t chunks_allowed =
        std::clamp<int64_t>(chunk_stats_budget / stats_size(), 8, most_chunks);
    // Small enough that a coarse level's few samples still make several
    // chunks for the threads; no smaller than the statistics a chunk adds
    // up, so that summing the chunks costs less than filling them.
    chunk_size_ = std::max<int64_t>({fewest_in_chunk, (int64_t)stats_size(),
                                     (n + chunks_allowed - 1) / chunks_allowed});
    n_chunks_ = (n + chunk_size_ - 1) / chunk_size_;
    chunk_stats_.assign((size_t)(n_chunks_ * stats_size()), 0.0);
    chunk_inside_.assign((size_t)n_chunks_, 0);
    inside_.assign((size_t)n, 0);
    source_value_.assign((size_t)n, 0.0f);
    source_gradient_.assign((size_t)(3 * n), 0.0f);

    // The target's classes: n_bins_ values spread evenly over the samples'
    // range. A sample belongs to the two classes about its value, in shares
    // by how near it lies (partial volume), so that the costs do not jump
    // as a value crosses from one class into the next.
    target_class_.assign((size_t)n, 0);
    target_share_.assign((size_t)n, 0.0f);
    if (n > 0 && kind != REGISTER_NORMALISED_CORRELATION) {
        const auto range = std::minmax_element(samples.values.begin(), samples.values.end());
        const Real low = *range.first, high = *range.second;
        for (int64_t s = 0; s < n && high > low; ++s) {
            int lower;
            Real share;
            bin_place(samples.values[(size_t)s], low, (high - low) / (n_bins_ - 1), n_bins_, &lower,
                      &share);
            target_class_[(size_t)s] = lower;
            target_share_[(size_t)s] = (float)share;
        }
    }
    // The source's bins, alike over its level's range.
    if (source.high > source.low) {
        source_low_ = source.low;
        bin_width_ = (source.high - source.low) / (n_bins_ - 1);
    }
}

int64_t register_cost_function::minimum_inside() const {
    return std::max(std::min<int64_t>(32, samples_.n), samples_.n / 100);
}

int register_cost_function::stats_size() const {
    switch (kind_) {
    case REGISTER_NORMALISED_CORRELATION:
        return 6;
    case REGISTER_CORRELATION_RATIO:
        return 6 * n_bins_; // both ways round
    default:
        return 1 + n_bins_ * n_bins_;
    }
}

void register_cost_function::add_sample_stats(Real *stats, int64_t s, Real g) const {
    const Real f = samples_.values[(size_t)s];
    switch (kind_) {
    case REGISTER_NORMALISED_CORRELATION:
        stats[0] += 1.0;
        stats[1] += f;
        stats[2] += g;
        stats[3] += f * f;
        stats[4] += g * g;
        stats[5] += f * g;
        break;
    case REGISTER_CORRELATION_RATIO: {
        // The source's value in the target's classes, then the target's in
        // the source's.
        Real *lower = stats + 3 * target_class_[(size_t)s];
        const Real share = target_share_[(size_t)s];
        int j;
        Real b;
        bin_place(g, source_low_, bin_width_, n_bins_, &j, &b);
        Real *source_lower = stats + 3 * (n_bins_ + j);
        for (int c = 0; c < 2; ++c) {
            const Real w = c == 0 ? 1.0 - share : share;
            lower[3 * c] += w;
            lower[3 * c + 1] += w * g;
            lower[3 * c + 2] += w * g * g;
            const Real v = c == 0 ? 1.0 - b : b;
            source_lower[3 * c] += v;
            source_lower[3 * c + 1] += v * f;
            source_lower[3 * c + 2] += v * f * f;
        }
        break;
    }
    default: {
        // Partial volume on both sides: four cells share the count.
        stats[0] += 1.0;
        int j;
        Real b;
        bin_place(g, source_low_, bin_width_, n_bins_, &j, &b);
        const Real a = target_share_[(size_t)s];
        Real *cell = stats + 1 + (size_t)target_class_[(size_t)s] * n_bins_ + j;
        cell[0] += (1.0 - a) * (1.0 - b);
        cell[1] += (1.0 - a) * b;
        cell[n_bins_] += a * (1.0 - b);
        cell[n_bins_ + 1] += a * b;
        break;
    }
    }
}

void register_cost_function::first_pass(void *data, int64_t first, int64_t end, int) {
    chunk_job &job = *static_cast<chunk_job *>(data);
    register_cost_function &cost = *job.cost;
    const affine_map &m = job.map;
    const int size = cost.stats_size();
    for (int64_t chunk = first; chunk < end; ++chunk) {
        Real *stats = cost.chunk_stats_.data() + chunk * size;
        std::fill(stats, stats + size, 0.0);
        const int64_t last = std::min(cost.samples_.n, (chunk + 1) * cost.chunk_size_);
        int64_t n_inside = 0;
        for (int64_t s = chunk * cost.chunk_size_; s < last; ++s) {
            const float *p = cost.samples_.points.data() + 3 * s;
            Real v[3];
            for (int r = 0; r < 3; ++r)
                v[r] = m.m[r][0] * p[0] + m.m[r][1] * p[1] + m.m[r][2] * p[2] + m.m[r][3];
            Real g, gradient[3];
            const bool inside =
                interpolate_image(cost.source_, v[0], v[1], v[2], &g,
                                  job.with_gradient ? gradient : nullptr) &&
                image_mask_holds(cost.source_, v[0], v[1], v[2]);
            cost.inside_[(size_t)s] = inside;
            if (!inside) continue;
            ++n_inside;
            cost.source_value_[(size_t)s] = (float)g;
            if (job.with_gradient)
                for (int c = 0; c < 3; ++c)
                    cost.source_gradient_[(size_t)(3 * s + c)] = (float)gradient[c];
            cost.add_sample_stats(stats, s, g);
        }
        cost.chunk_inside_[(size_t)chunk] = n_inside;
    }
}

void register_cost_function::run_chunks(void (*pass)(void *, int64_t, int64_t, int),
                                        chunk_job *job) {
    if (pool_ != nullptr)
        pool_->run(n_chunks_, 1, pass, job);
    else
        run_shared_runs(n_chunks_, 1, n_threads_, nullptr, pass, job);
}

void register_cost_function::second_pass(void *data, int64_t first, int64_t end, int) {
    chunk_job &job = *static_cast<chunk_job *>(data);
    const register_cost_function &cost = *job.cost;
    for (int64_t chunk = first; chunk < end; ++chunk) {
        Real *sum = job.gradients.data() + 12 * chunk;
        std::fill(sum, sum + 12, 0.0);
        const int64_t last = std::min(cost.samples_.n, (chunk + 1) * cost.chunk_size_);
        for (int64_t s = chunk * cost.chunk_size_; s < last; ++s) {
            if (!cost.inside_[(size_t)s]) continue;
            const Real w = cost.weight_of(s);
            const float *p = cost.samples_.points.data() + 3 * s;
            const float *gradient = cost.source_gradient_.data() + 3 * s;
            for (int r = 0; r < 3; ++r) {
                const Real d = w * gradient[r];
                sum[4 * r + 0] += d * p[0];
                sum[4 * r + 1] += d * p[1];
                sum[4 * r + 2] += d * p[2];
                sum[4 * r + 3] += d;
            }
        }
    }
}

Real register_cost_function::evaluate(const affine_map &map, affine_map *gradient,
                                      int64_t *n_inside) {
    ++n_evaluations_;
    chunk_job job{this, map, gradient != nullptr, {}};
    run_chunks(first_pass, &job);

    // The chunks' statistics summed in their order.
    const int size = stats_size();
    std::vector<Real> stats((size_t)size, 0.0);
    for (int64_t chunk = 0; chunk < n_chunks_; ++chunk)
        for (int k = 0; k < size; ++k)
            stats[(size_t)k] += chunk_stats_[(size_t)(chunk * size + k)];
    int64_t inside = 0;
    for (int64_t in : chunk_inside_)
        inside += in;
    if (n_inside != nullptr) *n_inside = inside;
    if (gradient != nullptr) *gradient = affine_map{};
    if (inside < minimum_inside() || inside == 0) return HUGE_VAL;

    const Real value = cost_of(stats.data(), gradient != nullptr);
    if (gradient == nullptr) return value;
    job.gradients.assign((size_t)(12 * n_chunks_), 0.0);
    run_chunks(second_pass, &job);
    for (int64_t chunk = 0; chunk < n_chunks_; ++chunk)
        for (int k = 0; k < 12; ++k)
            gradient->m[k / 4][k % 4] += job.gradients[(size_t)(12 * chunk + k)];
    return value;
}

Real register_cost_function::cost_of(const Real *stats, bool prepare_weights) {
    switch (kind_) {
    case REGISTER_NORMALISED_CORRELATION: {
        const Real n = stats[0];
        const Real sff = stats[3] - stats[1] * stats[1] / n;
        const Real sgg = stats[4] - stats[2] * stats[2] / n;
        const Real sfg = stats[5] - stats[1] * stats[2] / n;
        if (!(sff > 0.0 && sgg > 0.0)) {
            weights_.assign(4, 0.0);
            return 0.0;
        }
        const Real rho = sfg / std::sqrt(sff * sgg);
        if (prepare_weights)
            weights_ = {stats[1] / n, stats[2] / n, 1.0 / std::sqrt(sff * sgg), rho / sgg};
        return -rho;
    }
    case REGISTER_CORRELATION_RATIO: {
        // The share of the source's variance that the target's classes
        // leave unexplained, or of the target's that the source's leave,
        // whichever is less. One way alone is fooled: the first is large at
        // the truth when the target's contrast folds several of the
        // source's tissues onto one value, the second when the source's
        // folds the target's; the way that is a function at the truth
        // explains nearly all.
        weights_.assign(4 * (size_t)n_bins_ + 6, 0.0);
        Real ratios[2];
        for (int way = 0; way < 2; ++way) {
            const Real *classes = stats + 3 * n_bins_ * way;
            Real *w = weights_.data() + (2 * n_bins_ + 3) * way;
            Real n = 0.0, sum = 0.0, sum_squares = 0.0, within = 0.0;
            for (int b = 0; b < n_bins_; ++b) {
                const Real *bin = classes + 3 * b;
                n += bin[0];
                sum += bin[1];
                sum_squares += bin[2];
                if (bin[0] > 0.0) within += bin[2] - bin[1] * bin[1] / bin[0];
            }
            const Real total = sum_squares - sum * sum / n;
            // A constant side explains nothing and moves nothing.
            const Real ratio = total > 0.0 ? std::max(0.0, within) / total : 1.0;
            ratios[way] = ratio;
            if (!prepare_weights || !(total > 0.0)) continue;
            // Per class its count and mean, then the mean, the ratio and
            // 1 / total.
            for (int b = 0; b < n_bins_; ++b) {
                w[2 * b] = classes[3 * b];
                if (classes[3 * b] > 0.0) w[2 * b + 1] = classes[3 * b + 1] / classes[3 * b];
            }
            w[2 * n_bins_] = sum / n;
            w[2 * n_bins_ + 1] = ratio;
            w[2 * n_bins_ + 2] = 1.0 / total;
        }
        // The way round that explains more counts (ties to the first).
        const int way = ratios[1] < ratios[0] ? 1 : 0;
        ratio_share_[0] = way == 0 ? 1.0 : 0.0;
        ratio_share_[1] = 1.0 - ratio_share_[0];
        return ratios[way];
    }
    default: {
        const int width = n_bins_;
        const Real n = stats[0];
        const Real *h = stats + 1;
        std::vector<Real> target((size_t)n_bins_, 0.0), source((size_t)width, 0.0);
        Real joint = 0.0;
        for (int i = 0; i < n_bins_; ++i)
            for (int j = 0; j < width; ++j) {
                const Real p = h[i * width + j] / n;
                target[(size_t)i] += p;
                source[(size_t)j] += p;
                joint += entropy_term(p);
            }
        Real h_target = 0.0, h_source = 0.0;
        for (Real p : target)
            h_target += entropy_term(p);
        for (Real p : source)
            h_source += entropy_term(p);
        if (!(joint > 0.0)) {
            weights_.assign((size_t)n_bins_ * width, 0.0);
            return -1.0;
        }
        const Real nmi = (h_target + h_source) / joint;
        if (prepare_weights) {
            // With a sample's count shared as (1 - b, b) between source bins
            // j and j + 1 (b growing with its value g), dH/dg = -sum over
            // its cells of log p (dshare/dg) / n for the joint and source
            // entropies (the target's does not move). So d(-NMI)/dg is the
            // table below at (i, j + 1) less at (i, j), shared between the
            // sample's two classes.
            weights_.assign((size_t)n_bins_ * width, 0.0);
            const Real scale = 1.0 / (n * bin_width_ * joint * joint);
            for (int i = 0; i < n_bins_; ++i)
                for (int j = 0; j < width; ++j) {
                    const Real p = h[i * width + j] / n;
                    const Real log_joint = p > 0.0 ? std::log(p) : 0.0;
                    const Real log_source =
                        source[(size_t)j] > 0.0 ? std::log(source[(size_t)j]) : 0.0;
                    weights_[(size_t)(i * width + j)] =
                        (log_source * joint - (h_target + h_source) * log_joint) * scale;
                }
        }
        return -nmi;
    }
    }
}

Real register_cost_function::weight_of(int64_t s) const {
    const Real g = source_value_[(size_t)s];
    switch (kind_) {
    case REGISTER_NORMALISED_CORRELATION: {
        const Real f = samples_.values[(size_t)s];
        return -((f - weights_[0]) * weights_[2] - weights_[3] * (g - weights_[1]));
    }
    case REGISTER_CORRELATION_RATIO: {
        const Real f = samples_.values[(size_t)s];
        // The source's variance given the target's classes: the sample's
        // value moves its classes' sums and the total.
        const Real *w = weights_.data();
        const int lower = target_class_[(size_t)s];
        const Real share = target_share_[(size_t)s];
        const Real class_mean = (1.0 - share) * w[2 * lower + 1] + share * w[2 * lower + 3];
        const Real mean = w[2 * n_bins_], ratio = w[2 * n_bins_ + 1];
        Real derivative =
            ratio_share_[0] * 2.0 * ((g - class_mean) - ratio * (g - mean)) * w[2 * n_bins_ + 2];
        // The target's variance given the source's classes: moving weight
        // db from class j to j + 1 changes the classes' sum of squares
        // about their means by ((f - m[j+1])^2 - (f - m[j])^2) db (0 for a
        // class that holds nothing); the total does not move. Values held
        // at the ends of the range do not move their classes.
        const Real position = (g - source_low_) / bin_width_;
        if (position >= 0.0 && position <= n_bins_ - 1) {
            const Real *v = weights_.data() + 2 * n_bins_ + 3;
            int j;
            Real b;
            bin_place(g, source_low_, bin_width_, n_bins_, &j, &b);
            Real change = 0.0;
            for (int c = 0; c < 2; ++c) {
                const Real d = f - v[2 * (j + c) + 1];
                if (v[2 * (j + c)] > 0.0) change += c == 0 ? -d * d : d * d;
            }
            derivative += ratio_share_[1] * change * v[2 * n_bins_ + 2] / bin_width_;
        }
        return derivative;
    }
    default: {
        const Real position = (g - source_low_) / bin_width_;
        // Values held at the ends of the range do not move their bins.
        if (position < 0.0 || position > n_bins_ - 1) return 0.0;
        int j;
        Real b;
        bin_place(g, source_low_, bin_width_, n_bins_, &j, &b);
        const Real a = target_share_[(size_t)s];
        const Real *row = weights_.data() + (size_t)target_class_[(size_t)s] * n_bins_ + j;
        return (1.0 - a) * (row[1] - row[0]) + a * (row[n_bins_ + 1] - row[n_bins_]);
    }
    }
}
