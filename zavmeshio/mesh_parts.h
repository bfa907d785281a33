#ifndef ZAVMESHIO_MESH_PARTS_H
#define ZAVMESHIO_MESH_PARTS_H

// Objects made ready for the files of other tools: each drawable object
// becomes one part, a vertex list with triangles (or, for polylines, line
// segments) over it. Polygons are cut into fans of triangles, quadrilateral
// meshes into two triangles per patch, markers into small solids of their
// type as the scene conversion draws them (a cube of edge size, a sphere of
// radius size).

#include <cstdint>
#include <string>
#include <vector>

#include <zavpl.h>

// How a part's colours are given.
enum Part_colouring { PART_ONE_COLOUR, PART_VERTEX_COLOURS, PART_ITEM_COLOURS };

struct mesh_part_struct {
    int object_index = 0; // its place in the object list
    std::string name;     // the object's name, as get_object_name gives it
    Object_types object_type = POLYGONS;
    bool segments = false;        // two indices per item (lines) instead of three
    std::vector<float> positions; // x, y, z of each vertex
    std::vector<float> normals;   // a unit normal per vertex; empty for segments
    Part_colouring colouring = PART_ONE_COLOUR;
    Colour colour = 0xFFFFFFFFu;   // the one colour
    std::vector<Colour> colours;   // one per vertex, or one per triangle or segment
    std::vector<uint32_t> indices; // 3 per triangle or 2 per segment

    size_t n_vertices() const { return positions.size() / 3; }
    size_t n_items() const { return indices.size() / (segments ? 2 : 3); }
};

// The parts of the objects a format can hold, in list order; with
// keep_lines FALSE polylines are dropped. Every object left out (a kind the
// format cannot hold, nothing to draw, damaged contents) gets one line
// through print_error naming format_name and the reason. Models, text and
// pixel images are left out like this too.
std::vector<mesh_part_struct> make_mesh_parts(int n_objects, object_struct *objects[],
                                              BOOLEAN keep_lines, const char *format_name);

// Gives every triangle or segment of a part with per-item colours vertices of
// its own, coloured per vertex: formats that colour only vertices need this.
void split_item_colours(mesh_part_struct *part);

// Colours every vertex of a one-colour part with that colour.
void spread_one_colour(mesh_part_struct *part);

#endif
