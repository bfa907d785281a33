// Voxel-to-world mapping: geometry, building and decomposing the transform,
// completion of absent axes, translation, conversions of points, vectors
// and normals, and irregular and non-spatial positions.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <dezava_vo.h>

#include "owned_volume.h"
#include "print_capture.h"

using tarvex_test::CapturePrint;
using tarvex_test::OwnedVolume;

namespace {

// The one angle in radians that turned_axis uses for both of its turns.
const double degrees20 = 20.0 * M_PI / 180.0;

// A bare three-component vector; the two operators below give it scaling and addition, enough to
// write expected world positions as sums of scaled axes.
struct Vec3 {
    double v[3];
};

Vec3 operator*(double s, Vec3 a) {
    return {{s * a.v[0], s * a.v[1], s * a.v[2]}};
}
Vec3 operator+(Vec3 a, Vec3 b) {
    return {{a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2]}};
}

// Axis c of the world turned 20 degrees about x, then 20 degrees about z.
Vec3 turned_axis(int c) {
    double e[3] = {0, 0, 0};
    e[c] = 1;
    double cs = std::cos(degrees20), sn = std::sin(degrees20);
    // Turning about x mixes only y and z, so for c = 1 (e = (0, 1, 0)) this gives y = cos 20°, z =
    // sin 20°, while the x component passes through unchanged.
    double y = cs * e[1] - sn * e[2], z = sn * e[1] + cs * e[2]; // about x
    double x = e[0];
    // Turning about z then mixes x and y; for c = 0 the result is (cos 20°, sin 20°, 0), because y
    // and z were still zero.
    return {{cs * x - sn * y, sn * x + cs * y, z}}; // about z
}

// The geometry of the oblique test volume, per world axis x, y, z: steps of
// 1, 1.2 and -3 mm.
const double oblique_steps[3] = {1.0, 1.2, -3.0};
// Both arrays are indexed by world axis c (x, y, z), while the volume's dimensions run z, y, x, so
// every use maps c to dimension 2 - c.
const double oblique_starts[3] = {-90.0, -126.0, 72.0};

// A 3-D volume (zspace, yspace, xspace) of that geometry, set through the
// geometry setters.
Volume oblique_volume() {
    Volume v = create_volume(3, nullptr, NC_SHORT, TRUE, 0, 0);
    // The sizes do not bound the mapping; sample voxels outside them are converted just the same.
    int sizes[3] = {20, 30, 40};
    set_volume_sizes(v, sizes);
    Real separations[3], starts[3];
    for (int c = 0; c < 3; ++c) {
        // World axis x (c = 0) lands on dimension 2, so separations[2] = 1.0 and starts[2] = -90;
        // the -3 mm step ends up on dimension 0.
        int d = 2 - c;
        separations[d] = oblique_steps[c];
        starts[d] = oblique_starts[c];
        Vec3 axis = turned_axis(c);
        set_volume_direction_cosine(v, d, axis.v);
    }
    set_volume_separations(v, separations);
    set_volume_starts(v, starts);
    return v;
}

// The world position of voxel (z, y, x order) computed from the geometry.
Vec3 oblique_world(const Real voxel[3]) {
    // Starts are coordinates along each turned axis, not a world origin. For voxel (0, 0, 0) the
    // sum is -90·axis0 - 126·axis1 + 72·axis2.
    Vec3 world = {{0, 0, 0}};
    for (int c = 0; c < 3; ++c)
        world = world + (oblique_starts[c] + oblique_steps[c] * voxel[2 - c]) * turned_axis(c);
    return world;
}

// Reads the linear matrix held by a general transform; the reference lives only as long as that
// transform, and the callers pass only linear transforms.
const Transform &matrix_of(General_transform *t) {
    return *get_linear_transform_ptr(t);
}

// Compares all sixteen elements; a tolerance of 0 demands exact equality.
void expect_same_matrix(const Transform &a, const Transform &b, double tolerance) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(a.m[i][j], b.m[i][j], tolerance) << "element " << j << ", " << i;
}

// Two in-range corners of the 20×30×40 volume (the first voxel and the last), a fractional
// position with a negative index, and one far outside every size.
const Real sample_voxels[][3] = {{0, 0, 0}, {19, 29, 39}, {3.5, -2.25, 17}, {-40, 100, 0.5}};

} // namespace

TEST(VoxelToWorld, ObliqueVolumeMapsVoxelsToWorldAndBack) {
    OwnedVolume v(oblique_volume());
    // Setting geometry through the setters leaves the transform marked stale; the first conversion
    // builds it, and the flag checked at the end shows it stays built.
    EXPECT_FALSE(v->voxel_to_world_transform_uptodate);
    for (const auto &voxel : sample_voxels) {
        Real x, y, z;
        convert_voxel_to_world(v.get(), voxel, &x, &y, &z);
        Vec3 expected = oblique_world(voxel);
        EXPECT_NEAR(x, expected.v[0], 1e-9);
        EXPECT_NEAR(y, expected.v[1], 1e-9);
        EXPECT_NEAR(z, expected.v[2], 1e-9);

        Real back[3];
        convert_world_to_voxel(v.get(), x, y, z, back);
        for (int d = 0; d < 3; ++d)
            EXPECT_NEAR(back[d], voxel[d], 1e-9);

        Real x3, y3, z3, b0, b1, b2;
        convert_3D_voxel_to_world(v.get(), voxel[0], voxel[1], voxel[2], &x3, &y3, &z3);
        // Exact equality: the three-coordinate form must give the very same value as the array
        // form.
        EXPECT_EQ(x3, x);
        convert_3D_world_to_voxel(v.get(), x, y, z, &b0, &b1, &b2);
        EXPECT_EQ(b2, back[2]);
    }
    EXPECT_TRUE(v->voxel_to_world_transform_uptodate);
}

TEST(VoxelToWorld, DecompositionAndRebuildReproduceTheMatrix) {
    OwnedVolume v(oblique_volume());
    // The matrix built from the oblique geometry, used as the reference for decomposition.
    Transform original = matrix_of(get_voxel_to_world_transform(v.get()));

    // A fresh volume told only the matrix, with the signs of its steps.
    OwnedVolume w(create_volume(3, nullptr, NC_SHORT, TRUE, 0, 0));
    // Only the sign of each separation is read when a matrix is decomposed; dimension 0 is told -1
    // so that its -3 mm step comes back negative and its direction cosine keeps its orientation
    // instead of being flipped.
    Real signs[3] = {-1, 1, 1};
    set_volume_separations(w.get(), signs);
    General_transform given;
    create_linear_transform(&given, &original);
    set_voxel_to_world_transform(w.get(), &given); // w owns it now

    for (int c = 0; c < 3; ++c) {
        int d = 2 - c;
        SCOPED_TRACE(c);
        EXPECT_NEAR(w->separations[d], oblique_steps[c], 1e-12); // -3 stays negative
        EXPECT_NEAR(w->starts[d], oblique_starts[c], 1e-9);
        Vec3 axis = turned_axis(c);
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(w->direction_cosines[d][j], axis.v[j], 1e-12);
    }

    // Rebuilt from the decomposed geometry, the matrix comes back.
    set_volume_starts(w.get(), w->starts);
    EXPECT_FALSE(w->voxel_to_world_transform_uptodate);
    expect_same_matrix(matrix_of(get_voxel_to_world_transform(w.get())), original, 1e-9);
}

TEST(VoxelToWorld, StepSignsDecideTheDirectionOfEachStep) {
    Transform m;
    // A diagonal matrix with a negative x scale and a translation of (10, 20, 30), so that each
    // column gives one step and one direction.
    make_scale_transform(-2, 3, 1, &m);
    Transform_elem(m, 0, 3) = 10;
    Transform_elem(m, 1, 3) = 20;
    Transform_elem(m, 2, 3) = 30;
    General_transform t;
    create_linear_transform(&t, &m);
    int axes[3] = {0, 1, 2};

    Real starts[3], steps[3], cosines[3][3];
    // With no signs given, the step takes the column's own sign: -2 along (1, 0, 0), with the
    // start 10.
    convert_transform_to_starts_and_steps(&t, 3, nullptr, axes, starts, steps, cosines);
    EXPECT_EQ(std::vector<Real>(steps, steps + 3), (std::vector<Real>{-2, 3, 1}));
    EXPECT_EQ(std::vector<Real>(cosines[0], cosines[0] + 3), (std::vector<Real>{1, 0, 0}));
    EXPECT_EQ(std::vector<Real>(starts, starts + 3), (std::vector<Real>{10, 20, 30}));

    Real plus[3] = {1, 1, 1};
    // A forced positive sign keeps the step's size at 2 but flips the direction to (-1, 0, 0); the
    // start is the origin 10 measured along that flipped axis, which is -10.
    convert_transform_to_starts_and_steps(&t, 3, plus, axes, starts, steps, cosines);
    EXPECT_EQ(steps[0], 2.0);
    EXPECT_EQ(std::vector<Real>(cosines[0], cosines[0] + 3), (std::vector<Real>{-1, 0, 0}));
    EXPECT_EQ(starts[0], -10.0);

    // The same array as signs and steps: the signs are read first.
    Real shared[3] = {-1, 1, 1};
    // Passing one array as both signs and steps works because every sign is read before any step
    // is written, so shared[0] becomes -2.
    convert_transform_to_starts_and_steps(&t, 3, shared, axes, starts, shared, cosines);
    EXPECT_EQ(shared[0], -2.0);

    // Handing a volume its own transform frees nothing and keeps the signs.
    const char *xyz_names[] = {"xspace", "yspace", "zspace"};
    // Named x, y, z, so dimension 0 is xspace and its separation -2 is the sign used when the
    // matrix is taken apart.
    OwnedVolume v(create_volume(3, xyz_names, NC_BYTE, FALSE, 0, 0));
    Real separations[3] = {-2, 3, 1};
    set_volume_separations(v.get(), separations);
    set_voxel_to_world_transform(v.get(), &t);
    // Passing back the pointer the volume already holds must neither free it nor lose the
    // decomposed -2 step and start of 10.
    set_voxel_to_world_transform(v.get(), get_voxel_to_world_transform(v.get()));
    EXPECT_EQ(v->separations[0], -2.0);
    EXPECT_EQ(v->starts[0], 10.0);
    Real origin[3] = {0, 0, 0}, x, y, z;
    convert_voxel_to_world(v.get(), origin, &x, &y, &z);
    EXPECT_EQ(x, 10.0);
}

TEST(VoxelToWorld, NonLinearTransformsAreKeptButNotDecomposed) {
    OwnedVolume v(oblique_volume());
    Real starts_before[3];
    get_volume_starts(v.get(), starts_before);

    General_transform user;
    // A user transform squares x and keeps y and z; its inverse takes the square root, so the pair
    // only round-trips for x ≥ 0.
    create_user_transform(
        &user, nullptr, 0,
        [](void *, Real x, Real y, Real z, Real *tx, Real *ty, Real *tz) {
            *tx = x * x;
            *ty = y;
            *tz = z;
        },
        [](void *, Real x, Real y, Real z, Real *tx, Real *ty, Real *tz) {
            *tx = std::sqrt(x);
            *ty = y;
            *tz = z;
        });
    // A non-linear transform cannot be decomposed, so the starts read back equal the ones set
    // before.
    set_voxel_to_world_transform(v.get(), &user);
    Real starts_after[3];
    get_volume_starts(v.get(), starts_after);
    EXPECT_EQ(std::vector<Real>(starts_after, starts_after + 3),
              std::vector<Real>(starts_before, starts_before + 3));

    Real voxel[3] = {1, 2, 3}, x, y, z;
    convert_voxel_to_world(v.get(), voxel, &x, &y, &z);
    // The user function receives the voxel coordinates reordered to x, y, z: dimension 2 holds 3,
    // and 3² = 9, while z is dimension 0's value 1.
    EXPECT_EQ(x, 9.0); // x is dimension 2
    EXPECT_EQ(z, 1.0);

    CapturePrint capture;
    Real nx = 7, ny = 7, nz = 7;
    // Normals need a linear matrix; for this transform the call prints the error and leaves the
    // outputs at their preset 7.
    convert_voxel_normal_vector_to_world(v.get(), voxel, &nx, &ny, &nz);
    EXPECT_EQ(capture.err(), "Internal error:  Cannot get normal vector of nonlinear xforms.\n");
    EXPECT_EQ(nx, 7.0);
    capture.clear();
    Real steps[3], cosines[3][3];
    convert_transform_to_starts_and_steps(get_voxel_to_world_transform(v.get()), 3, nullptr,
                                          v->spatial_axes, starts_after, steps, cosines);
    EXPECT_EQ(capture.err(), "convert_transform_to_starts_and_steps(): non-linear transform "
                             "found.\n");

    // A copy maps like the original and is deleted on its own.
    Volume copy = copy_volume(v.get());
    Real cx, cy, cz;
    convert_voxel_to_world(copy, voxel, &cx, &cy, &cz);
    EXPECT_EQ(cx, 9.0);
    delete_volume(copy);
}

TEST(VoxelToWorld, OneAndTwoDimensionalVolumesCompleteTheirAxes) {
    // One axis: the two others follow from it.
    OwnedVolume line(create_volume(1, nullptr, NC_FLOAT, FALSE, 0, 0));
    Real unit_step = 1.0;
    set_volume_separations(line.get(), &unit_step); // built on next use
    const Transform &m = matrix_of(get_voxel_to_world_transform(line.get()));
    // The completed columns 1 and 2 come out as (0, -r, -r) and (·, r, -r) with r = 1/√2: each has
    // length 1, and their dot product -r² + r² is 0.
    double r = 1.0 / std::sqrt(2.0);
    EXPECT_NEAR(Transform_elem(m, 0, 1), 0.0, 1e-15);
    EXPECT_NEAR(Transform_elem(m, 1, 1), -r, 1e-15);
    EXPECT_NEAR(Transform_elem(m, 2, 1), -r, 1e-15);
    EXPECT_NEAR(Transform_elem(m, 1, 2), r, 1e-15);
    EXPECT_NEAR(Transform_elem(m, 2, 2), -r, 1e-15);

    // Oblique 1-D and 2-D volumes map along their own axes and back.
    for (int n : {1, 2}) {
        SCOPED_TRACE(n);
        OwnedVolume v(create_volume(n, nullptr, NC_FLOAT, FALSE, 0, 0));
        Real separations[2], starts[2];
        for (int d = 0; d < n; ++d) {
            int c = n - 1 - d; // 2-D: (yspace, xspace)
            // The steps are taken one place further along than the starts: in 1-D the single step
            // is 1.2; in 2-D, dimension 0 gets -3 and dimension 1 gets 1.2, each paired with
            // turned axis n - 1 - d.
            separations[d] = oblique_steps[c + 1];
            starts[d] = oblique_starts[c];
            Vec3 axis = turned_axis(c);
            set_volume_direction_cosine(v.get(), d, axis.v);
        }
        set_volume_separations(v.get(), separations);
        set_volume_starts(v.get(), starts);

        // Two voxel values are given for both cases; the 1-D volume reads only the first.
        Real voxel[2] = {4.5, -3}, x, y, z;
        convert_voxel_to_world(v.get(), voxel, &x, &y, &z);
        Vec3 expected = {{0, 0, 0}};
        for (int d = 0; d < n; ++d)
            expected = expected + (starts[d] + separations[d] * voxel[d]) * turned_axis(n - 1 - d);
        EXPECT_NEAR(x, expected.v[0], 1e-9);
        EXPECT_NEAR(y, expected.v[1], 1e-9);
        EXPECT_NEAR(z, expected.v[2], 1e-9);
        Real back[2];
        convert_world_to_voxel(v.get(), x, y, z, back);
        for (int d = 0; d < n; ++d)
            EXPECT_NEAR(back[d], voxel[d], 1e-9);

        // The completed directions are unit vectors at right angles.
        const Transform &t = matrix_of(get_voxel_to_world_transform(v.get()));
        Real axes[3][3];
        get_transform_x_axis_real(&t, axes[0]);
        get_transform_y_axis_real(&t, axes[1]);
        get_transform_z_axis_real(&t, axes[2]);
        // Only the columns the volume had to complete are checked, each for unit length and for a
        // right angle to column 0; for n = 2 that is column 2 alone.
        for (int c = n; c < 3; ++c) {
            double length = 0, along = 0;
            for (int j = 0; j < 3; ++j) {
                length += axes[c][j] * axes[c][j];
                along += axes[c][j] * axes[0][j];
            }
            EXPECT_NEAR(length, 1.0, 1e-12);
            EXPECT_NEAR(along, 0.0, 1e-12);
        }
    }
}

TEST(VoxelToWorld, VolumeWithoutSpatialAxesKeepsAnIdentity) {
    // "time" is not a spatial axis, so there is nothing from which to build a spatial transform.
    const char *names[] = {"time"};
    OwnedVolume v(create_volume(1, names, NC_FLOAT, FALSE, 0, 0));
    Real step = 2.5;
    set_volume_separations(v.get(), &step);
    CapturePrint capture;
    // Asking for the transform reports the missing axes and leaves a linear identity in place.
    General_transform *t = get_voxel_to_world_transform(v.get());
    EXPECT_EQ(capture.err(), "error compute_world_transform:  no axes.\n");
    ASSERT_EQ(get_transform_type(t), LINEAR);
    EXPECT_TRUE(close_to_identity(&matrix_of(t)));
    Real voxel[1] = {3}, x = 1, y = 1, z = 1;
    convert_voxel_to_world(v.get(), voxel, &x, &y, &z);
    // The non-spatial voxel index contributes nothing, so x is overwritten with 0 rather than kept
    // at its preset 1.
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(capture.err(), "error compute_world_transform:  no axes.\n"); // once per change

    capture.clear();
    General_transform linear;
    // A linear transform made from a null matrix; handing it to a volume with no spatial axes
    // makes the decomposition report that the axis count is wrong.
    create_linear_transform(&linear, nullptr);
    set_voxel_to_world_transform(v.get(), &linear);
    EXPECT_EQ(capture.err(), "Invalid number of axes in convert_transform_origin_to_starts\n");
}

TEST(VoxelToWorld, TranslationPutsAVoxelAtAWorldPoint) {
    OwnedVolume v(oblique_volume());
    Real voxel[3] = {1, 2, 3}, world[3] = {10, 20, 30}, x, y, z;
    // Moves the starts so that voxel (1, 2, 3) lands on world (10, 20, 30); the steps and
    // directions stay as they were.
    set_volume_translation(v.get(), voxel, world);
    convert_voxel_to_world(v.get(), voxel, &x, &y, &z);
    EXPECT_NEAR(x, 10, 1e-9);
    EXPECT_NEAR(y, 20, 1e-9);
    EXPECT_NEAR(z, 30, 1e-9);
    EXPECT_NEAR(v->separations[0], -3.0, 0); // steps untouched

    Real zero_voxel[3], origin[3];
    // Reports the translation as the zero voxel together with the world position of that voxel,
    // which must match a direct conversion of (0, 0, 0).
    get_volume_translation(v.get(), zero_voxel, origin);
    EXPECT_EQ(zero_voxel[1], 0.0);
    Real ox, oy, oz, zeros[3] = {0, 0, 0};
    convert_voxel_to_world(v.get(), zeros, &ox, &oy, &oz);
    EXPECT_EQ(origin[0], ox);

    // Volumes with absent axes or a non-spatial dimension, whose start stays.
    const char *names4[] = {"time", "zspace", "yspace", "xspace"};
    const char *names2[] = {"zspace", "xspace"};
    const char *names1[] = {"yspace"};
    struct {
        int n;
        const char **names;
    } cases[] = {{4, names4}, {2, names2}, {1, names1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.n);
        OwnedVolume w(create_volume(c.n, c.names, NC_BYTE, FALSE, 0, 0));
        // Mixed signs and sizes of steps, so the placement cannot rely on unit spacing; only the
        // first n entries of each array are read.
        Real starts[4] = {5, 5, 5, 5}, separations[4] = {2, 2, -1.5, 0.5};
        set_volume_starts(w.get(), starts);
        set_volume_separations(w.get(), separations);
        Real target[4] = {1, 2, 3, 4}, place[3] = {-7, 8, 9};
        set_volume_translation(w.get(), target, place);
        Real wx, wy, wz;
        convert_voxel_to_world(w.get(), target, &wx, &wy, &wz);
        Real expected[3] = {place[0], place[1], place[2]};
        // Only the components along the volume's own axes can be placed.
        for (int axis = 0; axis < 3; ++axis)
            if (w->spatial_axes[axis] < 0) expected[axis] = axis == 0 ? wx : axis == 1 ? wy : wz;
        EXPECT_NEAR(wx, expected[0], 1e-9);
        EXPECT_NEAR(wy, expected[1], 1e-9);
        EXPECT_NEAR(wz, expected[2], 1e-9);
        if (c.n == 4) {
            // In the 4-D case the time dimension's start must survive the translation unchanged.
            EXPECT_EQ(w->starts[0], 5.0);
        }
    }
}

TEST(VoxelToWorld, VectorsAndNormals) {
    OwnedVolume v(oblique_volume());
    Real vector[3] = {1, -2, 0.5}, x, y, z;
    // A vector gets no starts: only steps and directions apply, in voxel order z, y, x.
    convert_voxel_vector_to_world(v.get(), vector, &x, &y, &z);
    // The x index (0.5) scales the 1 mm step along axis 0, the y index (-2) the 1.2 mm step along
    // axis 1, and the z index (1) the -3 mm step along axis 2.
    Vec3 expected = (oblique_steps[0] * 0.5) * turned_axis(0) +
                    (oblique_steps[1] * -2) * turned_axis(1) +
                    (oblique_steps[2] * 1) * turned_axis(2);
    EXPECT_NEAR(x, expected.v[0], 1e-9);
    EXPECT_NEAR(y, expected.v[1], 1e-9);
    EXPECT_NEAR(z, expected.v[2], 1e-9);
    Real back[3];
    convert_world_vector_to_voxel(v.get(), x, y, z, back);
    for (int d = 0; d < 3; ++d)
        EXPECT_NEAR(back[d], vector[d], 1e-9);

    // A normal maps through the transposed inverse: it stays at right angles
    // to every mapped tangent.
    Real normal[3] = {0, 0, 1}; // normal of the planes of constant x voxel
    // Through the inverse transpose, the world dot product of a mapped normal with a mapped vector
    // equals their voxel dot product: 0 for the tangent (1, 1, 0) and 1 for (0, 0, 1).
    Real nx, ny, nz;
    convert_voxel_normal_vector_to_world(v.get(), normal, &nx, &ny, &nz);
    Real tangent[3] = {1, 1, 0}, tx, ty, tz;
    convert_voxel_vector_to_world(v.get(), tangent, &tx, &ty, &tz);
    EXPECT_NEAR(nx * tx + ny * ty + nz * tz, 0.0, 1e-12);
    Real along[3] = {0, 0, 1}, ax, ay, az;
    convert_voxel_vector_to_world(v.get(), along, &ax, &ay, &az);
    EXPECT_NEAR(nx * ax + ny * ay + nz * az, 1.0, 1e-12);
}

TEST(VoxelToWorld, BadAxesAndDimensionCountsAreReported) {
    // Four dimensions with default names; dimension 0 is not spatial, so its direction is silently
    // ignored.
    OwnedVolume v(create_volume(4, nullptr, NC_BYTE, FALSE, 0, 0));
    Real dir[3] = {7, 7, 7}, one[3] = {0, 1, 0};
    struct {
        std::function<void()> call;
        const char *message;
    } cases[] = {
        {[&] { set_volume_direction_unit_cosine(v.get(), 4, one); },
         "set_volume_direction_cosine:  cannot set dir cosine for axis 4\n"},
        {[&] { set_volume_direction_unit_cosine(v.get(), -1, one); },
         "set_volume_direction_cosine:  cannot set dir cosine for axis -1\n"},
        {[&] { set_volume_direction_unit_cosine(v.get(), 0, one); }, ""}, // non-spatial
        {[&] {
             // A zero-length direction draws only a warning; what gets stored is not checked.
             Real zero[3] = {0, 0, 0};
             set_volume_direction_cosine(v.get(), 1, zero);
         },
         "Warning: zero length direction cosine in set_volume_direction_cosine()\n"},
        {[&] { get_volume_direction_cosine(v.get(), 5, dir); },
         "get_volume_direction_cosine:  cannot get dir cosine for axis 5\n"},
        {[&] {
             Real x = 7, y = 7, z = 7;
             convert_3D_voxel_to_world(v.get(), 1, 2, 3, &x, &y, &z);
             EXPECT_EQ(x, 7.0);
         },
         "convert_3D_voxel_to_world:  Volume must be 3D.\n"},
        {[&] {
             Real a = 7, b = 7, c = 7;
             convert_3D_world_to_voxel(v.get(), 1, 2, 3, &a, &b, &c);
             EXPECT_EQ(a, 7.0);
         },
         "convert_3D_world_to_voxel:  Volume must be 3D.\n"},
    };
    for (const auto &c : cases) {
        CapturePrint capture;
        c.call();
        EXPECT_EQ(capture.err(), c.message);
    }
    // The failed read at axis 5 left dir untouched, while the non-spatial axis 0 reads back as all
    // zeros.
    EXPECT_EQ(dir[0], 7.0);
    get_volume_direction_cosine(v.get(), 0, dir);
    EXPECT_EQ(std::vector<Real>(dir, dir + 3), (std::vector<Real>{0, 0, 0}));

    // A direction given at any length is stored as a unit vector.
    Real long_dir[3] = {0, 3, 4};
    set_volume_direction_cosine(v.get(), 1, long_dir);
    get_volume_direction_cosine(v.get(), 1, dir);
    EXPECT_EQ(std::vector<Real>(dir, dir + 3), (std::vector<Real>{0, 0.6, 0.8}));
}

TEST(VoxelToWorld, ParallelDirectionsFallBackToTheAxes) {
    int axes[3] = {0, 1, 2};
    Real separations[3] = {2, 3, 4}, starts[3] = {1, 1, 1};
    // Dimensions 0 and 1 are given the same direction; the expected result is a plain scale, so
    // all three directions are replaced by the x, y and z axes.
    Real cosines[3][3] = {{0, 1, 0}, {0, 1, 0}, {0, 0, 1}};
    General_transform t;
    ASSERT_EQ(compute_world_transform(axes, separations, cosines, starts, &t), OK);
    Transform expected;
    make_scale_transform(2, 3, 4, &expected);
    // With unit axes each start of 1 becomes a translation of 1 on that axis.
    Transform_elem(expected, 0, 3) = 1;
    Transform_elem(expected, 1, 3) = 1;
    Transform_elem(expected, 2, 3) = 1;
    expect_same_matrix(matrix_of(&t), expected, 0);
    delete_general_transform(&t);

    int none[3] = {-1, -1, -1};
    // Value-initialised, so a null linear_transform shows that the refused call wrote nothing.
    General_transform untouched{};
    CapturePrint capture;
    EXPECT_EQ(compute_world_transform(none, separations, cosines, starts, &untouched), ERROR);
    EXPECT_EQ(untouched.linear_transform, nullptr);
}

TEST(VoxelToWorld, IrregularAndNonSpatialPositions) {
    const char *names[] = {"time", "zspace", "yspace", "xspace"};
    OwnedVolume v(create_volume(4, names, NC_FLOAT, FALSE, 0, 0));
    int sizes[4] = {3, 2, 2, 2};
    set_volume_sizes(v.get(), sizes);
    Real starts[4] = {0, 1, 3, 99}, widths[3] = {1, 2, 4};
    // Four starts for a size of 3 are cut to three. With widths 1, 2 and 4 the voxels cover [0,
    // 1), [1, 3) and [3, 7).
    EXPECT_EQ(set_volume_irregular_starts(v.get(), 0, 4, starts), 3); // cut to the size
    EXPECT_EQ(set_volume_irregular_widths(v.get(), 0, 3, widths), 3);
    EXPECT_TRUE(is_volume_dimension_irregular(v.get(), 0));

    struct {
        Real world;
        int voxel;
    } to_voxel[] = {{-5, 0}, {0.5, 0}, {1, 1}, {2.5, 1}, {6.99, 2}, {7, 3}};
    for (const auto &c : to_voxel)
        EXPECT_EQ(nonspatial_world_to_voxel(v.get(), 0, c.world), c.voxel) << c.world;
    struct {
        int voxel;
        Real world;
    } to_world[] = {{-1, 0.0}, {0, 0.0}, {2, 3.0}, {3, 7.0}, {1000, 7.0}};
    for (const auto &c : to_world)
        EXPECT_EQ(nonspatial_voxel_to_world(v.get(), 0, c.voxel), c.world) << c.voxel;

    // Fewer stored values than the size: reads stay inside what was stored,
    // missing widths are the separation.
    Real separation[4] = {0.5, 1, 1, 1};
    // The separation of 0.5 is what stands in for widths that were not stored.
    set_volume_separations(v.get(), separation);
    EXPECT_EQ(set_volume_irregular_widths(v.get(), 0, 1, widths), 1);
    EXPECT_EQ(set_volume_irregular_starts(v.get(), 0, 2, starts), 2);
    // Voxel 2 lies past the two stored starts, so it is the last start 1 plus the missing width,
    // taken as the separation 0.5.
    EXPECT_EQ(nonspatial_voxel_to_world(v.get(), 0, 2), 1.5); // 1 + 0.5
    // 1.2 falls in [1, 1.5) and so in voxel 1; any world value from 1.5 up, such as 50, gives 2.
    EXPECT_EQ(nonspatial_world_to_voxel(v.get(), 0, 1.2), 1);
    EXPECT_EQ(nonspatial_world_to_voxel(v.get(), 0, 50), 2);
    Real out[5] = {-1, -1, -1, -1, -1};
    // Only the two stored starts are copied, so out[2] keeps its -1.
    EXPECT_EQ(get_volume_irregular_starts(v.get(), 0, 5, out), 2);
    EXPECT_EQ(out[2], -1.0);
    EXPECT_EQ(get_volume_irregular_widths(v.get(), 0, 5, out), 1);

    // Removing, counts of 0, and dimensions out of range.
    EXPECT_EQ(set_volume_irregular_widths(v.get(), 0, 3, nullptr), 0);
    EXPECT_EQ(get_volume_irregular_widths(v.get(), 0, 3, out), 0);
    EXPECT_EQ(set_volume_irregular_starts(v.get(), 1, 0, starts), 0);
    EXPECT_FALSE(is_volume_dimension_irregular(v.get(), 1));
    // -1 and 4 lie just outside the four dimensions and 5 further out; the set and get calls
    // return 0 quietly, while the conversions print an error and return 0.
    for (int bad : {-1, 4, 5}) {
        EXPECT_EQ(set_volume_irregular_starts(v.get(), bad, 2, starts), 0);
        EXPECT_EQ(get_volume_irregular_starts(v.get(), bad, 2, out), 0);
        EXPECT_FALSE(is_volume_dimension_irregular(v.get(), bad));
        CapturePrint capture;
        EXPECT_EQ(nonspatial_voxel_to_world(v.get(), bad, 1), 0.0);
        EXPECT_EQ(nonspatial_world_to_voxel(v.get(), bad, 1.0), 0);
        EXPECT_FALSE(capture.err().empty());
    }

    // Regular dimensions, including a zero separation.
    Real regular_starts[4] = {0, 10, 0, 0}, steps[4] = {1, 2.5, 0, 1};
    set_volume_starts(v.get(), regular_starts);
    set_volume_separations(v.get(), steps);
    // Dimension 1 is regular: start 10 and step 2.5 put voxel 3 at 10 + 7.5 = 17.5.
    EXPECT_EQ(nonspatial_voxel_to_world(v.get(), 1, 3), 17.5);
    // World values go back to the nearest voxel: 16 is 2.4 steps from the start and gives 2, while
    // 16.3 is 2.52 steps and gives 3.
    EXPECT_EQ(nonspatial_world_to_voxel(v.get(), 1, 16.0), 2);
    EXPECT_EQ(nonspatial_world_to_voxel(v.get(), 1, 16.3), 3);
    // A zero separation maps every world value to voxel 0, and a huge value is clamped to INT_MAX.
    EXPECT_EQ(nonspatial_world_to_voxel(v.get(), 2, 16.3), 0);
    EXPECT_EQ(nonspatial_world_to_voxel(v.get(), 1, 1e300), INT_MAX);
}
