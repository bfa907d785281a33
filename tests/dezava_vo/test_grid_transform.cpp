// Grid transforms: constant and affine displacement fields, the choice of
// interpolation near the edge, the damped inverse, volumes of the wrong
// shape, points far outside, and a cached displacement volume.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include <dezava_vo.h>

#include "cached_volume_copy.h"
#include "owned_volume.h"
#include "print_capture.h"

using tarvex_test::CapturePrint;
using tarvex_test::for_each_voxel;
using tarvex_test::make_cached_copy;
using tarvex_test::OwnedVolume;

namespace {

// The two axis orders the tests build: in zyx_vector the vector dimension comes last, in
// vector_xyz it comes first and is followed by x, y and z.
const char *const zyx_vector[4] = {"zspace", "yspace", "xspace", "vector_dimension"};
const char *const vector_xyz[4] = {"vector_dimension", "xspace", "yspace", "zspace"};

// A displacement volume of side n (vector dimension 3) whose displacement at
// world point p is field(p).
template <typename Field>
Volume displacement_volume(const char *const names[4], int n, Real separation, Real start,
                           Field field, nc_type type = NC_DOUBLE) {
    // The layout loop below takes the vector dimension by its name. It may sit at any position, so
    // vector_dim records where it is for the store at the end.
    Volume v = create_volume(4, names, type, TRUE, 0.0, 0.0);
    int sizes[4], vector_dim = 0;
    Real separations[4], starts[4];
    // The vector dimension always gets 3 entries, separation 1 and start 0. Each spatial dimension
    // gets n, separation and start. For example, vector_xyz with n = 5 gives sizes {3, 5, 5, 5}.
    for (int d = 0; d < 4; ++d) {
        const bool vector = std::string(names[d]) == "vector_dimension";
        if (vector) vector_dim = d;
        sizes[d] = vector ? 3 : n;
        separations[d] = vector ? 1.0 : separation;
        starts[d] = vector ? 0.0 : start;
    }
    set_volume_sizes(v, sizes);
    set_volume_separations(v, separations);
    set_volume_starts(v, starts);
    EXPECT_EQ(alloc_volume_data(v), OK);
    // The voxel's full 4-d index, vector position included, goes to convert_voxel_to_world. The
    // field is evaluated at that world point, and only the component selected by the index along
    // the vector dimension is stored. For example, with zyx_vector, i3 = 1 stores displacement[1],
    // the y component.
    for_each_voxel(v, [&](int i0, int i1, int i2, int i3, int) {
        const int index[4] = {i0, i1, i2, i3};
        Real voxel[4];
        for (int d = 0; d < 4; ++d)
            voxel[d] = index[d];
        Real x, y, z;
        convert_voxel_to_world(v, voxel, &x, &y, &z);
        const Real p[3] = {x, y, z};
        Real displacement[3];
        field(p, displacement);
        set_volume_real_value(v, i0, i1, i2, i3, 0, displacement[index[vector_dim]]);
    });
    return v;
}

// A transform record whose lifetime is the enclosing scope. The destructor is the only place the
// record and the volume it took are released.
struct Grid {
    // The record takes the volume.
    explicit Grid(Volume volume) { create_grid_transform_no_copy(&transform, volume); }
    ~Grid() { delete_general_transform(&transform); }
    General_transform transform;
};

// The point is ignored, so every voxel holds the same displacement (1, 2, 3).
void constant_field(const Real[3], Real d[3]) {
    d[0] = 1.0;
    d[1] = 2.0;
    d[2] = 3.0;
}

// A small affine displacement A p + b.
const Real A[3][3] = {{0.04, -0.02, 0.01}, {0.03, 0.05, -0.01}, {-0.02, 0.01, 0.03}};
const Real b[3] = {1.0, -2.0, 0.5};

// The transform therefore maps p to p + A p + b, which is affine in p.
void affine_field(const Real p[3], Real d[3]) {
    for (int i = 0; i < 3; ++i)
        d[i] = b[i] + A[i][0] * p[0] + A[i][1] * p[1] + A[i][2] * p[2];
}

// The exact inverse of p + A p + b at t, by solving (I + A) q = t - b.
void affine_inverse(const Real t[3], Real q[3]) {
    // The solve uses Cramer's rule. M = I + A and r = t - b, and each q[c] is the determinant of M
    // with column c replaced by r, divided by det(M). The entries of A are at most 0.05, so det(M)
    // is about 1.126, well away from zero.
    Real m[3][3], r[3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            m[i][j] = (i == j ? 1.0 : 0.0) + A[i][j];
        r[i] = t[i] - b[i];
    }
    const Real det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                     m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                     m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    // mc is M with column c swapped for r. Its determinant, expanded along the first row like det,
    // gives the numerator for q[c].
    for (int c = 0; c < 3; ++c) {
        Real mc[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                mc[i][j] = j == c ? r[i] : m[i][j];
        q[c] = (mc[0][0] * (mc[1][1] * mc[2][2] - mc[1][2] * mc[2][1]) -
                mc[0][1] * (mc[1][0] * mc[2][2] - mc[1][2] * mc[2][0]) +
                mc[0][2] * (mc[1][0] * mc[2][1] - mc[1][1] * mc[2][0])) /
               det;
    }
}

} // namespace

TEST(GridTransform, ConstantDisplacementInsideAndNoneOutside) {
    for (const char *const *names : {zyx_vector, vector_xyz}) {
        // Five voxels of side 1 starting at 0 put the voxel centres at world 0 to 4 on each axis.
        Grid grid(displacement_volume(names, 5, 1.0, 0.0, constant_field));
        ASSERT_EQ(get_transform_type(&grid.transform), GRID_TRANSFORM);
        // Cubic, linear and nearest-voxel regions all move by (1, 2, 3).
        for (Real c : {2.0, 1.3, 0.5, 3.7, -0.4, 4.45, 4.0, 0.0}) {
            Real x, y, z;
            // The point (c, 2, 4 - c) keeps x and z inside the grid together. For c = -0.4 the
            // point is (-0.4, 2, 4.4), within half a voxel of both edges, and it is still
            // displaced.
            general_transform_point(&grid.transform, c, 2.0, 4.0 - c, &x, &y, &z);
            EXPECT_DOUBLE_EQ(x, c + 1.0) << c;
            EXPECT_DOUBLE_EQ(y, 4.0) << c;
            EXPECT_DOUBLE_EQ(z, 4.0 - c + 3.0) << c;
        }
        // Once y is more than half a voxel beyond the outer centres (-0.6 or 4.51), the point
        // comes back exactly, compared with EXPECT_EQ. This holds for magnitudes up to 1e300.
        for (Real c : {-0.6, 4.51, 100.0, -1e12, 1e300}) {
            Real x, y, z;
            general_transform_point(&grid.transform, 2.0, c, 2.0, &x, &y, &z);
            EXPECT_EQ(x, 2.0);
            EXPECT_EQ(y, c);
            EXPECT_EQ(z, 2.0);
        }
        const Real nan = std::numeric_limits<Real>::quiet_NaN();
        Real x, y, z;
        // A NaN coordinate gets no displacement. x stays NaN and y and z come back untouched
        // rather than moved by 2 and 3.
        general_transform_point(&grid.transform, nan, 1.0, 1.0, &x, &y, &z);
        EXPECT_TRUE(std::isnan(x));
        EXPECT_EQ(y, 1.0);
        EXPECT_EQ(z, 1.0);

        // The first guess of the inverse is already exact.
        general_inverse_transform_point(&grid.transform, 3.0, 3.5, 4.0, &x, &y, &z);
        // The target (3, 3.5, 4) minus the constant (1, 2, 3) gives (2, 1.5, 1).
        EXPECT_DOUBLE_EQ(x, 2.0);
        EXPECT_DOUBLE_EQ(y, 1.5);
        EXPECT_DOUBLE_EQ(z, 1.0);
    }
}

// Along x the displacement is x squared, so the interpolation shows: linear
// at 0.5 (inside the linear margin only), cubic at 1.5 (exact for a
// quadratic), cubic with fraction 1 at exactly 3, nearest voxel beyond 4.
TEST(GridTransform, InterpolationFallsBackNearTheEdge) {
    // The field is evaluated at voxel centres x = 0..4 only, so the stored samples along x are 0,
    // 1, 4, 9 and 16.
    Grid grid(displacement_volume(vector_xyz, 5, 1.0, 0.0, [](const Real p[3], Real d[3]) {
        d[0] = p[0] * p[0];
        d[1] = d[2] = 0.0;
    }));
    const struct {
        Real x, displacement;
    } cases[] = {{0.5, 0.5}, {1.5, 2.25}, {2.25, 5.0625}, {3.0, 9.0}, {3.2, 10.4}, {4.2, 16.0}};
    for (const auto &c : cases) {
        Real x, y, z;
        grid_transform_point(&grid.transform, c.x, 2.0, 2.0, &x, &y, &z);
        EXPECT_NEAR(x - c.x, c.displacement, 1e-12) << c.x;
        // The y and z displacements are zero everywhere, so y comes back exactly.
        EXPECT_EQ(y, 2.0);
    }
}

TEST(GridTransform, AffineFieldForwardExactAndInverseClose) {
    // 32 voxels a side, 2 mm apart, centred on the origin.
    Grid grid(displacement_volume(zyx_vector, 32, 2.0, -31.0, affine_field));
    std::mt19937 random(7);
    // With the points kept off the outer voxels, the test expects the interpolation to reproduce
    // the affine field to 1e-9.
    std::uniform_real_distribution<Real> inside(-29.0, 29.0); // voxels 1 to 30
    for (int i = 0; i < 100; ++i) {
        const Real p[3] = {inside(random), inside(random), inside(random)};
        Real d[3], out[3];
        affine_field(p, d);
        grid_transform_point(&grid.transform, p[0], p[1], p[2], &out[0], &out[1], &out[2]);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(out[k], p[k] + d[k], 1e-9);
    }
    // Targets within ±22 keep their exact preimages, computed by affine_inverse, inside the grid.
    // The inverse is only compared to 0.05, unlike the forward check.
    std::uniform_real_distribution<Real> targets(-22.0, 22.0);
    for (int i = 0; i < 100; ++i) {
        const Real t[3] = {targets(random), targets(random), targets(random)};
        Real q[3], out[3];
        affine_inverse(t, q);
        general_inverse_transform_point(&grid.transform, t[0], t[1], t[2], &out[0], &out[1],
                                        &out[2]);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(out[k], q[k], 0.05);
    }
}

TEST(GridTransform, VolumeRealRangeGivesWorldUnits) {
    // Bytes over 0..255 mapping onto -5..5.
    Volume v = displacement_volume(vector_xyz, 5, 1.0, 0.0, constant_field, NC_BYTE);
    set_volume_real_range(v, -5.0, 5.0);
    for_each_voxel(v, [&](int e, int i, int j, int k, int) {
        set_volume_real_value(v, e, i, j, k, 0, e == 0 ? 2.5 : 0.0);
    });
    Grid grid(v);
    Real x, y, z;
    grid_transform_point(&grid.transform, 2.0, 2.0, 2.0, &x, &y, &z);
    EXPECT_NEAR(x, 2.0 + convert_voxel_to_value(v, get_volume_voxel_value(v, 0, 2, 2, 2, 0)),
                1e-12);
    // The byte step over -5..5 is 10/255, about 0.039. The stored displacement is therefore within
    // half a step of 2.5, and x stays within 0.05 of 4.5.
    EXPECT_NEAR(x, 4.5, 0.05);
}

// A grid record made by hand around volumes that no creation would accept.
TEST(GridTransform, WrongShapesReportAndPassThePointUnchanged) {
    const char *const three[3] = {"xspace", "yspace", "zspace"};
    const char *const no_z[4] = {"xspace", "yspace", "time", "vector_dimension"};
    const char *const short_vector[4] = {"xspace", "yspace", "zspace", "vector_dimension"};
    struct Case {
        int n_dims;
        const char *const *names;
        int sizes[4];
        std::string message;
    };
    const Case cases[] = {
        {3, three, {4, 4, 4, 0}, "Internal error:  evaluate_grid_volume\n"},
        {4,
         no_z,
         {4, 4, 4, 3},
         "Internal error:  evaluate_grid_volume: the volume lacks three spatial axes\n"},
        {4,
         short_vector,
         {4, 4, 4, 2},
         "Internal error:  evaluate_grid_volume: the vector dimension is not of size 3\n"},
    };
    // Each case has three spatial-looking axes that fail in a different way. The first has no
    // vector dimension, the second has time instead of zspace, and the third has a vector
    // dimension of size 2.
    for (const Case &c : cases) {
        OwnedVolume v(create_volume(c.n_dims, c.names, NC_FLOAT, FALSE, 0.0, 0.0));
        set_volume_sizes(v.get(), c.sizes);
        ASSERT_EQ(alloc_volume_data(v.get()), OK);
        // The record is zero-initialised and filled by hand because no creation would accept these
        // volumes. It is never passed to delete_general_transform, so OwnedVolume alone frees the
        // volume.
        General_transform grid{};
        grid.type = GRID_TRANSFORM;
        grid.displacement_volume = v.get();
        // The outputs start at -1, so the checks below show that the point was written back and
        // not merely left alone.
        Real x = -1, y = -1, z = -1;
        CapturePrint capture;
        grid_transform_point(&grid, 1.5, 1.5, 1.5, &x, &y, &z);
        EXPECT_EQ(capture.err(), c.message);
        EXPECT_EQ(x, 1.5);
        EXPECT_EQ(y, 1.5);
        EXPECT_EQ(z, 1.5);
        // Only the forward message is checked. The inverse must still return its input unchanged.
        grid_inverse_transform_point(&grid, 1.0, 2.0, 3.0, &x, &y, &z);
        EXPECT_EQ(x, 1.0);
        EXPECT_EQ(y, 2.0);
        EXPECT_EQ(z, 3.0);
    }
}

TEST(GridTransform, CachedDisplacementVolumeGivesTheSameBitForBit) {
    // Eight voxels of side 1.5 from -5 put the centres at -5..5.5. The sampling range ±6.5 below
    // therefore also reaches points beyond half a voxel from the edge.
    OwnedVolume v(displacement_volume(zyx_vector, 8, 1.5, -5.0, [](const Real p[3], Real d[3]) {
        d[0] = std::sin(p[1]);
        d[1] = p[0] * p[2] * 0.1;
        d[2] = std::cos(p[0]);
    }));
    Volume cached = make_cached_copy(v.get());
    TARVEX_SKIP_WITHOUT_CACHE(cached);
    // The in-memory transform gets its own copy, so each transform owns a separate volume.
    Grid memory(copy_volume(v.get()));
    General_transform through_cache;
    // through_cache takes the cached volume, so deleting it at the end also releases that volume.
    create_grid_transform_no_copy(&through_cache, cached);
    std::mt19937 random(3);
    std::uniform_real_distribution<Real> anywhere(-6.5, 6.5);
    for (int i = 0; i < 200; ++i) {
        const Real p[3] = {anywhere(random), anywhere(random), anywhere(random)};
        Real a[3], c[3];
        grid_transform_point(&memory.transform, p[0], p[1], p[2], &a[0], &a[1], &a[2]);
        grid_transform_point(&through_cache, p[0], p[1], p[2], &c[0], &c[1], &c[2]);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(a[k], c[k]);
    }
    delete_general_transform(&through_cache);
}

// An irregular field in shorts with a real range, the vector dimension
// first: the displacement is the interpolating spline through the
// neighbourhood read voxel by voxel, cubic inside and linear near the edge.
TEST(GridTransform, DisplacementIsTheSplineThroughTheNeighbourhood) {
    std::mt19937 random(21);
    std::uniform_real_distribution<Real> field(-4.0, 4.0);
    // The constant field only sizes the volume. Every voxel is overwritten below with a random
    // value in -4..4, inside the real range -5..5.
    Volume v = displacement_volume(vector_xyz, 7, 1.0, 0.0, constant_field, NC_SHORT);
    set_volume_real_range(v, -5.0, 5.0);
    for_each_voxel(v, [&](int e, int i, int j, int k, int) {
        set_volume_real_value(v, e, i, j, k, 0, field(random));
    });
    Grid grid(v);
    const struct {
        Real x, y, z;
        int n;
    } cases[] = {{2.3, 3.7, 1.2, 4}, {4.9, 1.05, 3.5, 4}, {0.4, 2.5, 3.3, 2}, {5.6, 2.2, 1.9, 2}};
    for (const auto &c : cases) {
        const Real point[3] = {c.x, c.y, c.z};
        // The cubic neighbourhood begins one voxel before the point's cell. For x = 2.3 this gives
        // start 1 and fraction 1.3 - 1 = 0.3. Without the margin (n = 2), 0.4 gives start 0 and
        // fraction 0.4.
        const Real margin = c.n == 4 ? 1.0 : 0.0;
        int start[3];
        Real fractions[3];
        for (int d = 0; d < 3; ++d) {
            start[d] = (int)std::floor(point[d] - margin);
            fractions[d] = point[d] - margin - start[d];
        }
        // Samples are ordered x, then y, then z, with the three vector components innermost. This
        // is the layout passed to evaluate_interpolating_spline with three values per point and no
        // derivatives.
        std::vector<Real> samples;
        for (int a = 0; a < c.n; ++a)
            for (int b = 0; b < c.n; ++b)
                for (int k = 0; k < c.n; ++k)
                    for (int e = 0; e < 3; ++e)
                        samples.push_back(get_volume_real_value(v, e, start[0] + a, start[1] + b,
                                                                start[2] + k, 0));
        Real expected[3];
        evaluate_interpolating_spline(3, fractions, c.n, 3, samples.data(), 0, expected);
        Real out[3];
        grid_transform_point(&grid.transform, c.x, c.y, c.z, &out[0], &out[1], &out[2]);
        for (int d = 0; d < 3; ++d)
            EXPECT_NEAR(out[d] - point[d], expected[d], 1e-12) << c.x << " " << d;
    }
}
