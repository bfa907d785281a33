// STL files: ours read back to the same points and triangles, ASCII files
// of other tools read, corners merged within the tolerance, damaged files
// refused with a reason.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "mesh_fixtures.h"
#include "print_capture.h"

using namespace mesh_test;

namespace {

class StlFiles : public tarvex_test::TempDirTest {
  protected:
    // Reads STL bytes through a file; the polygons are the caller's when OK.
    Status read_stl_bytes(const std::string &bytes, Real tolerance, polygons_struct *polygons) {
        tarvex_test::write_file(dir.file("memory.stl"), bytes);
        FILE *file = fopen(dir.file("memory.stl").c_str(), "rb");
        EXPECT_NE(file, nullptr);
        if (file == nullptr) return ERROR;
        Status status = input_stl(file, "memory.stl", tolerance, polygons);
        fclose(file);
        return status;
    }
};

std::string facet(const float corners[3][3]) {
    std::string text = "  facet normal 0 0 1\n    outer loop\n";
    for (int k = 0; k < 3; ++k) {
        char line[128];
        snprintf(line, sizeof line, "      vertex %.9g %.9g %.9g\n", corners[k][0], corners[k][1],
                 corners[k][2]);
        text += line;
    }
    return text + "    endloop\n  endfacet\n";
}

} // namespace

TEST_F(StlFiles, OursReadBackToTheSamePointsAndTriangles) {
    Objects objects{sphere(1280), polyline({point(0, 0, 0), point(1, 0, 0)}, {{0, 1}})};
    tarvex_test::CapturePrint capture;
    ASSERT_EQ(output_mesh_file(dir.file("ball.stl").c_str(), STL_FILE, nullptr, 0, objects.n(),
                               objects.list()),
              OK);
    EXPECT_EQ(capture.err(), "STL: object 1 (Lines (1:2)) is left out: the format holds only "
                             "surfaces.\n");
    const std::string bytes = tarvex_test::read_file(dir.file("ball.stl"));
    ASSERT_EQ(bytes.size(), 84u + 50u * 1280u);
    EXPECT_NE(bytes.compare(0, 5, "solid"), 0); // readers would take it for ASCII

    object_struct *read = nullptr;
    ASSERT_EQ(input_mesh_file(dir.file("ball.stl").c_str(), &read), OK);
    Objects owner{read};
    const polygons_struct &original = *get_polygons_ptr(objects[0]);
    const polygons_struct &p = *get_polygons_ptr(read);
    ASSERT_EQ(p.n_points, original.n_points); // the shared corners merged again
    ASSERT_EQ(p.n_items, 1280);
    for (int i = 0; i < 3 * 1280; ++i)
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(p.points[p.indices[i]].coords[k],
                      original.points[original.indices[i]].coords[k])
                << "corner " << i;
    EXPECT_EQ(p.colour_flag, ONE_COLOUR);
    ASSERT_NE(p.normals, nullptr);
}

// Other tools begin a binary file's header with "solid" too: a size that
// fits the triangle count makes it binary all the same.
TEST_F(StlFiles, ABinaryFileWhoseHeaderBeginsWithSolidIsReadByItsSize) {
    std::string bytes = "solid written by another tool";
    bytes.resize(80, ' ');
    const uint32_t count = 1;
    bytes.append(reinterpret_cast<const char *>(&count), 4);
    const float numbers[12] = {0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0}; // normal, then corners
    bytes.append(reinterpret_cast<const char *>(numbers), sizeof numbers);
    bytes.append(2, '\0'); // the attribute bytes
    polygons_struct p;
    ASSERT_EQ(read_stl_bytes(bytes, STL_MERGE_TOLERANCE, &p), OK);
    ASSERT_EQ(p.n_points, 3);
    EXPECT_EQ(Point_x(p.points[1]), 2.0f);
    EXPECT_EQ(Point_y(p.points[2]), 3.0f);
    delete_polygons(&p);
}

TEST_F(StlFiles, CornersWithinTheToleranceAreOnePoint) {
    // Two facets sharing an edge whose corners differ in the last digits;
    // the bounding box's diagonal is about 1.41.
    const float a[3][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    const float b[3][3] = {{0, 0, 1e-7f}, {1, 1, 0}, {0, 1, 0}};
    const std::string text = "solid pair\n" + facet(a) + facet(b) + "endsolid pair\n";
    struct Case {
        Real tolerance;
        int n_points;
    } cases[] = {{1e-6, 4}, {1e-8, 5}, {0, 5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tolerance);
        polygons_struct p;
        ASSERT_EQ(read_stl_bytes(text, c.tolerance, &p), OK);
        EXPECT_EQ(p.n_points, c.n_points);
        EXPECT_EQ(p.n_items, 2);
        EXPECT_EQ(p.indices[3], 0 + (c.n_points == 5 ? 3 : 0));
        delete_polygons(&p);
    }
}

TEST_F(StlFiles, FacetsWithoutAreaOnceMergedAreLeftOutWithANote) {
    const float good[3][3] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
    const float sliver[3][3] = {{0, 0, 0}, {0, 0, 1e-9f}, {10, 0, 0}};
    // Several solids in one file, keywords in any case.
    const std::string text = "solid one\n" + facet(sliver) + "endsolid one\nSOLID two\n" +
                             facet(good) + "ENDSOLID two\n";
    tarvex_test::CapturePrint capture;
    polygons_struct p;
    ASSERT_EQ(read_stl_bytes(text, STL_MERGE_TOLERANCE, &p), OK);
    ASSERT_EQ(p.n_items, 1);
    EXPECT_EQ(p.n_points, 3);
    EXPECT_EQ(std::vector<int>(p.indices, p.indices + p.end_indices[0]),
              (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(capture.err(), "STL file \"memory.stl\": 1 triangles without area once their "
                             "corners are merged are left out.\n");
    delete_polygons(&p);
}

// Other tools write the first line as a bare "solid" (and "endsolid"
// alone), and a solid's name may hold anything up to its line's end.
TEST_F(StlFiles, NamelessAndNamedSolidsRead) {
    const float a[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const float b[3][3] = {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (const std::string &text :
         {"solid\n" + facet(a) + facet(b) + "endsolid\n",
          "solid\r\n" + facet(a) + "endsolid\r\nsolid\n" + facet(b) + "endsolid",
          "solid facet normal\n" + facet(a) + "endsolid facet\nsolid  \n" + facet(b) +
              "endsolid\n"}) {
        SCOPED_TRACE(text);
        tarvex_test::CapturePrint capture;
        polygons_struct p;
        ASSERT_EQ(read_stl_bytes(text, STL_MERGE_TOLERANCE, &p), OK) << capture.err();
        EXPECT_EQ(p.n_items, 2);
        EXPECT_EQ(p.n_points, 4);
        EXPECT_EQ(capture.err(), "");
        delete_polygons(&p);
    }
}

TEST_F(StlFiles, DamagedFilesAreRefusedWithTheReason) {
    const float t[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    std::string binary(84, '\0');
    binary[80] = 2; // two triangles, one there
    binary += std::string(50, '\0');
    std::string nan_binary(84, '\0');
    nan_binary[80] = 1;
    nan_binary += std::string(50, '\0');
    const float nan = NAN;
    memcpy(&nan_binary[84 + 12], &nan, 4);
    struct Case {
        const char *name;
        std::string bytes;
        const char *reason;
    } cases[] = {
        {"empty", "", "neither an ASCII STL file"},
        {"size not fitting the count", binary, "neither an ASCII STL file"},
        {"binary cut short",
         std::string(80, ' ') + std::string("\x02\0\0\0", 4) + std::string(60, '\0'),
         "neither an ASCII"},
        {"ascii cut short", "solid x\n" + facet(t).substr(0, 50), "vertex is not three numbers"},
        {"no endloop",
         "solid x\n  facet normal 0 0 1\n outer loop\n vertex 0 0 0\n vertex 1 0 0\n"
         " vertex 0 1 0\n endfacet\nendsolid x\n",
         "\"endloop\" is missing"},
        {"two vertices",
         "solid x\n facet normal 0 0 1\n outer loop\n vertex 0 0 0\n vertex 1 0 0\n"
         " endloop\n endfacet\nendsolid x\n",
         "fewer than 3 vertices"},
        {"bad number", "solid x\n facet normal 0 0 one\n", "facet normal is not three numbers"},
        {"number past a float", "solid x\n facet normal 0 0 1e39\n",
         "facet normal is not three numbers"},
        {"no end of solid", "solid x\n" + facet(t), "ends inside a solid"},
        {"something after", "solid x\n" + facet(t) + "endsolid x\nmore\n", "\"more\" follows"},
        {"no facets", "solid x\nendsolid x\n", "holds no triangles"},
        {"binary, no triangles", std::string(84, '\0'), "holds no triangles"},
        {"bare solid, no facets", "solid\nendsolid\n", "holds no triangles"},
        {"no facet keyword", "solid\n" + facet(t).substr(facet(t).find("outer")) + "endsolid\n",
         "\"outer\" stands where \"facet\" or \"endsolid\" should"},
        {"stray word", "solid x\n" + facet(t) + " vertex 0 0 0\nendsolid x\n",
         "\"vertex\" stands where \"facet\" or \"endsolid\" should"},
        {"not a finite number", nan_binary, "not a finite number"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        tarvex_test::CapturePrint capture;
        polygons_struct p;
        p.n_points = -12345;
        EXPECT_EQ(read_stl_bytes(c.bytes, STL_MERGE_TOLERANCE, &p), ERROR);
        EXPECT_EQ(p.n_points, -12345);
        EXPECT_EQ(capture.err().rfind("Error: the STL file \"memory.stl\" cannot be read: ", 0), 0u)
            << capture.err();
        EXPECT_NE(capture.err().find(c.reason), std::string::npos) << capture.err();
        EXPECT_EQ(capture.err().find(": ."), std::string::npos) << capture.err();
    }
}

// Corners within the distance of each other on either side of a cell's
// boundary, along each axis and each pair and all three: one point each
// time, whichever neighbouring cells the search must look in.
TEST_F(StlFiles, CornersAcrossTheMergingCellsBoundariesAreOnePoint) {
    // The box from 0 to 10 (diagonal 17.32) and a tolerance of 1e-3 give a
    // distance of 0.0173 and cells of 0.0346; corners 0.002 either side of
    // the 100th boundary along the axes of the case.
    const double cell = 2 * 1e-3 * std::sqrt(300.0), boundary = 100 * cell;
    std::vector<std::array<float, 9>> facets = {{0, 0, 0, 10, 0, 0, 10, 10, 10}};
    const int n_cases = 7;
    for (int axes = 1; axes <= n_cases; ++axes) {
        float near[2][3];
        for (int side = 0; side < 2; ++side)
            for (int a = 0; a < 3; ++a)
                near[side][a] = float(axes & (1 << a) ? boundary + (side ? 0.002 : -0.002)
                                                      : 1.0 + axes + 0.5 * cell);
        for (int side = 0; side < 2; ++side) {
            const float x = near[side][0], y = near[side][1], z = near[side][2];
            const float far = 5.0f + axes + side * 0.5f; // corners of their own
            facets.push_back({x, y, z, far, 8.0f, 1.0f, far, 1.0f, 8.0f});
        }
    }
    std::string bytes(80, ' ');
    const uint32_t count = uint32_t(facets.size());
    bytes.append(reinterpret_cast<const char *>(&count), 4);
    for (const auto &corners : facets) {
        const float normal[3] = {0, 0, 1};
        bytes.append(reinterpret_cast<const char *>(normal), sizeof normal);
        bytes.append(reinterpret_cast<const char *>(corners.data()), sizeof(float) * 9);
        bytes.append(2, '\0');
    }
    polygons_struct p;
    ASSERT_EQ(read_stl_bytes(bytes, 1e-3, &p), OK);
    EXPECT_EQ(p.n_points, 3 + n_cases * 5);
    for (int axes = 1; axes <= n_cases; ++axes)
        EXPECT_EQ(p.indices[3 * (2 * axes - 1)], p.indices[3 * (2 * axes)]) << "axes " << axes;
    delete_polygons(&p);
}
