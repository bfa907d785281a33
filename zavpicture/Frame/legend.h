#ifndef ZAVPICTURE_FRAME_LEGEND_H
#define ZAVPICTURE_FRAME_LEGEND_H

// A legend of labels: a swatch of each label's colour and its name, one
// line each, from a file of lines "value name".

#include <map>
#include <string>
#include <vector>

#include <dezava_vo.h>

#include "Picture/rgb_image.h"
#include "Text/font.h"

struct LegendEntry {
    int label;
    std::string name;
};

// The entries for the labels present, in increasing order: their names, or
// the number for a label the file does not name.
std::vector<LegendEntry> legend_entries(const std::vector<int> &present,
                                        const std::map<int, std::string> &names);

class Legend {
  public:
    Legend(const std::vector<LegendEntry> &entries, const TextFont &font, int text_pixels);

    int width() const;
    // Draws as many lines as fit in rect, from its top; when some do not,
    // the last line says how many more there are.
    void draw(const PixelRect &rect, const unsigned char background[3], RgbImage *picture) const;

    // Pixels from one line's top to the next's.
    int line_height() const;
    // The swatch of line k when drawn in rect.
    PixelRect swatch(const PixelRect &rect, int k) const;

  private:
    std::vector<LegendEntry> entries_;
    const TextFont &font_;
    int pixels_;
    std::vector<TextMask> names_;
    int name_width_ = 0;
};

#endif
