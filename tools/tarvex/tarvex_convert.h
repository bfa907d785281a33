#ifndef TARVEX_CONVERT_H
#define TARVEX_CONVERT_H

#include "tarvex_values.h"

// Converts the graphics object file input_filename (or the surface of a
// GIFTI, PLY or STL file), its surfaces coloured by values when that names
// a file, to an Inventor scene, written to output_filename or, when that
// is null, to standard output. Returns the process exit status: 0 after a
// successful write, 1 otherwise.
int convert_graphics_file_to_inventor(const char *input_filename, const char *output_filename,
                                      const values_request *values = nullptr);

// Converts input_filename to the format named by format_name ("iv", "glb",
// "gltf", "ply", "ply_ascii", "stl" or "html"), or, when that is null, to
// the format of output_filename's suffix (an Inventor scene when there is no
// file or no suffix); written to output_filename or, when that is null, to
// standard output. Returns the process exit status as above; an unknown
// format name or suffix is refused with one line on standard error, and so
// is an output that is the input or the values file.
int convert_graphics_file(const char *input_filename, const char *output_filename,
                          const char *format_name, const values_request *values = nullptr);

#endif
