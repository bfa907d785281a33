// Non-linear transforms checked from the other side: a source whose three
// components are the world coordinates of its voxels gives, resampled, the
// point each target voxel was carried back to; pushed forward through the
// transform, that point must come back to the voxel's world position within
// the inverse's own tolerance. Also: the transform used as given, and the
// coarser lattice.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <dezava_vo.h>

#include "owned_volume.h"
#include "resample_fixtures.h"

using namespace tarvex_test;

namespace {

// Geometry with every start at start.
SpatialGeometry centred(Real step, Real start, Real angle) {
    SpatialGeometry g = oblique_geometry(step, step, step, start, angle);
    for (int a = 0; a < 3; ++a)
        g.starts[a] = start;
    return g;
}

// 24 voxels a side around the origin; each voxel's vector is its world
// point, which linear interpolation reproduces.
Volume coordinate_source() {
    const std::vector<std::string> names = {"zspace", "yspace", "xspace", "vector_dimension"};
    Volume v = field_volume(names, {24, 24, 24, 3}, NC_DOUBLE, TRUE, centred(1.0, -12.0, 0.1),
                            [](const int *) { return 0.0; });
    for_each_voxel(v, [&](int i, int j, int k, int c, int) {
        const Real voxel[4] = {(Real)i, (Real)j, (Real)k, 0.0};
        Real world[3];
        convert_voxel_to_world(v, voxel, &world[0], &world[1], &world[2]);
        set_volume_real_value(v, i, j, k, c, 0, world[c]);
    });
    return v;
}

// A grid well inside the source, turned against it.
Volume inner_grid() {
    const int sizes[3] = {9, 10, 8};
    return grid_of(sizes, centred(1.25, -5.0, -0.2));
}

// A grid transform of smooth displacements up to about 1.5 mm.
void make_grid_transform(General_transform *transform) {
    const std::vector<std::string> names = {"zspace", "yspace", "xspace", "vector_dimension"};
    SpatialGeometry g = plain_geometry();
    for (int a = 0; a < 3; ++a) {
        g.steps[a] = 3.0;
        g.starts[a] = -24.0;
    }
    Volume field = field_volume(names, {17, 17, 17, 3}, NC_FLOAT, TRUE, g, [](const int p[]) {
        return 1.5 * std::sin(0.3 * p[0] + p[3]) * std::cos(0.2 * p[1] - 0.1 * p[2]);
    });
    create_grid_transform_no_copy(transform, field);
}

// The largest sum of absolute differences between a target voxel's world
// point and its carried-back point pushed forward again.
Real largest_round_trip_error(Volume result, General_transform *t) {
    Real largest = 0.0;
    for_each_voxel(result, [&](int i, int j, int k, int c, int) {
        if (c != 0) return;
        const Real voxel[4] = {(Real)i, (Real)j, (Real)k, 0.0};
        Real target[3], back[3], forward[3];
        convert_voxel_to_world(result, voxel, &target[0], &target[1], &target[2]);
        for (int a = 0; a < 3; ++a)
            back[a] = get_volume_real_value(result, i, j, k, a, 0);
        general_transform_point(t, back[0], back[1], back[2], &forward[0], &forward[1],
                                &forward[2]);
        const Real error = std::fabs(forward[0] - target[0]) + std::fabs(forward[1] - target[1]) +
                           std::fabs(forward[2] - target[2]);
        largest = std::fmax(largest, error);
    });
    return largest;
}

TEST(ResampleTransforms, CarriedBackPointsGoForwardToTheirTargets) {
    OwnedVolume source(coordinate_source()), grid(inner_grid());
    General_transform spline, displacements;
    make_spline(&spline, 3.0);
    make_grid_transform(&displacements);
    struct {
        const char *name;
        General_transform *transform;
        Real tolerance; // the inverse's own stopping rule
    } cases[] = {{"thin-plate spline", &spline, 0.01}, {"grid", &displacements, 0.05}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        resample_options options = options_with(2);
        OwnedVolume result(
            resample_volume(source.get(), c.transform, grid.get(), 0, 0.0, &options));
        ASSERT_NE(result.get(), nullptr);
        const Real error = largest_round_trip_error(result.get(), c.transform);
        EXPECT_LE(error, c.tolerance);
        EXPECT_GT(error, 0.0); // the inverse is iterated, never exact
    }
    delete_general_transform(&spline);
    delete_general_transform(&displacements);
}

// Given its inverse to use as it is, a transform gives the same voxels.
TEST(ResampleTransforms, TransformAsGivenIsTheInverseCarriedBack) {
    OwnedVolume source(coordinate_source()), grid(inner_grid());
    General_transform spline, inverse;
    make_spline(&spline, 3.0);
    create_inverse_general_transform(&spline, &inverse);
    resample_options back = options_with(2), given = options_with(2);
    given.use_transform_as_given = TRUE;
    OwnedVolume a(resample_volume(source.get(), &spline, grid.get(), 2, 0.0, &back));
    OwnedVolume b(resample_volume(source.get(), &inverse, grid.get(), 2, 0.0, &given));
    ASSERT_NE(b.get(), nullptr);
    EXPECT_TRUE(same_voxels(a.get(), b.get()));
    // And the forward spline as given is another mapping altogether.
    OwnedVolume c(resample_volume(source.get(), &spline, grid.get(), 2, 0.0, &given));
    EXPECT_FALSE(same_voxels(a.get(), c.get()));
    delete_general_transform(&spline);
    delete_general_transform(&inverse);
}

// On a lattice of every fourth voxel the points stay close to the exact
// ones for a smooth transform, and a step of 1 is the exact path itself.
TEST(ResampleTransforms, LatticeApproachesTheExactPoints) {
    OwnedVolume source(coordinate_source()), grid(inner_grid());
    General_transform spline;
    make_spline(&spline, 3.0);
    resample_options exact = options_with(2), unit = options_with(2), coarse = options_with(2);
    unit.lattice_step = 1;
    coarse.lattice_step = 4;
    OwnedVolume a(resample_volume(source.get(), &spline, grid.get(), 0, 0.0, &exact));
    OwnedVolume b(resample_volume(source.get(), &spline, grid.get(), 0, 0.0, &unit));
    OwnedVolume c(resample_volume(source.get(), &spline, grid.get(), 0, 0.0, &coarse));
    ASSERT_NE(c.get(), nullptr);
    EXPECT_TRUE(same_voxels(a.get(), b.get()));
    Real largest = 0.0;
    int n_exact = 0;
    for_each_voxel(a.get(), [&](int i, int j, int k, int v, int) {
        const Real x = get_volume_real_value(a.get(), i, j, k, v, 0);
        const Real y = get_volume_real_value(c.get(), i, j, k, v, 0);
        largest = std::fmax(largest, std::fabs(x - y));
        // Lattice nodes (every fourth voxel and the last) are carried exactly.
        const bool node =
            (i % 4 == 0 || i == 7) && (j % 4 == 0 || j == 9) && (k % 4 == 0 || k == 8);
        if (node) n_exact += x == y;
    });
    EXPECT_LT(largest, 0.25); // millimetres, a fifth of a voxel
    EXPECT_GT(largest, 0.0);
    EXPECT_EQ(n_exact, 3 * 4 * 3 * 3); // nodes, times three components
    delete_general_transform(&spline);
}

} // namespace
