/*
 * Colours a statistics map. largest_magnitude scans every voxel to find the default top of the
 * range. set loads the scale and fixes the threshold, sidedness and range. colour_of maps |value|
 * onto the scale for values that shows accepts. draw and bar_scale both go through colour_of, so
 * the slices and the colour bar agree.
 */
#include "Slices/stat_colours.h"

#include <algorithm>
#include <cmath>

#include "Picture/colour_scales.h"
#include "Slices/voxel_values.h"

double largest_magnitude(Volume volume) {
    double largest = 0;
    for_each_real_value(volume, [&](uint64_t, double value) {
        value = std::fabs(value);
        // The finiteness test comes after fabs to drop infinities; a NaN already fails the
        // comparison.
        if (value > largest && std::isfinite(value)) largest = value;
    });
    return largest;
}

StatColours::~StatColours() {
    if (coded_) delete_colour_coding(&coding_);
}

bool StatColours::set(const VolumePictureOptions &options, double largest, std::string *why) {
    if (!load_colour_scale(options.stat_colour_coding, &coding_, why)) return false;
    coded_ = true;
    threshold_given_ = options.threshold_given;
    threshold_ = options.threshold;
    two_sided_ = options.two_sided;
    low_ = options.stat_range_given ? options.stat_range[0] : 0.0;
    high_ = options.stat_range_given ? options.stat_range[1] : largest;
    return true;
}

bool StatColours::colour_of(double value, unsigned char rgb[3]) const {
    if (!shows(value)) return false;
    const double magnitude = std::fabs(value);
    // t runs from 0 at low_ to 1 at high_: with a range of 2 to 6, |value| 5 gives 0.75. With an
    // empty or inverted range, values reaching high_ take the top of the scale and the rest the
    // bottom.
    double t = high_ > low_ ? (magnitude - low_) / (high_ - low_) : (magnitude >= high_ ? 1 : 0);
    colour_scale_at(coding_, std::clamp(t, 0.0, 1.0), rgb);
    if (value < 0) std::swap(rgb[0], rgb[2]);
    return true;
}

void StatColours::draw(const std::vector<double> &values, std::vector<unsigned char> *rgb) const {
    for (size_t k = 0; k < values.size(); ++k)
        colour_of(values[k], &(*rgb)[3 * k]);
}

ColourBarScale StatColours::bar_scale() const {
    ColourBarScale scale;
    scale.low = two_sided_ ? -high_ : low_;
    scale.high = high_;
    // The lambda holds this, so the returned scale must not outlive this StatColours.
    scale.colour = [this](double value, unsigned char rgb[3]) { return colour_of(value, rgb); };
    return scale;
}
