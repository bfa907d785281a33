#ifndef ZAVPICTURE_TEXT_TEXT_DRAW_H
#define ZAVPICTURE_TEXT_TEXT_DRAW_H

// Putting text, and plain shapes, into a picture.

#include "Text/font.h"
#include "Picture/rgb_image.h"

// Colours of text on a background: white over a dark background, black
// over a light one, with a one-pixel halo of the other, which keeps text
// legible over any image behind it.
struct TextColours {
    unsigned char ink[3];
    unsigned char halo[3];
};
TextColours text_colours_on(const unsigned char background[3]);

// Blends the mask into the picture with its top left corner at (x, y):
// first its halo (the mask grown by a pixel each way), then the ink.
void draw_text(const TextMask &mask, int x, int y, const TextColours &colours,
               const PixelRect &clip, RgbImage *picture);

// Fills the rectangle, kept to clip, with one colour.
void fill_rect(const PixelRect &rect, const unsigned char rgb[3], const PixelRect &clip,
               RgbImage *picture);

// The whole picture as a rectangle.
PixelRect whole_picture(const RgbImage &picture);

// A colour of components from 0 to 1 in bytes.
void colour_bytes(const float rgb[3], unsigned char bytes[3]);

// Makes the picture width by height pixels, all of the background colour.
void start_picture(int width, int height, const unsigned char background[3], RgbImage *picture);

#endif
