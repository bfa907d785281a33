#ifndef TARVEX_INPUT_H
#define TARVEX_INPUT_H

// What the converter converts: the objects of an object file, or the
// surface of a GIFTI, PLY or STL file, coloured by values when asked.

#include <zavpl.h>

#include "tarvex_values.h"

// Frees the objects read, whatever happens after.
struct ObjectList {
    int n_objects = 0;
    object_struct **objects = nullptr;
    ObjectList() = default;
    ObjectList(const ObjectList &) = delete;
    ObjectList &operator=(const ObjectList &) = delete;
    ~ObjectList() { delete_object_list(n_objects, objects); }
};

// Reads input_filename (input_surface_file) into *list (empty on entry) and,
// when values names a file, colours its surfaces by it. False after the
// readers' messages.
bool read_converter_input(const char *input_filename, const values_request *values,
                          ObjectList *list);

#endif
