#ifndef ZAVPICTURE_FRAME_FRAME_H
#define ZAVPICTURE_FRAME_FRAME_H

// What goes round the panels of a volume or the view of a scene: a title
// above, at the right a colour bar and a legend of labels, and a note
// below.

#include <memory>
#include <string>
#include <vector>

#include "Frame/colour_bar.h"
#include "Text/font.h"
#include "Frame/legend.h"
#include "Picture/rgb_image.h"

// The size of the text of a picture whose panels are panel_height pixels
// high.
int text_pixels_for(int panel_height);

struct FrameContent {
    std::string title; // "" for none
    std::string note;  // "" for none
    bool bar = false;
    ColourBarScale bar_scale;
    std::vector<LegendEntry> legend;

    bool empty() const { return title.empty() && note.empty() && !bar && legend.empty(); }
};

class PictureFrame {
  public:
    // The font must stay open while the frame is used; it may be closed
    // when content is empty.
    PictureFrame(const FrameContent &content, const TextFont &font, int text_pixels);

    // The strip above for the title, the one below for the note, and the
    // one at the right.
    int top() const { return top_; }
    int bottom() const { return bottom_; }
    int right() const { return right_; }

    // The area the panels take, in a picture of width by height.
    PixelRect inner(int width, int height) const;
    // Draws the title over the whole width and the strip at the right of
    // the inner area, beside it and as high as it.
    void draw(const unsigned char background[3], RgbImage *picture) const;

    // Where the bar and the legend go in a picture of width by height
    // (empty rectangles when there are none).
    PixelRect bar_rect(int width, int height) const;
    PixelRect legend_rect(int width, int height) const;

  private:
    const TextFont &font_;
    int pixels_;
    TextMask title_;
    bool has_title_ = false;
    TextMask note_;
    bool has_note_ = false;
    std::unique_ptr<ColourBar> bar_;
    std::unique_ptr<Legend> legend_;
    int margin_ = 0;
    int top_ = 0, bottom_ = 0, right_ = 0;
};

#endif
