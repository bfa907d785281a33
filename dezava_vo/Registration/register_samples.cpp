// The samples of a level: the target's voxels, all or a stratified random
// subset.

#include "Registration/register_samples.h"

#include <algorithm>
#include <cmath>

// The state is advanced before it is mixed, so the same seed always gives the same sequence and
// each call moves it one place along.
uint64_t next_random(uint64_t *state) {
    uint64_t z = (*state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

namespace {

// Without a mask every voxel is a candidate; with one, only voxels whose mask byte is not zero.
bool is_candidate(const register_image &target, int64_t v) {
    return target.mask.empty() || target.mask[(size_t)v] != 0;
}

void add_sample(const register_image &target, int64_t v, const Real centre[3],
                register_samples *samples) {
    // v is a linear index with x fastest: for n = {4, 3, 2} and v = 17, i = 17 % 4 = 1, j = 4 % 3
    // = 1 and k = 17 / 12 = 1, and 1 + 4 + 12 = 17.
    const int i = (int)(v % target.n[0]);
    const int j = (int)(v / target.n[0] % target.n[1]);
    const int k = (int)(v / ((int64_t)target.n[0] * target.n[1]));
    Real world[3];
    target.world_of(i, j, k, world);
    for (int c = 0; c < 3; ++c)
        samples->points.push_back((float)(world[c] - centre[c]));
    samples->values.push_back(target.values[(size_t)v]);
}

} // namespace

void choose_samples(const register_image &target, const Real centre[3], int64_t max_samples,
                    uint64_t seed, register_samples *samples) {
    *samples = register_samples{};
    const int64_t n_voxels = target.n_voxels();
    // The mask pass is made only when there is a mask; otherwise the count is just the number of
    // voxels.
    int64_t n_candidates = target.mask.empty() ? n_voxels : 0;
    for (int64_t v = 0; v < n_voxels && !target.mask.empty(); ++v)
        n_candidates += is_candidate(target, v);
    const bool all = max_samples <= 0 || max_samples >= n_candidates;
    const int64_t wanted = all ? n_candidates : max_samples;
    samples->points.reserve((size_t)wanted * 3);
    samples->values.reserve((size_t)wanted);

    // Stratum s holds the candidates numbered [s C / n, (s + 1) C / n); one
    // number of the sequence, drawn in stratum order, picks its sample.
    uint64_t state = seed;
    auto pick = [&](int64_t stratum) {
        const auto start = [&](int64_t s) {
            // The 128-bit product keeps s times C from overflowing. For 10 candidates and 4
            // samples the starts are 0, 2, 5, 7 and 10. Because wanted is at most C here, no
            // stratum is empty and the modulo never divides by zero.
            return (int64_t)((unsigned __int128)s * (uint64_t)n_candidates / (uint64_t)wanted);
        };
        const int64_t lo = start(stratum), hi = start(stratum + 1);
        // When every candidate is taken, the stratum is its own pick and no random number is
        // drawn.
        return all ? stratum : lo + (int64_t)(next_random(&state) % (uint64_t)(hi - lo));
    };
    if (target.mask.empty()) {
        // Every voxel is a candidate: its number is its index.
        for (int64_t stratum = 0; stratum < wanted; ++stratum)
            add_sample(target, pick(stratum), centre, samples);
    } else {
        // chosen is the ordinal of the next candidate to keep. It is -1 when nothing is wanted, so
        // nothing matches.
        int64_t stratum = 0, chosen = wanted > 0 ? pick(0) : -1, ordinal = 0;
        for (int64_t v = 0; v < n_voxels && stratum < wanted; ++v) {
            if (!is_candidate(target, v)) continue;
            // The strata rise and do not overlap, so each next chosen ordinal lies beyond the
            // current one, and one pass over the voxels finds them all.
            if (ordinal++ != chosen) continue;
            add_sample(target, v, centre, samples);
            if (++stratum < wanted) chosen = pick(stratum);
        }
    }
    samples->n = (int64_t)samples->values.size();

    Real sum_squares = 0.0;
    for (int64_t s = 0; s < samples->n; ++s)
        for (int c = 0; c < 3; ++c) {
            const Real p = samples->points[(size_t)(3 * s + c)];
            // The first point starts the box. With no samples the box stays at zero and the radius
            // stays at its default of 1.
            samples->low[c] = s == 0 ? p : std::min(samples->low[c], p);
            samples->high[c] = s == 0 ? p : std::max(samples->high[c], p);
            // Squares are summed over every coordinate, so dividing by n gives the mean squared
            // distance. For the points (3, 4, 0) and (0, 0, 0) that is 25 / 2, and the radius is
            // 3.54.
            sum_squares += p * p;
        }
    if (samples->n > 0) samples->radius = std::max(1.0, std::sqrt(sum_squares / samples->n));
}
