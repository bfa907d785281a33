// Seed corpus of the PLY and STL harnesses. Usage: seeds_mesh_files HARNESS DIR
//
// fuzz_ply_file gets the PLY files our writer makes (binary and ASCII) of
// meshes with colours per point and per polygon, of a quadrilateral mesh
// and of markers; and, written here, the forms other tools use that our
// writer does not: big-endian binary with face colours and an extra
// element, and ASCII with carriage returns, comments and quadrilaterals.
// fuzz_stl_file gets the binary STL files our writer makes and an ASCII
// STL file written here of the same triangles. fuzz_gifti_file gets the
// GIFTI files our writer makes (a surface with its coordinate system, maps
// of reals and of labels with their table), and, written here, the forms
// it does not make: text and uncompressed base64 data, arrays stored column
// by column, external data in either byte order (after the harness's
// separator line), and the small GIFTI files nibabel ships for its tests
// when nibabel is installed.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <zavmeshio.h>

namespace {

// Prints what went wrong on standard error and exits with status 1, without running any destructor
// that is pending.
[[noreturn]] void fail(const std::string &what) {
    fprintf(stderr, "seeds_mesh_files: %s\n", what.c_str());
    exit(1);
}

// A tetrahedral sphere centred at (1, 2, 3) with radii 10, 8 and 6. Its colours are replaced with
// one per polygon or one per point. Colour 0 is (0, 255, 0, 200), and alpha stays between 200 and
// 255 because of i % 56.
object_struct *sphere(int n_triangles, bool per_item) {
    object_struct *object = create_object(POLYGONS);
    Point centre;
    fill_Point(centre, 1, 2, 3);
    polygons_struct *p = get_polygons_ptr(object);
    create_tetrahedral_sphere(&centre, 10, 8, 6, n_triangles, p);
    const int n = per_item ? p->n_items : p->n_points;
    // The colour array is freed and allocated again so that it has exactly n entries, whichever
    // count per_item selects.
    FREE(p->colours);
    ALLOC(p->colours, n);
    for (int i = 0; i < n; ++i)
        p->colours[i] = make_rgba_Colour(i * 37, 255 - i * 11, i * 5, 200 + i % 56);
    p->colour_flag = per_item ? PER_ITEM_COLOURS : PER_VERTEX_COLOURS;
    return object;
}

// A 3 by 4 quadmesh with height 0.5·i·j, so point (2, 3) has z = 3. Normals are computed only
// after every point is set, so they reflect the final shape.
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

// A marker of the given kind at (-4, 0, 2) with size 1.5.
object_struct *marker(Marker_types type) {
    object_struct *object = create_object(MARKER);
    marker_struct *m = get_marker_ptr(object);
    initialize_marker(m, type, make_Colour(255, 0, 0));
    fill_Point(m->position, -4, 0, 2);
    m->size = 1.5;
    return object;
}

// Owns the objects added to it: the destructor deletes the list and every object in it. A copy
// would delete them a second time.
struct ObjectList {
    int n = 0;
    object_struct **list = nullptr;
    ObjectList(std::initializer_list<object_struct *> objects) {
        for (object_struct *object : objects)
            add_object_to_list(&n, &list, object);
    }
    ~ObjectList() { delete_object_list(n, list); }
};

// The objects are written by the project's writer and freed when list goes out of scope. Nothing
// is freed when fail exits.
void write_ours(const std::string &dir, const char *name, Mesh_file_formats format,
                std::initializer_list<object_struct *> objects) {
    ObjectList list(objects);
    const std::string path = dir + "/" + name;
    if (output_mesh_file(path.c_str(), format, name, 0, list.n, list.list) != OK)
        fail("the writer failed on " + path);
}

// Opened in binary mode so that carriage returns and raw bytes reach the file unchanged.
void write_text(const std::string &dir, const char *name, const std::string &bytes) {
    const std::string path = dir + "/" + name;
    FILE *file = fopen(path.c_str(), "wb");
    if (file == nullptr || fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
        fclose(file) != 0)
        fail("cannot write " + path);
}

// Copies the value's bytes in memory order and reverses them. This gives big-endian only on a
// little-endian host; there, uint16_t 7 becomes 00 07.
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

    // Four vertices of three doubles and a ushort each (26 bytes). Then two faces, each with an
    // int count, uint indices and three uchar colours. Then one edge of two ints, which the reader
    // must skip.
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
        // The count is an int32 because the list property is declared "list int uint".
        put_big_endian(&big, int32_t(face.size()));
        for (uint32_t v : face)
            put_big_endian(&big, v);
        // Three raw bytes, one for each of the red, green and blue uchar properties.
        big += "\x10\x80\xf0";
    }
    // The single edge record: vertex1 = 0, vertex2 = 3.
    put_big_endian(&big, int32_t(0));
    put_big_endian(&big, int32_t(3));
    write_text(dir, "big-endian-face-colours.ply", big);

    // Five vertices of seven values each, then a quadrilateral and a triangle. The lines end in CR
    // LF, and the header carries comment and obj_info lines.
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
    // The loop reads three indices per item, so it relies on every item of this sphere being a
    // triangle.
    const polygons_struct &p = *get_polygons_ptr(list.list[0]);
    std::string text = "solid sphere\n";
    for (int t = 0; t < p.n_items; ++t) {
        // The normals are written as zero, so a reader has to work from the corners alone.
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

// A missing source is skipped without error. Otherwise its bytes, followed by after, go to the
// path split at its last '/' so that write_text can be reused.
void copy_file(const std::string &from, const std::string &to, const std::string &after = "") {
    FILE *in = fopen(from.c_str(), "rb");
    if (in == nullptr) return; // nibabel is not installed: no copy
    std::string bytes;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, in)) > 0)
        bytes.append(buffer, got);
    fclose(in);
    write_text(to.substr(0, to.rfind('/')), to.substr(to.rfind('/') + 1).c_str(), bytes + after);
}

// Always written as RowMajorOrder and LittleEndian; callers that need another order or byte order
// replace those words in the returned string.
std::string gifti_array(const char *intent, const char *type, const char *dims,
                        const char *encoding, const std::string &data, const char *more = "") {
    return std::string("<DataArray Intent=\"") + intent + "\" DataType=\"" + type +
           "\" ArrayIndexingOrder=\"RowMajorOrder\" " + dims + " Encoding=\"" + encoding +
           "\" Endian=\"LittleEndian\" " + more + ">\n<Data>" + data + "</Data>\n</DataArray>\n";
}

// n is written as NumberOfDataArrays, so it must match how many arrays are in arrays. before goes
// ahead of the arrays, for metadata and a label table.
std::string gifti_document(const std::string &arrays, int n, const std::string &before = "") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GIFTI Version=\"1.0\" "
           "NumberOfDataArrays=\"" +
           std::to_string(n) + "\">\n" + before + arrays + "</GIFTI>\n";
}

void gifti_files(const std::string &dir) {
    gifti_file_struct gifti;
    // Four points of three coordinates and two triangles. The eight values are two maps of four,
    // one per intent. Label 2 carries a colour and label 1 does not.
    gifti.has_surface = true;
    gifti.points = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 2};
    gifti.triangles = {0, 1, 2, 0, 2, 3};
    gifti.has_space = true;
    gifti.space = {"NIFTI_XFORM_TALAIRACH",
                   "NIFTI_XFORM_MNI_152",
                   {{1, 0, 0, 2}, {0, 1, 0, -3}, {0, 0, 0.5, 0}, {0, 0, 0, 1}}};
    gifti.n_vertices = 4;
    gifti.values = {0.5, -1, 2, 1e30, 1, 2, 3, 4};
    gifti.intents = {"NIFTI_INTENT_SHAPE", "NIFTI_INTENT_TIME_SERIES"};
    gifti.value_type = "NIFTI_TYPE_FLOAT64";
    gifti.labels.resize(2);
    gifti.labels[0].key = 1, gifti.labels[0].name = "one";
    gifti.labels[1].key = 2, gifti.labels[1].name = "two", gifti.labels[1].has_colour = true;
    gifti.labels[1].colour = make_rgba_Colour(10, 20, 30, 255);
    if (output_gifti_file((dir + "/everything.gii").c_str(), gifti) != OK)
        fail("the GIFTI writer failed");
    // A label map whose values are keys of the shared table: 1 and 2.
    gifti_file_struct labels;
    labels.n_vertices = 4;
    labels.values = {1, 2, 2, 1};
    labels.intents = {"NIFTI_INTENT_LABEL"};
    labels.value_type = "NIFTI_TYPE_INT32";
    labels.labels = gifti.labels;
    if (output_gifti_file((dir + "/labels.label.gii").c_str(), labels) != OK)
        fail("the GIFTI writer failed");
    write_ours(dir, "sphere.surf.gii", GIFTI_FILE, {sphere(80, false)});

    // The dimensions match the data: 4 × 3 = 12 coordinates and 2 × 3 = 6 indices.
    const std::string points = "0 0 0 1 0 0 1 1 0 0 1 2", triangles = "0 1 2 0 2 3";
    write_text(
        dir, "ascii.gii",
        gifti_document(gifti_array("NIFTI_INTENT_POINTSET", "NIFTI_TYPE_FLOAT32",
                                   "Dimensionality=\"2\" Dim0=\"4\" Dim1=\"3\"", "ASCII", points) +
                           gifti_array("NIFTI_INTENT_TRIANGLE", "NIFTI_TYPE_INT32",
                                       "Dimensionality=\"2\" Dim0=\"2\" Dim1=\"3\"", "ASCII",
                                       triangles),
                       2,
                       "<MetaData><MD><Name><![CDATA[date]]></Name><Value>now</Value>"
                       "</MD></MetaData>\n<LabelTable><Label Key=\"0\" Red=\"1\" "
                       "Green=\"0\" Blue=\"0\" Alpha=\"1\"><![CDATA[x]]></Label>"
                       "</LabelTable>\n"));
    // Two floats, 1.5 and -2, little-endian, in base64.
    write_text(dir, "base64.shape.gii",
               gifti_document(gifti_array("NIFTI_INTENT_SHAPE", "NIFTI_TYPE_FLOAT32",
                                          "Dimensionality=\"2\" Dim0=\"2\" Dim1=\"1\"",
                                          "Base64Binary", "AADAPwAAAMA="),
                              1));
    std::string columns =
        gifti_array("NIFTI_INTENT_SHAPE", "NIFTI_TYPE_INT16",
                    "Dimensionality=\"2\" Dim0=\"2\" Dim1=\"3\"", "ASCII", "1 2 3 4 5 6");
    // The 13 characters of "RowMajorOrder" are replaced, so the six values are read column by
    // column as a 2 × 3 array.
    columns.replace(columns.find("RowMajorOrder"), 13, "ColumnMajorOrder");
    write_text(dir, "columns.gii", gifti_document(columns, 1));
    // Offset 8 skips the first two floats of the external file, so this array reads the second
    // pair. The 12 characters of "LittleEndian" are then swapped for "BigEndian".
    std::string big = gifti_array("NIFTI_INTENT_SHAPE", "NIFTI_TYPE_FLOAT32",
                                  "Dimensionality=\"1\" Dim0=\"2\"", "ExternalFileBinary", "",
                                  "ExternalFileName=\"external.dat\" ExternalFileOffset=\"8\"");
    big.replace(big.find("LittleEndian"), 12, "BigEndian");
    // The external file follows the separator: two floats in each byte order.
    std::string dat;
    // The first 8 bytes are the floats in host order, for the array with no offset. Their
    // big-endian copies follow at offset 8.
    const float little[2] = {1.5f, -2.0f};
    dat.append(reinterpret_cast<const char *>(little), 8);
    for (float value : little)
        put_big_endian(&dat, value);
    std::string both = gifti_document(
        gifti_array("NIFTI_INTENT_SHAPE", "NIFTI_TYPE_FLOAT32", "Dimensionality=\"1\" Dim0=\"2\"",
                    "ExternalFileBinary", "", "ExternalFileName=\"external.dat\"") +
            big,
        2);
    // The harness splits the input at this separator line, and the bytes after it stand for
    // external.dat.
    write_text(dir, "external.gii", both + "\n--external data--\n" + dat);

    // Files from this directory are used only when they exist; each missing one is skipped without
    // failing.
    const std::string shipped = "/usr/lib/python3/dist-packages/nibabel/gifti/tests/data/";
    for (const char *name : {"ascii.gii", "task.func.gii"})
        copy_file(shipped + name, dir + "/nibabel-" + name);
    std::string external_data;
    FILE *in = fopen((shipped + "external.dat").c_str(), "rb");
    // The shipped external.gii is copied only when its data file can be opened, with that data
    // after the separator.
    if (in != nullptr) {
        char buffer[4096];
        size_t got;
        while ((got = fread(buffer, 1, sizeof buffer, in)) > 0)
            external_data.append(buffer, got);
        fclose(in);
        copy_file(shipped + "external.gii", dir + "/nibabel-external.gii",
                  "\n--external data--\n" + external_data);
    }
}

int main(int argc, char *argv[]) {
    if (argc != 3) fail("usage: seeds_mesh_files HARNESS DIR");
    const std::string harness = argv[1], dir = argv[2];
    // The harness name picks the seed set, and a name with no seeds is an error.
    if (harness == "fuzz_ply_file")
        ply_files(dir);
    else if (harness == "fuzz_stl_file")
        stl_files(dir);
    else if (harness == "fuzz_gifti_file")
        gifti_files(dir);
    else
        fail("no seeds for " + harness);
    return 0;
}
