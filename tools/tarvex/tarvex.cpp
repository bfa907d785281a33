// The converter: one graphics object file (or a GIFTI, PLY or STL surface)
// to an Inventor scene or to the files of other tools (glTF, PLY, STL,
// GIFTI, an interactive page).

#include <cmath>
#include <limits>

#include "ParseArgv.h"
#include "tarvex_convert.h"
#include "tarvex_usage.h"

namespace {

// Set by the parser to the argument after "-out_file"; null means stdout.
char *output_filename = nullptr;
// Set by the parser to the argument after "-format"; null: from the suffix.
char *format_name = nullptr;
// -values: a GIFTI data file colouring the surfaces, through -colour_coding
// over -range unless it holds labels.
char *values_name = nullptr, *scale = nullptr;
double range[2] = {std::numeric_limits<double>::quiet_NaN(),
                   std::numeric_limits<double>::quiet_NaN()};

const ArgvInfo argTable[] = {
    {"-out_file", OPT_STRING, (void *)1, &output_filename,
     "write output to file instead of stdout"},
    {"-format", OPT_STRING, (void *)1, &format_name,
     "iv, glb, gltf, ply, ply_ascii, stl, gifti or html (default: the output file's suffix, "
     "else iv)"},
    {"-values", OPT_STRING, (void *)1, &values_name,
     "colour the surfaces by this GIFTI data file's first map (a label file by its labels)"},
    {"-colour_coding", OPT_STRING, (void *)1, &scale,
     "colour scale for -values (gray, hot, spectral, red, green, blue, contour) or "
     "colour-coding file (default hot)"},
    {"-range", OPT_FLOAT, (void *)2, range,
     "values at the ends of the colour scale (default: the lowest and highest)"},
    {nullptr, OPT_END, nullptr, nullptr, nullptr},
};

} // namespace

int main(int argc, char *argv[]) {
    if (ParseArgv(&argc, argv, argTable, 0) != 0 || argc < 2) {
        usage(argv[0]);
        return 1;
    }
    values_request values;
    values.filename = values_name;
    values.colouring = {scale != nullptr ? scale : "hot", {range[0], range[1]}, "", "", ""};
    // Leftovers after the first are ignored.
    return convert_graphics_file(argv[1], output_filename, format_name, &values);
}
