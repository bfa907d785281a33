/*
 * Tests surfaces drawn around labelled voxels. Each label's surface, or the one surface of a set
 * of labels, must equal bit for bit the isosurface at 0.5 of a 0/1 indicator volume built here.
 * Scan-converting a surface back, by counting ray crossings along each row of voxels, must recover
 * the label's voxels. Listing a volume's labels leaves out 0, sorts them ascending and refuses too
 * many. An empty list of labels is refused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "print_capture.h"
#include "surface_fixtures.h"

using namespace surface_test;

namespace {

// Labels 1 to 3 in three blobs and label 7 in a slab that reaches the
// volume's edge, 0 elsewhere, stored as bytes.
Volume label_volume(const Grid &grid) {
    // The tests run in order and the first match wins, so a voxel takes one label only. The slab
    // at z <= 1 touches the volume's edge, so its surface is not expected to close.
    return volume_of(
        grid,
        [](Real x, Real y, Real z) {
            auto in = [&](Real cx, Real cy, Real cz, Real r) {
                return (x - cx) * (x - cx) + (y - cy) * (y - cy) + (z - cz) * (z - cz) <= r * r;
            };
            if (in(5, 5, 5, 3.5)) return 1.0;
            if (in(13, 6, 5, 3.0)) return 2.0;
            if (in(9, 14, 10, 4.2)) return 3.0;
            if (z <= 1) return 7.0;
            return 0.0;
        },
        NC_BYTE);
}

// The three sizes differ, so mixing up the dimension order would change the shapes.
Grid label_grid() {
    Grid grid;
    grid.sizes[0] = 16;
    grid.sizes[1] = 20;
    grid.sizes[2] = 19;
    return grid;
}

// The volume of 1 where a voxel holds one of the labels, 0 elsewhere.
Volume indicator_of(Volume labels, std::vector<int> wanted) {
    // Same grid and mapping as the labels, stored as floats with a 0 to 1 range.
    Volume indicator = copy_volume_definition(labels, NC_FLOAT, FALSE, 0.0, 1.0);
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(labels, sizes);
    for (int i = 0; i < sizes[0]; ++i)
        for (int j = 0; j < sizes[1]; ++j)
            for (int k = 0; k < sizes[2]; ++k) {
                // Labels are stored as bytes, so casting the real value back to int gives the
                // label exactly.
                int label = (int)get_volume_real_value(labels, i, j, k, 0, 0);
                bool member = std::find(wanted.begin(), wanted.end(), label) != wanted.end();
                set_volume_real_value(indicator, i, j, k, 0, 0, member ? 1.0 : 0.0);
            }
    return indicator;
}

// Points and triangle indices are compared as raw bytes, so the meshes must agree to the last bit.
void expect_same_mesh(const polygons_struct &a, const polygons_struct &b) {
    ASSERT_EQ(a.n_points, b.n_points);
    ASSERT_EQ(a.n_items, b.n_items);
    EXPECT_EQ(0, std::memcmp(a.points, b.points, sizeof(Point) * a.n_points));
    EXPECT_EQ(0, std::memcmp(a.indices, b.indices, sizeof(int) * 3 * a.n_items));
}

// The voxels of a grid whose centres a closed mesh encloses: along each row
// of dimension 2, a ray just off the row's centres counts the triangles it
// crosses.
std::vector<char> voxels_inside(const polygons_struct &mesh, Volume like) {
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(like, sizes);
    // Mesh points are taken back to voxel coordinates, so rows and crossings below are measured in
    // voxels.
    std::vector<Real> voxel(3 * (size_t)mesh.n_points);
    for (int p = 0; p < mesh.n_points; ++p) {
        Real v[MAX_DIMENSIONS];
        convert_world_to_voxel(like, mesh.points[p].coords[0], mesh.points[p].coords[1],
                               mesh.points[p].coords[2], v);
        for (int d = 0; d < 3; ++d)
            voxel[3 * p + d] = v[d];
    }
    // One list of crossings per row, indexed i * sizes[1] + j, each holding a dimension-2
    // coordinate.
    std::vector<std::vector<Real>> crossings((size_t)sizes[0] * sizes[1]);
    const Real off0 = 1.3e-3, off1 = 2.9e-3; // off the centres, to miss edges and points
    for (int t = 0; t < mesh.n_items; ++t) {
        const Real *a = &voxel[3 * mesh.indices[3 * t]], *b = &voxel[3 * mesh.indices[3 * t + 1]],
                   *c = &voxel[3 * mesh.indices[3 * t + 2]];
        int low0 = (int)std::floor(std::min({a[0], b[0], c[0]})),
            high0 = (int)std::ceil(std::max({a[0], b[0], c[0]}));
        int low1 = (int)std::floor(std::min({a[1], b[1], c[1]})),
            high1 = (int)std::ceil(std::max({a[1], b[1], c[1]}));
        // Only rows inside the triangle's bounding box in dimensions 0 and 1, clipped to the grid,
        // can hit the triangle.
        for (int i = std::max(low0, 0); i <= std::min(high0, sizes[0] - 1); ++i)
            for (int j = std::max(low1, 0); j <= std::min(high1, sizes[1] - 1); ++j) {
                Real y = i + off0, x = j + off1;
                // Barycentric coordinates of (y, x) in the triangle's shadow.
                Real d = (b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]);
                // A zero determinant means the triangle lies edge-on to the ray, which then
                // crosses no area of it.
                if (d == 0.0) continue;
                Real s = ((y - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (x - a[1])) / d;
                Real u = ((b[0] - a[0]) * (x - a[1]) - (y - a[0]) * (b[1] - a[1])) / d;
                // The point lies inside the triangle only when s, u and 1 - s - u are all
                // non-negative. The crossing's depth is then interpolated with the same weights.
                if (s < 0 || u < 0 || s + u > 1) continue;
                crossings[(size_t)i * sizes[1] + j].push_back(a[2] + s * (b[2] - a[2]) +
                                                              u * (c[2] - a[2]));
            }
    }
    std::vector<char> inside((size_t)sizes[0] * sizes[1] * sizes[2], 0);
    for (size_t row = 0; row < crossings.size(); ++row) {
        std::vector<Real> &at = crossings[row];
        std::sort(at.begin(), at.end());
        for (int k = 0; k < sizes[2]; ++k) {
            // Counts the crossings below k. An odd count puts voxel k inside: with crossings at
            // 3.5 and 8.5, voxels 4 to 8 are inside and 3 and 9 are not.
            size_t before = std::lower_bound(at.begin(), at.end(), (Real)k) - at.begin();
            inside[row * sizes[2] + k] = before % 2 == 1;
        }
    }
    return inside;
}

} // namespace

// Each label's surface is the isosurface at one half of its indicator, and
// the surface of a set that of the set's indicator, to the last bit: the
// boxes change nothing.
TEST(LabelSurfaces, EachSurfaceIsTheIsosurfaceOfItsLabelAlone) {
    Grid grid = label_grid();
    OwnedVolume labels(label_volume(grid));
    // Label 9 is absent and label 1 appears twice. With TRUE, each entry gets its own mesh,
    // including the empty one and the repeat.
    const int wanted[] = {3, 1, 9, 7, 1};
    Mesh surfaces[5];
    polygons_struct meshes[5];
    ASSERT_EQ(extract_label_surfaces(labels.v, 5, wanted, TRUE, nullptr, meshes), OK);
    for (int i = 0; i < 5; ++i)
        *surfaces[i].out() = meshes[i];
    EXPECT_EQ(surfaces[2].p.n_items, 0); // no voxel holds 9
    for (int i : {0, 1, 3, 4}) {
        SCOPED_TRACE("label " + std::to_string(wanted[i]));
        OwnedVolume indicator(indicator_of(labels.v, {wanted[i]}));
        Mesh alone;
        ASSERT_EQ(extract_isosurface(indicator.v, 0.5, nullptr, alone.out()), OK);
        ASSERT_GT(alone.p.n_items, 0);
        expect_same_mesh(surfaces[i].p, alone.p);
    }
    // Label 1 and 3 are whole blobs: closed.
    EXPECT_TRUE(closed_and_consistent(surfaces[0].p));
    EXPECT_EQ(euler_characteristic(surfaces[1].p), 2);

    polygons_struct set;
    const int pair[] = {2, 3};
    // With FALSE the two labels give one mesh, made of two separate pieces because the blobs do
    // not touch.
    ASSERT_EQ(extract_label_surfaces(labels.v, 2, pair, FALSE, nullptr, &set), OK);
    Mesh both;
    *both.out() = set;
    OwnedVolume indicator(indicator_of(labels.v, {2, 3}));
    Mesh alone;
    ASSERT_EQ(extract_isosurface(indicator.v, 0.5, nullptr, alone.out()), OK);
    expect_same_mesh(both.p, alone.p);
    EXPECT_EQ(count_polygons_pieces(&both.p), 2);
}

// Scan conversion back: the voxels the surface of a ball of radius 10
// voxels encloses are the ball's, also after smoothing.
TEST(LabelSurfaces, TheSurfaceEnclosesTheLabelsVoxels) {
    Grid grid;
    for (int &n : grid.sizes)
        n = 26;
    // The lambda divides the world z offset by 1.5, so the ball is round in voxels even though the
    // steps differ.
    grid.separations[0] = 1.5; // anisotropic: the ball is 10 voxels across in each dimension
    OwnedVolume labels(volume_of(
        grid,
        [](Real x, Real y, Real z) {
            Real dz = (z - 12.3 * 1.5) / 1.5, dy = y - 12.6, dx = x - 12.2;
            return dz * dz + dy * dy + dx * dx <= 100.0 ? 5.0 : 0.0;
        },
        NC_BYTE));
    for (int passes : {0, 10}) {
        SCOPED_TRACE(std::to_string(passes) + " smoothing passes");
        surface_options_struct options;
        initialize_surface_options(&options);
        options.n_smoothing_passes = passes;
        const int label = 5;
        Mesh mesh;
        polygons_struct made;
        ASSERT_EQ(extract_label_surfaces(labels.v, 1, &label, TRUE, &options, &made), OK);
        *mesh.out() = made;
        std::vector<char> inside = voxels_inside(mesh.p, labels.v);
        size_t n_differ = 0, n_label = 0, n = 0;
        for (int i = 0; i < 26; ++i)
            for (int j = 0; j < 26; ++j)
                for (int k = 0; k < 26; ++k, ++n) {
                    // The loops visit voxels in the same order, last dimension fastest, as inside
                    // is filled, so n indexes it directly.
                    bool is_label = get_volume_real_value(labels.v, i, j, k, 0, 0) == 5.0;
                    n_label += is_label;
                    n_differ += is_label != (inside[n] != 0);
                }
        // A ball of radius 10 voxels holds about 4/3 π 1000 ≈ 4189 voxels.
        ASSERT_GT(n_label, 4000u);
        // Unsmoothed, the surface must enclose exactly the label's voxels. Ten smoothing passes
        // may move up to 1% of them.
        if (passes == 0)
            EXPECT_EQ(n_differ, 0u);
        else
            EXPECT_LE(n_differ, n_label / 100) << n_differ << " of " << n_label << " differ";
        printf("[ info ] %d passes: %zu of %zu label voxels differ\n", passes, n_differ, n_label);
    }
}

TEST(LabelSurfaces, LabelsOfAVolumeRiseWithoutZero) {
    Grid grid = label_grid();
    OwnedVolume labels(label_volume(grid));
    int n = 0, *found = nullptr;
    // Labels come back ascending without 0, and the caller frees the array.
    ASSERT_EQ(get_volume_labels(labels.v, &n, &found), OK);
    ASSERT_EQ(n, 4);
    EXPECT_EQ(std::vector<int>(found, found + n), (std::vector<int>{1, 2, 3, 7}));
    FREE(found);

    // A map of real values is no label volume.
    tarvex_test::CapturePrint said;
    Grid wide;
    wide.sizes[0] = 70;
    wide.sizes[1] = 40;
    wide.sizes[2] = 30;
    // Each voxel gets its own value, so 70 × 40 × 30 = 84000 distinct values exceed the 65536
    // limit.
    OwnedVolume many(
        volume_of(wide, [](Real x, Real y, Real z) { return x * 100000 + y * 100 + z; }));
    EXPECT_EQ(get_volume_labels(many.v, &n, &found), ERROR);
    EXPECT_NE(said.err().find("more than 65536 labels"), std::string::npos);
    // On failure no array is handed back.
    EXPECT_EQ(found, nullptr);
}

TEST(LabelSurfaces, MissingLabelsAreRefusedAndLeaveEmptyMeshes) {
    Grid grid = label_grid();
    OwnedVolume labels(label_volume(grid));
    tarvex_test::CapturePrint said;
    polygons_struct mesh;
    // An empty list is refused in both modes, and the mesh is left empty so that deleting it is
    // still valid.
    EXPECT_EQ(extract_label_surfaces(labels.v, 0, nullptr, TRUE, nullptr, &mesh), ERROR);
    EXPECT_NE(said.err().find("no labels"), std::string::npos);
    EXPECT_EQ(extract_label_surfaces(labels.v, 0, nullptr, FALSE, nullptr, &mesh), ERROR);
    EXPECT_EQ(mesh.n_items, 0);
    delete_polygons(&mesh);
}
