// Writes a scene whose model keeps its objects in a file of its own, reads
// it back, walks it, recolours the sphere and writes the change.
#include <cstdio>

#include <zavpl.h>

// Counts the polygon meshes and markers of a list, models descended into,
// and gives the first mesh.
static void walk(int n_objects, object_struct **objects, int *n_meshes, int *n_markers,
                 object_struct **first_mesh) {
    *n_meshes = *n_markers = 0;
    *first_mesh = nullptr;
    object_traverse_struct traverse;
    initialize_object_traverse(&traverse, FALSE, n_objects, objects);
    object_struct *object;
    while (get_next_object_traverse(&traverse, &object)) {
        if (get_object_type(object) == POLYGONS) {
            if (*first_mesh == nullptr) *first_mesh = object;
            ++*n_meshes;
        } else if (get_object_type(object) == MARKER) {
            ++*n_markers;
        }
    }
}

int main() {
    // A sphere of 128 triangles and a marker at its north pole.
    object_struct *sphere = create_object(POLYGONS);
    Point centre;
    fill_Point(centre, 0.0, 0.0, 0.0);
    create_tetrahedral_sphere(&centre, 10.0, 10.0, 10.0, 128, get_polygons_ptr(sphere));
    object_struct *marker = create_object(MARKER);
    initialize_marker(get_marker_ptr(marker), SPHERE_MARKER, make_rgba_Colour(255, 0, 0, 255));
    fill_Point(get_marker_ptr(marker)->position, 0.0, 0.0, 10.0);

    // A model owns its objects. Writing a model writes only the name of its
    // file: the objects go into that file by a write of their own.
    object_struct *model = create_object(MODEL);
    model_struct *parts = get_model_ptr(model);
    initialize_model(parts);
    replace_string(&parts->filename, create_string("parts.obj"));
    add_object_to_model(parts, sphere);
    add_object_to_model(parts, marker);
    if (output_graphics_file("parts.obj", ASCII_FORMAT, parts->n_objects, parts->objects) != OK ||
        output_graphics_file("scene.obj", ASCII_FORMAT, 1, &model) != OK)
        return 1;
    delete_object(model); // and with it the sphere and the marker

    // Reading scene.obj reads parts.obj into the model as well.
    int n_objects = 0;
    object_struct **objects = nullptr;
    File_formats format;
    if (input_graphics_file("scene.obj", &format, &n_objects, &objects) != OK) return 1;
    int n_meshes, n_markers;
    object_struct *mesh;
    walk(n_objects, objects, &n_meshes, &n_markers, &mesh);
    printf("scene.obj: %d object, in it %d mesh of %d triangles and %d marker\n", n_objects,
           n_meshes, mesh != nullptr ? get_polygons_ptr(mesh)->n_items : 0, n_markers);
    if (n_objects != 1 || n_meshes != 1 || n_markers != 1) return 1;

    // Blue, in a binary copy of both files.
    set_object_colour(mesh, make_rgba_Colour(0, 0, 255, 255));
    model_struct *read_parts = get_model_ptr(objects[0]);
    replace_string(&read_parts->filename, create_string("blue_parts.obj"));
    Status written = output_graphics_file("blue_parts.obj", BINARY_FORMAT, read_parts->n_objects,
                                          read_parts->objects);
    if (written == OK)
        written = output_graphics_file("blue.obj", BINARY_FORMAT, n_objects, objects);
    delete_object_list(n_objects, objects);
    if (written != OK) return 1;

    // The copy reads back blue (into a new list: a read starts from none).
    int n_copied = 0;
    object_struct **copied = nullptr;
    if (input_graphics_file("blue.obj", &format, &n_copied, &copied) != OK) return 1;
    walk(n_copied, copied, &n_meshes, &n_markers, &mesh);
    Colour colour = 0;
    bool blue = mesh != nullptr && get_object_colour(mesh, &colour) &&
                colour == make_rgba_Colour(0, 0, 255, 255);
    printf("blue.obj: %s format, sphere blue %s\n", format == BINARY_FORMAT ? "binary" : "ascii",
           blue ? "yes" : "no");
    delete_object_list(n_copied, copied);
    return blue && format == BINARY_FORMAT ? 0 : 1;
}
