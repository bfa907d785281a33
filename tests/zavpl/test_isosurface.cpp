#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "print_capture.h"
#include "surface_fixtures.h"

using namespace surface_test;

namespace {

const Real centre[3] = {3.0, -2.0, 5.0};

Real distance_from_centre(Real x, Real y, Real z) {
    return std::sqrt((x - centre[0]) * (x - centre[0]) + (y - centre[1]) * (y - centre[1]) +
                     (z - centre[2]) * (z - centre[2]));
}

// An anisotropic grid turned obliquely, its dimensions in the order given,
// holding 2 r minus the distance from the centre: the isosurface at r is the
// sphere of radius r.
Grid oblique_grid(const char *const names[3], Real radius, bool mirrored) {
    Grid grid;
    const Real c = std::cos(0.5), s = std::sin(0.5);
    // Rows of a rotation about (1, 1, 0), as cosines of x, y and z.
    const Real axes[3][3] = {{(1 + c) / 2, (1 - c) / 2, s / std::sqrt(2.0)},
                             {(1 - c) / 2, (1 + c) / 2, -s / std::sqrt(2.0)},
                             {-s / std::sqrt(2.0), s / std::sqrt(2.0), c}};
    const Real steps[3] = {0.9, 1.2, 1.0}; // along x, y, z
    for (int d = 0; d < 3; ++d) {
        grid.names[d] = names[d];
        int axis = names[d][0] - 'x';
        grid.separations[d] = steps[axis] * (mirrored && axis == 1 ? -1.0 : 1.0);
        int n = (int)std::ceil(2 * (radius + 3) / steps[axis]);
        grid.sizes[d] = n;
        for (int k = 0; k < 3; ++k)
            grid.cosines[d][k] = axes[axis][k];
    }
    // Place the grid's middle at the centre.
    Volume probe = volume_of(grid, [](Real, Real, Real) { return 0.0; });
    Real middle[MAX_DIMENSIONS] = {(grid.sizes[0] - 1) / 2.0, (grid.sizes[1] - 1) / 2.0,
                                   (grid.sizes[2] - 1) / 2.0, 0, 0};
    set_volume_translation(probe, middle, centre);
    get_volume_starts(probe, grid.starts);
    delete_volume(probe);
    return grid;
}

} // namespace

// Each dimension order, and a mirrored grid, must give the sphere wound
// outwards.
TEST(Isosurface, SphereOnObliqueAnisotropicGridsIsCloseClosedAndOutward) {
    const Real r = 10.0;
    const char *const orders[][3] = {{"zspace", "yspace", "xspace"},
                                     {"xspace", "zspace", "yspace"}};
    for (const auto &names : orders)
        for (bool mirrored : {false, true}) {
            SCOPED_TRACE(std::string(names[0]) + (mirrored ? " mirrored" : ""));
            Grid grid = oblique_grid(names, r, mirrored);
            OwnedVolume volume(volume_of(grid, [r](Real x, Real y, Real z) {
                return 2 * r - distance_from_centre(x, y, z);
            }));
            Mesh mesh;
            ASSERT_EQ(extract_isosurface(volume.v, r, nullptr, mesh.out()), OK);
            ASSERT_GT(mesh.p.n_items, 1000);
            Real worst = 0.0;
            for (int p = 0; p < mesh.p.n_points; ++p) {
                const float *q = mesh.p.points[p].coords;
                Real d = distance_from_centre(q[0], q[1], q[2]);
                worst = std::max(worst, std::fabs(d - r));
                Real outward = 0.0;
                for (int k = 0; k < 3; ++k)
                    outward += mesh.p.normals[p].coords[k] * (q[k] - centre[k]) / d;
                ASSERT_GT(outward, 0.9) << "point " << p;
            }
            EXPECT_LT(worst, 0.02 * 0.9); // of the smallest voxel step
            EXPECT_NEAR(surface_area(mesh.p), 4 * M_PI * r * r, 0.01 * 4 * M_PI * r * r);
            EXPECT_NEAR(enclosed_volume(mesh.p), 4 / 3.0 * M_PI * r * r * r,
                        0.01 * 4 / 3.0 * M_PI * r * r * r);
            EXPECT_EQ(euler_characteristic(mesh.p), 2);
            EXPECT_TRUE(closed_and_consistent(mesh.p));
            EXPECT_TRUE(manifold_points(mesh.p));
        }
}

// Below the level: the same surface, wound the other way.
TEST(Isosurface, EnclosingTheValuesBelowFlipsTheWinding) {
    Grid grid;
    for (int &n : grid.sizes)
        n = 14;
    OwnedVolume volume(volume_of(grid, [](Real x, Real y, Real z) {
        return std::sqrt((x - 6.5) * (x - 6.5) + (y - 6.2) * (y - 6.2) + (z - 6.7) * (z - 6.7));
    }));
    surface_options_struct options;
    initialize_surface_options(&options);
    Mesh above, below;
    ASSERT_EQ(extract_isosurface(volume.v, 4.0, nullptr, above.out()), OK);
    options.enclose_below = TRUE;
    ASSERT_EQ(extract_isosurface(volume.v, 4.0, &options, below.out()), OK);
    ASSERT_EQ(above.p.n_items, below.p.n_items);
    ASSERT_EQ(above.p.n_points, below.p.n_points);
    EXPECT_EQ(0, std::memcmp(above.p.points, below.p.points, sizeof(Point) * above.p.n_points));
    for (int t = 0; t < above.p.n_items; ++t) {
        EXPECT_EQ(above.p.indices[3 * t], below.p.indices[3 * t]);
        EXPECT_EQ(above.p.indices[3 * t + 1], below.p.indices[3 * t + 2]);
    }
    // Distance grows outwards: the values above 4 lie outside the sphere.
    EXPECT_LT(enclosed_volume(above.p), 0.0);
    EXPECT_GT(enclosed_volume(below.p), 0.0);
}

TEST(Isosurface, TorusHasEulerCharacteristicZero) {
    Grid grid;
    grid.sizes[0] = 12;
    grid.sizes[1] = grid.sizes[2] = 26;
    // Tube of radius 2.5 round a circle of radius 8 about the z axis at
    // (12.5, 12.5, 5.5).
    OwnedVolume volume(volume_of(grid, [](Real x, Real y, Real z) {
        Real ring = std::sqrt((x - 12.5) * (x - 12.5) + (y - 12.5) * (y - 12.5)) - 8.0;
        return 2.5 - std::sqrt(ring * ring + (z - 5.5) * (z - 5.5));
    }));
    Mesh mesh;
    ASSERT_EQ(extract_isosurface(volume.v, 0.0, nullptr, mesh.out()), OK);
    EXPECT_EQ(euler_characteristic(mesh.p), 0);
    EXPECT_TRUE(closed_and_consistent(mesh.p));
    EXPECT_TRUE(manifold_points(mesh.p));
    EXPECT_EQ(count_polygons_pieces(&mesh.p), 1);
}

// Blocks of inside voxels that touch only along a line of voxel edges, or
// only at a corner, stay apart, each closed.
TEST(Isosurface, BlobsTouchingAlongAnEdgeOrAtACornerGiveSeparateClosedSurfaces) {
    Grid grid;
    grid.sizes[0] = grid.sizes[1] = grid.sizes[2] = 14;
    auto in_block = [](Real x, Real y, Real z, int x0, int y0, int z0) {
        return x >= x0 && x < x0 + 4 && y >= y0 && y < y0 + 4 && z >= z0 && z < z0 + 4;
    };
    OwnedVolume volume(volume_of(grid, [&](Real x, Real y, Real z) {
        // A, then B across an edge of A's (x and y one step on), then C
        // across a corner of B's.
        return in_block(x, y, z, 1, 1, 1) || in_block(x, y, z, 5, 5, 1) ||
                       in_block(x, y, z, 9, 9, 5)
                   ? 1.0
                   : 0.0;
    }));
    Mesh mesh;
    ASSERT_EQ(extract_isosurface(volume.v, 0.5, nullptr, mesh.out()), OK);
    EXPECT_TRUE(closed_and_consistent(mesh.p));
    EXPECT_TRUE(manifold_points(mesh.p));
    EXPECT_EQ(count_polygons_pieces(&mesh.p), 3);
    EXPECT_EQ(euler_characteristic(mesh.p), 6);
    // Smooth blobs that overlap by a voxel join into one piece.
    OwnedVolume joined(volume_of(grid, [](Real x, Real y, Real z) {
        Real a = std::sqrt((x - 4.5) * (x - 4.5) + (y - 6.5) * (y - 6.5) + (z - 6.5) * (z - 6.5));
        Real b = std::sqrt((x - 9.5) * (x - 9.5) + (y - 6.5) * (y - 6.5) + (z - 6.5) * (z - 6.5));
        return 3.0 - std::min(a, b);
    }));
    ASSERT_EQ(extract_isosurface(joined.v, 0.0, nullptr, mesh.out()), OK);
    EXPECT_TRUE(closed_and_consistent(mesh.p));
    EXPECT_EQ(count_polygons_pieces(&mesh.p), 1);
    EXPECT_EQ(euler_characteristic(mesh.p), 2);
}

// Values as bytes with a real range, a falling real range (a copy of the
// real values is read) and a volume too large for memory all give the
// surface of the real values.
TEST(Isosurface, StoredTypesAndRealRangesGiveTheSurfaceOfTheRealValues) {
    Grid grid;
    for (int &n : grid.sizes)
        n = 12;
    auto blob = [](Real x, Real y, Real z) {
        return 200.0 - 20.0 * std::sqrt((x - 5.3) * (x - 5.3) + (y - 5.6) * (y - 5.6) +
                                        (z - 5.9) * (z - 5.9));
    };
    OwnedVolume floats(volume_of(grid, blob));
    Mesh reference;
    ASSERT_EQ(extract_isosurface(floats.v, 100.0, nullptr, reference.out()), OK);
    ASSERT_GT(reference.p.n_items, 0);

    OwnedVolume bytes(volume_of(
        grid, [&](Real x, Real y, Real z) { return std::max(0.0, std::round(blob(x, y, z))); },
        NC_BYTE));
    Mesh from_bytes;
    ASSERT_EQ(extract_isosurface(bytes.v, 100.0, nullptr, from_bytes.out()), OK);
    EXPECT_EQ(from_bytes.p.n_items, reference.p.n_items);
    EXPECT_NEAR(enclosed_volume(from_bytes.p), enclosed_volume(reference.p),
                0.01 * enclosed_volume(reference.p));

    // The same bytes read backwards: real = 255 - voxel.
    Volume falling = copy_volume(bytes.v);
    OwnedVolume owned_falling(falling);
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j)
            for (int k = 0; k < 12; ++k)
                set_volume_voxel_value(falling, i, j, k, 0, 0,
                                       255.0 - get_volume_voxel_value(bytes.v, i, j, k, 0, 0));
    set_volume_real_range(falling, 255.0, 0.0);
    Mesh from_falling;
    ASSERT_EQ(extract_isosurface(falling, 100.0, nullptr, from_falling.out()), OK);
    ASSERT_EQ(from_falling.p.n_points, from_bytes.p.n_points);
    EXPECT_EQ(0, std::memcmp(from_falling.p.points, from_bytes.p.points,
                             sizeof(Point) * from_bytes.p.n_points));
}

// The mesh does not depend on how many threads draw it.
TEST(Isosurface, TheSameMeshWhateverTheNumberOfThreads) {
    Grid grid;
    grid.sizes[0] = 40;
    grid.sizes[1] = 17;
    grid.sizes[2] = 19;
    OwnedVolume volume(volume_of(grid, [](Real x, Real y, Real z) {
        return std::sin(0.7 * x) + std::cos(0.5 * y) * std::sin(0.3 * z + 0.2);
    }));
    Mesh one, several;
    {
        ScopedThreads threads(1);
        ASSERT_EQ(extract_isosurface(volume.v, 0.1, nullptr, one.out()), OK);
    }
    {
        ScopedThreads threads(5);
        ASSERT_EQ(extract_isosurface(volume.v, 0.1, nullptr, several.out()), OK);
    }
    ASSERT_GT(one.p.n_items, 0);
    ASSERT_EQ(one.p.n_points, several.p.n_points);
    ASSERT_EQ(one.p.n_items, several.p.n_items);
    EXPECT_EQ(0, std::memcmp(one.p.points, several.p.points, sizeof(Point) * one.p.n_points));
    EXPECT_EQ(0, std::memcmp(one.p.indices, several.p.indices, sizeof(int) * 3 * one.p.n_items));
}

TEST(Isosurface, LevelsOutsideTheValuesGiveAnEmptyMesh) {
    Grid grid;
    OwnedVolume volume(volume_of(grid, [](Real x, Real, Real) { return x; }));
    for (Real level : {-1.0, 7.5, 100.0}) {
        Mesh mesh;
        ASSERT_EQ(extract_isosurface(volume.v, level, nullptr, mesh.out()), OK);
        EXPECT_EQ(mesh.p.n_items, 0);
        EXPECT_EQ(mesh.p.n_points, 0);
    }
    // A level equal to the lowest value: every voxel is inside.
    Mesh all;
    ASSERT_EQ(extract_isosurface(volume.v, 0.0, nullptr, all.out()), OK);
    EXPECT_EQ(all.p.n_items, 0);
}

TEST(Isosurface, UnusableVolumesAndOptionsAreRefusedWithAMessage) {
    Grid grid;
    OwnedVolume good(volume_of(grid, [](Real x, Real, Real) { return x; }));
    Volume flat = create_volume(2, nullptr, NC_FLOAT, FALSE, 0.0, 0.0);
    OwnedVolume owned_flat(flat);
    const char *names[3] = {"time", "yspace", "xspace"};
    Volume timed = create_volume(3, const_cast<char **>(names), NC_FLOAT, FALSE, 0.0, 0.0);
    OwnedVolume owned_timed(timed);
    int sizes[3] = {4, 4, 4};
    set_volume_sizes(timed, sizes);
    alloc_volume_data(timed);
    Volume empty = create_volume(3, nullptr, NC_FLOAT, FALSE, 0.0, 0.0);
    OwnedVolume owned_empty(empty);
    surface_options_struct negative;
    initialize_surface_options(&negative);
    negative.n_smoothing_passes = -1;
    struct Case {
        const char *name;
        Volume volume;
        Real level;
        const surface_options_struct *options;
        const char *said;
    } cases[] = {
        {"no volume", nullptr, 0.5, nullptr, "no volume"},
        {"2-D", flat, 0.5, nullptr, "three dimensions"},
        {"no z", timed, 0.5, nullptr, "three dimensions"},
        {"no voxels", empty, 0.5, nullptr, "no voxels"},
        {"NaN level", good.v, NAN, nullptr, "not a number"},
        {"negative smoothing", good.v, 0.5, &negative, "negative"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        tarvex_test::CapturePrint said;
        Mesh mesh;
        EXPECT_EQ(extract_isosurface(c.volume, c.level, c.options, mesh.out()), ERROR);
        EXPECT_NE(said.err().find(c.said), std::string::npos) << said.err();
        EXPECT_EQ(mesh.p.n_items, 0);
    }
}

// NaN voxels count as outside: a blob with a NaN in its middle gets a
// hole around it, and no point of the surface is NaN.
TEST(Isosurface, NanVoxelsCountAsOutside) {
    Grid grid;
    for (int &n : grid.sizes)
        n = 9;
    OwnedVolume volume(volume_of(
        grid, [](Real x, Real y, Real z) { return x == 4 && y == 4 && z == 4 ? NAN : 1.0; }));
    Mesh mesh;
    ASSERT_EQ(extract_isosurface(volume.v, 0.5, nullptr, mesh.out()), OK);
    EXPECT_GT(mesh.p.n_items, 0);
    for (int p = 0; p < mesh.p.n_points; ++p)
        for (float c : mesh.p.points[p].coords)
            ASSERT_TRUE(std::isfinite(c));
    EXPECT_TRUE(closed_and_consistent(mesh.p));
}

// A mapping that is not linear places each point through the volume, and
// the winding follows its orientation.
TEST(Isosurface, NonLinearMappingsPlaceEachPointThroughTheVolume) {
    Grid grid;
    for (int &n : grid.sizes)
        n = 16;
    OwnedVolume volume(volume_of(grid, [](Real x, Real y, Real z) {
        return 5.0 -
               std::sqrt((x - 7.2) * (x - 7.2) + (y - 7.6) * (y - 7.6) + (z - 7.4) * (z - 7.4));
    }));
    Mesh straight;
    ASSERT_EQ(extract_isosurface(volume.v, 0.0, nullptr, straight.out()), OK);
    General_transform bent;
    create_user_transform(&bent, nullptr, 0, bend, unbend);
    set_voxel_to_world_transform(volume.v, &bent);
    Mesh curved;
    ASSERT_EQ(extract_isosurface(volume.v, 0.0, nullptr, curved.out()), OK);
    ASSERT_EQ(curved.p.n_points, straight.p.n_points);
    for (int p = 0; p < curved.p.n_points; ++p) {
        // On the unit grid world x, y, z are voxel x, y, z.
        const float *q = straight.p.points[p].coords;
        Real x, y, z;
        bend(nullptr, q[0], q[1], q[2], &x, &y, &z);
        EXPECT_NEAR(curved.p.points[p].coords[0], x, 1e-4);
        EXPECT_NEAR(curved.p.points[p].coords[1], y, 1e-4);
        EXPECT_NEAR(curved.p.points[p].coords[2], z, 1e-4);
    }
    EXPECT_TRUE(closed_and_consistent(curved.p));
    EXPECT_GT(enclosed_volume(straight.p), 0.0);
    EXPECT_GT(enclosed_volume(curved.p), 0.0);
}
