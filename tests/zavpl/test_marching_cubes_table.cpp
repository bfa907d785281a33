#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "surface_fixtures.h"

using namespace surface_test;

namespace {

// Inside corners of a case that touch across a face, merged into pieces.
int face_connected_pieces(int case_index) {
    int piece[8];
    for (int k = 0; k < 8; ++k)
        piece[k] = (case_index >> k) & 1 ? k : -1;
    for (bool changed = true; changed;) {
        changed = false;
        for (int k = 0; k < 8; ++k)
            for (int axis = 0; axis < 3; ++axis) {
                int other = k ^ (1 << axis);
                if (piece[k] >= 0 && piece[other] >= 0 && piece[other] < piece[k]) {
                    piece[k] = piece[other];
                    changed = true;
                }
            }
    }
    int n = 0;
    for (int k = 0; k < 8; ++k)
        n += piece[k] == k;
    return n;
}

// A 4-cube volume, all outside (-1) but for the middle cube, whose corners
// hold the case: corner k at index (1 + w, 1 + v, 1 + u).
Volume volume_of_case(int case_index) {
    int sizes[3] = {4, 4, 4};
    std::vector<Real> values(64, -1.0);
    for (int k = 0; k < 8; ++k) {
        int u = k & 1, v = (k >> 1) & 1, w = (k >> 2) & 1;
        values[((1 + w) * 4 + 1 + v) * 4 + 1 + u] = (case_index >> k) & 1 ? 1.0 : -1.0;
    }
    return volume_of_values(sizes, values);
}

} // namespace

TEST(MarchingCubesTable, EdgesJoinCornersOneStepApartAlongTheirAxis) {
    for (int e = 0; e < MARCHING_CUBES_N_EDGES; ++e) {
        int a, b;
        get_cube_edge_corners(e, &a, &b);
        EXPECT_EQ(b - a, 1 << (e / 4)) << "edge " << e;
        EXPECT_EQ(a & (1 << (e / 4)), 0) << "edge " << e;
    }
}

// Every case on its own, surrounded by outside values: each piece of
// inside corners (joined across faces only) gets a closed sphere of its
// own, wound outwards.
TEST(MarchingCubesTable, EveryCaseAloneGivesClosedOutwardSpheres) {
    const marching_cubes_case_struct *table = get_marching_cubes_table();
    EXPECT_EQ(table[0].n_triangles, 0);
    EXPECT_EQ(table[255].n_triangles, 0);
    int most = 0;
    for (int c = 0; c < MARCHING_CUBES_N_CASES; ++c) {
        SCOPED_TRACE("case " + std::to_string(c));
        most = std::max(most, table[c].n_triangles);
        for (int t = 0; t < 3 * table[c].n_triangles; ++t) {
            int a, b;
            get_cube_edge_corners(table[c].edges[t], &a, &b);
            EXPECT_NE((c >> a) & 1, (c >> b) & 1) << "a triangle on an edge the surface misses";
        }
        OwnedVolume volume(volume_of_case(c));
        Mesh mesh;
        ASSERT_EQ(extract_isosurface(volume.v, 0.0, nullptr, mesh.out()), OK);
        EXPECT_TRUE(closed_and_consistent(mesh.p));
        EXPECT_TRUE(manifold_points(mesh.p));
        int pieces = face_connected_pieces(c);
        EXPECT_EQ(count_polygons_pieces(&mesh.p), pieces);
        EXPECT_EQ(euler_characteristic(mesh.p), 2 * pieces);
        if (c != 0) {
            EXPECT_GT(enclosed_volume(mesh.p), 0.0);
        }
    }
    EXPECT_LE(most, MARCHING_CUBES_MAX_TRIANGLES);
}

// Random signs make every face configuration, the ambiguous (checkerboard)
// ones among them, meet every other across shared faces.
TEST(MarchingCubesTable, RandomVolumesWithAmbiguousFacesGiveClosedManifolds) {
    std::mt19937 random(42);
    int sizes[3] = {7, 6, 8};
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<Real> values;
        for (int i = 0; i < sizes[0]; ++i)
            for (int j = 0; j < sizes[1]; ++j)
                for (int k = 0; k < sizes[2]; ++k) {
                    bool border = i == 0 || j == 0 || k == 0 || i == sizes[0] - 1 ||
                                  j == sizes[1] - 1 || k == sizes[2] - 1;
                    values.push_back(border ? -1.0 : (Real)(random() % 5) - 2.0);
                }
        OwnedVolume volume(volume_of_values(sizes, values));
        Mesh mesh;
        ASSERT_EQ(extract_isosurface(volume.v, 0.5, nullptr, mesh.out()), OK);
        EXPECT_TRUE(closed_and_consistent(mesh.p));
        EXPECT_TRUE(manifold_points(mesh.p));
        EXPECT_EQ(euler_characteristic(mesh.p) % 2, 0);
        EXPECT_GT(enclosed_volume(mesh.p), 0.0);
    }
}

// The classic checkerboard: every face of the middle cube ambiguous, in
// both senses; and a full checkerboard of alternating voxels.
TEST(MarchingCubesTable, CheckerboardsGiveSeparateClosedPieces) {
    for (int c : {0x69, 0x96}) {
        OwnedVolume volume(volume_of_case(c));
        Mesh mesh;
        ASSERT_EQ(extract_isosurface(volume.v, 0.0, nullptr, mesh.out()), OK);
        EXPECT_TRUE(closed_and_consistent(mesh.p));
        EXPECT_EQ(count_polygons_pieces(&mesh.p), 4);
    }
    int sizes[3] = {6, 6, 6};
    std::vector<Real> values;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            for (int k = 0; k < 6; ++k)
                values.push_back(i > 0 && j > 0 && k > 0 && i < 5 && j < 5 && k < 5 &&
                                         (i + j + k) % 2 == 0
                                     ? 1.0
                                     : 0.0);
    OwnedVolume volume(volume_of_values(sizes, values));
    Mesh mesh;
    ASSERT_EQ(extract_isosurface(volume.v, 0.5, nullptr, mesh.out()), OK);
    EXPECT_TRUE(closed_and_consistent(mesh.p));
    EXPECT_TRUE(manifold_points(mesh.p));
    // Inside voxels touch only along edges: each is a piece of its own.
    EXPECT_EQ(count_polygons_pieces(&mesh.p), 32);
    EXPECT_EQ(euler_characteristic(mesh.p), 64);
}
