#include "read_mesh.h"

#include <cstring>

namespace {

const Colour WHITE = 0xFFFFFFFFu;

template <typename T, typename S> T *copy_to_library(const std::vector<S> &values, size_t n) {
    T *array = nullptr;
    if (n == 0) return nullptr;
    ALLOC(array, n);
    if (array != nullptr) memcpy(array, values.data(), n * sizeof(T));
    return array;
}

} // namespace

void polygons_from_read_mesh(const read_mesh_struct &mesh, polygons_struct *polygons) {
    initialize_polygons(polygons, WHITE, nullptr);
    const size_t n_points = mesh.points.size() / 3;
    polygons->n_points = int(n_points);
    polygons->points = copy_to_library<Point>(mesh.points, n_points);
    polygons->n_items = int(mesh.end_indices.size());
    polygons->end_indices = copy_to_library<int>(mesh.end_indices, mesh.end_indices.size());
    polygons->indices = copy_to_library<int>(mesh.indices, mesh.indices.size());

    const std::vector<Colour> *colours = nullptr;
    if (mesh.point_colours.size() == n_points && n_points > 0) {
        polygons->colour_flag = PER_VERTEX_COLOURS;
        colours = &mesh.point_colours;
    } else if (!mesh.polygon_colours.empty() &&
               mesh.polygon_colours.size() == mesh.end_indices.size()) {
        polygons->colour_flag = PER_ITEM_COLOURS;
        colours = &mesh.polygon_colours;
    }
    if (colours != nullptr) {
        FREE(polygons->colours);
        polygons->colours = copy_to_library<Colour>(*colours, colours->size());
    }

    if (mesh.normals.size() == mesh.points.size() && n_points > 0)
        polygons->normals = copy_to_library<Vector>(mesh.normals, n_points);
    else
        compute_polygon_normals(polygons);
}
