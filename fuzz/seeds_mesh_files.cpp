// Seed corpus of the PLY and STL harnesses. Usage: seeds_mesh_files HARNESS DIR
//
// fuzz_ply_file gets the PLY files our writer makes (binary and ASCII) of
// meshes with colours per point and per polygon, of a quadrilateral mesh
// and of markers; and, written here, the forms other tools use that our
// writer does not: big-endian binary with face colours and an extra
// element, and ASCII with carriage returns, comments and quadrilaterals.
// fuzz_stl_file gets the binary STL files our writer makes and an ASCII
// STL file written here of the same triangles.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <zavmeshio.h>

namespace {

[[noreturn]] void fail(const std::string &what) {
    fprintf(stderr, "seeds_mesh_files: %s\n", what.c_str());
    exit(1);
}

object_struct *sphere(int n_triangles, bool per_item) {
    object_struct *object = create_object(POLYGONS);
    Point centre;
    fill_Point(centre, 1, 2, 3);
    polygons_struct *p = get_polygons_ptr(object);
    create_tetrahedral_sphere(&centre, 10, 8, 6, n_triangles, p);
    const int n = per_item ? p->n_items : p->n_points;
    FREE(p->colours);
    ALLOC(p->colours, n);
    for (int i = 0; i < n; ++i)
        p->colours[i] = make_rgba_Colour(i * 37, 255 - i * 11, i * 5, 200 + i % 56);
    p->colour_flag = per_item ? PER_ITEM_COLOURS : PER_VERTEX_COLOURS;
    return object;
}

object_struct *grid() {
    object_struct *object = create_object(QUADMESH);
    quadmesh_struct *q = get_quadmesh_ptr(object);
    initialize_quadmesh(q, make_Colour(10, 200, 30), nullptr, 3, 4);
    q->n_closed = TRUE;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) {
            Point p;
            fill_Point(p, i, j, 0.5 * i * j);
            set_quadmesh_point(q, i, j, &p, nullptr);
        }
    compute_quadmesh_normals(q);
    return object;
}

object_struct *marker(Marker_types type) {
    object_struct *object = create_object(MARKER);
    marker_struct *m = get_marker_ptr(object);
    initialize_marker(m, type, make_Colour(255, 0, 0));
    fill_Point(m->position, -4, 0, 2);
    m->size = 1.5;
    return object;
}

struct ObjectList {
    int n = 0;
    object_struct **list = nullptr;
    ObjectList(std::initializer_list<object_struct *> objects) {
        for (object_struct *object : objects)
            add_object_to_list(&n, &list, object);
    }
    ~ObjectList() { delete_object_list(n, list); }
};

void write_ours(const std::string &dir, const char *name, Mesh_file_formats format,
                std::initializer_list<object_struct *> objects) {
    ObjectList list(objects);
    const std::string path = dir + "/" + name;
    if (output_mesh_file(path.c_str(), format, name, 0, list.n, list.list) != OK)
        fail("the writer failed on " + path);
}

void write_text(const std::string &dir, const char *name, const std::string &bytes) {
    const std::string path = dir + "/" + name;
    FILE *file = fopen(path.c_str(), "wb");
    if (file == nullptr || fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
        fclose(file) != 0)
        fail("cannot write " + path);
}

template <typename T> void put_big_endian(std::string *out, T value) {
    unsigned char bytes[sizeof(T)];
    memcpy(bytes, &value, sizeof(T));
    for (size_t k = 0; k < sizeof(T); ++k)
        out->push_back(char(bytes[sizeof(T) - 1 - k]));
}

void ply_files(const std::string &dir) {
    write_ours(dir, "sphere-vertex-colours.ply", PLY_FILE, {sphere(80, false)});
    write_ours(dir, "sphere-item-colours-ascii.ply", PLY_ASCII_FILE, {sphere(20, true)});
    write_ours(dir, "grid-and-markers.ply", PLY_FILE,
               {grid(), marker(BOX_MARKER), marker(SPHERE_MARKER)});
    write_ours(dir, "grid-ascii.ply", PLY_ASCII_FILE, {grid()});

    std::string big = "ply\nformat binary_big_endian 1.0\nelement vertex 4\nproperty double x\n"
                      "property double y\nproperty double z\nproperty ushort quality\n"
                      "element face 2\nproperty list int uint vertex_index\nproperty uchar red\n"
                      "property uchar green\nproperty uchar blue\nelement edge 1\n"
                      "property int vertex1\nproperty int vertex2\nend_header\n";
    const double xyz[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0.5}, {0, 1, -2}};
    for (const auto &p : xyz) {
        for (double c : p)
            put_big_endian(&big, c);
        put_big_endian(&big, uint16_t(7));
    }
    for (const std::vector<uint32_t> &face :
         {std::vector<uint32_t>{0, 1, 2, 3}, std::vector<uint32_t>{0, 2, 1}}) {
        put_big_endian(&big, int32_t(face.size()));
        for (uint32_t v : face)
            put_big_endian(&big, v);
        big += "\x10\x80\xf0";
    }
    put_big_endian(&big, int32_t(0));
    put_big_endian(&big, int32_t(3));
    write_text(dir, "big-endian-face-colours.ply", big);

    write_text(dir, "ascii-quads-crlf.ply",
               "ply\r\nformat ascii 1.0\r\ncomment hand made\r\nobj_info none\r\n"
               "element vertex 5\r\nproperty float32 x\r\nproperty float32 y\r\n"
               "property float32 z\r\nproperty float red\r\nproperty float green\r\n"
               "property float blue\r\nproperty float alpha\r\nelement face 2\r\n"
               "property list uint8 int32 vertex_indices\r\nend_header\r\n"
               "0 0 0 1 0 0 1\r\n1 0 0 0 1 0 0.5\r\n1 1 0 0 0 1 1\r\n0 1 0 1 1 1 1\r\n"
               "0.5 0.5 1 0.2 0.2 0.2 1\r\n4 0 1 2 3\r\n3 0 1 4\r\n");
}

void stl_files(const std::string &dir) {
    write_ours(dir, "sphere.stl", STL_FILE, {sphere(80, false)});
    write_ours(dir, "grid-and-markers.stl", STL_FILE,
               {grid(), marker(BOX_MARKER), marker(SPHERE_MARKER)});

    // The same triangles in ASCII, corners written to nine digits.
    ObjectList list({sphere(20, false)});
    const polygons_struct &p = *get_polygons_ptr(list.list[0]);
    std::string text = "solid sphere\n";
    for (int t = 0; t < p.n_items; ++t) {
        text += "  facet normal 0 0 0\n    outer loop\n";
        for (int k = 0; k < 3; ++k) {
            const Point &c = p.points[p.indices[3 * t + k]];
            char line[160];
            snprintf(line, sizeof line, "      vertex %.9g %.9g %.9g\n", Point_x(c), Point_y(c),
                     Point_z(c));
            text += line;
        }
        text += "    endloop\n  endfacet\n";
    }
    write_text(dir, "sphere-ascii.stl", text + "endsolid sphere\n");
}

} // namespace

int main(int argc, char *argv[]) {
    if (argc != 3) fail("usage: seeds_mesh_files HARNESS DIR");
    const std::string harness = argv[1], dir = argv[2];
    if (harness == "fuzz_ply_file")
        ply_files(dir);
    else if (harness == "fuzz_stl_file")
        stl_files(dir);
    else
        fail("no seeds for " + harness);
    return 0;
}
