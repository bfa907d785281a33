// Writes, with the project's object writer, the object files the browser
// tests of the interactive page turn into pages (web/test/page.test.mjs).
// Usage: make_page_objects DIR
//
// - square.obj: a red square facing the page's first view (azimuth 45,
//   elevation 30, as the renderer's default), centred on the origin;
// - sphere.obj: a sphere of 327,680 triangles coloured by height;
// - scene.obj: a sphere of 1,280 triangles, a yellow polyline beside it, and
//   a box and a sphere marker;
// - coloured.html: the page of a sphere coloured by height with its colour
//   bar, from -2 (blue) to 5 (red) through green, which the page writer
//   writes as the Python view does.

#include <cmath>
#include <cstdio>
#include <string>

#include <zavmeshio.h>

#include "viewer_page.h"

namespace {

const double PI = 3.14159265358979323846;

object_struct *square_facing_the_first_view() {
    const double az = 45 * PI / 180, el = 30 * PI / 180;
    const double towards[3] = {std::sin(az) * std::cos(el), -std::cos(az) * std::cos(el),
                               std::sin(el)};
    // Across: horizontal and square to the view; up: the third side.
    const double across[3] = {std::cos(az), std::sin(az), 0};
    const double up[3] = {towards[1] * across[2] - towards[2] * across[1],
                          towards[2] * across[0] - towards[0] * across[2],
                          towards[0] * across[1] - towards[1] * across[0]};
    object_struct *object = create_object(POLYGONS);
    polygons_struct *p = get_polygons_ptr(object);
    initialize_polygons(p, make_Colour(255, 0, 0), nullptr);
    const int corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto &corner : corners) {
        Point point;
        fill_Point(point, 50 * (corner[0] * across[0] + corner[1] * up[0]),
                   50 * (corner[0] * across[1] + corner[1] * up[1]),
                   50 * (corner[0] * across[2] + corner[1] * up[2]));
        add_point_to_polygon(p, &point, nullptr);
    }
    compute_polygon_normals(p);
    return object;
}

object_struct *sphere(int n_triangles, Real radius) {
    object_struct *object = create_object(POLYGONS);
    Point centre;
    fill_Point(centre, 0, 0, 0);
    polygons_struct *p = get_polygons_ptr(object);
    create_tetrahedral_sphere(&centre, radius, radius, radius, n_triangles, p);
    FREE(p->colours);
    ALLOC(p->colours, p->n_points);
    p->colour_flag = PER_VERTEX_COLOURS;
    for (int v = 0; v < p->n_points; ++v) {
        const double height = (Point_z(p->points[v]) / radius + 1) / 2;
        p->colours[v] = make_Colour_0_1(height, 0.25, 1 - height);
    }
    return object;
}

object_struct *polyline() {
    object_struct *object = create_object(LINES);
    lines_struct *lines = get_lines_ptr(object);
    initialize_lines(lines, make_Colour(255, 255, 0));
    for (double t = 0; t <= 1.0001; t += 0.05) {
        Point point;
        fill_Point(point, 70 * std::cos(2 * PI * t), 70 * std::sin(2 * PI * t), 20 * t);
        add_point_to_line(lines, &point);
    }
    return object;
}

object_struct *marker(Marker_types type, float x, Colour colour) {
    object_struct *object = create_object(MARKER);
    marker_struct *m = get_marker_ptr(object);
    initialize_marker(m, type, colour);
    fill_Point(m->position, x, 0, 60);
    m->size = 10;
    return object;
}

bool write(const std::string &path, std::initializer_list<object_struct *> objects) {
    int n = 0;
    object_struct **list = nullptr;
    for (object_struct *object : objects)
        add_object_to_list(&n, &list, object);
    bool written = output_graphics_file(path.c_str(), BINARY_FORMAT, n, list) == OK;
    delete_object_list(n, list);
    return written;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: make_page_objects DIR\n");
        return 1;
    }
    const std::string dir = argv[1];
    bool ok = write(dir + "/square.obj", {square_facing_the_first_view()}) &&
              write(dir + "/sphere.obj", {sphere(327680, 50)}) &&
              write(dir + "/scene.obj", {sphere(1280, 50), polyline(),
                                         marker(BOX_MARKER, -30, make_Colour(0, 200, 255)),
                                         marker(SPHERE_MARKER, 30, make_Colour(255, 120, 0))});
    // The bar's colours, low to high: blue, then green in the middle, red.
    PageColourBar bar;
    for (int k = 0; k < 256; ++k) {
        bar.colours[3 * k] = (unsigned char)(k > 127 ? 2 * (k - 128) : 0);
        bar.colours[3 * k + 1] = (unsigned char)(k > 127 ? 255 - 2 * (k - 128) : 2 * k);
        bar.colours[3 * k + 2] = (unsigned char)(k > 127 ? 0 : 255 - 2 * k);
    }
    bar.low = -2;
    bar.high = 5;
    object_struct *coloured = sphere(1280, 50);
    FILE *page = fopen((dir + "/coloured.html").c_str(), "w");
    ok =
        ok && page != nullptr &&
        output_surface_page_stream(page, "coloured", make_Colour(0, 0, 0), bar, 1, &coloured) == OK;
    if (page != nullptr) ok = fclose(page) == 0 && ok;
    delete_object(coloured);
    return ok ? 0 : 1;
}
