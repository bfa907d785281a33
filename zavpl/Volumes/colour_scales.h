#ifndef ZAVPL_COLOUR_SCALES_H
#define ZAVPL_COLOUR_SCALES_H

// Colour codings put to use: the named scales of the colour-coding types,
// and the colour a coding gives a value.

#include "Volumes/colour_coding.h"

// TRUE and the type of a scale name, in any case: "gray" (or "grey",
// "gray_scale"), "hot" (or "hot_metal"), "spectral", "red"
// ("red_colour_map"), "green", "blue" and "contour" (likewise). FALSE for
// any other name.
BOOLEAN lookup_colour_coding_scale(const char *name, Colour_coding_types *type);

// Gives the coding the type's scale as its colour points (replacing any it
// had) and the type; the range and the under and over colours stay. For
// USER_DEFINED_COLOUR_MAP only the type is set: the user-defined points
// are the scale. FALSE, the coding unchanged, for SINGLE_COLOUR_SCALE and
// unknown types.
BOOLEAN set_colour_coding_scale(colour_coding_struct *coding, Colour_coding_types type);

// The colour of value: under_colour below min_value, over_colour above
// max_value, and between them the scale, its first point at min_value and
// its last at max_value (a user-defined list's lowest and highest
// positions likewise), colours interpolated between points, alpha
// included; a repeated position steps. A NaN value, or a coding without
// points, gives nan_colour. With min_value equal to max_value every value
// from there on is over_colour.
Colour get_colour_coding_colour(const colour_coding_struct *coding, Real value, Colour nan_colour);

#endif
