// Writes a coloured sphere and a marker for other tools (glTF, PLY, STL and
// the interactive page), then reads the PLY and STL files back.
#include <cstdio>

#include <zavmeshio.h>

int main() {
    // A sphere of 1280 triangles coloured by height, and a box marker above it.
    object_struct *sphere = create_object(POLYGONS);
    polygons_struct *mesh = get_polygons_ptr(sphere);
    Point centre;
    fill_Point(centre, 0, 0, 0);
    create_tetrahedral_sphere(&centre, 40, 40, 40, 1280, mesh);
    FREE(mesh->colours);
    ALLOC(mesh->colours, mesh->n_points);
    mesh->colour_flag = PER_VERTEX_COLOURS;
    for (int v = 0; v < mesh->n_points; ++v) {
        Real height = (Point_z(mesh->points[v]) + 40) / 80;
        mesh->colours[v] = make_Colour_0_1(height, 0.3, 1 - height);
    }
    object_struct *marker = create_object(MARKER);
    initialize_marker(get_marker_ptr(marker), BOX_MARKER, make_Colour(255, 255, 0));
    fill_Point(get_marker_ptr(marker)->position, 0, 0, 50);
    get_marker_ptr(marker)->size = 5;

    int n_objects = 0;
    object_struct **objects = nullptr;
    add_object_to_list(&n_objects, &objects, sphere);
    add_object_to_list(&n_objects, &objects, marker);

    // One call per format; the title is what the files record as their source.
    const struct {
        const char *name;
        Mesh_file_formats format;
    } files[] = {{"sphere.glb", GLB_FILE},
                 {"sphere.ply", PLY_FILE},
                 {"sphere.stl", STL_FILE},
                 {"sphere.html", HTML_PAGE}};
    for (const auto &file : files) {
        if (output_mesh_file(file.name, file.format, "sphere", make_Colour(0, 0, 0), n_objects,
                             objects) != OK)
            return 1;
    }
    delete_object_list(n_objects, objects);

    // Read back: PLY keeps the points and their colours; STL keeps only the
    // triangles, whose shared corners the reader merges again.
    const char *const read_back[] = {"sphere.ply", "sphere.stl"};
    for (const char *name : read_back) {
        object_struct *read;
        if (input_mesh_file(name, &read) != OK) return 1;
        polygons_struct *p = get_polygons_ptr(read);
        printf("%s: %d points, %d polygons, %s\n", name, p->n_points, p->n_items,
               p->colour_flag == PER_VERTEX_COLOURS ? "a colour per point" : "one colour");
        delete_object(read);
    }
    return 0;
}
