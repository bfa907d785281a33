/*
 * Reads the command line into SnapOptions. ParseArgv stores into the file's variables, whose
 * initial values are the defaults. parse_snap_options then checks for a single scene file, the
 * size range, finite view angles and the background text before copying any of them across. It
 * returns -1 to go on and 1 after a message on standard error. By default the output is the
 * scene's name with its suffix replaced by .png.
 */
#include "ivsnap_options.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include <zavpl.h>

#include "ParseArgv.h"

namespace {

// Where the parser stores values; the initial values are the defaults the
// option summary shows.
char *output_filename = nullptr;
int size[2] = {800, 600};
double view[2] = {45, 30};
// A writable array, so that the char pointer the parser may replace can point at the default.
char default_background[] = "black";
char *background = default_background;

// The number after each type is how many values the option reads into its storage: two for -size
// and -view, matching their arrays.
const ArgvInfo argTable[] = {
    {"-out_file", OPT_STRING, (void *)1, &output_filename,
     "write the image to this file instead of the scene's name with .png"},
    {"-size", OPT_INT, (void *)2, size, "width and height of the image in pixels"},
    {"-view", OPT_FLOAT, (void *)2, view,
     "azimuth and elevation of the view in degrees (scenes without a camera)"},
    {"-background", OPT_STRING, (void *)1, &background,
     "background colour: a name or three numbers from 0 to 1"},
    {nullptr, OPT_END, nullptr, nullptr, nullptr},
};

void usage(const char *program_path) {
    // The name is shown without its folder, and as "ivsnap" when argv[0] is missing.
    const char *name = program_path != nullptr ? program_path : "ivsnap";
    const char *slash = strrchr(name, '/');
    if (slash != nullptr) name = slash + 1;
    fprintf(stderr, "usage: %s [options] scene.iv\n", name);
    fputs("\trender an Inventor scene to a PNG image, without a display.\n", stderr);
    fflush(stderr);
}

// True when the colour text functions read text as a colour rather than
// falling back to black: a colour name, or at least three numbers.
bool is_colour_text(const char *text) {
    Colour colour;
    if (lookup_colour(text, &colour)) return true;
    double r, g, b;
    // Only the first three numbers must parse, so trailing text is accepted. Spaces or commas may
    // separate them.
    return sscanf(text, "%lf %lf %lf", &r, &g, &b) == 3 ||
           sscanf(text, "%lf,%lf,%lf", &r, &g, &b) == 3;
}

} // namespace

// "dir/scene.iv" gives "dir/scene.png"; "dir.v2/scene" gives "dir.v2/scene.png", because that dot
// lies before the base name; ".hidden" gives ".hidden.png".
std::string default_png_name(const std::string &input_filename) {
    size_t slash = input_filename.find_last_of('/');
    size_t base = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = input_filename.find_last_of('.');
    // A leading dot names a hidden file rather than starting a suffix.
    if (dot == std::string::npos || dot <= base) return input_filename + ".png";
    return input_filename.substr(0, dot) + ".png";
}

int parse_snap_options(int argc, char *argv[], SnapOptions *options) {
    // ParseArgv removes the options it reads from argv, leaving the program name and the scene;
    // argc below 2 means no scene was given.
    if (ParseArgv(&argc, argv, argTable, 0) != 0 || argc < 2) {
        usage(argv[0]);
        return 1;
    }
    if (argc > 2) {
        fprintf(stderr, "ivsnap: one scene file at a time; also got \"%s\"\n", argv[2]);
        return 1;
    }
    if (size[0] < IVSNAP_MIN_SIZE || size[0] > IVSNAP_MAX_SIZE || size[1] < IVSNAP_MIN_SIZE ||
        size[1] > IVSNAP_MAX_SIZE) {
        fprintf(stderr, "ivsnap: size %d by %d is outside %d to %d pixels\n", size[0], size[1],
                IVSNAP_MIN_SIZE, IVSNAP_MAX_SIZE);
        return 1;
    }
    if (!std::isfinite(view[0]) || !std::isfinite(view[1])) {
        fprintf(stderr, "ivsnap: view angles %g and %g are not finite\n", view[0], view[1]);
        return 1;
    }
    // Checked before converting, so a mistyped name fails instead of drawing on black.
    if (!is_colour_text(background)) {
        fprintf(stderr, "ivsnap: \"%s\" is not a colour\n", background);
        return 1;
    }

    options->input_filename = argv[1];
    options->output_filename =
        output_filename != nullptr ? output_filename : default_png_name(argv[1]);
    options->width = size[0];
    options->height = size[1];
    options->azimuth = view[0];
    options->elevation = view[1];
    Colour colour = convert_string_to_colour(background);
    options->background[0] = (float)get_Colour_r_0_1(colour);
    options->background[1] = (float)get_Colour_g_0_1(colour);
    options->background[2] = (float)get_Colour_b_0_1(colour);
    // -1 tells the caller to carry on; 1 means stop with a failure.
    return -1;
}
