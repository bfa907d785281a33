#ifndef ZAVPICTURE_SLICES_VALUE_COLOURS_H
#define ZAVPICTURE_SLICES_VALUE_COLOURS_H

// Slice values to pixel colours: a range of real values spread over grey,
// or over a colour-coding scale.

#include <cstdint>
#include <string>
#include <vector>

#include <zavpl.h>

#include "Slices/plane.h"

// Counts of sample values by the top 16 bits of their order, NaN in a
// bucket of its own: where percentile_range starts. Gathered slice by
// slice, on any thread into its own histogram, and summed.
struct ValueHistogram {
    std::vector<uint32_t> counts = std::vector<uint32_t>(1 << 16, 0);

    void add(const SliceSamples &slice);
    void add(const ValueHistogram &other);
};

// The 1st and 99th percentiles of the values inside the volume over all
// slices (NaN left out); 0 and 1 when there are none. histogram holds all
// the slices' values.
void percentile_range(const std::vector<SliceSamples> &slices, const ValueHistogram &histogram,
                      double *low, double *high);

class ValueColours {
  public:
    ValueColours() = default;
    ~ValueColours();
    ValueColours(const ValueColours &) = delete;
    ValueColours &operator=(const ValueColours &) = delete;

    // scale: "" for grey, else as load_colour_scale takes it. False with
    // *why on one line when the scale cannot be had.
    bool set_scale(const std::string &scale, std::string *why);
    void set_range(double low, double high);

    // The colour of a value inside the volume.
    void colour_of(double value, unsigned char rgb[3]) const;
    bool coded() const { return coded_; }
    double low() const { return low_; }
    double high() const { return high_; }

    // Three bytes a sample, top row first; background where outside.
    void paint(const SliceSamples &samples, const unsigned char background[3],
               std::vector<unsigned char> *rgb) const;

  private:
    bool coded_ = false;
    colour_coding_struct coding_{};
    double low_ = 0, high_ = 1;
};

#endif
