/*
 * Reads a user-defined colour-coding file into a colour-coding record. Each entry is a position
 * read as a real, followed by the rest of its line read as a colour. Entries collect in two
 * parallel arrays that grow as they arrive. define_colour_coding_user_defined then copies them
 * into the record, and the arrays here are freed on every path.
 */
#include "Volumes/col_code_io.h"

#include <cstring>

#include "Geometry/colour_text.h"
#include "Prog_utils/alloc.h"
#include "Prog_utils/file_open.h"
#include "Prog_utils/messages.h"
#include "Prog_utils/string_funcs.h"
#include "Prog_utils/value_io.h"

const char *get_default_user_def_colour_code_suffix(void) {
    return "ccd";
}

Status input_user_defined_colour_coding(colour_coding_struct *colour_coding,
                                        const char filename[]) {
    FILE *file;
    if (open_file_with_default_suffix(filename, get_default_user_def_colour_code_suffix(),
                                      READ_FILE, ASCII_FORMAT, &file) != OK)
        return ERROR;

    int n_colours = 0;
    Colour *colours = nullptr;
    Real *positions = nullptr;
    Status status = OK;
    Real position;
    // Reading stops at the first text that is not a real, end of file included, with status still
    // OK. A file with no entries therefore hands an empty list to the record.
    while (input_real(file, &position) == OK) {
        STRING line;
        if (input_line(file, &line) != OK) {
            print_error("Error loading user defined colour coding.\n");
            status = ERROR;
            break;
        }
        // Files written on other systems end their lines with a carriage
        // return, which no colour name holds.
        size_t length = strlen(line);
        if (length > 0 && line[length - 1] == '\r') line[length - 1] = '\0';
        Colour colour = convert_string_to_colour(line);
        delete_string(line);

        // Both arrays grow by chunks. If growth fails, reading stops and the call ends in ERROR,
        // with the record left untouched.
        SET_ARRAY_SIZE(colours, n_colours, n_colours + 1, DEFAULT_CHUNK_SIZE);
        SET_ARRAY_SIZE(positions, n_colours, n_colours + 1, DEFAULT_CHUNK_SIZE);
        if (colours == nullptr || positions == nullptr) {
            status = ERROR;
            break;
        }
        colours[n_colours] = colour;
        positions[n_colours] = position;
        ++n_colours;
    }
    (void)close_file(file);

    // The record keeps its own copy of the entries, so both arrays are freed below whether or not
    // the list was accepted.
    if (status == OK &&
        !define_colour_coding_user_defined(colour_coding, n_colours, colours, positions, RGB_SPACE))
        status = ERROR;
    if (colours != nullptr) FREE(colours);
    if (positions != nullptr) FREE(positions);
    return status;
}
