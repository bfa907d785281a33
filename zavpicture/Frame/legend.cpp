/*
 * Builds and draws the label legend. legend_entries turns the labels present into sorted, unique
 * entries with names. Legend renders each name once at construction and caches the widest. width,
 * line_height and swatch derive sizes from that cache, and draw lays out as many lines as the
 * rectangle holds.
 */
#include "Frame/legend.h"

#include <algorithm>
#include <cmath>

#include "Slices/labels.h"
#include "Text/text_draw.h"

namespace {

int part(int pixels, double fraction) {
    return std::max(1, (int)std::lround(pixels * fraction));
}

} // namespace

std::vector<LegendEntry> legend_entries(const std::vector<int> &present,
                                        const std::map<int, std::string> &names) {
    std::vector<int> labels = present;
    std::sort(labels.begin(), labels.end());
    // Duplicates are dropped: present {5, 2, 5} gives entries for 2 and 5.
    labels.erase(std::unique(labels.begin(), labels.end()), labels.end());
    std::vector<LegendEntry> entries;
    for (int label : labels) {
        auto named = names.find(label);
        // A label missing from names is shown by its number.
        entries.push_back({label, named != names.end() ? named->second : std::to_string(label)});
    }
    return entries;
}

Legend::Legend(const std::vector<LegendEntry> &entries, const TextFont &font, int text_pixels)
    : entries_(entries), font_(font), pixels_(text_pixels) {
    for (const LegendEntry &entry : entries_) {
        names_.push_back(font_.render(entry.name, pixels_));
        name_width_ = std::max(name_width_, names_.back().width);
    }
}

int Legend::line_height() const {
    // Line height comes from the first name's height, or from the text size when there are no
    // entries.
    int text = names_.empty() ? pixels_ : names_[0].height;
    return text + part(pixels_, 0.3);
}

int Legend::width() const {
    // The widest name beside its swatch, or the line saying how many more
    // there are, should only one fit.
    int more = font_.width("+ " + std::to_string(entries_.size()) + " more", pixels_);
    // The 2 pixels leave room for the one-pixel frame drawn round the swatch.
    return std::max(part(pixels_, 1.0) + 2 + part(pixels_, 0.4) + name_width_, 1 + more);
}

PixelRect Legend::swatch(const PixelRect &rect, int k) const {
    const int side = part(pixels_, 1.0);
    // The swatch is centred in line k and inset one pixel for its frame.
    const int top = rect.top + k * line_height() + (line_height() - side) / 2;
    return {rect.left + 1, top, side, side};
}

void Legend::draw(const PixelRect &rect, const unsigned char background[3],
                  RgbImage *picture) const {
    const TextColours colours = text_colours_on(background);
    const PixelRect clip = whole_picture(*picture);
    const int n = (int)entries_.size();
    const int fit = std::max(0, rect.height / line_height());
    // All of them, or all but one line and "+ N more".
    const int shown = n <= fit ? n : std::max(0, fit - 1);
    const int text_left = rect.left + part(pixels_, 1.0) + 2 + part(pixels_, 0.4);
    for (int k = 0; k < shown; ++k) {
        PixelRect box = swatch(rect, k);
        fill_rect({box.left - 1, box.top - 1, box.width + 2, box.height + 2}, colours.ink, clip,
                  picture);
        unsigned char colour[3];
        label_colour(entries_[k].label, colour);
        fill_rect(box, colour, clip, picture);
        const TextMask &name = names_[k];
        int top = rect.top + k * line_height() + (line_height() - name.height) / 2;
        draw_text(name, text_left, top, colours, clip, picture);
    }
    // When not even one line fits, nothing is drawn.
    if (shown < n && fit > 0) {
        TextMask more = font_.render("+ " + std::to_string(n - shown) + " more", pixels_);
        int top = rect.top + shown * line_height() + (line_height() - more.height) / 2;
        draw_text(more, rect.left + 1, top, colours, clip, picture);
    }
}
