// The first-level design from events, confounds and drifts.

#include "Linear_models/design_matrix.h"

#include <algorithm>
#include <cmath>
#include <set>

// The SPM response, no derivative columns, and a 0.01 Hz cutoff, which removes periods longer than
// 100 s.
void set_default_design_options(design_options *options) {
    options->hrf = HRF_SPM;
    options->derivatives = false;
    options->high_pass = 0.01;
}

namespace {

// The response of one trial type's events at time t, or its derivative.
double condition_value(const std::vector<const design_event *> &events, hrf_kind hrf, double t,
                       bool derivative) {
    double sum = 0.0;
    for (const design_event *e : events) {
        const double since = t - e->onset;
        // An event adds nothing at its own onset or before it.
        if (since <= 0.0) continue;
        double value;
        // An impulse uses h itself. A boxcar uses H(since) - H(since - duration), and its time
        // derivative is h(since) - h(since - duration). For onset 10, duration 4 and t = 12, this
        // gives H(2) - H(-2) = H(2), since the integral is 0 before 0.
        if (e->duration == 0.0)
            value = derivative ? hrf_derivative(hrf, since) : hrf_value(hrf, since);
        else if (derivative)
            value = hrf_value(hrf, since) - hrf_value(hrf, since - e->duration);
        else
            value = hrf_integral(hrf, since) - hrf_integral(hrf, since - e->duration);
        sum += e->modulation * value;
    }
    return sum;
}

} // namespace

std::string make_first_level_design(const std::vector<design_event> &events,
                                    const named_columns *confounds, int64_t n_volumes, double tr,
                                    const design_options &options, named_columns *design) {
    design->names.clear();
    design->columns.clear();
    if (n_volumes < 2) return "a run needs at least 2 volumes";
    // The negated tests refuse NaN as well as values that are too small.
    if (!(tr > 0.0) || !std::isfinite(tr)) return "the repetition time must be above 0";
    if (!(options.high_pass >= 0.0) || !std::isfinite(options.high_pass))
        return "the high-pass cutoff must be 0 Hz or more";
    // For example, 100 volumes with TR 2 give 200 s.
    const double run_end = static_cast<double>(n_volumes) * tr;

    // The set sorts trial types by name and merges duplicates, which fixes the column order.
    std::set<std::string> types;
    for (const design_event &e : events)
        types.insert(e.trial_type);
    std::set<std::string> taken;
    // Refuses a name already taken. Callers then return at once, leaving design with the columns
    // added so far.
    auto add = [&](const std::string &name, std::vector<double> column) -> bool {
        if (!taken.insert(name).second) return false;
        design->names.push_back(name);
        design->columns.push_back(std::move(column));
        return true;
    };
    for (const std::string &type : types) {
        std::vector<const design_event *> mine;
        bool inside = false;
        for (const design_event &e : events)
            if (e.trial_type == type) {
                mine.push_back(&e);
                // Events with onsets outside the run are still modelled, because their tails can
                // reach into it; only a type with no onset inside is refused.
                inside = inside || (e.onset >= 0.0 && e.onset < run_end);
            }
        if (!inside)
            return "the trial type \"" + type + "\" has no onset inside the run (0 to " +
                   std::to_string(run_end) + " s)";
        // One pass, or two when derivatives are asked for.
        for (int derivative = 0; derivative <= (options.derivatives ? 1 : 0); ++derivative) {
            std::vector<double> column(n_volumes);
            for (int64_t n = 0; n < n_volumes; ++n)
                column[n] = condition_value(mine, options.hrf, n * tr, derivative != 0);
            if (!add(derivative ? type + "_derivative" : type, std::move(column)))
                return "the design would have two columns named \"" + type + "_derivative\"";
        }
    }
    if (confounds != nullptr)
        for (size_t c = 0; c < confounds->names.size(); ++c) {
            // Every confound column must have exactly n_volumes rows.
            if (static_cast<int64_t>(confounds->columns[c].size()) != n_volumes)
                return "the confounds have " + std::to_string(confounds->columns[c].size()) +
                       " rows, the run " + std::to_string(n_volumes) + " volumes";
            if (!add(confounds->names[c], confounds->columns[c]))
                return "the confound \"" + confounds->names[c] +
                       "\" has the name of another column";
        }
    // floor(2 N TR f): 200 volumes, TR 2 and 0.01 Hz give floor(8) = 8 drifts; a cutoff of 0 gives
    // none.
    const int64_t n_drifts =
        static_cast<int64_t>(std::floor(2.0 * n_volumes * tr * options.high_pass));
    if (n_drifts >= n_volumes)
        return "the high-pass cutoff asks for " + std::to_string(n_drifts) +
               " cosine drifts, the run has only " + std::to_string(n_volumes) + " volumes";
    // The scale sqrt(2/N) gives each cosine drift unit length over the N frames.
    const double pi = std::acos(-1.0), scale = std::sqrt(2.0 / n_volumes);
    for (int64_t k = 1; k <= n_drifts; ++k) {
        std::vector<double> column(n_volumes);
        for (int64_t n = 0; n < n_volumes; ++n)
            column[n] = scale * std::cos(pi * k * (n + 0.5) / n_volumes);
        if (!add("drift_" + std::to_string(k), std::move(column)))
            return "the design would have two columns named \"drift_" + std::to_string(k) + "\"";
    }
    // The intercept comes last, so a confound named "intercept" is refused here.
    if (!add("intercept", std::vector<double>(n_volumes, 1.0)))
        return "the design would have two columns named \"intercept\"";
    return "";
}
