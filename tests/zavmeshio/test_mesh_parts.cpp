// Objects made into mesh parts: the triangles, segments, solids, normals and
// colours every writer starts from, and the objects left out.

#include <gtest/gtest.h>

#include <cmath>

#include "mesh_fixtures.h"
#include "mesh_parts.h"
#include "print_capture.h"

using namespace mesh_test;

namespace {

// Converts with the label "test", which prefixes the notes checked later. With keep_lines false,
// only surfaces are accepted.
std::vector<mesh_part_struct> parts_of(const Objects &objects, bool keep_lines = true) {
    return make_mesh_parts(objects.n(), objects.list(), keep_lines, "test");
}

// Splits the flat index list into items of two indices for segment parts or three for triangle
// parts, so whole items can be compared.
std::vector<std::vector<uint32_t>> items_of(const mesh_part_struct &part) {
    const size_t per = part.segments ? 2 : 3;
    std::vector<std::vector<uint32_t>> items;
    for (size_t k = 0; k < part.indices.size(); k += per)
        items.emplace_back(part.indices.begin() + k, part.indices.begin() + k + per);
    return items;
}

// The triangle's own normal (not normalised) dotted with a vector.
double facing(const mesh_part_struct &part, size_t t, const double direction[3]) {
    // t is an offset into indices, not a triangle number, so callers step it by 3.
    const float *a = &part.positions[3 * part.indices[t]];
    const float *b = &part.positions[3 * part.indices[t + 1]];
    const float *c = &part.positions[3 * part.indices[t + 2]];
    double e1[3], e2[3];
    for (int k = 0; k < 3; ++k)
        e1[k] = b[k] - a[k], e2[k] = c[k] - a[k];
    // This is the cross product e1 x e2 written out by component and dotted with direction. It is
    // positive when the triangle winds counter-clockwise as seen from the side direction points
    // to.
    return (e1[1] * e2[2] - e1[2] * e2[1]) * direction[0] +
           (e1[2] * e2[0] - e1[0] * e2[2]) * direction[1] +
           (e1[0] * e2[1] - e1[1] * e2[0]) * direction[2];
}

// Every triangle is wound so that it faces the way its first vertex's
// normal points.
void expect_wound_with_normals(const mesh_part_struct &part) {
    // A zero normal, or one lying in the triangle's plane, gives a dot product of 0, which fails.
    // Degenerate triangles fail the same way.
    for (size_t t = 0; t < part.indices.size(); t += 3) {
        const float *n = &part.normals[3 * part.indices[t]];
        const double normal[3] = {n[0], n[1], n[2]};
        EXPECT_GT(facing(part, t, normal), 0) << "triangle " << t / 3;
    }
}

} // namespace

// The fixture fans as vertex 0 with 1..4 (three triangles) plus the triangle 0, 5, 1. The first
// polygon's red is therefore repeated three times, followed by the second polygon's blue.
TEST(MeshParts, PolygonsBecomeFansWithTheirColoursPerTriangle) {
    Objects objects{two_polygons()};
    colour_each(objects[0], PER_ITEM_COLOURS, {make_Colour(255, 0, 0), make_Colour(0, 0, 255)});
    std::vector<mesh_part_struct> parts = parts_of(objects);
    ASSERT_EQ(parts.size(), 1u);
    const mesh_part_struct &part = parts[0];
    EXPECT_EQ(part.n_vertices(), 6u);
    EXPECT_EQ(items_of(part),
              (std::vector<std::vector<uint32_t>>{{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 5, 1}}));
    ASSERT_EQ(part.colouring, PART_ITEM_COLOURS);
    EXPECT_EQ(part.colours, (std::vector<Colour>{make_Colour(255, 0, 0), make_Colour(255, 0, 0),
                                                 make_Colour(255, 0, 0), make_Colour(0, 0, 255)}));

    // Split for formats that colour vertices only: each triangle its own
    // three vertices, in its colour, at its corners.
    mesh_part_struct split = part;
    // 4 triangles * 3 = 12 new vertices, numbered in order: vertex k belongs to triangle k / 3 and
    // copies the position of the index it replaced.
    split_item_colours(&split);
    ASSERT_EQ(split.colouring, PART_VERTEX_COLOURS);
    ASSERT_EQ(split.n_vertices(), 12u);
    for (size_t k = 0; k < 12; ++k) {
        EXPECT_EQ(split.indices[k], k);
        EXPECT_EQ(split.colours[k], part.colours[k / 3]);
        for (int a = 0; a < 3; ++a)
            EXPECT_EQ(split.positions[3 * k + a], part.positions[3 * part.indices[k] + a]);
    }
}

// A 3 by 4 grid has (3-1)*(4-1) = 6 patches when open, 3*3 = 9 when closed in m, and 3*4 = 12 when
// closed both ways, with two triangles per patch. The 12 vertices are shared in every case, not
// duplicated.
TEST(MeshParts, QuadmeshesBecomeTwoTrianglesPerPatchWoundWithTheirNormals) {
    struct Case {
        bool m_closed, n_closed;
        size_t triangles;
    } cases[] = {{false, false, 2 * 2 * 3}, {true, false, 2 * 3 * 3}, {true, true, 2 * 3 * 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_closed << c.n_closed);
        Objects objects{grid(3, 4, c.m_closed, c.n_closed)};
        std::vector<mesh_part_struct> parts = parts_of(objects);
        ASSERT_EQ(parts.size(), 1u);
        EXPECT_EQ(parts[0].n_items(), c.triangles);
        EXPECT_EQ(parts[0].n_vertices(), 12u);
        if (!c.m_closed) expect_wound_with_normals(parts[0]);
    }
    // Patch colours cover the open grid; the wrapping patches borrow.
    Objects closed{grid(3, 3, true, false)};
    colour_each(
        closed[0], PER_ITEM_COLOURS,
        {make_Colour(1, 0, 0), make_Colour(2, 0, 0), make_Colour(3, 0, 0), make_Colour(4, 0, 0)});
    std::vector<mesh_part_struct> parts = parts_of(closed);
    // 12 colours, one per triangle: closing m gives 3 * 2 patches of two triangles each, although
    // only 4 patch colours were given.
    ASSERT_EQ(parts[0].colours.size(), 2u * 3 * 2);
    EXPECT_EQ(parts[0].colours.back(), make_Colour(4, 0, 0)); // patch (2, 1) wraps: as (1, 1)
}

// Marker size 2.0 is taken as the cube's edge and as the sphere's radius. The cube has 4 vertices
// per face (24) so each face keeps its own flat normal.
TEST(MeshParts, MarkersBecomeSolidsOfTheirSize) {
    Objects objects{marker(BOX_MARKER, point(1, 2, 3), 2.0),
                    marker(SPHERE_MARKER, point(-5, 0, 0), 2.0)};
    std::vector<mesh_part_struct> parts = parts_of(objects);
    ASSERT_EQ(parts.size(), 2u);

    // A cube of edge 2 around (1, 2, 3): flat faces, wound outwards.
    const mesh_part_struct &box = parts[0];
    EXPECT_EQ(box.n_vertices(), 24u);
    EXPECT_EQ(box.n_items(), 12u);
    EXPECT_EQ(box.colouring, PART_ONE_COLOUR);
    const float centre[3] = {1, 2, 3};
    // Every cube vertex lies one unit from the centre on each axis. Exactly one normal component
    // is nonzero and equals that axis's offset, which makes the normal the unit outward face
    // normal.
    for (size_t v = 0; v < box.n_vertices(); ++v) {
        int on_face = 0;
        for (int a = 0; a < 3; ++a) {
            const float offset = box.positions[3 * v + a] - centre[a];
            EXPECT_EQ(std::fabs(offset), 1.0f);
            if (box.normals[3 * v + a] != 0) {
                EXPECT_EQ(box.normals[3 * v + a], offset); // the normal points out of its face
                ++on_face;
            }
        }
        EXPECT_EQ(on_face, 1);
    }
    expect_wound_with_normals(box);

    // A sphere of radius 2 around (-5, 0, 0).
    const mesh_part_struct &ball = parts[1];
    EXPECT_EQ(ball.n_items(), 320u);
    for (size_t v = 0; v < ball.n_vertices(); ++v) {
        const float *p = &ball.positions[3 * v];
        // The 1e-5 tolerance allows for float rounding in the positions.
        EXPECT_NEAR(std::hypot(p[0] + 5, p[1], p[2]), 2.0, 1e-5);
    }
    expect_wound_with_normals(ball);
}

TEST(MeshParts, NormalsAreUnitEvenWhereTheObjectHasNone) {
    Objects objects{square()};
    polygons_struct *p = get_polygons_ptr(objects[0]);
    fill_Vector(p->normals[1], 0, 0, 0); // no direction
    fill_Vector(p->normals[2], 0, 0, 5); // not unit
    std::vector<mesh_part_struct> parts = parts_of(objects);
    // Both the zero normal and the length-5 normal must come out as the unit +z of the flat
    // square, and so must the untouched ones.
    for (size_t v = 0; v < 4; ++v) {
        EXPECT_FLOAT_EQ(parts[0].normals[3 * v + 2], 1.0f) << v;
        EXPECT_FLOAT_EQ(parts[0].normals[3 * v], 0.0f) << v;
    }
    FREE(p->normals); // none at all: from the triangles
    parts = parts_of(objects);
    EXPECT_FLOAT_EQ(parts[0].normals[3 * 3 + 2], 1.0f);
}

// Each refused object has a different reason, and keep_lines is false so polylines are refused
// too. Only the square survives, and object_index keeps its position 0 in the input list.
TEST(MeshParts, ObjectsAFormatCannotHoldAreLeftOutWithANote) {
    Objects objects{square(),
                    polyline({point(0, 0, 0), point(1, 0, 0)}, {{0, 1}}),
                    text("a"),
                    marker((Marker_types)7, point(0, 0, 0), 1.0),
                    marker(SPHERE_MARKER, point(0, 0, 0), 0.0),
                    mesh({point(0, 0, 0), point(1, 0, 0), point(0, 1, 0)}, {{0, 1, 2}}),
                    mesh({point(0, 0, 0), point(1, 0, 0), point(0, 1, 0)}, {{0, 1, 2}}),
                    polyline({point(0, 0, 0)}, {{0}})};
    get_polygons_ptr(objects[5])->indices[2] = 3; // past its points
    fill_Point(get_polygons_ptr(objects[6])->points[1], NAN, 0, 0);
    tarvex_test::CapturePrint capture;
    std::vector<mesh_part_struct> parts = parts_of(objects, false);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].object_index, 0);
    const std::string &notes = capture.err();
    const char *expected[] = {
        "test: object 1 (Lines (1:2)) is left out: the format holds only surfaces.\n",
        "test: object 2 (Text (a)) is left out: models, text and pixel images are not converted.\n",
        "object 3 (Marker:0:0: (0 0 0)) is left out: its marker type has no shape.\n",
        "object 4 (Marker:0:0: (0 0 0)) is left out: its size is not above 0.\n",
        "object 5 (Polygons (1:3)) is left out: an index lies outside its points.\n",
        "object 6 (Polygons (1:3)) is left out: a point is not a finite number.\n",
        "object 7 (Lines (1:1)) is left out: the format holds only surfaces.\n",
    };
    for (const char *line : expected)
        EXPECT_NE(notes.find(line), std::string::npos) << line << "\nin:\n" << notes;
    // Seven lines means exactly one note per refused object and nothing printed for the kept
    // square.
    EXPECT_EQ(std::count(notes.begin(), notes.end(), '\n'), 7);

    // Kept, a polyline of one point has no segment to draw.
    capture.clear();
    // With lines allowed, a one-point polyline passes the surface check but is still dropped, with
    // its own note.
    Objects lone{polyline({point(0, 0, 0)}, {{0}})};
    EXPECT_TRUE(parts_of(lone, true).empty());
    EXPECT_NE(capture.err().find("it has nothing to draw"), std::string::npos);
}

// Lines of three and two points give 2 + 1 = 3 segments. Each line's colour repeats once per
// segment, and segment parts carry no normals.
TEST(MeshParts, PolylinesBecomeSegmentsColouredPerLine) {
    Objects objects{polyline({point(0, 0, 0), point(1, 0, 0), point(1, 1, 0), point(5, 5, 5)},
                             {{0, 1, 2}, {3, 0}})};
    colour_each(objects[0], PER_ITEM_COLOURS, {make_Colour(9, 0, 0), make_Colour(0, 9, 0)});
    std::vector<mesh_part_struct> parts = parts_of(objects);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_TRUE(parts[0].segments);
    EXPECT_TRUE(parts[0].normals.empty());
    EXPECT_EQ(items_of(parts[0]), (std::vector<std::vector<uint32_t>>{{0, 1}, {1, 2}, {3, 0}}));
    EXPECT_EQ(parts[0].colours, (std::vector<Colour>{make_Colour(9, 0, 0), make_Colour(9, 0, 0),
                                                     make_Colour(0, 9, 0)}));
}
