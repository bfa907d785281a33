#ifndef IVSNAP_OPTIONS_H
#define IVSNAP_OPTIONS_H

// The renderer's command line: one scene or volume file and the picture's
// options.

#include <string>
#include <vector>

// Pixel sizes the renderer accepts, in each direction.
constexpr int IVSNAP_MIN_SIZE = 1;
constexpr int IVSNAP_MAX_SIZE = 8192;
// Slices a montage may hold.
constexpr int IVSNAP_MAX_MONTAGE = 1024;

struct SnapOptions {
    std::string input_filename;
    std::string output_filename; // "-": standard output
    int width = 800;
    int height = 600;
    // False when -size was not given: a volume's picture then takes the
    // same whole number of pixels per step of the volume throughout.
    bool size_given = false;
    // Degrees: azimuth about the z axis from the -y side, elevation above
    // the x-y plane. Used only when the scene brings no camera of its own.
    double azimuth = 45;
    double elevation = 30;
    // Background red, green and blue, 0 to 1.
    float background[3] = {0, 0, 0};

    // Volumes only.
    bool cut_given = false;
    double cut[3] = {0, 0, 0}; // world point the three panels go through
    bool range_given = false;
    double range[2] = {0, 0};   // real values mapped to the ends of the scale
    int degrees_continuity = 0; // -1 nearest, 0 linear, 2 cubic
    std::string colour_coding;  // a scale's name or a colour-coding file; "" grey
    int montage = 0;            // axial slices in a grid; 0: the three panels
    std::vector<std::string> overlays;
    bool overlay_colour_given = false;
    float overlay_colour[3] = {0, 0, 0};
    std::string labels;
    double label_opacity = 0.5;
    std::string label_names; // lines of a label value and its name: the legend
    int scale = 0;           // pixels per step; 0: panels at least 256 pixels high
    bool crosshair = false;  // lines through the cut point

    // A statistics map laid over the image.
    std::string stat;
    bool threshold_given = false;
    double threshold = 0; // drawn where |value| >= threshold; else where not 0
    bool two_sided = false;
    std::string stat_colour_coding = "hot_metal";
    bool stat_range_given = false;
    double stat_range[2] = {0, 0};

    // Text and what carries it.
    bool annotations = true; // false: no letters, positions, title, bar or legend
    std::string title;
    enum class ColourBar { DEFAULT, ON, OFF } colour_bar = ColourBar::DEFAULT;
    // A scene's colour bar: a scale and the values at its ends.
    std::string bar_scale;
    double bar_range[2] = {0, 1};
};

// Pixels high that the lowest panel is at least, without -size or -scale.
constexpr int IVSNAP_DEFAULT_PANEL_HEIGHT = 256;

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
