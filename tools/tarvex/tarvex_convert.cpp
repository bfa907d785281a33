#include "tarvex_convert.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include <Inventor/SoDB.h>

#include <zavInventor.h>

#include "tarvex_files.h"
#include "tarvex_input.h"
#include "tarvex_formats.h"
#include "tarvex_messages.h"
#include "tarvex_mesh_output.h"

namespace {

// Writes the scene to an open stream; false when any byte failed to go out.
// Our own writer gives the write action's text many times faster; the
// action writes what it does not know, and everything when
// "TARVEX_USE_WRITE_ACTION" is set.
bool write_scene(SoNode *root, FILE *file) {
    if (getenv("TARVEX_USE_WRITE_ACTION") == nullptr) {
        Iv_text_status status = write_iv_scene_text(root, file);
        if (status != IV_TEXT_UNKNOWN) return status == IV_TEXT_WRITTEN;
    }
    return write_iv_scene_with_action(root, file);
}

// A partly written regular file must not be left behind looking complete;
// devices and pipes are left alone.
void remove_partial_output(const char *output_filename, FILE *file) {
    struct stat info;
    if (fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode)) unlink(output_filename);
}

int write_to_file(SoNode *root, const char *output_filename) {
    // Opened here rather than by the write action, so the user sees only
    // our own line when the file cannot be opened.
    FILE *file = fopen(output_filename, "w");
    if (file == nullptr) {
        print_error("cannot open file: %s\n", output_filename);
        return 1;
    }
    bool written = write_scene(root, file);
    if (!written) remove_partial_output(output_filename, file);
    if (fclose(file) != 0 && written) {
        written = false;
        unlink(output_filename);
    }
    if (!written) print_error("error writing file: %s\n", output_filename);
    return written ? 0 : 1;
}

} // namespace

int convert_graphics_file_to_inventor(const char *input_filename, const char *output_filename,
                                      const values_request *values) {
    if (!input_and_output_are_usable(input_filename, output_filename)) return 1;
    SoDB::init();
    PrintToStderrWhile redirect(output_filename == nullptr);

    SoSeparator *root;
    {
        ObjectList list;
        // The reader has said why; no scene is written.
        if (!read_converter_input(input_filename, values, &list)) return 1;
        // The nodes hold copies of every value, so the objects can go now.
        root = zav_objects_to_iv(list.n_objects, list.objects);
    }
    root->ref();

    int status = 0;
    if (output_filename != nullptr) {
        status = write_to_file(root, output_filename);
    } else if (!write_scene(root, stdout)) {
        print_error("error writing the scene to standard output\n");
        status = 1;
    }
    // Callers that convert many files in one process get the scene's memory back.
    root->unref();
    return status;
}

int convert_graphics_file(const char *input_filename, const char *output_filename,
                          const char *format_name, const values_request *values) {
    // Writing over an input is refused first, whatever the format.
    if (!input_and_output_are_usable(input_filename, output_filename)) return 1;
    if (values != nullptr && values->filename != nullptr &&
        !input_and_output_are_usable(values->filename, output_filename))
        return 1;
    output_choice_struct choice;
    if (!choose_output_format(format_name, output_filename, &choice)) return 1;
    if (choice.inventor)
        return convert_graphics_file_to_inventor(input_filename, output_filename, values);
    return convert_graphics_file_to_mesh(input_filename, output_filename, choice.format, values);
}
