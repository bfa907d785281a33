#ifndef ZAVMESHIO_MESH_FILES_H
#define ZAVMESHIO_MESH_FILES_H

// The objects of an object file written for other tools: glTF 2.0 (binary
// ".glb", or text ".gltf" with its buffer inside), PLY (binary
// little-endian, or ASCII), binary STL, GIFTI (one surface of every mesh's
// points and triangles; gifti_files.h), and a self-contained interactive
// HTML page. Polygon meshes, quadrilateral meshes (as triangles), polylines
// (glTF and the page only) and markers (as small solids of their type) are
// written; every object a format cannot hold is named in a note through
// print_error. Coordinates stay in millimetres.

#include <cstdio>

#include <zavpl.h>

typedef enum : int {
    GLB_FILE = 0,
    GLTF_FILE = 1,
    PLY_FILE = 2,
    PLY_ASCII_FILE = 3,
    STL_FILE = 4,
    HTML_PAGE = 5,
    GIFTI_FILE = 6,
    N_MESH_FILE_FORMATS = 7
} Mesh_file_formats;

// The format of a name given to the tarvex program's "-format": "glb",
// "gltf", "ply", "ply_ascii", "stl", "html" or "gifti". FALSE for any other
// name.
BOOLEAN mesh_file_format_from_name(const char *name, Mesh_file_formats *format);

// The format a file name's suffix calls for: ".glb", ".gltf", ".ply",
// ".stl", ".html", ".htm" or ".gii", in either case. FALSE for any other
// suffix.
BOOLEAN mesh_file_format_from_suffix(const char *filename, Mesh_file_formats *format);

// The format's name, as mesh_file_format_from_name takes it.
const char *mesh_file_format_name(Mesh_file_formats format);

// Writes the objects in the format to the open stream. title names the
// source: the page shows it in its legend, glTF and PLY record it. The page
// is drawn on background (its alpha is not used). Nothing at all is written
// when no object can be written (ERROR, after a message saying so) or when
// the contents cannot be made.
Status output_mesh_stream(FILE *file, Mesh_file_formats format, const char *title,
                          Colour background, int n_objects, object_struct *objects[]);

// The same to the file named (the name expanded, and used as it is: no
// suffix is added), written under a temporary name and renamed into place
// only once complete: after any failure no file is left and an older file
// of the name is kept as it was.
Status output_mesh_file(const char *filename, Mesh_file_formats format, const char *title,
                        Colour background, int n_objects, object_struct *objects[]);

#endif
