// The converter: one graphics object file to an Inventor scene or to the files
// of other tools (glTF, PLY, STL, an interactive page).

#include "ParseArgv.h"
#include "tarvex_convert.h"
#include "tarvex_usage.h"

namespace {

// Set by the parser to the argument after "-out_file"; null means stdout.
char *output_filename = nullptr;
// Set by the parser to the argument after "-format"; null: from the suffix.
char *format_name = nullptr;

const ArgvInfo argTable[] = {
    {"-out_file", OPT_STRING, (void *)1, &output_filename,
     "write output to file instead of stdout"},
    {"-format", OPT_STRING, (void *)1, &format_name,
     "iv, glb, gltf, ply, ply_ascii, stl or html (default: the output file's suffix, else iv)"},
    {nullptr, OPT_END, nullptr, nullptr, nullptr},
};

} // namespace

int main(int argc, char *argv[]) {
    if (ParseArgv(&argc, argv, argTable, 0) != 0 || argc < 2) {
        usage(argv[0]);
        return 1;
    }
    // Leftovers after the first are ignored.
    return convert_graphics_file(argv[1], output_filename, format_name);
}
