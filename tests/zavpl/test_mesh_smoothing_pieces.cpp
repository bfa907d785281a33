#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "print_capture.h"
#include "surface_fixtures.h"

using namespace surface_test;

namespace {

// Mean distance of the points from the centre, and its spread.
void radii(const polygons_struct &p, Real *mean, Real *spread) {
    Real sum = 0.0, sum2 = 0.0;
    for (int i = 0; i < p.n_points; ++i) {
        const float *q = p.points[i].coords;
        Real r = std::sqrt((Real)q[0] * q[0] + (Real)q[1] * q[1] + (Real)q[2] * q[2]);
        sum += r;
        sum2 += r * r;
    }
    *mean = sum / p.n_points;
    *spread = std::sqrt(std::max(0.0, sum2 / p.n_points - *mean * *mean));
}

void sphere(Real radius, Real x, polygons_struct *mesh, int n_triangles) {
    Point centre;
    fill_Point(centre, x, 0.0, 0.0);
    create_tetrahedral_sphere(&centre, radius, radius, radius, n_triangles, mesh);
}

} // namespace

// A rough sphere comes out smooth and of its size: the enclosed volume
// stays, where plain averaging would shrink it.
TEST(MeshSmoothing, TaubinSmoothsWithoutShrinking) {
    Mesh mesh;
    sphere(10.0, 0.0, mesh.out(), 5120);
    Real volume_before = enclosed_volume(mesh.p);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-0.3f, 0.3f);
    for (int i = 0; i < mesh.p.n_points; ++i)
        for (float &c : mesh.p.points[i].coords)
            c += noise(random);
    Real mean, rough, smooth;
    radii(mesh.p, &mean, &rough);
    smooth_polygons_taubin(&mesh.p, 20);
    radii(mesh.p, &mean, &smooth);
    EXPECT_LT(smooth, rough / 2);
    EXPECT_NEAR(enclosed_volume(mesh.p), volume_before, 0.01 * volume_before);
    EXPECT_NEAR(mean, 10.0, 0.1);
}

// Points on an open edge stay; inner points move.
TEST(MeshSmoothing, PointsOnAnOpenEdgeStay) {
    Mesh mesh;
    delete_polygons(&mesh.p);
    // A 3 by 3 grid of points, the middle one raised, in four quadrilaterals.
    initialize_polygons_with_size(&mesh.p, make_Colour(255, 255, 255), nullptr, 9, 4, 4);
    for (int i = 0; i < 9; ++i)
        fill_Point(mesh.p.points[i], i % 3, i / 3, i == 4 ? 1.0 : 0.0);
    const int quads[16] = {0, 1, 4, 3, 1, 2, 5, 4, 3, 4, 7, 6, 4, 5, 8, 7};
    std::copy(quads, quads + 16, mesh.p.indices);
    smooth_polygons_taubin(&mesh.p, 1);
    for (int i = 0; i < 9; ++i)
        if (i != 4) {
            EXPECT_EQ(mesh.p.points[i].coords[2], 0.0f) << i;
        }
    EXPECT_LT(mesh.p.points[4].coords[2], 1.0f);
}

TEST(MeshPieces, TheLargestPieceKeepsItsOrderAndWhatFollowsItsPoints) {
    Mesh small, large;
    delete_polygons(&small.p);
    delete_polygons(&large.p);
    sphere(2.0, 0.0, &small.p, 80);
    sphere(3.0, 10.0, &large.p, 320);
    // One mesh: the small sphere's points and polygons first.
    Mesh both;
    delete_polygons(&both.p);
    const int n_points = small.p.n_points + large.p.n_points,
              n_items = small.p.n_items + large.p.n_items;
    initialize_polygons_with_size(&both.p, make_Colour(255, 255, 255), nullptr, n_points, n_items,
                                  3);
    std::copy(small.p.points, small.p.points + small.p.n_points, both.p.points);
    std::copy(large.p.points, large.p.points + large.p.n_points, both.p.points + small.p.n_points);
    std::copy(small.p.indices, small.p.indices + 3 * small.p.n_items, both.p.indices);
    for (int k = 0; k < 3 * large.p.n_items; ++k)
        both.p.indices[3 * small.p.n_items + k] = large.p.indices[k] + small.p.n_points;
    FREE(both.p.colours);
    ALLOC(both.p.colours, n_points);
    both.p.colour_flag = PER_VERTEX_COLOURS;
    for (int i = 0; i < n_points; ++i)
        both.p.colours[i] = (Colour)i;
    EXPECT_EQ(count_polygons_pieces(&both.p), 2);

    keep_largest_polygons_piece(&both.p);
    ASSERT_EQ(both.p.n_points, large.p.n_points);
    ASSERT_EQ(both.p.n_items, large.p.n_items);
    EXPECT_EQ(count_polygons_pieces(&both.p), 1);
    for (int i = 0; i < both.p.n_points; ++i) {
        EXPECT_EQ(both.p.points[i].coords[0], large.p.points[i].coords[0]);
        EXPECT_EQ(both.p.colours[i], (Colour)(i + small.p.n_points));
    }
    for (int k = 0; k < 3 * both.p.n_items; ++k)
        EXPECT_EQ(both.p.indices[k], large.p.indices[k]);
    EXPECT_EQ(both.p.end_indices[both.p.n_items - 1], 3 * large.p.n_items);
}

// Of two equal pieces the one with the first polygon stays.
TEST(MeshPieces, OfEqualPiecesTheFirstStays) {
    Mesh mesh;
    initialize_polygons_with_size(mesh.out(), make_Colour(255, 255, 255), nullptr, 6, 2, 3);
    for (int i = 0; i < 6; ++i)
        fill_Point(mesh.p.points[i], i, 0, 0);
    const int triangles[6] = {3, 4, 5, 0, 1, 2};
    std::copy(triangles, triangles + 6, mesh.p.indices);
    keep_largest_polygons_piece(&mesh.p);
    ASSERT_EQ(mesh.p.n_items, 1);
    EXPECT_EQ(mesh.p.points[0].coords[0], 3.0f);
}

// The normals worked out on threads are those of compute_polygon_normals,
// to the bit, whatever the number of threads: on a rough sphere with a
// polygon that names a missing point and one of zero area.
TEST(PolygonNormalsOnThreads, TheNormalsOfComputePolygonNormalsToTheBit) {
    Mesh mesh;
    sphere(5.0, 0.0, mesh.out(), 20480);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> noise(-0.2f, 0.2f);
    for (int i = 0; i < mesh.p.n_points; ++i)
        for (float &c : mesh.p.points[i].coords)
            c += noise(random);
    mesh.p.indices[7] = mesh.p.n_points + 4;                      // polygon 2 names no point
    mesh.p.indices[31] = mesh.p.indices[30] = mesh.p.indices[32]; // polygon 10 has no area
    std::vector<Vector> plain;
    {
        tarvex_test::CapturePrint said;
        compute_polygon_normals(&mesh.p);
        plain.assign(mesh.p.normals, mesh.p.normals + mesh.p.n_points);
        EXPECT_NE(said.err().find("1 polygons with point indices out of range"), std::string::npos);
    }
    for (int threads : {1, 3}) {
        ScopedThreads scoped(threads);
        tarvex_test::CapturePrint said;
        std::fill(mesh.p.normals, mesh.p.normals + mesh.p.n_points, Vector{{9, 9, 9}});
        compute_polygon_normals_on_threads(&mesh.p);
        EXPECT_EQ(0, std::memcmp(plain.data(), mesh.p.normals, sizeof(Vector) * plain.size()));
        EXPECT_NE(said.err().find("1 polygons with point indices out of range"), std::string::npos);
    }
}
