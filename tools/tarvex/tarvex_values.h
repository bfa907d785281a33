#ifndef TARVEX_VALUES_H
#define TARVEX_VALUES_H

// The converter's -values: the surfaces coloured by a GIFTI data file of
// one value per point (a .func.gii, .shape.gii or .label.gii), before they
// are converted.

#include <zavpl.h>

#include "surface_colouring.h"

struct values_request {
    const char *filename = nullptr; // the GIFTI data file; null for none
    colouring_request colouring;    // the scale and range for values that are not labels
};

// Gives the polygon meshes of the objects, their points taken one after
// another as a GIFTI surface holds them, a colour per point by the first
// map of the file: a label file's keys by its label table (a key the table
// gives no colour gets one of a fixed list, a key not in the table grey),
// other values through the request's colour scale. False after one line on
// standard error: a file that cannot be read, holds no values, or holds a
// number of them other than the meshes' points.
bool colour_by_values_file(const values_request &request, int n_objects, object_struct **objects);

#endif
