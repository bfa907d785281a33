#include "ivsnap_slices_colour.h"

#include <algorithm>
#include <cmath>

#include "ivsnap_colour_scales.h"

void percentile_range(const std::vector<SliceSamples> &slices, double *low, double *high) {
    std::vector<float> values;
    for (const SliceSamples &slice : slices)
        for (float value : slice.values)
            if (!std::isnan(value)) values.push_back(value);
    if (values.empty()) {
        *low = 0;
        *high = 1;
        return;
    }
    size_t last = values.size() - 1;
    size_t lo_rank = (size_t)std::floor(0.01 * last + 0.5);
    size_t hi_rank = (size_t)std::floor(0.99 * last + 0.5);
    std::nth_element(values.begin(), values.begin() + lo_rank, values.end());
    *low = values[lo_rank];
    // Everything after the low rank is at least as large: the high rank is
    // among those.
    std::nth_element(values.begin() + lo_rank, values.begin() + hi_rank, values.end());
    *high = values[hi_rank];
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
