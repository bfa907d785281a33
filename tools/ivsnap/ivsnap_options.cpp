/*
 * Turns the command line into a SnapOptions record through ParseArgv, which writes the values it
 * finds into the file-level variables below. parse_snap_options parses twice: once quietly on a
 * copy, only to learn whether -size appeared, then for real. It then checks ranges, colours and
 * options that need or contradict one another before copying the variables into the record. It
 * returns 0 after the option summary, 1 after a message on standard error, and -1 when the caller
 * should go on and draw.
 */
#include "ivsnap_options.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <utility>

#include <zavpl.h>

#include "ParseArgv.h"
#include "tool_messages.h"

namespace {

// Where the parser stores values; the initial values are the defaults the
// option summary shows.
char *output_filename = nullptr;
int size[2] = {800, 600};
double view[2] = {45, 30};
// The defaults live in writable arrays because the parser stores char pointers; background and
// interpolation start out pointing at them.
char default_background[] = "black";
char *background = default_background;
// NAN means not given: each value the option supplies replaces one, and parse_snap_options tests
// isnan to set cut_given, range_given and stat_range_given.
double cut[3] = {NAN, NAN, NAN};
double range[2] = {NAN, NAN};
char default_interpolation[] = "linear";
char *interpolation = default_interpolation;
char *colour_coding = nullptr;
int montage = 0;
int glass = 0;
std::vector<std::string> overlays;
char *overlay_colour = nullptr;
char *labels = nullptr;
double label_opacity = 0.5;
char *label_names = nullptr;
int scale = 0;
int crosshair = 0;
char *stat = nullptr;
char *threshold = nullptr;
int two_sided = 0;
// Kept as its own array, so that a pointer comparison later tells whether -stat_colour_coding was
// given at all, even as hot_metal.
char default_stat_colour_coding[] = "hot_metal";
char *stat_colour_coding = default_stat_colour_coding;
double stat_range[2] = {NAN, NAN};
int no_annotations = 0;
char *title = nullptr;
int no_colour_bar = 0;

// -colour_bar alone asks for a volume's bar; followed by a scale and two
// numbers it gives a scene's.
struct ColourBarRequest {
    // Set whenever the option appears, with or without the scene's three values.
    bool given = false;
    // Points into argv; stays null unless a scale and two numbers followed the option.
    char *scale = nullptr;
    double range[2] = {0, 0};
} colour_bar;

// True only when the whole text is one number: "3" passes, while "3x", "3 " and "" do not. strtod
// also accepts nan and inf, so the callers check finiteness themselves.
bool is_number_text(const char *text, double *value) {
    char *end = nullptr;
    *value = strtod(text, &end);
    return end != text && *end == '\0';
}

// Receives the arguments after -colour_bar and returns how many remain. With a scale and two
// numbers, as in -colour_bar hot 0 10 in.vrn, it records them and shifts the rest down over them,
// leaving argc - 3; otherwise it takes nothing and the option stands alone as the volume's
// request.
int take_colour_bar(void *dst, const char *, int argc, char **argv) {
    ColourBarRequest *request = static_cast<ColourBarRequest *>(dst);
    request->given = true;
    double range[2];
    // A next argument starting with '-' is taken as another option, so a scale name cannot begin
    // with one; negative numbers still work in the range.
    if (argc < 3 || argv[0][0] == '-' || !is_number_text(argv[1], &range[0]) ||
        !is_number_text(argv[2], &range[1]))
        return argc;
    request->scale = argv[0];
    request->range[0] = range[0];
    request->range[1] = range[1];
    for (int i = 3; i < argc; ++i)
        argv[i - 3] = argv[i];
    return argc - 3;
}

// -overlay may be given more than once: each adds a file.
int add_overlay(void *dst, const char *, char *next) {
    // Returns how many following arguments it took: none when -overlay ends the command line.
    if (next == nullptr) return 0;
    static_cast<std::vector<std::string> *>(dst)->push_back(next);
    return 1;
}

// The third field is how many values an option reads into the array it names (size 2, view 2, cut
// 3), the value an OPT_CONSTANT stores, or the handler function to call.
const ArgvInfo argTable[] = {
    // Kept first: an exact key wins before -out_file and -overlay make "-o"
    // ambiguous.
    {"-o", OPT_STRING, (void *)1, &output_filename, "short for -out_file"},
    {"-out_file", OPT_STRING, (void *)1, &output_filename,
     "write the image to this file (- for standard output) instead of the input's name with .png; "
     "a name ending in .html writes a volume's interactive page"},
    {"-size", OPT_INT, (void *)2, size,
     "width and height of the image in pixels (volumes: see -scale when not given)"},
    {"-background", OPT_STRING, (void *)1, &background,
     "background colour: a name or three numbers from 0 to 1"},
    {nullptr, OPT_HELP, nullptr, nullptr, "Scenes:"},
    {"-view", OPT_FLOAT, (void *)2, view,
     "azimuth and elevation of the view in degrees (scenes without a camera)"},
    {nullptr, OPT_HELP, nullptr, nullptr, "Volumes:"},
    {"-cut", OPT_FLOAT, (void *)3, cut,
     "world point (mm) the three slices go through; default the centre of the volume"},
    {"-range", OPT_FLOAT, (void *)2, range,
     "real values shown as the ends of the scale; default the 1st and 99th percentiles"},
    {"-interpolation", OPT_STRING, (void *)1, &interpolation, "nearest, linear or cubic"},
    {"-colour_coding", OPT_STRING, (void *)1, &colour_coding,
     "a colour-coding scale (gray, hot_metal, spectral, red, green, blue, contour) or file"},
    {"-montage", OPT_INT, (void *)1, &montage,
     "this many axial slices in a grid instead of the three panels"},
    {"-glass", OPT_CONSTANT, (void *)1, &glass,
     "maximum-intensity projections through the whole volume in three directions instead of "
     "slices, the map's strongest values over them"},
    {"-overlay", OPT_HANDLER, (void *)add_overlay, &overlays,
     "object file (or GIFTI, PLY or STL surface) whose surfaces, lines and markers are drawn "
     "where they cut the slices (may repeat)"},
    {"-overlay_colour", OPT_STRING, (void *)1, &overlay_colour,
     "one colour for every overlay instead of the objects' own"},
    {"-labels", OPT_STRING, (void *)1, &labels,
     "label volume drawn over the slices, a colour per label"},
    {"-label_opacity", OPT_FLOAT, (void *)1, &label_opacity, "opacity of the labels, 0 to 1"},
    {"-label_names", OPT_STRING, (void *)1, &label_names,
     "file of lines \"value name\": a legend of the labels the slices show"},
    // Kept before the other -stat options, so that -stat itself is exact.
    {"-stat", OPT_STRING, (void *)1, &stat,
     "statistics map drawn over the slices where its values pass the threshold"},
    {"-threshold", OPT_STRING, (void *)1, &threshold,
     "draw the map where |value| >= this (default: where it is not 0)"},
    {"-two_sided", OPT_CONSTANT, (void *)1, &two_sided,
     "negative values too, in the scale with red and blue swapped"},
    {"-stat_colour_coding", OPT_STRING, (void *)1, &stat_colour_coding,
     "colour-coding scale or file of the map"},
    {"-stat_range", OPT_FLOAT, (void *)2, stat_range,
     "|values| shown as the ends of the map's scale; default 0 and the map's largest"},
    {"-scale", OPT_INT, (void *)1, &scale,
     "pixels per step of the volume (0: the fewest that make every panel 256 pixels high)"},
    {"-crosshair", OPT_CONSTANT, (void *)1, &crosshair, "lines through the cut point"},
    {nullptr, OPT_HELP, nullptr, nullptr, "Text:"},
    {"-title", OPT_STRING, (void *)1, &title, "a title above the picture"},
    {"-colour_bar", OPT_HANDLER_REST, (void *)take_colour_bar, &colour_bar,
     "a colour bar (volumes: on with a colour coding or a map); for scenes: -colour_bar SCALE "
     "LOW HIGH"},
    {"-no_colour_bar", OPT_CONSTANT, (void *)1, &no_colour_bar, "no colour bar"},
    {"-no_annotations", OPT_CONSTANT, (void *)1, &no_annotations,
     "no text: no orientation letters, slice positions, title, colour bar or legend"},
    {nullptr, OPT_END, nullptr, nullptr, nullptr},
};

// Prints the synopsis with only the last part of the program's path, so /usr/bin/ivsnap shows as
// ivsnap, and falls back to ivsnap when argv[0] is null.
void usage(const char *program_path) {
    const char *name = program_path != nullptr ? program_path : "ivsnap";
    const char *slash = strrchr(name, '/');
    if (slash != nullptr) name = slash + 1;
    fprintf(stderr, "usage: %s [options] scene.iv|volume.vrn\n", name);
    fputs("\trender an Inventor scene, or slices of a volume, to a PNG image, without a "
          "display;\n\tor write a volume's interactive page (an output named .html).\n",
          stderr);
    fflush(stderr);
}

// Prints one "ivsnap: " line from a format with up to two %s and returns 1, the error status
// parse_snap_options passes back.
int fail(const char *format, const char *a, const char *b = "") {
    fputs("ivsnap: ", stderr);
    fprintf(stderr, format, a, b);
    fputc('\n', stderr);
    return 1;
}

// The parser's own messages, kept and shown again each ending with a line
// break, so that the usage after them starts on a line of its own. True
// when the parse succeeded; *help when it stopped at the option summary.
bool parse_with_whole_lines(int *argc, char *argv[], bool *help) {
    // The parser's messages are caught rather than shown at once, so they can be checked for the
    // option summary and given a closing line break.
    StderrCatcher capture(true);
    bool parsed = ParseArgv(argc, argv, argTable, 0) == 0;
    std::string said = capture.finish_as_written();
    *help = !parsed && said.rfind("Command-specific options:", 0) == 0;
    if (!said.empty() && said.back() != '\n') said += '\n';
    fputs(said.c_str(), stderr);
    return parsed;
}

// Whether -size appears: parsed once more, quietly, from a value it cannot
// be given.
bool size_option_given(int argc, char *argv[]) {
    // ParseArgv rearranges the array and count it is given, so this pass works on a copy, ended
    // with a null pointer as argv is, and on the local argc.
    std::vector<char *> copy(argv, argv + argc);
    copy.push_back(nullptr);
    int saved[2] = {size[0], size[1]};
    std::vector<std::string> saved_overlays = overlays;
    // A value no default has; if -size is parsed it is overwritten, and that change is the whole
    // test.
    size[0] = size[1] = INT32_MIN;
    ParseArgv(&argc, copy.data(), argTable, PARSE_QUIET);
    bool given = size[0] != INT32_MIN;
    // The quiet pass changes the shared variables: size is put back, the overlays it appended are
    // dropped and the -colour_bar record is cleared, so the real parse neither doubles nor
    // inherits them. Options that only store a value are simply set again by the real parse.
    size[0] = saved[0];
    size[1] = saved[1];
    overlays = saved_overlays;
    colour_bar = ColourBarRequest();
    return given;
}

// The volume options that only mean something beside another; the first
// given without it, or "" when none is.
const char *needing(bool present, std::initializer_list<std::pair<const char *, bool>> options) {
    // With the required option present nothing is reported; otherwise the first pair marked true
    // names the option that lacks it.
    if (present) return "";
    for (const auto &option : options)
        if (option.second) return option.first;
    return "";
}

bool all_finite(const double *values, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(values[i])) return false;
    return true;
}

// Accepts three or four numbers separated by blanks or by commas, as 0.2 0.4 0.6 or 0.2,0.4,0.6,1;
// the comma text fails the blank format after one number and then matches the second. A fifth
// conversion means text after four numbers and is refused; *n tells the caller how many components
// to range-check.
bool read_components(const char *text, double c[4], int *n) {
    char tail;
    for (const char *format : {"%lf %lf %lf %lf %c", "%lf,%lf,%lf,%lf %c"}) {
        int got = sscanf(text, format, &c[0], &c[1], &c[2], &c[3], &tail);
        if (got == 3 || got == 4) {
            *n = got;
            return true;
        }
    }
    return false;
}

} // namespace

// Swaps the last suffix of the file's own name for .png, or appends .png: dir/brain.vrn gives
// dir/brain.png, .hidden gives .hidden.png, and a.b/scene gives a.b/scene.png, because its dot
// lies before the name.
std::string default_png_name(const std::string &input_filename) {
    size_t slash = input_filename.find_last_of('/');
    size_t base = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = input_filename.find_last_of('.');
    // A leading dot names a hidden file rather than starting a suffix.
    if (dot == std::string::npos || dot <= base) return input_filename + ".png";
    return input_filename.substr(0, dot) + ".png";
}

// A colour name known to the library is used as found; otherwise the text must be 3 or 4 numbers,
// each within 0 to 1, before the library converts it. Only red, green and blue come back, as
// floats from 0 to 1.
bool parse_colour_text(const char *text, float rgb[3]) {
    Colour colour;
    if (!lookup_colour(text, &colour)) {
        double c[4];
        int n;
        if (!read_components(text, c, &n)) return false;
        // Written as a negated range test so that a NaN component fails it too.
        for (int i = 0; i < n; ++i)
            if (!(c[i] >= 0.0 && c[i] <= 1.0)) return false;
        colour = convert_string_to_colour(text);
    }
    rgb[0] = (float)get_Colour_r_0_1(colour);
    rgb[1] = (float)get_Colour_g_0_1(colour);
    rgb[2] = (float)get_Colour_b_0_1(colour);
    return true;
}

// Returns -1 when the caller should go on, 0 after the option summary and 1 after an error
// message; on 0 or 1, options may be partly filled.
int parse_snap_options(int argc, char *argv[], SnapOptions *options) {
    // Asked before the real parse, which removes the options it takes from argv. An explicit -size
    // counts even when it equals the default 800 by 600, both for the clash with -scale and for
    // size_given.
    bool size_given = size_option_given(argc, argv);
    bool help = false;
    // A bad value is one line; the usage follows only the option summary.
    if (!parse_with_whole_lines(&argc, argv, &help)) {
        if (help) usage(argv[0]);
        return help ? 0 : 1;
    }
    // After parsing, argv holds the program name and whatever arguments were left over; with none
    // left there is no input.
    if (argc < 2) {
        usage(argv[0]);
        return 1;
    }
    // Leftovers that look like options were not in the table; a lone - passes as a name.
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] == '-' && argv[i][1] != '\0') return fail("unknown option \"%s\"", argv[i]);
    // argv[1] is the input; a second leftover is an error rather than being ignored.
    if (argc > 2) return fail("one input file at a time; also got \"%s\"", argv[2]);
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
    if (!parse_colour_text(background, options->background))
        return fail("\"%s\" is not a colour", background);
    // Any one coordinate given counts; all three must then be finite, so a nan written on the
    // command line is refused.
    options->cut_given = !std::isnan(cut[0]) || !std::isnan(cut[1]) || !std::isnan(cut[2]);
    if (options->cut_given && !all_finite(cut, 3)) {
        fprintf(stderr, "ivsnap: cut point %g %g %g is not finite\n", cut[0], cut[1], cut[2]);
        return 1;
    }
    options->range_given = !std::isnan(range[0]) || !std::isnan(range[1]);
    // The pair must rise strictly: -range 5 5 and -range 10 0 are both refused.
    if (options->range_given && !(all_finite(range, 2) && range[0] < range[1])) {
        fprintf(stderr, "ivsnap: range %g to %g is not an increasing pair of finite values\n",
                range[0], range[1]);
        return 1;
    }
    // Only these exact lowercase words are accepted; anything else, Linear included, is an error.
    if (strcmp(interpolation, "nearest") == 0)
        options->degrees_continuity = -1;
    else if (strcmp(interpolation, "linear") == 0)
        options->degrees_continuity = 0;
    else if (strcmp(interpolation, "cubic") == 0)
        options->degrees_continuity = 2;
    else
        return fail("interpolation \"%s\" is not nearest, linear or cubic", interpolation);
    // 0, the default, keeps the three panels; anything from 1 up to the header's limit asks for a
    // grid.
    if (montage < 0 || montage > IVSNAP_MAX_MONTAGE) {
        fprintf(stderr, "ivsnap: montage of %d slices is outside 1 to %d\n", montage,
                IVSNAP_MAX_MONTAGE);
        return 1;
    }
    if (overlay_colour != nullptr) {
        if (!parse_colour_text(overlay_colour, options->overlay_colour))
            return fail("\"%s\" is not a colour", overlay_colour);
        options->overlay_colour_given = true;
    }
    if (!(label_opacity >= 0.0 && label_opacity <= 1.0)) {
        fprintf(stderr, "ivsnap: label opacity %g is outside 0 to 1\n", label_opacity);
        return 1;
    }
    // 0 asks for the automatic size, so it is allowed outside the 1 to IVSNAP_MAX_SIZE range.
    if (scale != 0 && (scale < 1 || scale > IVSNAP_MAX_SIZE)) {
        fprintf(stderr, "ivsnap: scale of %d pixels per step is outside 1 to %d\n", scale,
                IVSNAP_MAX_SIZE);
        return 1;
    }
    // Refused whenever -size was written, even with the default values, which is why size_given
    // comes from the command line and not from the numbers.
    if (scale != 0 && size_given) return fail("-scale and -size %s", "both set the size");
    options->threshold_given = threshold != nullptr;
    if (options->threshold_given) {
        // For example, 2.5 and 0 pass, while 2.5x and -1 are refused.
        if (!is_number_text(threshold, &options->threshold))
            return fail("threshold \"%s\" is not a number", threshold);
        if (!(std::isfinite(options->threshold) && options->threshold >= 0)) {
            fprintf(stderr, "ivsnap: threshold %g is not a finite value of 0 or more\n",
                    options->threshold);
            return 1;
        }
    }
    // The lower end may be 0 but must lie below the upper one: 0 5 passes, while 2 2 and -1 5 do
    // not.
    options->stat_range_given = !std::isnan(stat_range[0]) || !std::isnan(stat_range[1]);
    if (options->stat_range_given &&
        !(all_finite(stat_range, 2) && stat_range[0] >= 0 && stat_range[0] < stat_range[1])) {
        fprintf(stderr,
                "ivsnap: statistics range %g to %g is not an increasing pair of finite values "
                "of 0 or more\n",
                stat_range[0], stat_range[1]);
        return 1;
    }
    // The first statistics-map option given without -stat is named in the error.
    const char *alone = needing(
        stat != nullptr, {{"-threshold", options->threshold_given},
                          {"-two_sided", two_sided != 0},
                          {"-stat_colour_coding", stat_colour_coding != default_stat_colour_coding},
                          {"-stat_range", options->stat_range_given}});
    if (*alone != '\0') return fail("%s needs -stat", alone);
    if (label_names != nullptr && labels == nullptr)
        return fail("%s needs -labels", "-label_names");
    if (crosshair != 0 && montage > 0)
        return fail("-crosshair marks the cut point of the three panels; %s", "a montage has none");
    if (colour_bar.given && no_colour_bar != 0)
        return fail("-colour_bar and -no_colour_bar %s", "contradict each other");
    // Each of these would draw text that -no_annotations suppresses, so the first one given is
    // reported instead of being silently dropped.
    if (no_annotations != 0) {
        alone = needing(false, {{"-title", title != nullptr},
                                {"-colour_bar", colour_bar.given},
                                {"-label_names", label_names != nullptr}});
        if (*alone != '\0') return fail("-no_annotations draws no text: leave out %s", alone);
    }
    // Checked only when the three values were taken; is_number_text lets nan and inf through, and
    // the pair must also rise.
    if (colour_bar.scale != nullptr &&
        !(all_finite(colour_bar.range, 2) && colour_bar.range[0] < colour_bar.range[1])) {
        fprintf(stderr,
                "ivsnap: colour bar range %g to %g is not an increasing pair of finite values\n",
                colour_bar.range[0], colour_bar.range[1]);
        return 1;
    }

    options->input_filename = argv[1];
    // Without -o or -out_file the picture goes beside the input, under the name default_png_name
    // makes.
    options->output_filename =
        output_filename != nullptr ? output_filename : default_png_name(argv[1]);
    options->width = size[0];
    options->height = size[1];
    options->size_given = size_given;
    options->azimuth = view[0];
    options->elevation = view[1];
    for (int i = 0; i < 3; ++i)
        options->cut[i] = cut[i];
    options->range[0] = range[0];
    options->range[1] = range[1];
    // Unset strings become empty, and snap's same-file check skips empty names.
    options->colour_coding = colour_coding != nullptr ? colour_coding : "";
    options->montage = montage;
    options->glass = glass != 0;
    options->overlays = overlays;
    options->labels = labels != nullptr ? labels : "";
    options->label_opacity = label_opacity;
    options->label_names = label_names != nullptr ? label_names : "";
    options->scale = scale;
    options->crosshair = crosshair != 0;
    options->stat = stat != nullptr ? stat : "";
    options->two_sided = two_sided != 0;
    options->stat_colour_coding = stat_colour_coding;
    // Copied only when given, so the record keeps its own defaults otherwise; the scene colour bar
    // below works the same way.
    if (options->stat_range_given) {
        options->stat_range[0] = stat_range[0];
        options->stat_range[1] = stat_range[1];
    }
    options->annotations = no_annotations == 0;
    options->title = title != nullptr ? title : "";
    // Three states: -no_colour_bar gives OFF, a bare or full -colour_bar gives ON, and neither
    // gives DEFAULT; both together were already refused above.
    options->colour_bar = no_colour_bar != 0 ? SnapOptions::ColourBar::OFF
                          : colour_bar.given ? SnapOptions::ColourBar::ON
                                             : SnapOptions::ColourBar::DEFAULT;
    if (colour_bar.scale != nullptr) {
        options->bar_scale = colour_bar.scale;
        options->bar_range[0] = colour_bar.range[0];
        options->bar_range[1] = colour_bar.range[1];
    }
    return -1;
}
