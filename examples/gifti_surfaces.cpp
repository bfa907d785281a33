// Writes a sphere as a GIFTI surface with its coordinate system, and its
// heights as a GIFTI data file beside it; then reads both back.
#include <cstdio>

#include <zavmeshio.h>

int main() {
    // A sphere of 320 triangles, 50 mm across, as one GIFTI surface.
    object_struct *sphere = create_object(POLYGONS);
    Point centre;
    fill_Point(centre, 0, 0, 0);
    create_tetrahedral_sphere(&centre, 25, 25, 25, 320, get_polygons_ptr(sphere));
    gifti_file_struct surface;
    if (gifti_surface_of_objects(1, &sphere, &surface) != OK) return 1;
    delete_object(sphere);

    // The points are in scanner space; the matrix the file keeps beside
    // them leads to Talairach space. It is written, never applied.
    surface.has_space = true;
    surface.space = {"NIFTI_XFORM_SCANNER_ANAT",
                     "NIFTI_XFORM_TALAIRACH",
                     {{1, 0, 0, 0}, {0, 1, 0, -18}, {0, 0, 1, 16}, {0, 0, 0, 1}}};
    if (output_gifti_file("sphere.surf.gii", surface) != OK) return 1;

    // One map of one value per point: the height.
    gifti_file_struct heights;
    heights.n_vertices = surface.n_vertices;
    for (int64_t v = 0; v < surface.n_vertices; ++v)
        heights.values.push_back(surface.points[3 * v + 2]);
    heights.intents = {"NIFTI_INTENT_SHAPE"};
    if (output_gifti_file("height.shape.gii", heights) != OK) return 1;

    // Back again: the surface as a polygon mesh, the values map by map.
    gifti_file_struct read, values;
    if (input_gifti_file("sphere.surf.gii", &read) != OK) return 1;
    if (input_gifti_file("height.shape.gii", &values) != OK) return 1;
    object_struct *mesh = gifti_surface_object(read);
    const polygons_struct *polygons = get_polygons_ptr(mesh);
    printf("sphere.surf.gii: %d points, %d triangles, %s to %s (y %+g, z %+g)\n",
           polygons->n_points, polygons->n_items, read.space.data_space.c_str(),
           read.space.transformed_space.c_str(), read.space.matrix[1][3], read.space.matrix[2][3]);
    double low = values.values[0], high = values.values[0];
    for (double value : values.values)
        low = value < low ? value : low, high = value > high ? value : high;
    printf("height.shape.gii: %d map of %lld values from %g to %g, %s\n", values.n_maps(),
           (long long)values.n_vertices, low, high, values.intents[0].c_str());
    delete_object(mesh);

    // A damaged file is refused with one line through print_error, shown
    // here on standard output.
    set_print_error_function([](const char *message) { fputs(message, stdout); });
    FILE *file = fopen("cut.surf.gii", "w");
    fputs("<?xml version=\"1.0\"?>\n<GIFTI Version=\"1.0\" NumberOfDataArrays=\"2\">\n", file);
    fclose(file);
    return input_gifti_file("cut.surf.gii", &read) == ERROR ? 0 : 1;
}
