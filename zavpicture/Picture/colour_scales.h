#ifndef ZAVPICTURE_PICTURE_COLOUR_SCALES_H
#define ZAVPICTURE_PICTURE_COLOUR_SCALES_H

// Colour-coding scales for slices: the named scales of the colour-coding
// types, or a user-defined colour-coding file, held in the library's colour
// coding record and looked up at a position from 0 (low end) to 1 (high
// end).

#include <string>

#include <zavpl.h>

// Fills *coding from a scale name (gray, hot_metal or hot, spectral, red,
// green, blue, contour; the type names, such as HOT_METAL, too) or else from the
// colour-coding file of that name. False with *why on one line when it is
// neither. The caller releases the record with delete_colour_coding.
bool load_colour_scale(const std::string &name, colour_coding_struct *coding, std::string *why);

// The colour at t (clamped to 0..1), components 0 to 255. A user-defined
// scale spreads its positions, lowest to highest, over 0..1.
void colour_scale_at(const colour_coding_struct &coding, double t, unsigned char rgb[3]);

#endif
