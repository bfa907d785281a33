// PLY files: ours read back exactly in both encodings, other tools' forms
// read, damaged files refused with a reason.

#include <gtest/gtest.h>

#include <cstdint>
#include <cmath>
#include <cstring>

#include "mesh_fixtures.h"
#include "print_capture.h"

using namespace mesh_test;

namespace {

// Gives each test a temporary directory, dir, for the files it writes and reads.
class PlyFiles : public tarvex_test::TempDirTest {};

// Reads PLY bytes through a file of dir; the polygons are deleted by the
// caller when the status is OK.
Status read_ply_bytes(const tarvex_test::TempDir &dir, const std::string &bytes,
                      polygons_struct *polygons) {
    // Bytes are always written to a real file, replaced on each call, so input_ply reads them
    // through an ordinary FILE.
    tarvex_test::write_file(dir.file("memory.ply"), bytes);
    FILE *file = fopen(dir.file("memory.ply").c_str(), "rb");
    EXPECT_NE(file, nullptr);
    // If the file cannot be opened, ERROR is returned without calling input_ply, leaving polygons
    // untouched.
    if (file == nullptr) return ERROR;
    // The name passed here is the one that error messages quote, so expected messages say
    // "memory.ply".
    Status status = input_ply(file, "memory.ply", polygons);
    fclose(file);
    return status;
}

// Indices are stored flat, with end_indices[i] marking where item i ends, so the last end is the
// total count. A mesh with no items gives an empty vector.
std::vector<int> indices_of(const polygons_struct &p) {
    return std::vector<int>(p.indices,
                            p.indices + (p.n_items > 0 ? p.end_indices[p.n_items - 1] : 0));
}
std::vector<int> ends_of(const polygons_struct &p) {
    return std::vector<int>(p.end_indices, p.end_indices + p.n_items);
}

// Copies the value's bytes and appends them in reverse order, so on a little-endian host the
// output is big-endian.
template <typename T> void put_big_endian(std::string *out, T value) {
    unsigned char bytes[sizeof(T)];
    memcpy(bytes, &value, sizeof(T));
    for (size_t k = 0; k < sizeof(T); ++k)
        out->push_back(char(bytes[sizeof(T) - 1 - k]));
}

} // namespace

// On reading, both objects merge into one mesh: the square's 4 points followed by the grid's 9.
// The square's single colour is spread over its vertices, so all 13 are per-vertex. Positions and
// normals are compared exactly, so both encodings must round-trip floats without loss.
TEST_F(PlyFiles, OursReadBackToTheSamePointsTrianglesNormalsAndColours) {
    Objects objects{square(make_Colour(200, 100, 50)), grid(3, 3)};
    std::vector<Colour> shades;
    for (int v = 0; v < 9; ++v)
        shades.push_back(make_rgba_Colour(v * 20, 255 - v, v, 255 - v * 3));
    colour_each(objects[1], PER_VERTEX_COLOURS, shades);
    const polygons_struct &sq = *get_polygons_ptr(objects[0]);
    const quadmesh_struct &q = *get_quadmesh_ptr(objects[1]);

    for (Mesh_file_formats format : {PLY_FILE, PLY_ASCII_FILE}) {
        SCOPED_TRACE(mesh_file_format_name(format));
        const std::string path = dir.file(format == PLY_FILE ? "b.ply" : "a.ply");
        ASSERT_EQ(output_mesh_file(path.c_str(), format, "two.obj", 0, objects.n(), objects.list()),
                  OK);
        // rfind with position 0 can only match at the start, so this is a prefix check.
        EXPECT_EQ(tarvex_test::read_file(path).rfind(format == PLY_FILE
                                                         ? "ply\nformat binary_little_endian 1.0\n"
                                                         : "ply\nformat ascii 1.0\n",
                                                     0),
                  0u);
        object_struct *read = nullptr;
        ASSERT_EQ(input_mesh_file(path.c_str(), &read), OK);
        Objects owner{read};
        const polygons_struct &p = *get_polygons_ptr(read);
        ASSERT_EQ(p.n_points, 4 + 9);
        ASSERT_EQ(p.colour_flag, PER_VERTEX_COLOURS);
        for (int v = 0; v < 13; ++v) {
            const Point &original = v < 4 ? sq.points[v] : q.points[v - 4];
            const Vector &normal = v < 4 ? sq.normals[v] : q.normals[v - 4];
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(p.points[v].coords[k], original.coords[k]) << v;
                EXPECT_EQ(p.normals[v].coords[k], normal.coords[k]) << v;
            }
            EXPECT_EQ(p.colours[v], v < 4 ? make_Colour(200, 100, 50) : shades[v - 4]) << v;
        }
        // The square's two triangles, then the grid's eight, offset past the square.
        std::vector<int> expected = {0, 1, 2, 0, 2, 3};
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) {
                // Patch (i, j) becomes (a, b, b+1) and (a, b+1, a+1), where a is the vertex at row
                // i, column j and b is the one a row below. For i = j = 0 this gives 4, 7, 8 and
                // 4, 8, 5.
                const int a = 4 + i * 3 + j, b = 4 + (i + 1) * 3 + j;
                expected.insert(expected.end(), {a, b, b + 1, a, b + 1, a + 1});
            }
        EXPECT_EQ(indices_of(p), expected);
        EXPECT_EQ(p.n_items, 10);
        // 10 triangles of 3 indices end at 30.
        EXPECT_EQ(p.end_indices[9], 30);
    }
}

// Forms other tools write: either byte order, other type names, face
// colours, float colours, quadrilaterals, extra elements and properties,
// comments and carriage returns.
TEST_F(PlyFiles, OtherToolsFormsAreRead) {
    // The header uses CRLF line ends, a comment and an obj_info line, double coordinates, an int16
    // vertex property that must be skipped, uchar face colours, and an edge element after the
    // faces.
    std::string big =
        "ply\r\nformat binary_big_endian 1.0\r\ncomment made by hand\r\nobj_info x\r\n"
        "element vertex 4\r\nproperty double x\r\nproperty double y\r\nproperty double z\r\n"
        "property int16 quality\r\nelement face 2\r\nproperty list int uint vertex_index\r\n"
        "property uchar red\r\nproperty uchar green\r\nproperty uchar blue\r\n"
        "element edge 1\r\nproperty int vertex1\r\nproperty int vertex2\r\nend_header\r\n";
    const double xyz[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0.5}, {0, 1, -2.25}};
    for (const auto &p : xyz) {
        for (double c : p)
            put_big_endian(&big, c);
        put_big_endian(&big, int16_t(-3));
    }
    // Face 0 is written as an int count of 4, four uint indices, then its red, green and blue
    // bytes.
    put_big_endian(&big, int32_t(4));
    for (uint32_t v : {0u, 1u, 2u, 3u})
        put_big_endian(&big, v);
    big += std::string("\x0a\x14\x1e", 3);
    put_big_endian(&big, int32_t(3));
    for (uint32_t v : {0u, 2u, 1u})
        put_big_endian(&big, v);
    big += std::string("\xff\x00\x80", 3);
    // The single edge record (vertex1 0, vertex2 1) must be read past and ignored.
    put_big_endian(&big, int32_t(0));
    put_big_endian(&big, int32_t(1));

    polygons_struct p;
    ASSERT_EQ(read_ply_bytes(dir, big, &p), OK);
    EXPECT_EQ(p.n_points, 4);
    EXPECT_EQ(Point_z(p.points[3]), -2.25f);
    // The quadrilateral stays one 4-index item and the triangle ends at 7, so faces are not split
    // on reading.
    EXPECT_EQ(ends_of(p), (std::vector<int>{4, 7}));
    EXPECT_EQ(indices_of(p), (std::vector<int>{0, 1, 2, 3, 0, 2, 1}));
    ASSERT_EQ(p.colour_flag, PER_ITEM_COLOURS);
    EXPECT_EQ(p.colours[0], make_Colour(10, 20, 30));
    EXPECT_EQ(p.colours[1], make_Colour(255, 0, 128));
    ASSERT_NE(p.normals, nullptr); // computed, as none are stored
    EXPECT_NEAR(std::hypot(Vector_x(p.normals[0]), Vector_y(p.normals[0]), Vector_z(p.normals[0])),
                1.0, 1e-6);
    delete_polygons(&p);

    // This header uses the type aliases float32, uint8 and int32, a "1e0" exponent, and extra
    // spaces around values. Float colours in 0..1 are scaled to bytes: 0.5 is expected as 128 (0.5
    // * 255 = 127.5), so the scaling rounds rather than truncates.
    const std::string ascii = "ply\nformat ascii 1.0\nelement vertex 3\nproperty float32 x\n"
                              "property float32 y\nproperty float32 z\nproperty float red\n"
                              "property float green\nproperty float blue\nelement face 1\n"
                              "property list uint8 int32 vertex_indices\nend_header\n"
                              "0 0 0 1 0 0\n1e0 0 0 0 0.5 0\n  0 1.5 0 0 0 1 \n3 0 1 2\n";
    ASSERT_EQ(read_ply_bytes(dir, ascii, &p), OK);
    EXPECT_EQ(Point_y(p.points[2]), 1.5f);
    ASSERT_EQ(p.colour_flag, PER_VERTEX_COLOURS);
    EXPECT_EQ(p.colours[0], make_Colour(255, 0, 0));
    EXPECT_EQ(p.colours[1], make_Colour(0, 128, 0));
    EXPECT_EQ(p.colours[2], make_Colour(0, 0, 255));
    delete_polygons(&p);
}

// Of the three faces, one has two indices and one has none. Both are dropped under a single
// counted note, and only the triangle remains.
TEST_F(PlyFiles, FacesOfFewerThanThreeVerticesAreLeftOutWithANote) {
    const std::string ascii = "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\n"
                              "property float y\nproperty float z\nelement face 3\n"
                              "property list uchar int vertex_indices\nend_header\n"
                              "0 0 0\n1 0 0\n0 1 0\n2 0 1\n3 0 1 2\n0\n";
    tarvex_test::CapturePrint capture;
    polygons_struct p;
    ASSERT_EQ(read_ply_bytes(dir, ascii, &p), OK);
    EXPECT_EQ(p.n_items, 1);
    EXPECT_EQ(capture.err(),
              "PLY file \"memory.ply\": 2 faces of fewer than 3 vertices are left out.\n");
    delete_polygons(&p);
}

// Every case must return ERROR, leave the struct as it was, and print the common message prefix
// plus a fragment naming the reason.
TEST_F(PlyFiles, DamagedFilesAreRefusedWithTheReason) {
    const std::string head = "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\n"
                             "property float y\nproperty float z\nelement face 1\n"
                             "property list uchar int vertex_indices\nend_header\n";
    // The declared face count of 2000000000 is far beyond the bytes that follow, so cases built on
    // this header must fail on the data rather than on the declared size.
    const std::string binary_head = "ply\nformat binary_little_endian 1.0\nelement vertex 3\n"
                                    "property float x\nproperty float y\nproperty float z\n"
                                    "element face 2000000000\n"
                                    "property list uint int vertex_indices\nend_header\n";
    struct Case {
        const char *name;
        std::string bytes;
        const char *reason;
    };
    std::vector<Case> cases = {
        {"empty", "", "it does not begin with the line \"ply\""},
        {"another format", "solid x\n", "it does not begin with the line \"ply\""},
        {"no end of header", "ply\nformat ascii 1.0\nelement vertex 3\n", "no \"end_header\""},
        {"no format", "ply\nelement vertex 0\nend_header\n", "no format line"},
        {"unknown encoding", "ply\nformat binary_middle_endian 1.0\nend_header\n", "format line"},
        {"unknown type",
         "ply\nformat ascii 1.0\nelement vertex 1\nproperty float128 x\nend_header\n",
         "property line"},
        {"property before any element", "ply\nformat ascii 1.0\nproperty float x\nend_header\n",
         "property line"},
        {"count not a number", "ply\nformat ascii 1.0\nelement vertex many\nend_header\n",
         "has no count"},
        {"negative count", "ply\nformat ascii 1.0\nelement vertex -4\nend_header\n",
         "has no count"},
        {"unknown header line", "ply\nformat ascii 1.0\nbogus\nend_header\n", "is not one we read"},
        {"a header line beginning with a NUL byte",
         std::string("ply\nformat ascii 1.0\n") + '\0' + "bogus\nend_header\n",
         "is not one we read"},
        {"no faces",
         "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\nproperty float y\n"
         "property float z\nend_header\n0 0 0\n",
         "no face element"},
        {"no positions",
         "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\n"
         "element face 0\nproperty list uchar int vertex_indices\nend_header\n0\n",
         "no x, y and z"},
        {"index past the vertices", head + "0 0 0\n1 0 0\n0 1 0\n3 0 1 3\n",
         "the vertex index 3, outside its 3 vertices"},
        {"negative index", head + "0 0 0\n1 0 0\n0 1 0\n3 0 -1 2\n",
         "the vertex index -1, outside"},
        {"not a number", head + "0 0 0\n1 x 0\n0 1 0\n3 0 1 2\n", "record 1 of its vertex element"},
        {"integer expected", head + "0 0 0\n1 0 0\n0 1 0\n3 0 1.5 2\n", "record 0 of its face"},
        {"cut short", head + "0 0 0\n1 0 0\n0 1", "record 2 of its vertex element"},
        {"list count past its type", head + "0 0 0\n1 0 0\n0 1 0\n1e30 0 1 2\n",
         "record 0 of its face"},
        {"coordinate past a double", head + "0 0 0\n1e999 0 0\n0 1 0\n3 0 1 2\n",
         "record 1 of its vertex"},
        {"binary negative index",
         std::string("ply\nformat binary_little_endian 1.0\nelement vertex 3\nproperty float x\n"
                     "property float y\nproperty float z\nelement face 1\n"
                     "property list uchar int vertex_indices\nend_header\n") +
             std::string(36, '\0') + std::string("\x03\0\0\0\0\xff\xff\xff\xff\x02\0\0\0", 13),
         "the vertex index -1, outside its 3 vertices"},
        {"binary cut short", binary_head + std::string(20, '\0'), "record 1 of its vertex element"},
        {"huge face count, little data",
         binary_head + std::string(36, '\0') + std::string("\x03\0\0\0", 4),
         "record 0 of its face element"},
        {"huge list length", binary_head + std::string(36, '\0') + "\xff\xff\xff\xff",
         "faces hold more indices than a mesh can"},
        {"only short faces",
         "ply\nformat ascii 1.0\nelement vertex 0\nproperty float x\n"
         "property float y\nproperty float z\nelement face 1\n"
         "property list uchar int vertex_indices\nend_header\n0\n",
         "no face of 3 or more"},
    };
    // A face too long to take in one piece, one index past the vertices,
    // then a good triangle.
    std::string long_face = "ply\nformat binary_little_endian 1.0\nelement vertex 3\n"
                            "property float x\nproperty float y\nproperty float z\n"
                            "element face 2\nproperty list int int vertex_indices\nend_header\n" +
                            std::string(36, '\0');
    // The first face's int count is 5000 and its first index is 2. The 4999 remaining indices, 4
    // bytes each, are zero.
    for (int32_t value : {5000, 2})
        long_face.append(reinterpret_cast<const char *>(&value), 4);
    for (int k = 1; k < 5000; ++k)
        long_face.append(4, '\0');
    for (int32_t value : {3, 0, 1, 2})
        long_face.append(reinterpret_cast<const char *>(&value), 4);
    // The 16 bytes of the trailing triangle (count plus three indices), plus 4 more, lead back to
    // the low byte of the long face's last index.
    long_face[long_face.size() - 16 - 4] = 7; // the long face's last index
    cases.push_back({"long face with an index past the vertices", long_face,
                     "the vertex index 7, outside its 3 vertices"});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        tarvex_test::CapturePrint capture;
        polygons_struct p;
        // A caller does not delete p after ERROR, so the sentinel checks that nothing was
        // allocated into it or half-filled.
        p.n_points = -12345; // untouched after a failure
        EXPECT_EQ(read_ply_bytes(dir, c.bytes, &p), ERROR);
        EXPECT_EQ(p.n_points, -12345);
        EXPECT_EQ(capture.err().rfind("Error: the PLY file \"memory.ply\" cannot be read: ", 0), 0u)
            << capture.err();
        EXPECT_NE(capture.err().find(c.reason), std::string::npos) << capture.err();
    }
}

// Binary face lists in each encoding the reader takes apart: the last
// vertex's index read, the index one past it refused, whether the faces come
// after the vertices (checked as they are read: our own form a run of
// triangles at a time, the others index by index) or before them (checked
// at the end). Two good triangles come first, so the bad one is not alone.
TEST_F(PlyFiles, BinaryFaceIndicesStopAtTheLastVertexInEveryEncoding) {
    // count_size and index_size are the byte widths of the two types named in list_types, so the
    // face bytes match the header.
    struct Encoding {
        const char *name;
        bool big;
        const char *list_types;
        int count_size, index_size;
        bool faces_first;
    };
    const Encoding encodings[] = {
        {"our own form", false, "uchar int", 1, 4, false},
        {"unsigned indices", false, "uchar uint", 1, 4, false},
        {"16-bit indices", false, "uchar ushort", 1, 2, false},
        {"a 32-bit count", false, "int int", 4, 4, false},
        {"big-endian", true, "uchar int", 1, 4, false},
        {"faces before the vertices", false, "uchar int", 1, 4, true},
    };
    // Writes the low size bytes of value, most significant first when big; for example, 3 with
    // size 2 big-endian gives 00 03.
    auto put = [](std::string *out, uint32_t value, int size, bool big) {
        for (int k = 0; k < size; ++k)
            out->push_back(char(value >> (8 * (big ? size - 1 - k : k))));
    };
    for (const Encoding &e : encodings)
        for (uint32_t last : {2u, 3u}) {
            SCOPED_TRACE(std::string(e.name) + ", last index " + std::to_string(last));
            const std::string vertex_element = "element vertex 3\nproperty float x\n"
                                               "property float y\nproperty float z\n";
            const std::string face_element = std::string("element face 3\nproperty list ") +
                                             e.list_types + " vertex_indices\n";
            // The third triangle ends in last: 2 is the final valid index for 3 vertices, and 3 is
            // one past it.
            const uint32_t triangles[3][3] = {{0, 1, 2}, {2, 1, 0}, {0, 1, last}};
            std::string faces;
            for (const auto &triangle : triangles) {
                put(&faces, 3, e.count_size, e.big);
                for (uint32_t index : triangle)
                    put(&faces, index, e.index_size, e.big);
            }
            const std::string vertices(36, '\0'); // zeros in either byte order
            // The order of elements in the header sets the order of the data blocks, so
            // faces_first puts the face bytes before the vertex bytes.
            const std::string bytes =
                std::string("ply\nformat binary_") + (e.big ? "big" : "little") +
                "_endian 1.0\n" +
                (e.faces_first ? face_element + vertex_element : vertex_element + face_element) +
                "end_header\n" + (e.faces_first ? faces + vertices : vertices + faces);
            tarvex_test::CapturePrint capture;
            polygons_struct p;
            if (last == 2) {
                ASSERT_EQ(read_ply_bytes(dir, bytes, &p), OK) << capture.err();
                EXPECT_EQ(indices_of(p), (std::vector<int>{0, 1, 2, 2, 1, 0, 0, 1, 2}));
                delete_polygons(&p);
            } else {
                EXPECT_EQ(read_ply_bytes(dir, bytes, &p), ERROR);
                EXPECT_NE(capture.err().find("the vertex index 3, outside its 3 vertices"),
                          std::string::npos)
                    << capture.err();
            }
        }
}

// Text values of each integer type: its limits read, one past them refused.
TEST_F(PlyFiles, TextIntegersAreReadToTheirTypesLimits) {
    // For each type, the lowest and highest values must be read, while one below or one above must
    // fail on record 0, where the value sits.
    const struct {
        const char *type;
        const char *values[4]; // lowest, highest, one below, one above
    } types[] = {
        {"char", {"-128", "127", "-129", "128"}},
        {"uchar", {"0", "255", "-1", "256"}},
        {"short", {"-32768", "32767", "-32769", "32768"}},
        {"ushort", {"0", "65535", "-1", "65536"}},
        {"int", {"-2147483648", "2147483647", "-2147483649", "2147483648"}},
        {"uint", {"0", "4294967295", "-1", "4294967296"}},
    };
    for (const auto &t : types)
        for (int v = 0; v < 4; ++v) {
            SCOPED_TRACE(std::string(t.type) + " " + t.values[v]);
            // The integer is an extra property of vertex 0. The other vertices give it 0, and a
            // plain triangle follows.
            const std::string bytes =
                std::string("ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\n"
                            "property float y\nproperty float z\nproperty ") +
                t.type + " quality\nelement face 1\nproperty list uchar int vertex_indices\n"
                         "end_header\n0 0 0 " +
                t.values[v] + "\n1 0 0 0\n0 1 0 0\n3 0 1 2\n";
            tarvex_test::CapturePrint capture;
            polygons_struct p;
            if (v < 2) {
                const Status status = read_ply_bytes(dir, bytes, &p);
                EXPECT_EQ(status, OK) << capture.err();
                // p is deleted only on OK, since a failed read leaves it unfilled.
                if (status == OK) delete_polygons(&p);
            } else {
                EXPECT_EQ(read_ply_bytes(dir, bytes, &p), ERROR);
                EXPECT_NE(capture.err().find("record 0 of its vertex element"), std::string::npos)
                    << capture.err();
            }
        }
}
