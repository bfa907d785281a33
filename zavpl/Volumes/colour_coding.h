#ifndef ZAVPL_COLOUR_CODING_H
#define ZAVPL_COLOUR_CODING_H

// Colour codings: a scalar value mapped to a colour through a list of colour
// points. The records are those of the colour-coding module; this library
// carries only the small part of it that its readers rely on.

#include "Prog_utils/basic.h"

typedef enum {
    GRAY_SCALE = 0,
    HOT_METAL = 1,
    SPECTRAL = 2,
    RED_COLOUR_MAP = 3,
    GREEN_COLOUR_MAP = 4,
    BLUE_COLOUR_MAP = 5,
    CONTOUR_COLOUR_MAP = 6,
    SINGLE_COLOUR_SCALE = 7,
    USER_DEFINED_COLOUR_MAP = 8
} Colour_coding_types;

typedef enum { RGB_SPACE = 0, HSL_SPACE = 1 } Colour_spaces;

// A colour at a position; components run from 0 to 1.
struct colour_point {
    Real position;
    Real r;
    Real g;
    Real b;
    Real a;
    Colour_spaces interpolation_space;
};

struct colour_coding_struct {
    Colour_coding_types type;
    Colour under_colour;
    Colour over_colour;
    Real min_value;
    Real max_value;
    int n_colour_points;
    colour_point *colour_points;
    int user_defined_n_colour_points;
    colour_point *user_defined_colour_points;
};

// Fills the record's fields, with no colour points of either list.
void initialize_colour_coding(colour_coding_struct *colour_coding, Colour_coding_types type,
                              Colour under_colour, Colour over_colour, Real min_value,
                              Real max_value);

// Releases the colour points the record holds (both lists) and empties them.
void delete_colour_coding(colour_coding_struct *colour_coding);

// Copies n_colours entries (colours[i] at positions[i], in the given space)
// into the record's user-defined points, replacing any it held; TRUE, also
// for none. FALSE, with the record unchanged, for a null record, a negative
// count, or entries without their arrays.
BOOLEAN define_colour_coding_user_defined(colour_coding_struct *colour_coding, int n_colours,
                                          Colour colours[], Real positions[],
                                          Colour_spaces interpolation_space);

#endif
