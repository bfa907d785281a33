#include "ivsnap_slices_colour.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "ivsnap_colour_scales.h"

namespace {

// Floats as unsigned keys in the same order (both zeros as one), so that
// ranks can be counted in a histogram of their top bits.
uint32_t order_key(float value) {
    if (value == 0.0f) value = 0.0f;
    uint32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    return (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
}

float key_value(uint32_t key) {
    uint32_t bits = (key & 0x80000000u) ? key & 0x7fffffffu : ~key;
    float value;
    memcpy(&value, &bits, sizeof(value));
    return value;
}

// The values of the given ranks (ascending) among the keys: a histogram of
// the top 16 bits finds the bucket of each rank, and only that bucket's
// keys are ordered. The same values a full sort gives, in two passes.
void select_ranks(const std::vector<uint32_t> &keys, const size_t ranks[2], float found[2]) {
    std::vector<uint32_t> counts(1 << 16, 0);
    for (uint32_t key : keys)
        ++counts[key >> 16];
    for (int k = 0; k < 2; ++k) {
        size_t below = 0;
        uint32_t bucket = 0;
        while (below + counts[bucket] <= ranks[k])
            below += counts[bucket++];
        std::vector<uint32_t> in_bucket;
        in_bucket.reserve(counts[bucket]);
        for (uint32_t key : keys)
            if (key >> 16 == bucket) in_bucket.push_back(key);
        size_t at = ranks[k] - below;
        std::nth_element(in_bucket.begin(), in_bucket.begin() + at, in_bucket.end());
        found[k] = key_value(in_bucket[at]);
    }
}

} // namespace

void percentile_range(const std::vector<SliceSamples> &slices, double *low, double *high) {
    std::vector<uint32_t> keys;
    size_t n = 0;
    for (const SliceSamples &slice : slices)
        n += slice.values.size();
    keys.reserve(n);
    for (const SliceSamples &slice : slices)
        for (float value : slice.values)
            if (!std::isnan(value)) keys.push_back(order_key(value));
    if (keys.empty()) {
        *low = 0;
        *high = 1;
        return;
    }
    size_t last = keys.size() - 1;
    const size_t ranks[2] = {(size_t)std::floor(0.01 * last + 0.5),
                             (size_t)std::floor(0.99 * last + 0.5)};
    float found[2];
    select_ranks(keys, ranks, found);
    *low = found[0];
    *high = found[1];
}

ValueColours::~ValueColours() {
    if (coded_) delete_colour_coding(&coding_);
}

bool ValueColours::set_scale(const std::string &scale, std::string *why) {
    if (scale.empty()) return true;
    if (!load_colour_scale(scale, &coding_, why)) return false;
    coded_ = true;
    return true;
}

void ValueColours::set_range(double low, double high) {
    low_ = low;
    high_ = high;
}

void ValueColours::paint(const SliceSamples &samples, const unsigned char background[3],
                         std::vector<unsigned char> *rgb) const {
    size_t n = samples.values.size();
    rgb->resize(3 * n);
    for (size_t i = 0; i < n; ++i) {
        unsigned char *pixel = &(*rgb)[3 * i];
        if (std::isnan(samples.values[i])) {
            std::copy(background, background + 3, pixel);
            continue;
        }
        double value = samples.values[i];
        // An empty range shows what reaches it as the top of the scale.
        double t = high_ > low_ ? (value - low_) / (high_ - low_) : (value >= high_ ? 1.0 : 0.0);
        t = std::clamp(t, 0.0, 1.0);
        if (coded_) {
            colour_scale_at(coding_, t, pixel);
        } else {
            unsigned char grey = (unsigned char)(t * 255.0 + 0.5); // t is 0 to 1
            pixel[0] = pixel[1] = pixel[2] = grey;
        }
    }
}
