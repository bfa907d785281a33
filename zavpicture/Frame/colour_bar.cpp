#include "Frame/colour_bar.h"

#include <algorithm>
#include <cmath>

#include "Text/ticks.h"

namespace {

// Sizes in proportion to the text, at least a pixel.
int part(int pixels, double fraction) {
    return std::max(1, (int)std::lround(pixels * fraction));
}

} // namespace

ColourBar::ColourBar(const ColourBarScale &scale, const TextFont &font, int text_pixels)
    : scale_(scale), font_(font), pixels_(text_pixels) {
    std::vector<std::string> texts;
    ticks_ = nice_ticks(scale.low, scale.high, &texts);
    for (const std::string &text : texts) {
        texts_.push_back(font_.render(text, pixels_));
        text_width_ = std::max(text_width_, texts_.back().width);
    }
}

int ColourBar::width() const {
    // Frame, bar, tick, gap, text.
    return 1 + part(pixels_, 1.0) + 1 + part(pixels_, 0.35) + part(pixels_, 0.25) + text_width_;
}

PixelRect ColourBar::bar_rect(const PixelRect &rect) const {
    const int line = texts_.empty() ? pixels_ : texts_[0].height;
    PixelRect bar;
    bar.left = rect.left + 1;
    bar.top = rect.top + line / 2 + 1;
    bar.width = part(pixels_, 1.0);
    bar.height = std::max(2, rect.height - 2 * (line / 2 + 1));
    return bar;
}

void ColourBar::draw(const PixelRect &rect, const unsigned char background[3],
                     RgbImage *picture) const {
    const PixelRect bar = bar_rect(rect);
    const TextColours colours = text_colours_on(background);
    const PixelRect clip = whole_picture(*picture);
    // The frame: the ink colour one pixel round the bar.
    fill_rect({bar.left - 1, bar.top - 1, bar.width + 2, bar.height + 2}, colours.ink, clip,
              picture);
    // Row r from the top shows the value r / (height - 1) of the way down
    // from high to low, so that the end rows are the ends of the scale.
    const double span = scale_.high - scale_.low;
    for (int r = 0; r < bar.height; ++r) {
        double value = scale_.high - span * r / (bar.height - 1);
        if (r == bar.height - 1) value = scale_.low;
        unsigned char rgb[3];
        if (!scale_.colour(value, rgb)) std::copy(background, background + 3, rgb);
        fill_rect({bar.left, bar.top + r, bar.width, 1}, rgb, clip, picture);
    }
    // Ticks and their values beside the bar.
    const int tick = part(pixels_, 0.35), gap = part(pixels_, 0.25);
    for (size_t k = 0; k < ticks_.size(); ++k) {
        double down = span > 0 ? (scale_.high - ticks_[k]) / span : 0.5;
        int y = bar.top + (int)std::lround(down * (bar.height - 1));
        fill_rect({bar.right() + 1, y, tick, 1}, colours.ink, clip, picture);
        const TextMask &text = texts_[k];
        draw_text(text, bar.right() + 1 + tick + gap, y - text.height / 2, colours, clip, picture);
    }
}
