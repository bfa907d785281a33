#ifndef TARVEX_MESH_OUTPUT_H
#define TARVEX_MESH_OUTPUT_H

// The converter's output for other tools: glTF, PLY, STL or the interactive
// page, written by the mesh library without Inventor.

#include <zavmeshio.h>

#include "tarvex_values.h"

// Reads the object file input_filename and writes its surfaces, lines and
// markers in the format to output_filename (expanded; written in one piece)
// or, when that is null, to standard output. Returns the exit status: 0
// after a written file, 1 otherwise (nothing the format can hold, an
// unreadable input, an output that is the input, a failed write).
int convert_graphics_file_to_mesh(const char *input_filename, const char *output_filename,
                                  Mesh_file_formats format, const values_request *values);

#endif
