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

#include <string>
#include <vector>

#include "mesh_parts.h"

struct gltf_scene_struct {
    std::string json;                  // the glTF document
    std::vector<unsigned char> buffer; // its one buffer, a multiple of 4 bytes long
};

// Builds the scene of the parts, splitting per-item colours into vertices of
// their own. With embed_buffer the buffer is written into the document as a
// base64 data URI (a .gltf file); otherwise the document expects it as the
// binary chunk of a .glb file. source_name, when given, is recorded in the
// asset's extras.
void build_gltf_scene(std::vector<mesh_part_struct> *parts, const char *source_name,
                      bool embed_buffer, gltf_scene_struct *scene);

// The bytes of a .glb file holding the scene; false when they would pass the
// 4 GiB a .glb file can hold.
bool assemble_glb(const gltf_scene_struct &scene, std::string *bytes);

#endif
