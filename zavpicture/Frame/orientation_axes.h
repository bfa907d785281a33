#ifndef ZAVPICTURE_FRAME_ORIENTATION_AXES_H
#define ZAVPICTURE_FRAME_ORIENTATION_AXES_H

// A small labelled triad of the world's axes in a corner of a picture of a
// scene, so that the reader sees which way is right (R, +x), anterior (A,
// +y) and superior (S, +z).

#include "Picture/rgb_image.h"
#include "Text/font.h"

// The axes' colours: x red, y green, z blue.
extern const unsigned char orientation_axis_rgb[3][3];

// Draws the triad in the bottom left corner of area: for x, y and z the
// direction it points in as the viewer sees it (rightwards, upwards and
// towards the viewer, a unit vector), a line from a common origin and its
// letter at the end; the axes pointing away first, so that the nearer ones
// show over them. Nothing when area is too small for it.
void draw_orientation_axes(const double towards[3][3], const TextFont &font, int text_pixels,
                           const unsigned char background[3], const PixelRect &area,
                           RgbImage *picture);

#endif
