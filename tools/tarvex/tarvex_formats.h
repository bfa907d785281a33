#ifndef TARVEX_FORMATS_H
#define TARVEX_FORMATS_H

// The converter's output formats: the Inventor scene, and the files of other
// tools that the mesh library writes.

#include <zavmeshio.h>

struct output_choice_struct {
    bool inventor;            // an Inventor scene
    Mesh_file_formats format; // otherwise this
};

// The format asked for: format_name when given ("iv" or a mesh format name),
// else the suffix of output_filename (".iv", ".glb", ".gltf", ".ply",
// ".stl", ".html", ".htm", in either case), else an Inventor scene (no
// output file, or a name without a suffix). FALSE, after one line on
// standard error, for a format name or a suffix we do not write.
bool choose_output_format(const char *format_name, const char *output_filename,
                          output_choice_struct *choice);

#endif
