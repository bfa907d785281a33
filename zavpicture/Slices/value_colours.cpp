#include "Slices/value_colours.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "Picture/colour_scales.h"

namespace {

// Floats as unsigned keys in the same order (both zeros as one), so that
// ranks can be counted in a histogram of their top bits.
// Every NaN has the one key nan_key, above every number's.
uint32_t order_key(float value) {
    // -0 becomes +0 and every NaN the one positive NaN.
    value = std::isnan(value) ? NAN : value + 0.0f;
    uint32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    // Negative values have every bit flipped, the others the sign bit.
    uint32_t flip = (uint32_t)((int32_t)bits >> 31) | 0x80000000u;
    return bits ^ flip;
}

float key_value(uint32_t key) {
    uint32_t bits = (key & 0x80000000u) ? key & 0x7fffffffu : ~key;
    float value;
    memcpy(&value, &bits, sizeof(value));
    return value;
}

const uint32_t nan_key = 0xffc00000u;

} // namespace

void ValueHistogram::add(const SliceSamples &slice) {
    for (float value : slice)
        ++counts[order_key(value) >> 16];
}

void ValueHistogram::add(const ValueHistogram &other) {
    for (size_t bucket = 0; bucket < counts.size(); ++bucket)
        counts[bucket] += other.counts[bucket];
}

// The histogram finds the bucket of each rank, and only those buckets'
// values are ordered: the values a full sort gives, in one more pass over
// the samples.
void percentile_range(const std::vector<SliceSamples> &slices, const ValueHistogram &histogram,
                      double *low, double *high) {
    // NaN (outside) is left out of the count.
    const std::vector<uint32_t> &counts = histogram.counts;
    size_t n = 0;
    for (uint32_t bucket = 0; bucket < counts.size(); ++bucket)
        if (bucket != nan_key >> 16) n += counts[bucket];
    if (n == 0) {
        *low = 0;
        *high = 1;
        return;
    }
    size_t last = n - 1;
    const size_t ranks[2] = {(size_t)std::floor(0.01 * last + 0.5),
                             (size_t)std::floor(0.99 * last + 0.5)};
    uint32_t buckets[2];
    size_t at[2];
    for (int k = 0; k < 2; ++k) {
        size_t below = 0;
        uint32_t bucket = 0;
        while (below + counts[bucket] <= ranks[k])
            below += counts[bucket++];
        buckets[k] = bucket;
        at[k] = ranks[k] - below;
    }
    std::vector<uint32_t> in_bucket[2];
    for (int k = 0; k < 2; ++k)
        in_bucket[k].reserve(counts[buckets[k]]);
    for (const SliceSamples &slice : slices)
        for (float value : slice) {
            if (std::isnan(value)) continue;
            uint32_t key = order_key(value);
            for (int k = 0; k < 2; ++k)
                if (key >> 16 == buckets[k]) in_bucket[k].push_back(key);
        }
    float found[2];
    for (int k = 0; k < 2; ++k) {
        std::nth_element(in_bucket[k].begin(), in_bucket[k].begin() + at[k], in_bucket[k].end());
        found[k] = key_value(in_bucket[k][at[k]]);
    }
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

namespace {

// The place of a value on the range, 0 to 1; an empty range shows what
// reaches it as the top of the scale.
inline double place_on(double value, double low, double high) {
    double t = high > low ? (value - low) / (high - low) : (value >= high ? 1.0 : 0.0);
    return std::clamp(t, 0.0, 1.0);
}

inline unsigned char grey_at(double t) {
    return (unsigned char)(t * 255.0 + 0.5); // t is 0 to 1
}

} // namespace

void ValueColours::colour_of(double value, unsigned char rgb[3]) const {
    double t = place_on(value, low_, high_);
    if (coded_) {
        colour_scale_at(coding_, t, rgb);
    } else {
        rgb[0] = rgb[1] = rgb[2] = grey_at(t);
    }
}

void ValueColours::paint(const SliceSamples &samples, const unsigned char background[3],
                         std::vector<unsigned char> *rgb) const {
    size_t n = samples.count;
    rgb->resize(3 * n);
    const float *values = samples.values;
    unsigned char *pixel = rgb->data();
    const double low = low_, high = high_;
    for (size_t i = 0; i < n; ++i, pixel += 3) {
        if (std::isnan(values[i])) {
            std::copy(background, background + 3, pixel);
        } else if (coded_) {
            colour_scale_at(coding_, place_on(values[i], low, high), pixel);
        } else {
            pixel[0] = pixel[1] = pixel[2] = grey_at(place_on(values[i], low, high));
        }
    }
}
