#ifndef IVSNAP_OPTIONS_H
#define IVSNAP_OPTIONS_H

// The renderer's command line: one scene file and the picture's options.

#include <string>

// Pixel sizes the renderer accepts, in each direction.
constexpr int IVSNAP_MIN_SIZE = 1;
constexpr int IVSNAP_MAX_SIZE = 8192;

struct SnapOptions {
    std::string input_filename;
    std::string output_filename;
    int width = 800;
    int height = 600;
    // Degrees: azimuth about the z axis from the -y side, elevation above
    // the x-y plane. Used only when the scene brings no camera of its own.
    double azimuth = 45;
    double elevation = 30;
    // Background red, green and blue, 0 to 1.
    float background[3] = {0, 0, 0};
};

// Parses argv into *options. Returns -1 when the command line is good, else
// the exit status to end with, after the usage, the option summary or one
// line saying what is wrong has gone to standard error.
int parse_snap_options(int argc, char *argv[], SnapOptions *options);

// The input's name with ".png" in place of the suffix of its last
// component (added when it has none).
std::string default_png_name(const std::string &input_filename);

#endif
