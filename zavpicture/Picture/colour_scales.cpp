/*
 * Turns a scale name, or the path of a colour-coding file, into the library's colour-coding
 * record, and samples that record at a fraction from 0 to 1. load_colour_scale tries the library's
 * named scales first and falls back to reading a user-defined file. While reading the file it
 * collects what the library says, so that a failure comes back as one line. colour_scale_at then
 * interpolates linearly between the record's colour points.
 */
#include "Picture/colour_scales.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "Inputs/caught_messages.h"

namespace {

// The library's scale names, and "grey_scale" beside its "gray_scale".
bool named_scale_type(const std::string &name, Colour_coding_types *type) {
    // Lower-cased so that type names such as HOT_METAL match as well as hot_metal.
    std::string key = name;
    for (char &c : key)
        c = (char)std::tolower((unsigned char)c);
    if (key == "grey_scale") key = "gray";
    return lookup_colour_coding_scale(key.c_str(), type);
}

unsigned char byte_of(double component) {
    // Clamped before scaling, so 0.5 gives lround(127.5) = 128 and anything out of range gives 0
    // or 255.
    return (unsigned char)std::lround(std::clamp(component, 0.0, 1.0) * 255.0);
}

} // namespace

bool load_colour_scale(const std::string &name, colour_coding_struct *coding, std::string *why) {
    Colour black = make_Colour(0, 0, 0), white = make_Colour(255, 255, 255);
    Colour_coding_types type;
    if (named_scale_type(name, &type)) {
        initialize_colour_coding(coding, type, black, white, 0.0, 1.0);
        if (set_colour_coding_scale(coding, type)) return true;
        *why = "no memory for the colour-coding scale \"" + name + "\"";
        return false;
    }
    initialize_colour_coding(coding, USER_DEFINED_COLOUR_MAP, black, white, 0.0, 1.0);
    CaughtMessages quiet;
    Status status = input_user_defined_colour_coding(coding, name.c_str());
    std::string said = quiet.finish();
    // A file that reads but gives no points is refused too, since colour_scale_at would then
    // return only black.
    if (status != OK || coding->user_defined_n_colour_points < 1) {
        *why = "\"" + name + "\" is neither a colour-coding scale nor a colour-coding file" +
               (said.empty() ? "" : ": " + said);
        // On this failure the record is already released, so the caller has nothing to delete.
        delete_colour_coding(coding);
        return false;
    }
    return true;
}

void colour_scale_at(const colour_coding_struct &coding, double t, unsigned char rgb[3]) {
    bool user = coding.type == USER_DEFINED_COLOUR_MAP;
    const colour_point *points = user ? coding.user_defined_colour_points : coding.colour_points;
    int n = user ? coding.user_defined_n_colour_points : coding.n_colour_points;
    if (n < 1) {
        rgb[0] = rgb[1] = rgb[2] = 0;
        return;
    }
    // The positions' own span is mapped onto 0..1: with points at 0, 10 and 20, t = 0.25 gives at
    // = 5.
    double low = points[0].position, high = points[0].position;
    for (int i = 1; i < n; ++i) {
        low = std::min(low, points[i].position);
        high = std::max(high, points[i].position);
    }
    double at = low + std::clamp(t, 0.0, 1.0) * (high - low);
    // The last point at or below the position and the first one above it,
    // in the list's order (positions are expected to rise).
    int below = -1, above = -1;
    for (int i = 0; i < n; ++i) {
        if (points[i].position <= at) below = i;
        if (above < 0 && points[i].position > at) above = i;
    }
    // If at lies below every point, both ends become the first point above it, and above every
    // point both become the last below, so the end colour is held rather than extrapolated.
    const colour_point *a = &points[below >= 0 ? below : above];
    const colour_point *b = &points[above >= 0 ? above : below];
    // With at = 5 between positions 0 and 10, f = 0.5; equal positions give f = 0, the colour of
    // a.
    double f = b->position > a->position ? (at - a->position) / (b->position - a->position) : 0.0;
    rgb[0] = byte_of(a->r + f * (b->r - a->r));
    rgb[1] = byte_of(a->g + f * (b->g - a->g));
    rgb[2] = byte_of(a->b + f * (b->b - a->b));
}
