#ifndef ZAVPICTURE_SLICES_STAT_COLOURS_H
#define ZAVPICTURE_SLICES_STAT_COLOURS_H

// A statistics map over the slices: its values drawn in a colour-coding
// scale where they pass the threshold, the image showing elsewhere.

#include <cmath>
#include <string>
#include <vector>

#include <zavpl.h>

#include "Frame/colour_bar.h"
#include "volume_picture_options.h"

// The largest |value| of the volume's voxels, NaN and infinities left out;
// 0 when there is none.
double largest_magnitude(Volume volume);

class StatColours {
  public:
    StatColours() = default;
    ~StatColours();
    StatColours(const StatColours &) = delete;
    StatColours &operator=(const StatColours &) = delete;

    // The scale, threshold and sidedness of the options; the range is the
    // options' or 0 to largest. False with *why on one line when the scale
    // cannot be had.
    bool set(const VolumePictureOptions &options, double largest, std::string *why);

    // Whether the map is drawn at a value: not at NaN, below the threshold
    // (without one, 0), nor at negative values unless two-sided.
    // Inline: a picture asks it of every voxel of the map.
    bool shows(double value) const {
        if (std::isnan(value) || (value < 0 && !two_sided_)) return false;
        const double magnitude = std::fabs(value);
        return threshold_given_ ? magnitude >= threshold_ : magnitude != 0;
    }

    // The colour of a value, false where the map is not drawn: NaN, below
    // the threshold (without one, 0), and negative values unless two-sided.
    // |value| from the range's low end to its high end spans the scale;
    // negative values take the scale with red and blue swapped.
    bool colour_of(double value, unsigned char rgb[3]) const;

    // Draws the values (one a sample, as rgb holds them) over rgb.
    void draw(const std::vector<double> &values, std::vector<unsigned char> *rgb) const;

    // What the colour bar shows: low to high, or -high to high when
    // two-sided.
    ColourBarScale bar_scale() const;

  private:
    bool coded_ = false;
    colour_coding_struct coding_{};
    bool threshold_given_ = false;
    double threshold_ = 0;
    bool two_sided_ = false;
    double low_ = 0, high_ = 1;
};

#endif
