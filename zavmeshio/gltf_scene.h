#ifndef ZAVMESHIO_GLTF_SCENE_H
#define ZAVMESHIO_GLTF_SCENE_H

// Mesh parts as a glTF 2.0 scene: one node, mesh and material per part,
// named after its object, with the object's index and kind in the node's
// extras. Vertices carry positions, unit normals (surfaces) and COLOR_0
// (per-vertex colours, converted to the linear values glTF stores; parts of
// one colour use their material's base colour instead); triangles and line
// segments are indexed with 16-bit indices where the vertices allow, else
// 32-bit. Coordinates stay in the objects' millimetres, stated in the
// asset's extras as "units": "millimetres".

#include <vector>

#include "file_contents.h"
#include "mesh_parts.h"

// The contents of a .glb file (binary) or of a .gltf file (text, with the
// buffer inside as a base64 data URI) holding the parts, whose per-item
// colours are split into vertices of their own; the .glb file borrows the
// parts' arrays, which must outlive the contents. source_name, when given,
// is recorded in the asset's extras. FALSE when a .glb file would pass the
// 4 GiB it can hold.
bool gltf_file_contents(std::vector<mesh_part_struct> *parts, const char *source_name, bool binary,
                        FileContents *contents);

#endif
