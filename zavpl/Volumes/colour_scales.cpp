/*
 * Turns a scale name into a colour-coding type, loads a type's colour points from a built-in
 * table, and maps a value to a colour by interpolating between a coding's points.
 * set_colour_coding_scale fills the named-scale list, while define_colour_coding_user_defined
 * fills the user-defined one. get_colour_coding_colour reads whichever list the coding's type
 * selects, so a coding must have its points loaded before colours are asked of it.
 */
#include "Volumes/colour_scales.h"

#include <cctype>
#include <cmath>
#include <string>

#include "Geometry/colour_pack.h"
#include "Prog_utils/alloc.h"

namespace {

// One table entry: a position and its red, green and blue, each from 0 to 1. Opacity is set to 1
// when the entry is loaded.
struct ScalePoint {
    Real position, r, g, b;
};

// Up to three accepted names, padded with null; only the first n_points of the ten point slots
// hold entries.
struct NamedScale {
    const char *names[3];
    Colour_coding_types type;
    int n_points;
    ScalePoint points[10];
};

// Repeated positions make a step: the contour scale is bands of one colour.
const NamedScale named_scales[] = {
    {{"gray", "grey", "gray_scale"}, GRAY_SCALE, 2, {{0, 0, 0, 0}, {1, 1, 1, 1}}},
    {{"hot", "hot_metal", nullptr},
     HOT_METAL,
     4,
     {{0, 0, 0, 0}, {0.375, 1, 0, 0}, {0.75, 1, 1, 0}, {1, 1, 1, 1}}},
    {{"spectral", nullptr, nullptr},
     SPECTRAL,
     9,
     {{0, 0, 0, 0},
      {0.1, 0.47, 0, 0.53},
      {0.25, 0, 0, 0.87},
      {0.4, 0, 0.6, 0.87},
      {0.55, 0, 0.73, 0},
      {0.7, 0.93, 0.93, 0},
      {0.85, 1, 0.6, 0},
      {0.95, 0.87, 0, 0},
      {1, 0.8, 0.8, 0.8}}},
    {{"red", "red_colour_map", nullptr}, RED_COLOUR_MAP, 2, {{0, 0, 0, 0}, {1, 1, 0, 0}}},
    {{"green", "green_colour_map", nullptr}, GREEN_COLOUR_MAP, 2, {{0, 0, 0, 0}, {1, 0, 1, 0}}},
    {{"blue", "blue_colour_map", nullptr}, BLUE_COLOUR_MAP, 2, {{0, 0, 0, 0}, {1, 0, 0, 1}}},
    {{"contour", "contour_colour_map", nullptr},
     CONTOUR_COLOUR_MAP,
     10,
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

// Null for any type without a table entry, such as SINGLE_COLOUR_SCALE or USER_DEFINED_COLOUR_MAP.
const NamedScale *scale_of_type(Colour_coding_types type) {
    for (const NamedScale &scale : named_scales)
        if (scale.type == type) return &scale;
    return nullptr;
}

Real clamp01(Real x) {
    return x < 0.0 ? 0.0 : x > 1.0 ? 1.0 : x;
}

} // namespace

BOOLEAN lookup_colour_coding_scale(const char *name, Colour_coding_types *type) {
    if (name == nullptr) return FALSE;
    // The name is lowercased and then compared whole, so "Hot" and "GRAY" match but "hotter" does
    // not. *type is written only on a match.
    std::string key = name;
    for (char &c : key)
        c = (char)std::tolower((unsigned char)c);
    for (const NamedScale &scale : named_scales)
        for (const char *known : scale.names)
            if (known != nullptr && key == known) {
                *type = scale.type;
                return TRUE;
            }
    return FALSE;
}

BOOLEAN set_colour_coding_scale(colour_coding_struct *coding, Colour_coding_types type) {
    if (coding == nullptr) return FALSE;
    // Only the type changes here. The coding then reads its user-defined list, which must be set
    // separately, and its named-scale points stay as they were.
    if (type == USER_DEFINED_COLOUR_MAP) {
        coding->type = type;
        return TRUE;
    }
    const NamedScale *scale = scale_of_type(type);
    if (scale == nullptr) return FALSE;
    colour_point *points = nullptr;
    // The new points are allocated before the old ones are freed, so a failed allocation leaves
    // the coding unchanged.
    ALLOC(points, scale->n_points);
    if (points == nullptr) return FALSE;
    for (int i = 0; i < scale->n_points; ++i) {
        const ScalePoint &p = scale->points[i];
        points[i] = {p.position, p.r, p.g, p.b, 1.0, RGB_SPACE};
    }
    if (coding->colour_points != nullptr) FREE(coding->colour_points);
    coding->colour_points = points;
    coding->n_colour_points = scale->n_points;
    coding->type = type;
    return TRUE;
}

Colour get_colour_coding_colour(const colour_coding_struct *coding, Real value, Colour nan_colour) {
    const bool user = coding->type == USER_DEFINED_COLOUR_MAP;
    const colour_point *points = user ? coding->user_defined_colour_points : coding->colour_points;
    const int n = user ? coding->user_defined_n_colour_points : coding->n_colour_points;
    // A NaN value, an empty list or a missing list all give nan_colour.
    if (std::isnan(value) || n < 1 || points == nullptr) return nan_colour;
    // Values below min_value get under_colour, and values above max_value get over_colour. A range
    // whose max is not above its min gives over_colour to every value not below min, which also
    // avoids a division by zero.
    if (value < coding->min_value) return coding->under_colour;
    if (value > coding->max_value || !(coding->max_value > coding->min_value))
        return coding->over_colour;

    // The positions need not span 0 to 1. The value's fraction of [min_value, max_value] is mapped
    // onto the span from the lowest to the highest position.
    Real low = points[0].position, high = points[0].position;
    for (int i = 1; i < n; ++i) {
        low = std::fmin(low, points[i].position);
        high = std::fmax(high, points[i].position);
    }
    // Example with the hot scale, min 0, max 10 and value 5: t and at are both 0.5. The entry
    // below is the one at 0.375 and the one above is at 0.75, so f is 1/3 and the colour is red 1,
    // green 1/3, blue 0.
    Real t = (value - coding->min_value) / (coding->max_value - coding->min_value);
    Real at = low + clamp01(t) * (high - low);
    // The last point at or below the position and the first one above it,
    // in the list's order (positions are expected to rise).
    int below = -1, above = -1;
    for (int i = 0; i < n; ++i) {
        if (points[i].position <= at) below = i;
        if (above < 0 && points[i].position > at) above = i;
    }
    // If at is at or past the last position, no point lies above, so both ends are the same point
    // and f is 0. At a repeated position the later entry wins: on the contour scale, at 0.2 picks
    // the second 0.2 entry, (0, 0.6, 0.6).
    const colour_point &a = points[below >= 0 ? below : above];
    const colour_point &b = points[above >= 0 ? above : below];
    // Equal positions give f 0, which is what makes repeated positions a sharp step rather than a
    // division by zero.
    Real f = b.position > a.position ? (at - a.position) / (b.position - a.position) : 0.0;
    // Each channel is clamped, so points stored outside 0 to 1 still give a valid colour.
    return make_rgba_Colour_0_1(clamp01(a.r + f * (b.r - a.r)), clamp01(a.g + f * (b.g - a.g)),
                                clamp01(a.b + f * (b.b - a.b)), clamp01(a.a + f * (b.a - a.a)));
}
