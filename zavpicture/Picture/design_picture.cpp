// The design matrix drawn as grey columns under their names.

#include "Picture/design_picture.h"

#include <algorithm>
#include <cmath>

#include "Text/font.h"
#include "Text/text_draw.h"

namespace {

// The mask turned a quarter counter-clockwise, so text reads upwards.
TextMask turned_upwards(const TextMask &mask) {
    // Pixel (x, y) of the mask lands at column y, row width-1-x, so the start of the text ends up
    // at the bottom of the label.
    TextMask turned;
    turned.width = mask.height;
    turned.height = mask.width;
    turned.baseline = 0;
    turned.coverage.assign(static_cast<size_t>(turned.width) * turned.height, 0);
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            turned.coverage[static_cast<size_t>(mask.width - 1 - x) * turned.width + y] =
                mask.at(x, y);
    return turned;
}

} // namespace

bool draw_design_picture(const std::vector<std::string> &names,
                         const std::vector<std::vector<double>> &columns, RgbImage *picture,
                         std::string *why) {
    TextFont font;
    // Without a font, no picture is started at all.
    if (!font.open(why)) return false;
    const int text_pixels = 14, margin = 6;
    const int n_columns = static_cast<int>(columns.size());
    // Every column is taken to have as many rows as the first.
    const int n_rows = n_columns ? static_cast<int>(columns[0].size()) : 0;
    // 800 divided by the rows, held between 1 and 4 pixels: 100 rows get 4, 300 get 2, 1000 get 1.
    const int row_pixels = std::max(1, std::min(4, 800 / std::max(1, n_rows)));
    std::vector<TextMask> labels;
    int label_height = 0;
    for (const std::string &name : names) {
        labels.push_back(turned_upwards(font.render(name, text_pixels)));
        label_height = std::max(label_height, labels.back().height);
    }
    // The tallest label sets the band above the rows, with a margin on either side of it.
    const int top = margin + label_height + margin;
    const unsigned char background[3] = {255, 255, 255};
    start_picture(2 * margin + n_columns * DESIGN_COLUMN_PIXELS, top + n_rows * row_pixels + margin,
                  background, picture);
    const PixelRect clip = whole_picture(*picture);
    const TextColours ink = text_colours_on(background);
    for (int c = 0; c < n_columns; ++c) {
        const int left = margin + c * DESIGN_COLUMN_PIXELS;
        // names needs an entry for each column.
        const TextMask &label = labels[c];
        draw_text(label, left + (DESIGN_COLUMN_PIXELS - label.width) / 2,
                  top - margin - label.height, ink, clip, picture);
        const auto [low, high] = std::minmax_element(columns[c].begin(), columns[c].end());
        const double span = *high - *low;
        for (int r = 0; r < n_rows; ++r) {
            // For values 2, 4 and 6, 4 gives level 0.5 and grey 128; a constant column is drawn
            // white.
            const double level = span > 0.0 ? (columns[c][r] - *low) / span : 1.0;
            const unsigned char grey = static_cast<unsigned char>(std::lround(255.0 * level));
            const unsigned char rgb[3] = {grey, grey, grey};
            // One pixel is left blank on each side, so neighbouring columns stay apart on the
            // white background.
            fill_rect({left + 1, top + r * row_pixels, DESIGN_COLUMN_PIXELS - 2, row_pixels}, rgb,
                      clip, picture);
        }
    }
    return true;
}
