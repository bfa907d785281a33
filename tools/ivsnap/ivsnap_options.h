#ifndef IVSNAP_OPTIONS_H
#define IVSNAP_OPTIONS_H

// The renderer's command line: one scene or volume file and the picture's
// options.

#include <string>
#include <vector>

#include "volume_picture_options.h"

// The picture library's limits are the program's.
constexpr int IVSNAP_MIN_SIZE = PICTURE_MIN_SIZE;
constexpr int IVSNAP_MAX_SIZE = PICTURE_MAX_SIZE;
constexpr int IVSNAP_MAX_MONTAGE = PICTURE_MAX_MONTAGE;

// A volume's picture takes the options the program shares with the
// picture library; the rest are the files and a scene's.
struct SnapOptions : VolumePictureOptions {
    std::string input_filename;
    std::string output_filename; // "-": standard output
    // Degrees: azimuth about the z axis from the -y side, elevation above
    // the x-y plane. Used only when the scene brings no camera of its own.
    double azimuth = 45;
    double elevation = 30;

    // Volumes only: the files drawn over the image.
    std::vector<std::string> overlays;
    std::string labels;
    std::string label_names; // lines of a label value and its name: the legend
    std::string stat;

    // A scene's colour bar: a scale and the values at its ends.
    std::string bar_scale;
    double bar_range[2] = {0, 1};
};

// Parses argv into *options. Returns -1 when the command line is good, else
// the exit status to end with (0 after the option summary asked for by
// -help), after the usage, the summary or one line saying what is wrong has
// gone to standard error.
int parse_snap_options(int argc, char *argv[], SnapOptions *options);

// The input's name with ".png" in place of the suffix of its last
// component (added when it has none).
std::string default_png_name(const std::string &input_filename);

// True when text is a colour name, or three or four numbers from 0 to 1
// separated by blanks or commas; the colour in rgb.
bool parse_colour_text(const char *text, float rgb[3]);

#endif
