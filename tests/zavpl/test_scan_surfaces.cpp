// Scan conversion of polygon sets and quadrilateral meshes: voxels whose
// centres lie within a distance of a triangle.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <zavpl.h>

#include "Volumes/scan_grid.h"
#include "print_capture.h"
#include "scan_fixtures.h"
#include "test_helpers.h"

using namespace tarvex_test;

namespace {

const int LABEL = 3;

struct V3 {
    Real x, y, z;
};
V3 operator-(V3 a, V3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 operator+(V3 a, V3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V3 operator*(Real s, V3 a) {
    return {s * a.x, s * a.y, s * a.z};
}
Real dot(V3 a, V3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
V3 v3(const Point &p) {
    return {p.coords[0], p.coords[1], p.coords[2]};
}
V3 centre_of(int x, int y, int z) {
    Real w[3];
    scan_world(x, y, z, w);
    return {w[0], w[1], w[2]};
}

Real distance_to_segment(V3 p, V3 a, V3 b) {
    V3 e = b - a;
    Real ee = dot(e, e);
    Real t = ee > 0 ? std::clamp(dot(p - a, e) / ee, 0.0, 1.0) : 0.0;
    V3 d = p - (a + t * e);
    return std::sqrt(dot(d, d));
}

// Distance to a proper triangle through the closest point of its region of
// the plane: a vertex, an edge or the inside.
Real distance_to_triangle(V3 p, V3 a, V3 b, V3 c) {
    V3 ab = b - a, ac = c - a, ap = p - a;
    Real d1 = dot(ab, ap), d2 = dot(ac, ap);
    V3 q;
    V3 bp = p - b, cp = p - c;
    Real d3 = dot(ab, bp), d4 = dot(ac, bp), d5 = dot(ab, cp), d6 = dot(ac, cp);
    Real vc = d1 * d4 - d3 * d2, vb = d5 * d2 - d1 * d6, va = d3 * d6 - d5 * d4;
    if (d1 <= 0 && d2 <= 0)
        q = a;
    else if (d3 >= 0 && d4 <= d3)
        q = b;
    else if (vc <= 0 && d1 >= 0 && d3 <= 0)
        q = a + (d1 / (d1 - d3)) * ab;
    else if (d6 >= 0 && d5 <= d6)
        q = c;
    else if (vb <= 0 && d2 >= 0 && d6 <= 0)
        q = a + (d2 / (d2 - d6)) * ac;
    else if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        q = b + ((d4 - d3) / ((d4 - d3) + (d5 - d6))) * (c - b);
    else
        q = a + (vb / (va + vb + vc)) * ab + (vc / (va + vb + vc)) * ac;
    V3 d = p - q;
    return std::sqrt(dot(d, d));
}

VoxelSet scan_polygons(const std::vector<std::vector<Point>> &items, Real max_distance) {
    ScanVolumes volumes;
    PolygonSet polygons(items);
    CapturePrint capture;
    scan_polygons_to_voxels(&polygons.record, volumes.volume(), volumes.labels(), LABEL,
                            max_distance);
    EXPECT_EQ(capture.err(), "");
    return volumes.labelled(LABEL);
}

// A world-axis square in the plane of centres z = 3, from voxel coordinates
// (1.25, 2) to (3.25, 10): 4 by 4 world units, one side along centres.
std::vector<Point> square() {
    return {scan_point(1.25, 2, 3), scan_point(3.25, 2, 3), scan_point(3.25, 10, 3),
            scan_point(1.25, 10, 3)};
}

// Centres within distance of the square, from their offsets to it.
VoxelSet near_square(Real distance) {
    V3 low = centre_of(0, 0, 3), high = centre_of(0, 0, 3);
    low.x = -7.5, high.x = -3.5, low.y = 4.0, high.y = 8.0;
    return ScanVolumes::voxels_where([&](int x, int y, int z) {
        V3 c = centre_of(x, y, z);
        V3 d = {c.x - std::clamp(c.x, low.x, high.x), c.y - std::clamp(c.y, low.y, high.y),
                c.z - low.z};
        return std::sqrt(dot(d, d)) <= distance;
    });
}

// An m by n mesh whose point (i, j) is the corner i of a rectangle at the
// level of centres z = 1 + j.
object_struct *make_tube(BOOLEAN m_closed) {
    const Real ring[4][2] = {{1, 2}, {5, 2}, {5, 6}, {1, 6}};
    object_struct *object = create_object(QUADMESH);
    quadmesh_struct *quadmesh = get_quadmesh_ptr(object);
    initialize_quadmesh(quadmesh, make_Colour(1, 2, 3), nullptr, 4, 3);
    quadmesh->m_closed = m_closed;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) {
            Point p = scan_point(ring[i][0], ring[i][1], 1 + j);
            set_quadmesh_point(quadmesh, i, j, &p, nullptr);
        }
    return object;
}

} // namespace

TEST(ScanPolygons, SquareInAPlaneOfCentresAtTwoDistances) {
    VoxelSet on_square = scan_polygons({square()}, 0.0);
    // Centres x = 2, 3 and y = 2 to 10, the edge at y = 2 included.
    EXPECT_EQ(on_square.size(), 18u);
    EXPECT_VOXELS(on_square, near_square(0.0));
    // Within 1.1: one plane above and below, two centres more in y (0.5
    // apart) and x = 1 (0.5 in x from the edge).
    VoxelSet near = scan_polygons({square()}, 1.1);
    EXPECT_VOXELS(near, near_square(1.1));
    EXPECT_TRUE(near.count({2, 12, 3}));
    EXPECT_TRUE(near.count({2, 2, 4}));
    EXPECT_FALSE(near.count({2, 1, 4})); // sqrt(0.5^2 + 1) away
    EXPECT_FALSE(near.count({4, 5, 3})); // 1.5 away in x
}

TEST(ScanPolygons, NegativeOrNaNDistanceCountsAsZero) {
    VoxelSet on_square = near_square(0.0);
    EXPECT_VOXELS(scan_polygons({square()}, -2.0), on_square);
    EXPECT_VOXELS(scan_polygons({square()}, std::numeric_limits<Real>::quiet_NaN()), on_square);
}

TEST(ScanPolygons, FewerThanThreeDistinctPointsAreASegmentOrAPoint) {
    Point a = scan_point(2, 3, 4), b = scan_point(6, 3, 4);
    for (Real distance : {0.0, 1.2}) {
        VoxelSet segment = ScanVolumes::voxels_where([&](int x, int y, int z) {
            return distance_to_segment(centre_of(x, y, z), v3(a), v3(b)) <= distance;
        });
        VoxelSet point = ScanVolumes::voxels_where([&](int x, int y, int z) {
            return distance_to_segment(centre_of(x, y, z), v3(a), v3(a)) <= distance;
        });
        EXPECT_VOXELS(scan_polygons({{a, b}}, distance), segment);
        EXPECT_VOXELS(scan_polygons({{a, b, a}}, distance), segment);
        EXPECT_VOXELS(scan_polygons({{a, a, b, b}}, distance), segment);
        EXPECT_VOXELS(scan_polygons({{a}}, distance), point);
        EXPECT_VOXELS(scan_polygons({{a, a, a}}, distance), point);
    }
    EXPECT_EQ(scan_polygons({{a, b}}, 0.0).size(), 5u);
    // Within 1.05 of a point: the plane above and below, two centres either
    // way in y.
    EXPECT_EQ(scan_polygons({{a}}, 1.05).size(), 7u);
}

TEST(ScanPolygons, PartsOutsideTheVolumeWriteOnlyInside) {
    // A square reaching past three sides of the volume.
    std::vector<Point> big = {scan_point(-3.25, -4, 2), scan_point(30.25, -4, 2),
                              scan_point(30.25, 40, 2), scan_point(-3.25, 40, 2)};
    VoxelSet plane = ScanVolumes::voxels_where([](int, int, int z) { return z == 2; });
    EXPECT_VOXELS(scan_polygons({big}, 0.0), plane);
    // A triangle far larger than any index, through the plane of centres
    // z = 5: only that plane's voxels are visited and labelled.
    std::vector<Point> huge = {scan_point(-1e30, -1e30, 5), scan_point(1e30, -1e30, 5),
                               scan_point(0, 1e30, 5)};
    VoxelSet plane5 = ScanVolumes::voxels_where([](int, int, int z) { return z == 5; });
    EXPECT_VOXELS(scan_polygons({huge}, 0.0), plane5);
    // Wholly outside.
    EXPECT_VOXELS(
        scan_polygons({{scan_point(-9, -9, -9), scan_point(-5, -9, -9), scan_point(-5, -5, -9)}},
                      3.0),
        VoxelSet{});
}

TEST(ScanPolygons, TrianglesAtPointsThatAreNotFiniteAreSkipped) {
    Point bad = scan_point(4, 4, 4);
    bad.coords[2] = std::numeric_limits<float>::quiet_NaN();
    Point a = scan_point(1, 1, 1), b = scan_point(3, 1, 1), c = scan_point(3, 3, 1);
    // The fan's second triangle uses the bad point; the first one stays.
    VoxelSet got = scan_polygons({{a, b, c, bad}, {bad, a, b}}, 0.0);
    // Centres on the triangle, less the rounding of the reference.
    VoxelSet expected = ScanVolumes::voxels_where([&](int x, int y, int z) {
        return distance_to_triangle(centre_of(x, y, z), v3(a), v3(b), v3(c)) <= 1e-9;
    });
    EXPECT_EQ(expected.size(), 6u);
    EXPECT_VOXELS(got, expected);
}

TEST(ScanQuadmesh, ClosedMeshWrapsAround) {
    VoxelSet sides = ScanVolumes::voxels_where([](int x, int y, int z) {
        bool on_x = (x == 1 || x == 5) && y >= 2 && y <= 6;
        bool on_y = (y == 2 || y == 6) && x >= 1 && x <= 5;
        return z >= 1 && z <= 3 && (on_x || on_y);
    });
    VoxelSet open_sides;
    for (const Voxel &v : sides)
        if (!(v[0] == 1 && v[1] > 2 && v[1] < 6)) open_sides.insert(v);
    ASSERT_EQ(sides.size() - open_sides.size(), 9u);

    for (BOOLEAN closed : {TRUE, FALSE}) {
        ScanVolumes volumes;
        object_struct *tube = make_tube(closed);
        scan_quadmesh_to_voxels(get_quadmesh_ptr(tube), volumes.volume(), volumes.labels(), LABEL,
                                0.0);
        EXPECT_VOXELS(volumes.labelled(LABEL), closed ? sides : open_sides);
        delete_object(tube);
    }
}

TEST(ScanQuadmesh, BothDirectionsClosedAndDistances) {
    // The tube closed along its length as well, its last ring shrunk: the
    // quadrilaterals from the last ring back to the first cut across.
    ScanVolumes volumes;
    object_struct *tube = make_tube(TRUE);
    quadmesh_struct *quadmesh = get_quadmesh_ptr(tube);
    quadmesh->n_closed = TRUE;
    const Real small_ring[4][2] = {{2, 3}, {4, 3}, {4, 5}, {2, 5}};
    for (int i = 0; i < 4; ++i) {
        Point p = scan_point(small_ring[i][0], small_ring[i][1], 3);
        set_quadmesh_point(quadmesh, i, 2, &p, nullptr);
    }
    Real distance = 0.8;
    scan_quadmesh_to_voxels(quadmesh, volumes.volume(), volumes.labels(), LABEL, distance);
    VoxelSet expected = ScanVolumes::voxels_where([&](int x, int y, int z) {
        V3 p = centre_of(x, y, z);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 3; ++j) {
                Point c[4];
                get_quadmesh_patch(quadmesh, i, j, c);
                if (distance_to_triangle(p, v3(c[0]), v3(c[1]), v3(c[2])) <= distance ||
                    distance_to_triangle(p, v3(c[0]), v3(c[2]), v3(c[3])) <= distance)
                    return true;
            }
        return false;
    });
    EXPECT_VOXELS(volumes.labelled(LABEL), expected);
    delete_object(tube);
}

// Large records are scanned by two threads over the two halves of their
// triangles (indices, for polygon sets), with the bitmaps merged before the
// labels are written. Forced onto small records, the split must label what
// one thread labels: a sphere, one triangle, items of every size with the
// split inside a pentagon, and open and closed meshes.
TEST(ScanThreads, TwoThreadsLabelWhatOneLabels) {
    object_struct *sphere = create_object(POLYGONS);
    Point centre = scan_point(4.5, 7.5, 3.5);
    create_tetrahedral_sphere(&centre, 2.5, 2.5, 2.5, 320, get_polygons_ptr(sphere));
    PolygonSet one_triangle({{scan_point(1, 2, 1), scan_point(6, 3, 4), scan_point(2, 12, 6)}});
    // Indices 0 | 1 2 | 3 4 5 6 7 | 8 9 10: the halves part at index 5.
    PolygonSet mixed({{scan_point(8, 1, 1)},
                      {scan_point(1, 1, 1), scan_point(7, 14, 6)},
                      {scan_point(1, 2, 3), scan_point(5, 1, 3), scan_point(8, 6, 4),
                       scan_point(5, 13, 3), scan_point(1, 10, 2)},
                      {scan_point(0, 15, 7), scan_point(9, 15, 0), scan_point(9, 0, 7)}});
    object_struct *open_tube = make_tube(FALSE), *closed_tube = make_tube(TRUE);
    get_quadmesh_ptr(closed_tube)->n_closed = TRUE;
    struct record {
        const char *label;
        object_struct *object;
        polygons_struct *polygons;
    };
    const record records[] = {{"sphere", sphere, nullptr},
                              {"one triangle", nullptr, &one_triangle.record},
                              {"items of every size", nullptr, &mixed.record},
                              {"open mesh", open_tube, nullptr},
                              {"closed mesh", closed_tube, nullptr}};
    for (const record &r : records) {
        SCOPED_TRACE(r.label);
        for (Real distance : {0.37, 0.8}) {
            VoxelSet by[2];
            for (int threads = 1; threads <= 2; ++threads) {
                int64_t saved = set_scan_min_triangles_per_thread(threads == 1 ? INT64_MAX : 1);
                ScanVolumes volumes;
                CapturePrint capture;
                if (r.polygons != nullptr)
                    scan_polygons_to_voxels(r.polygons, volumes.volume(), volumes.labels(), LABEL,
                                            distance);
                else
                    scan_object_to_volume(r.object, volumes.volume(), volumes.labels(), LABEL,
                                          distance);
                set_scan_min_triangles_per_thread(saved);
                EXPECT_EQ(capture.err(), "");
                by[threads - 1] = volumes.labelled(LABEL);
            }
            EXPECT_FALSE(by[0].empty());
            EXPECT_VOXELS(by[1], by[0]);
        }
    }
    delete_object(sphere);
    delete_object(open_tube);
    delete_object(closed_tube);
}

class ScanSphereFile : public TempDirTest, public ::testing::WithParamInterface<File_formats> {};

TEST_P(ScanSphereFile, LabelsEqualADirectCheckOfEveryVoxel) {
    // A sphere of the project's family, through an object file.
    object_struct *sphere = create_object(POLYGONS);
    Point centre = scan_point(4.5, 7.5, 3.5);
    create_tetrahedral_sphere(&centre, 2.5, 2.5, 2.5, 320, get_polygons_ptr(sphere));
    std::string path = dir.file("sphere.obj");
    ASSERT_EQ(output_graphics_file(path.c_str(), GetParam(), 1, &sphere), OK);
    delete_object(sphere);
    File_formats format;
    int n_objects = 0;
    object_struct **objects = nullptr;
    ASSERT_EQ(input_graphics_file(path.c_str(), &format, &n_objects, &objects), OK);
    ASSERT_EQ(n_objects, 1);
    polygons_struct *read = get_polygons_ptr(objects[0]);
    ASSERT_EQ(read->n_items, 320);

    const Real distance = 0.37;
    ScanVolumes volumes;
    scan_object_to_volume(objects[0], volumes.volume(), volumes.labels(), LABEL, distance);
    VoxelSet expected = ScanVolumes::voxels_where([&](int x, int y, int z) {
        V3 p = centre_of(x, y, z);
        for (int item = 0; item < read->n_items; ++item) {
            int start = item == 0 ? 0 : read->end_indices[item - 1];
            const Point *pts = read->points;
            const int *ix = read->indices + start;
            if (distance_to_triangle(p, v3(pts[ix[0]]), v3(pts[ix[1]]), v3(pts[ix[2]])) <= distance)
                return true;
        }
        return false;
    });
    VoxelSet got = volumes.labelled(LABEL);
    EXPECT_GT(got.size(), 30u);
    EXPECT_VOXELS(got, expected);
    delete_object_list(n_objects, objects);
}

INSTANTIATE_TEST_SUITE_P(Formats, ScanSphereFile, ::testing::Values(ASCII_FORMAT, BINARY_FORMAT));
