/*
 * Lays out the strips around the panels and draws them. The constructor renders the title and note
 * once and sizes the top, bottom and right strips. inner, bar_rect and legend_rect then derive
 * every placement from the picture size and those strip sizes. draw uses the same rectangles, so
 * layout and drawing stay consistent.
 */
#include "Frame/frame.h"

#include <algorithm>
#include <cmath>

#include "Text/text_draw.h"

int text_pixels_for(int panel_height) {
    // For example, 360-pixel panels give 20; 100-pixel panels give 6, which is raised to 9.
    return std::clamp((int)std::lround(panel_height / 18.0), 9, 28);
}

PictureFrame::PictureFrame(const FrameContent &content, const TextFont &font, int text_pixels)
    : font_(font), pixels_(text_pixels) {
    // The margin is 0.6 of the text size and at least 2 pixels, so text of 20 pixels gives 12.
    margin_ = std::max(2, (int)std::lround(text_pixels * 0.6));
    if (!content.title.empty()) {
        // A title a size larger than the rest.
        title_ = font_.render(content.title, (int)std::lround(text_pixels * 1.3));
        has_title_ = true;
        top_ = title_.height + margin_;
    }
    if (!content.note.empty()) {
        note_ = font_.render(content.note, text_pixels);
        has_note_ = true;
        bottom_ = note_.height + margin_;
    }
    int strip = 0;
    if (content.bar) {
        bar_.reset(new ColourBar(content.bar_scale, font_, pixels_));
        strip = std::max(strip, bar_->width());
    }
    if (!content.legend.empty()) {
        legend_.reset(new Legend(content.legend, font_, pixels_));
        strip = std::max(strip, legend_->width());
    }
    // The strip fits the wider of the bar and the legend, with a margin on either side; with
    // neither, right_ stays 0.
    if (strip > 0) right_ = strip + 2 * margin_;
}

PixelRect PictureFrame::inner(int width, int height) const {
    // The area starts at the picture's left edge and is at least 1 by 1, even when the strips take
    // the whole picture.
    return {0, top_, std::max(1, width - right_), std::max(1, height - top_ - bottom_)};
}

PixelRect PictureFrame::bar_rect(int width, int height) const {
    if (!bar_) return {};
    PixelRect area = inner(width, height);
    // The bar takes the strip's height, or its upper half beside a legend.
    int h = area.height - 2 * margin_;
    if (legend_) h = h / 2;
    // The height never goes below 2, so the bar keeps a row for each end of its scale.
    return {area.right() + margin_, area.top + margin_, bar_->width(), std::max(2, h)};
}

PixelRect PictureFrame::legend_rect(int width, int height) const {
    if (!legend_) return {};
    PixelRect area = inner(width, height);
    int top = area.top + margin_;
    if (bar_) top = bar_rect(width, height).bottom() + margin_;
    // The legend starts a margin below the bar and ends a margin above the area's bottom. Its
    // height is 0 rather than negative when no room remains.
    return {area.right() + margin_, top, legend_->width(),
            std::max(0, area.bottom() - margin_ - top)};
}

void PictureFrame::draw(const unsigned char background[3], RgbImage *picture) const {
    const PixelRect whole = whole_picture(*picture);
    if (has_title_) {
        // Centred, or from the left margin when wider than the picture.
        int left = std::max(margin_, (picture->width - title_.width) / 2);
        // The title sits half a margin below the picture's top, within the top_ strip.
        draw_text(title_, left, margin_ / 2, text_colours_on(background), whole, picture);
    }
    if (has_note_)
        draw_text(note_, margin_, picture->height - bottom_ + margin_ / 2,
                  text_colours_on(background), whole, picture);
    if (bar_) bar_->draw(bar_rect(picture->width, picture->height), background, picture);
    if (legend_) legend_->draw(legend_rect(picture->width, picture->height), background, picture);
}
