/*
 * Turns what a reader found into a library polygon mesh by handing over its arrays instead of
 * copying them. Points, polygon ends and indices are always taken. Per-point colours win over
 * per-polygon colours, and with neither the mesh stays white. Normals are taken when there is one
 * per point, otherwise they are computed from the finished polygons.
 */
#include "read_mesh.h"

namespace {

const Colour WHITE = 0xFFFFFFFFu;

} // namespace

// Points and vectors are three floats each, so the arrays of floats read
// become them as they are.
static_assert(sizeof(Point) == 3 * sizeof(float) && sizeof(Vector) == 3 * sizeof(float),
              "points are three floats");

void polygons_from_read_mesh(read_mesh_struct *mesh, polygons_struct *polygons) {
    initialize_polygons(polygons, WHITE, nullptr);
    const size_t n_points = mesh->points.size() / 3;
    const size_t n_items = mesh->end_indices.size();
    // Normals count only when there are three floats per point; an empty mesh always computes
    // them.
    const bool has_normals = mesh->normals.size() == mesh->points.size() && n_points > 0;
    polygons->n_points = int(n_points);
    polygons->points = reinterpret_cast<Point *>(mesh->points.release());
    polygons->n_items = int(n_items);
    polygons->end_indices = mesh->end_indices.release();
    polygons->indices = mesh->indices.release();

    LibraryArray<Colour> *colours = nullptr;
    if (mesh->point_colours.size() == n_points && n_points > 0) {
        polygons->colour_flag = PER_VERTEX_COLOURS;
        colours = &mesh->point_colours;
    } else if (!mesh->polygon_colours.empty() && mesh->polygon_colours.size() == n_items) {
        polygons->colour_flag = PER_ITEM_COLOURS;
        colours = &mesh->polygon_colours;
    }
    if (colours != nullptr) {
        // The colours array set up by initialize_polygons is freed before the taken array replaces
        // it.
        FREE(polygons->colours);
        polygons->colours = colours->release();
    }

    if (has_normals)
        polygons->normals = reinterpret_cast<Vector *>(mesh->normals.release());
    else
        compute_polygon_normals(polygons);
}
