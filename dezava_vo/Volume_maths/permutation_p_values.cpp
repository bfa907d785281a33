/*
 * Each voxel's p is the share of draws whose maximum reaches its observed value, counted by binary
 * search in the sorted non-NaN maxima.
 */
#include "Volume_maths/permutation_p_values.h"

#include <algorithm>
#include <cmath>
#include <vector>

void permutation_p_values(const Real *observed, int64_t n_voxels, const Real *maxima,
                          int64_t n_draws, Real *p) {
    std::vector<Real> sorted;
    for (int64_t k = 0; k < n_draws; ++k)
        if (!std::isnan(maxima[k])) sorted.push_back(maxima[k]);
    std::sort(sorted.begin(), sorted.end());
    for (int64_t v = 0; v < n_voxels; ++v) {
        const Real o = observed[v];
        if (std::isnan(o)) {
            p[v] = NAN;
            continue;
        }
        const Real reach = o - PERMUTATION_TIE * std::max(std::fabs(o), 1.0);
        const auto first = std::lower_bound(sorted.begin(), sorted.end(), reach);
        // NaN draws stay in the denominator: maxima {1, 2, 3, 4, NaN} and o = 3 give 2 / 5.
        p[v] = (Real)(sorted.end() - first) / (Real)n_draws;
    }
}
