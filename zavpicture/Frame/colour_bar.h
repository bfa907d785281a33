#ifndef ZAVPICTURE_FRAME_COLOUR_BAR_H
#define ZAVPICTURE_FRAME_COLOUR_BAR_H

// A colour bar: the colours of a range of values from its low end at the
// bottom to its high end at the top, with round tick values beside it.

#include <functional>
#include <string>
#include <vector>

#include "Text/font.h"
#include "Picture/rgb_image.h"
#include "Text/text_draw.h"

// What a bar shows: the values from low to high, and each value's colour;
// false for a value the picture does not draw (the bar shows the
// background there).
struct ColourBarScale {
    double low = 0, high = 1;
    std::function<bool(double value, unsigned char rgb[3])> colour;
};

class ColourBar {
  public:
    // Text of text_pixels; the font must stay open while the bar is used.
    ColourBar(const ColourBarScale &scale, const TextFont &font, int text_pixels);

    // Pixels across the bar, its ticks and their values.
    int width() const;
    // Draws it in rect: the bar at its left, its ends half a line in from
    // the rect's top and bottom so that the end values fit.
    void draw(const PixelRect &rect, const unsigned char background[3], RgbImage *picture) const;

    // The bar's own pixels (no frame) when drawn in rect.
    PixelRect bar_rect(const PixelRect &rect) const;

  private:
    ColourBarScale scale_;
    const TextFont &font_;
    int pixels_;
    std::vector<double> ticks_;
    std::vector<TextMask> texts_;
    int text_width_ = 0;
};

#endif
