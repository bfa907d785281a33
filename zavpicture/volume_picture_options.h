#ifndef ZAVPICTURE_VOLUME_PICTURE_OPTIONS_H
#define ZAVPICTURE_VOLUME_PICTURE_OPTIONS_H

// The options of a volume's picture, as ivsnap's command line gives them.

#include <string>

// Pixel sizes a picture may take, in each direction.
constexpr int PICTURE_MIN_SIZE = 1;
constexpr int PICTURE_MAX_SIZE = 8192;
// Slices a montage may hold.
constexpr int PICTURE_MAX_MONTAGE = 1024;
// Pixels high that the lowest panel is at least, without a size or scale.
constexpr int PICTURE_DEFAULT_PANEL_HEIGHT = 256;

// How the picture is drawn; the defaults are ivsnap's.
struct VolumePictureOptions {
    // The picture's size when size_given; else every step of the volume
    // takes the same whole number of pixels (scale, or the fewest that
    // make each panel PICTURE_DEFAULT_PANEL_HEIGHT high).
    int width = 800;
    int height = 600;
    bool size_given = false;
    int scale = 0;
    float background[3] = {0, 0, 0}; // red, green, blue, 0 to 1

    bool cut_given = false;
    double cut[3] = {0, 0, 0}; // world point the three panels go through
    int montage = 0;           // axial slices in a grid; 0: the three panels
    bool glass = false;        // maximum-intensity projections instead of slices
    bool crosshair = false;    // lines through the cut point

    bool range_given = false;
    double range[2] = {0, 0};   // real values at the ends of the scale
    int degrees_continuity = 0; // -1 nearest, 0 linear, 2 cubic
    std::string colour_coding;  // a scale's name or a colour-coding file; "" grey

    bool overlay_colour_given = false;
    float overlay_colour[3] = {0, 0, 0};
    double label_opacity = 0.5;

    // The statistics map: drawn where |value| >= threshold (without one,
    // where it is not 0), negative values too when two-sided.
    bool threshold_given = false;
    double threshold = 0;
    bool two_sided = false;
    std::string stat_colour_coding = "hot_metal";
    bool stat_range_given = false;
    double stat_range[2] = {0, 0};

    bool annotations = true; // false: no letters, positions, title, bar or legend
    std::string title;
    enum class ColourBar { DEFAULT, ON, OFF } colour_bar = ColourBar::DEFAULT;

    // Every sample through the library's general evaluation, for comparing
    // the faster ways of sampling with it.
    bool general_sampling = false;
};

// Why the options cannot make a picture (a size, range, count or opacity
// out of range, or options that contradict each other), on one line; empty
// when they can.
std::string why_options_refused(const VolumePictureOptions &options);

#endif
