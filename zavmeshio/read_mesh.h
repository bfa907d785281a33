#ifndef ZAVMESHIO_READ_MESH_H
#define ZAVMESHIO_READ_MESH_H

// What the PLY and STL readers find, in plain arrays, before it becomes a
// polygon mesh of the library's own.

#include <vector>

#include <zavpl.h>

struct read_mesh_struct {
    std::vector<float> points;          // x, y, z of each point
    std::vector<float> normals;         // 3 per point, or empty: computed from the polygons
    std::vector<Colour> point_colours;  // one per point, or empty
    std::vector<Colour> polygon_colours; // one per polygon, or empty
    std::vector<int> end_indices;       // as in polygons_struct
    std::vector<int> indices;
};

// Fills *polygons (uninitialised) with the mesh: per-point colours when
// given, else per-polygon colours when given, else white. The indices must
// already be checked against the points.
void polygons_from_read_mesh(const read_mesh_struct &mesh, polygons_struct *polygons);

#endif
