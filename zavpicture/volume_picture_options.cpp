/*
 * Checks the options one rule at a time and returns the message of the first rule broken, or an
 * empty string when all pass. The helpers build the message text: g formats reals through
 * c_locale_g, and d formats integers through std::to_string. Range tests are written as !(in
 * range), so a NaN, which fails every comparison, is refused as well.
 */
#include "volume_picture_options.h"

#include <cmath>

#include "Text/ticks.h"

namespace {

bool all_finite(const double *values, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(values[i])) return false;
    return true;
}

bool is_colour(const float rgb[3]) {
    for (int c = 0; c < 3; ++c)
        if (!(rgb[c] >= 0.0f && rgb[c] <= 1.0f)) return false;
    return true;
}

std::string g(double value) {
    return c_locale_g(value);
}

std::string d(int value) {
    return std::to_string(value);
}

} // namespace

std::string why_options_refused(const VolumePictureOptions &o) {
    if (o.width < PICTURE_MIN_SIZE || o.width > PICTURE_MAX_SIZE || o.height < PICTURE_MIN_SIZE ||
        o.height > PICTURE_MAX_SIZE)
        return std::string("size ") + d(o.width) + " by " + d(o.height) + " is outside " +
               d(PICTURE_MIN_SIZE) + " to " + d(PICTURE_MAX_SIZE) + " pixels";
    // A scale of 0 means none was given. Any other scale must lie in 1 to PICTURE_MAX_SIZE, and it
    // cannot come with size_given, since both would fix the picture's size.
    if (o.scale != 0 && (o.scale < 1 || o.scale > PICTURE_MAX_SIZE))
        return std::string("scale of ") + d(o.scale) + " pixels per step is outside 1 to " +
               d(PICTURE_MAX_SIZE);
    if (o.scale != 0 && o.size_given) return "a scale and a size both set the size";
    if (!is_colour(o.background)) return "the background is not a colour of components 0 to 1";
    if (o.cut_given && !all_finite(o.cut, 3))
        return std::string("cut point ") + g(o.cut[0]) + " " + g(o.cut[1]) + " " + g(o.cut[2]) +
               " is not finite";
    // A montage of 0 passes and means the three panels, even though the message quotes the range
    // of an actual montage.
    if (o.montage < 0 || o.montage > PICTURE_MAX_MONTAGE)
        return std::string("montage of ") + d(o.montage) + " slices is outside 1 to " +
               d(PICTURE_MAX_MONTAGE);
    // The glass rule is tested before the crosshair rule, so a glass view with a montage and a
    // crosshair gets the glass message.
    if (o.glass && (o.montage > 0 || o.cut_given || o.crosshair))
        return "the glass view projects the whole volume: it has no cut, montage or crosshair";
    if (o.crosshair && o.montage > 0)
        return "the crosshair marks the cut point of the three panels; a montage has none";
    if (o.range_given && !(all_finite(o.range, 2) && o.range[0] < o.range[1]))
        return std::string("range ") + g(o.range[0]) + " to " + g(o.range[1]) +
               " is not an increasing pair of finite values";
    // Only these three degrees pass; 1, for example, is refused.
    if (o.degrees_continuity != -1 && o.degrees_continuity != 0 && o.degrees_continuity != 2)
        return std::string("interpolation degree ") + d(o.degrees_continuity) +
               " is not -1 (nearest), 0 (linear) or 2 (cubic)";
    if (o.overlay_colour_given && !is_colour(o.overlay_colour))
        return "the overlay colour is not a colour of components 0 to 1";
    if (!(o.label_opacity >= 0.0 && o.label_opacity <= 1.0))
        return std::string("label opacity ") + g(o.label_opacity) + " is outside 0 to 1";
    // A threshold of exactly 0 passes.
    if (o.threshold_given && !(std::isfinite(o.threshold) && o.threshold >= 0))
        return std::string("threshold ") + g(o.threshold) + " is not a finite value of 0 or more";
    // The ends must strictly increase, so 2 to 2 is refused, and the lower end cannot be negative.
    if (o.stat_range_given &&
        !(all_finite(o.stat_range, 2) && o.stat_range[0] >= 0 && o.stat_range[0] < o.stat_range[1]))
        return std::string("statistics range ") + g(o.stat_range[0]) + " to " + g(o.stat_range[1]) +
               " is not an increasing pair of finite values of 0 or more";
    // Only an explicit ColourBar::ON is refused here. A picture without annotations that keeps the
    // DEFAULT bar passes.
    if (!o.annotations && (!o.title.empty() || o.colour_bar == VolumePictureOptions::ColourBar::ON))
        return "a picture without annotations draws no text: leave out the title and the colour "
               "bar";
    return "";
}
