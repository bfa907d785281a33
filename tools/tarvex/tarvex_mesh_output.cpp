#include "tarvex_mesh_output.h"

#include <cstdio>

#include "tarvex_files.h"
#include "tarvex_input.h"
#include "tarvex_messages.h"

namespace {

// The page is drawn on black, as the renderer draws scenes.
const Colour BACKGROUND = 0x000000FFu;

} // namespace

int convert_graphics_file_to_mesh(const char *input_filename, const char *output_filename,
                                  Mesh_file_formats format, const values_request *values) {
    // The library writes the expanded name: that is the one to compare with
    // the input.
    if (output_filename != nullptr) {
        STRING expanded = expand_filename(output_filename);
        bool usable = expanded != nullptr && input_and_output_are_usable(input_filename, expanded);
        delete_string(expanded);
        if (!usable) return 1;
    }
    PrintToStderrWhile redirect(output_filename == nullptr);

    ObjectList list;
    if (!read_converter_input(input_filename, values, &list)) return 1; // the reader has said why

    STRING title = remove_directories_from_filename(input_filename);
    Status status =
        output_filename != nullptr
            ? output_mesh_file(output_filename, format, title, BACKGROUND, list.n_objects,
                               list.objects)
            : output_mesh_stream(stdout, format, title, BACKGROUND, list.n_objects, list.objects);
    delete_string(title);
    return status == OK ? 0 : 1;
}
