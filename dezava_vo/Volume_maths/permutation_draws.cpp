// A counter-based stream: the seed and the draw's index are mixed into the
// state of a splitmix64 generator, which then gives the draw's bits.

#include "Volume_maths/permutation_draws.h"

namespace {

uint64_t mix(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

struct draw_stream {
    uint64_t state;
    draw_stream(uint64_t seed, int64_t k) : state(mix(seed ^ mix((uint64_t)k + 0x632be59bd9b4e019ULL))) {}
    uint64_t next() {
        state += 0x9e3779b97f4a7c15ULL;
        return mix(state);
    }
    // Uniform in [0, bound): the multiply-and-shift with rejection of the
    // few values that would favour some results.
    uint64_t below(uint64_t bound) {
        const uint64_t threshold = (0 - bound) % bound;
        for (;;) {
            const unsigned __int128 product = (unsigned __int128)next() * bound;
            if ((uint64_t)product >= threshold) return (uint64_t)(product >> 64);
        }
    }
};

} // namespace

void permutation_signs(uint64_t seed, int64_t k, int64_t n, bool exhaustive, int8_t *signs) {
    if (k == 0 || exhaustive) {
        for (int64_t i = 0; i < n; ++i)
            signs[i] = (int8_t)(((uint64_t)k >> i) & 1 ? -1 : 1);
        return;
    }
    draw_stream stream(seed, k);
    uint64_t bits = 0;
    for (int64_t i = 0; i < n; ++i) {
        if (i % 64 == 0) bits = stream.next();
        signs[i] = (int8_t)((bits >> (i % 64)) & 1 ? -1 : 1);
    }
}

void permutation_order(uint64_t seed, int64_t k, int64_t n, int64_t *order) {
    for (int64_t i = 0; i < n; ++i)
        order[i] = i;
    if (k == 0) return;
    draw_stream stream(seed, k);
    // Fisher-Yates from the end.
    for (int64_t i = n - 1; i > 0; --i) {
        const int64_t j = (int64_t)stream.below((uint64_t)i + 1);
        const int64_t held = order[i];
        order[i] = order[j];
        order[j] = held;
    }
}
