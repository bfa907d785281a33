#ifndef ZAVMESHIO_MESH_FILE_BYTES_H
#define ZAVMESHIO_MESH_FILE_BYTES_H

// The whole contents of each kind of file, made in memory from the mesh
// parts before anything is opened, so that a failure leaves no file behind.
// Each may change the parts (colours spread or split to the vertices). A
// failure writes its reason through print_error and returns ERROR.

#include <string>
#include <vector>

#include <zavpl.h>

#include "mesh_parts.h"

Status gltf_file_bytes(std::vector<mesh_part_struct> *parts, bool binary, const char *source_name,
                       std::string *bytes);

Status ply_file_bytes(std::vector<mesh_part_struct> *parts, bool binary, const char *source_name,
                      std::string *bytes);

Status stl_file_bytes(std::vector<mesh_part_struct> *parts, std::string *bytes);

// The interactive page; counts are those of the objects the parts came from.
Status html_page_bytes(std::vector<mesh_part_struct> *parts, const char *title,
                       Colour background, std::string *bytes);

#endif
