/*
 * Reads the surface file into list, then colours it only when a values file is named. A failed
 * read skips colouring.
 */
#include "tarvex_input.h"

#include <zavmeshio.h>

bool read_converter_input(const char *input_filename, const values_request *values,
                          ObjectList *list) {
    if (input_surface_file(input_filename, &list->n_objects, &list->objects) != OK) return false;
    return values == nullptr || values->filename == nullptr ||
           colour_by_values_file(*values, list->n_objects, list->objects);
}
