/*
 * Resolves a colour-coding name to a colour_coding_struct and samples it as RGB bytes. A name
 * matched without regard to case, or through the grey and hot aliases, against the built-in table
 * has that table's points copied into the coding; any other name is read as a user-defined
 * colour-coding file, with the library's messages caught for the error text. colour_scale_at reads
 * either the coding's own points or its user-defined points, depending on its type, and
 * interpolates linearly between them.
 */
#include "ivsnap_colour_scales.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "ivsnap_capture.h"

namespace {

struct ScalePoint {
    double position, r, g, b;
};

struct NamedScale {
    const char *name;
    const char *type_name;
    Colour_coding_types type;
    std::vector<ScalePoint> points;
};

// Repeated positions make a step: the contour scale is bands of one colour.
const std::vector<NamedScale> &named_scales() {
    // Built once on first use and never changed afterwards, so find_scale can hand out pointers
    // into it.
    static const std::vector<NamedScale> scales = {
        {"gray", "gray_scale", GRAY_SCALE, {{0, 0, 0, 0}, {1, 1, 1, 1}}},
        {"hot_metal",
         "hot_metal",
         HOT_METAL,
         {{0, 0, 0, 0}, {0.375, 1, 0, 0}, {0.75, 1, 1, 0}, {1, 1, 1, 1}}},
        {"spectral",
         "spectral",
         SPECTRAL,
         {{0, 0, 0, 0},
          {0.1, 0.47, 0, 0.53},
          {0.25, 0, 0, 0.87},
          {0.4, 0, 0.6, 0.87},
          {0.55, 0, 0.73, 0},
          {0.7, 0.93, 0.93, 0},
          {0.85, 1, 0.6, 0},
          {0.95, 0.87, 0, 0},
          {1, 0.8, 0.8, 0.8}}},
        {"red", "red_colour_map", RED_COLOUR_MAP, {{0, 0, 0, 0}, {1, 1, 0, 0}}},
        {"green", "green_colour_map", GREEN_COLOUR_MAP, {{0, 0, 0, 0}, {1, 0, 1, 0}}},
        {"blue", "blue_colour_map", BLUE_COLOUR_MAP, {{0, 0, 0, 0}, {1, 0, 0, 1}}},
        {"contour",
         "contour_colour_map",
         CONTOUR_COLOUR_MAP,
         {{0, 0, 0, 0.5},
          {0.2, 0, 0, 0.5},
          {0.2, 0, 0.6, 0.6},
          {0.4, 0, 0.6, 0.6},
          {0.4, 0, 0.7, 0},
          {0.6, 0, 0.7, 0},
          {0.6, 0.9, 0.9, 0},
          {0.8, 0.9, 0.9, 0},
          {0.8, 0.9, 0, 0},
          {1, 0.9, 0, 0}}},
    };
    return scales;
}

std::string lower(const std::string &text) {
    std::string result = text;
    for (char &c : result)
        c = (char)std::tolower((unsigned char)c);
    return result;
}

// Either the short name or the library's type name matches, so gray, grey and GRAY_SCALE all give
// the first scale; an unknown name gives null.
const NamedScale *find_scale(const std::string &name) {
    std::string key = lower(name);
    if (key == "grey" || key == "grey_scale") key = "gray";
    if (key == "hot") key = "hot_metal";
    for (const NamedScale &scale : named_scales())
        if (key == scale.name || key == scale.type_name) return &scale;
    return nullptr;
}

// Clamped to 0 to 1, then rounded: 0.6 gives 153 and 1.2 gives 255.
unsigned char byte_of(double component) {
    return (unsigned char)std::lround(std::clamp(component, 0.0, 1.0) * 255.0);
}

} // namespace

// Returns false with *why set, after deleting the coding, when the name is neither a built-in
// scale nor a readable file with at least one point.
bool load_colour_scale(const std::string &name, colour_coding_struct *coding, std::string *why) {
    const NamedScale *scale = find_scale(name);
    Colour black = make_Colour(0, 0, 0), white = make_Colour(255, 255, 255);
    if (scale != nullptr) {
        initialize_colour_coding(coding, scale->type, black, white, 0.0, 1.0);
        int n = (int)scale->points.size();
        ALLOC(coding->colour_points, n);
        coding->n_colour_points = n;
        // Each table point becomes a fully opaque RGB point at the same position.
        for (int i = 0; i < n; ++i) {
            const ScalePoint &p = scale->points[i];
            coding->colour_points[i] = {p.position, p.r, p.g, p.b, 1.0, RGB_SPACE};
        }
        return true;
    }
    initialize_colour_coding(coding, USER_DEFINED_COLOUR_MAP, black, white, 0.0, 1.0);
    // The file reader's messages are caught rather than shown, and the first non-blank line of
    // them is added to the error.
    StderrCatcher quiet(true);
    Status status = input_user_defined_colour_coding(coding, name.c_str());
    std::string said = first_line(quiet.finish());
    // A file that reads but defines no points is refused as well.
    if (status != OK || coding->user_defined_n_colour_points < 1) {
        *why = "\"" + name + "\" is neither a colour-coding scale nor a colour-coding file" +
               (said.empty() ? "" : ": " + said);
        delete_colour_coding(coding);
        return false;
    }
    return true;
}

// Maps t, clamped to 0 to 1, onto the span of the points' positions, then interpolates between the
// surrounding pair. For hot_metal at t 0.5 the pair is 0.375 and 0.75 and f is 1/3, giving 255,
// 85, 0; contour at t 0.2 lands on the second of its repeated 0.2 points with f 0, giving 0, 153,
// 153. A coding with no points gives black.
void colour_scale_at(const colour_coding_struct &coding, double t, unsigned char rgb[3]) {
    bool user = coding.type == USER_DEFINED_COLOUR_MAP;
    const colour_point *points = user ? coding.user_defined_colour_points : coding.colour_points;
    int n = user ? coding.user_defined_n_colour_points : coding.n_colour_points;
    if (n < 1) {
        rgb[0] = rgb[1] = rgb[2] = 0;
        return;
    }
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
    // Past either end only one side exists, so a and b are the same point, f is 0 and the end
    // colour holds.
    const colour_point *a = &points[below >= 0 ? below : above];
    const colour_point *b = &points[above >= 0 ? above : below];
    double f = b->position > a->position ? (at - a->position) / (b->position - a->position) : 0.0;
    rgb[0] = byte_of(a->r + f * (b->r - a->r));
    rgb[1] = byte_of(a->g + f * (b->g - a->g));
    rgb[2] = byte_of(a->b + f * (b->b - a->b));
}
