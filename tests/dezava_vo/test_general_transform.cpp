// General transforms: creation, accessors, application, copies, inversion,
// concatenation with merging of linear parts, grids and deletion.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <dezava_vo.h>

#include "print_capture.h"

using tarvex_test::CapturePrint;

namespace {

// A non-linear user mapping: (x + a y^2, y + 1, 2 z), with a in the data.
struct bend_data {
    double a;
};

// With a = 1, (0, 2, 0) maps to (0 + 1 × 4, 3, 0) = (4, 3, 0), the point the copy checks use.
void bend(void *data, Real x, Real y, Real z, Real *tx, Real *ty, Real *tz) {
    double a = static_cast<bend_data *>(data)->a;
    *tx = x + a * y * y;
    *ty = y + 1.0;
    *tz = 2.0 * z;
}

// y is recovered first because the x term squares the forward input's y, which is ty = y - 1.
void unbend(void *data, Real x, Real y, Real z, Real *tx, Real *ty, Real *tz) {
    double a = static_cast<bend_data *>(data)->a;
    *ty = y - 1.0;
    *tx = x - a * (*ty) * (*ty);
    *tz = z / 2.0;
}

// An owned general transform, deleted at the end of the test.
class GT {
  public:
    GT() = default;
    // Only a record handed out by fill is deleted; a GT never filled keeps its zeroed record
    // untouched.
    ~GT() {
        if (filled_) delete_general_transform(&t_);
    }
    GT(const GT &) = delete;
    GT &operator=(const GT &) = delete;
    // Deletes what an earlier fill held, so a GT can be refilled. The caller must create a
    // transform into the returned record before the GT is destroyed.
    General_transform *fill() {
        if (filled_) delete_general_transform(&t_);
        filled_ = true;
        return &t_;
    }
    General_transform *get() { return &t_; }

  private:
    General_transform t_{};
    bool filled_ = false;
};

// Scale by (2, 1, 0.5), then shift by (1, -2, 3): concat_transforms applies its second argument
// first, as the merge check in ConcatenationWithSplinesKeepsTheirPlace relies on.
Transform l1_matrix() {
    Transform scale, shift, t;
    make_scale_transform(2.0, 1.0, 0.5, &scale);
    make_translation_transform(1.0, -2.0, 3.0, &shift);
    concat_transforms(&t, &scale, &shift);
    return t;
}

Transform l2_matrix() {
    Transform rotation, shift, t;
    // A rotation of 0.5 about axis 2, followed by a shift.
    make_rotation_transform(0.5, 2, &rotation);
    make_translation_transform(0.0, 5.0, -1.0, &shift);
    concat_transforms(&t, &rotation, &shift);
    return t;
}

void make_l1(General_transform *t) {
    Transform m = l1_matrix();
    create_linear_transform(t, &m);
}

void make_l2(General_transform *t) {
    Transform m = l2_matrix();
    create_linear_transform(t, &m);
}

void make_bend(General_transform *t) {
    // data lives only for this call, so the record must hold its own copy of those bytes;
    // CopiesAndInversesAreIndependent checks this.
    bend_data data{0.25};
    create_user_transform(t, &data, sizeof(data), bend, unbend);
}

void make_spline(General_transform *t) {
    // Two landmarks in 3-D; the weights do not matter for structure checks.
    Real point_rows[2][3] = {{0, 0, 0}, {1, 1, 1}};
    // Six weight rows: points plus dimensions plus one, 2 + 3 + 1.
    Real weight_rows[6][3] = {};
    Real *points[2] = {point_rows[0], point_rows[1]};
    Real *weights[6];
    for (int r = 0; r < 6; ++r)
        weights[r] = weight_rows[r];
    create_thin_plate_transform_real(t, 3, 2, points, weights);
}

struct Point3 {
    Real x, y, z;
};

Point3 apply(const General_transform *t, Point3 p) {
    Point3 r;
    general_transform_point(t, p.x, p.y, p.z, &r.x, &r.y, &r.z);
    return r;
}

Point3 apply_inverse(const General_transform *t, Point3 p) {
    Point3 r;
    general_inverse_transform_point(t, p.x, p.y, p.z, &r.x, &r.y, &r.z);
    return r;
}

void expect_near(Point3 a, Point3 b, double tolerance = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

const Point3 sample_points[] = {{0, 0, 0}, {1.5, -2.25, 3}, {-7, 4, 0.125}, {100, 0.5, -60}};

// Lists each part's type in order, the shape the concatenation tests compare.
std::vector<Transform_types> part_types(General_transform *t) {
    std::vector<Transform_types> types;
    for (int i = 0; i < get_n_concated_transforms(t); ++i)
        types.push_back(get_transform_type(get_nth_general_transform(t, i)));
    return types;
}

// Compares all 16 entries within the tolerance.
bool same_matrix(const Transform &a, const Transform &b, double tolerance = 1e-12) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (std::fabs(a.m[i][j] - b.m[i][j]) > tolerance) return false;
    return true;
}

} // namespace

TEST(GeneralTransform, LinearCreationKeepsMatricesMutuallyInverse) {
    GT identity, scale, singular;
    // A null matrix gives the identity.
    create_linear_transform(identity.fill(), nullptr);
    Transform id;
    make_identity_transform(&id);
    EXPECT_EQ(get_transform_type(identity.get()), LINEAR);
    EXPECT_TRUE(same_matrix(*get_linear_transform_ptr(identity.get()), id));
    EXPECT_TRUE(same_matrix(*get_inverse_linear_transform_ptr(identity.get()), id));

    Transform two, half;
    make_scale_transform(2, 2, 2, &two);
    make_scale_transform(0.5, 0.5, 0.5, &half);
    create_linear_transform(scale.fill(), &two);
    EXPECT_TRUE(same_matrix(*get_linear_transform_ptr(scale.get()), two));
    EXPECT_TRUE(same_matrix(*get_inverse_linear_transform_ptr(scale.get()), half));
    // Inverting swaps the matrix and its inverse in place.
    invert_general_transform(scale.get());
    EXPECT_TRUE(same_matrix(*get_linear_transform_ptr(scale.get()), half));

    Transform flat;
    make_scale_transform(1, 0, 1, &flat);
    // A y scale of 0 makes the matrix singular; the record holds the identity instead.
    create_linear_transform(singular.fill(), &flat);
    EXPECT_TRUE(same_matrix(*get_linear_transform_ptr(singular.get()), id));
}

TEST(GeneralTransform, EveryKindInvertsItsOwnApplication) {
    // Covers linear, user, linear then user, and an inverted user-then-linear concatenation.
    std::vector<std::function<void(General_transform *)>> makers = {
        make_l1, make_bend,
        [](General_transform *t) {
            GT a, b;
            make_l1(a.fill());
            make_bend(b.fill());
            concat_general_transforms(a.get(), b.get(), t);
        },
        [](General_transform *t) {
            GT a, b;
            make_bend(a.fill());
            make_l2(b.fill());
            concat_general_transforms(a.get(), b.get(), t);
            invert_general_transform(t);
        }};
    for (size_t k = 0; k < makers.size(); ++k) {
        SCOPED_TRACE(k);
        GT t;
        makers[k](t.fill());
        for (Point3 p : sample_points) {
            expect_near(apply_inverse(t.get(), apply(t.get(), p)), p, 1e-9);
            Point3 forward = apply(t.get(), p);
            invert_general_transform(t.get());
            expect_near(apply_inverse(t.get(), p), forward, 1e-9); // the two swap
            // Inverts back so the next point starts from the forward transform.
            invert_general_transform(t.get());
        }
    }
}

namespace {

// parts lists the part types the result must have after merging.
struct ConcatCase {
    const char *name;
    std::function<void(General_transform *)> first, second;
    std::vector<Transform_types> parts;
};

// x and y are deleted on return, so t must not depend on them after the concatenation.
void concat_of(General_transform *t, void (*a)(General_transform *),
               void (*b)(General_transform *)) {
    GT x, y;
    a(x.fill());
    b(y.fill());
    concat_general_transforms(x.get(), y.get(), t);
}

void l1_then_bend(General_transform *t) {
    concat_of(t, make_l1, make_bend);
}
void bend_then_l1(General_transform *t) {
    concat_of(t, make_bend, make_l1);
}
void l2_then_bend(General_transform *t) {
    concat_of(t, make_l2, make_bend);
}

template <void (*maker)(General_transform *)> void inverted(General_transform *t) {
    maker(t);
    invert_general_transform(t);
}

} // namespace

TEST(GeneralTransform, ConcatenationMergesAdjacentLinearParts) {
    // For "inv [L1 U], L2", inverting gives [inv U, inv L1], and inv L1 merges with L2, leaving
    // user then linear. "U, inv U" shows user parts are neither merged nor cancelled. In "[U L1],
    // [L2 U]", L1 and L2 become one middle linear part.
    const ConcatCase cases[] = {
        {"L1, L2", make_l1, make_l2, {LINEAR}},
        {"L1, U", make_l1, make_bend, {LINEAR, USER_TRANSFORM}},
        {"[L1 U], L2", l1_then_bend, make_l2, {LINEAR, USER_TRANSFORM, LINEAR}},
        {"L2, [L1 U]", make_l2, l1_then_bend, {LINEAR, USER_TRANSFORM}},
        {"inv L1, L2", inverted<make_l1>, make_l2, {LINEAR}},
        {"inv [L1 U], L2", inverted<l1_then_bend>, make_l2, {USER_TRANSFORM, LINEAR}},
        {"U, inv U", make_bend, inverted<make_bend>, {USER_TRANSFORM, USER_TRANSFORM}},
        {"[L1 U], [L2 U]",
         l1_then_bend,
         l2_then_bend,
         {LINEAR, USER_TRANSFORM, LINEAR, USER_TRANSFORM}},
        {"[U L1], [L2 U]", bend_then_l1, l2_then_bend, {USER_TRANSFORM, LINEAR, USER_TRANSFORM}},
        {"inv [U L1], inv [L2 U]",
         inverted<bend_then_l1>,
         inverted<l2_then_bend>,
         {LINEAR, USER_TRANSFORM, USER_TRANSFORM, LINEAR}},
    };
    for (const ConcatCase &c : cases) {
        SCOPED_TRACE(c.name);
        GT first, second, result;
        c.first(first.fill());
        c.second(second.fill());
        concat_general_transforms(first.get(), second.get(), result.fill());

        EXPECT_EQ(part_types(result.get()), c.parts);
        // Inversions of the inputs are carried into the parts, so the result itself is not
        // flagged.
        EXPECT_FALSE(result.get()->inverse_flag);
        for (Point3 p : sample_points) {
            // The second transform is applied after the first.
            Point3 expected = apply(second.get(), apply(first.get(), p));
            expect_near(apply(result.get(), p), expected, 1e-9);
            expect_near(apply_inverse(result.get(), expected), p, 1e-9);
        }
    }
}

TEST(GeneralTransform, ConcatenationWithSplinesKeepsTheirPlace) {
    GT l1, l2, s, l1s, l1sl2, l2l1s;
    make_l1(l1.fill());
    make_l2(l2.fill());
    make_spline(s.fill());
    concat_general_transforms(l1.get(), s.get(), l1s.fill());
    EXPECT_EQ(part_types(l1s.get()), (std::vector<Transform_types>{LINEAR, THIN_PLATE_SPLINE}));
    concat_general_transforms(l1s.get(), l2.get(), l1sl2.fill());
    EXPECT_EQ(part_types(l1sl2.get()),
              (std::vector<Transform_types>{LINEAR, THIN_PLATE_SPLINE, LINEAR}));
    // L2 and the L1 that follows it become one linear part ahead of the spline.
    concat_general_transforms(l2.get(), l1s.get(), l2l1s.fill());
    EXPECT_EQ(part_types(l2l1s.get()), (std::vector<Transform_types>{LINEAR, THIN_PLATE_SPLINE}));

    // The merged part applies L2, then L1.
    Transform expected, m1 = l1_matrix(), m2 = l2_matrix();
    concat_transforms(&expected, &m2, &m1);
    EXPECT_TRUE(same_matrix(*get_linear_transform_ptr(get_nth_general_transform(l2l1s.get(), 0)),
                            expected, 1e-12));
    // The spline part is an independent copy with the same landmarks.
    General_transform *spline = get_nth_general_transform(l2l1s.get(), 1);
    // The spline's landmarks are separate storage from the source spline's.
    EXPECT_NE(spline->points, s.get()->points);
    EXPECT_EQ(spline->points[1][2], 1.0);
}

TEST(GeneralTransform, ConcatenationIntoAnArgumentFreesItsOldContents) {
    // The sanitizer's leak check fails the run if any old part is lost.
    GT a, b;
    make_l1(a.fill());
    make_bend(b.fill());
    // The output is also the first input; the result is [L1 U].
    concat_general_transforms(a.get(), b.get(), a.get());
    EXPECT_EQ(get_n_concated_transforms(a.get()), 2);
    for (Point3 p : sample_points) {
        GT l1;
        make_l1(l1.fill());
        // a no longer holds L1 alone, so a fresh L1 gives the expected point.
        expect_near(apply(a.get(), p), apply(b.get(), apply(l1.get(), p)));
    }

    // U in front of [L1 U] gives [U L1 U], 3 parts.
    concat_general_transforms(b.get(), a.get(), a.get());
    EXPECT_EQ(get_n_concated_transforms(a.get()), 3);

    // [U L1 U] followed by itself: U meets U, no two linear parts meet, so all six stay.
    concat_general_transforms(a.get(), a.get(), a.get());
    EXPECT_EQ(part_types(a.get()),
              (std::vector<Transform_types>{USER_TRANSFORM, LINEAR, USER_TRANSFORM, USER_TRANSFORM,
                                            LINEAR, USER_TRANSFORM}));
}

TEST(GeneralTransform, CopiesAndInversesAreIndependent) {
    GT linear, inverse, spline, spline_inverse, user, user_copy;
    make_l1(linear.fill());
    create_inverse_general_transform(linear.get(), inverse.fill());
    // A linear inverse swaps the two matrices, so it needs no flag.
    EXPECT_FALSE(inverse.get()->inverse_flag);
    Transform m1 = l1_matrix();
    EXPECT_TRUE(same_matrix(*get_inverse_linear_transform_ptr(inverse.get()), m1, 1e-12));
    // The inverse's matrices are not shared with the source.
    EXPECT_NE(inverse.get()->linear_transform, linear.get()->inverse_linear_transform);

    make_spline(spline.fill());
    create_inverse_general_transform(spline.get(), spline_inverse.fill());
    // A spline's inverse is marked by the flag over its own copy of the landmarks.
    EXPECT_TRUE(spline_inverse.get()->inverse_flag);
    EXPECT_EQ(spline_inverse.get()->n_points, 2);
    EXPECT_NE(spline_inverse.get()->displacements, spline.get()->displacements);

    // The user data is copied at creation and again by copying.
    bend_data data{1.0};
    create_user_transform(user.fill(), &data, sizeof(data), bend, unbend);
    // Changed after creation, yet the record keeps a = 1: (0, 2, 0) must give (4, 3, 0), not (396,
    // 3, 0).
    data.a = 99.0;
    copy_general_transform(user.get(), user_copy.fill());
    EXPECT_NE(user_copy.get()->user_data, user.get()->user_data);
    expect_near(apply(user_copy.get(), {0, 2, 0}), {4, 3, 0});

    // A record copied onto itself keeps working and leaks nothing.
    copy_general_transform(user.get(), user.get());
    expect_near(apply(user.get(), {0, 2, 0}), {4, 3, 0});
}

TEST(GeneralTransform, AccessorsReportWrongKindsAndParts) {
    GT linear, spline;
    make_l1(linear.fill());
    make_spline(spline.fill());
    CapturePrint capture;
    EXPECT_EQ(get_nth_general_transform(linear.get(), 0), linear.get());
    // Index 1 is past the single part, so the call returns null with an internal error.
    EXPECT_EQ(get_nth_general_transform(linear.get(), 1), nullptr);
    EXPECT_NE(capture.err().find("Internal error:  get_nth_general_transform"), std::string::npos);
    EXPECT_EQ(get_nth_general_transform(linear.get(), -1), nullptr);
    // Cleared so the next finds see only new output.
    capture.clear();
    EXPECT_EQ(get_linear_transform_ptr(spline.get()), nullptr);
    EXPECT_NE(capture.err().find("get_linear_transform_ptr"), std::string::npos);
    EXPECT_EQ(get_inverse_linear_transform_ptr(spline.get()), nullptr);
    EXPECT_NE(capture.err().find("get_inverse_linear_transform_ptr"), std::string::npos);
}

TEST(GeneralTransform, BadSplinesAreRefusedAsTheIdentity) {
    Real row[3] = {0, 0, 0};
    // Eight row pointers, all to one zero row, cover any case here: 4 dimensions with 1 point need
    // 1 + 4 + 1 = 6 rows.
    Real *rows[8] = {row, row, row, row, row, row, row, row};
    struct {
        int n_dimensions, n_points;
        const char *message;
    } cases[] = {
        {0, 1, "create_thin_plate_transform(): n_dimensions (0) not in range 1 to 3.\n"},
        {4, 1, "create_thin_plate_transform(): n_dimensions (4) not in range 1 to 3.\n"},
        {2, -1, "create_thin_plate_transform(): n_points (-1) is negative.\n"},
    };
    for (const auto &c : cases) {
        GT t;
        CapturePrint capture;
        create_thin_plate_transform_real(t.fill(), c.n_dimensions, c.n_points, rows, rows);
        EXPECT_EQ(capture.err(), c.message);
        // A refused spline leaves an identity linear record.
        EXPECT_EQ(get_transform_type(t.get()), LINEAR);
        expect_near(apply(t.get(), {1, 2, 3}), {1, 2, 3});
    }

    // Deletion frees the arrays that exist, whatever the counts say.
    GT spline, empty;
    make_spline(spline.fill());
    spline.get()->n_points = 0;
    // Two dimensions and no points give no points array, but 0 + 2 + 1 = 3 weight rows, so row 2
    // exists.
    create_thin_plate_transform_real(empty.fill(), 2, 0, nullptr, nullptr);
    EXPECT_EQ(empty.get()->points, nullptr);
    ASSERT_NE(empty.get()->displacements, nullptr);
    EXPECT_EQ(empty.get()->displacements[2][1], 0.0); // weights not given are zeros
}

TEST(GeneralTransform, FloatSplinesAreWidened) {
    float p0[2] = {0.5f, 1.5f};
    float *points[1] = {p0};
    float w[4][2] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
    float *weights[4] = {w[0], w[1], w[2], w[3]};
    GT t;
    // One 2-D landmark needs 1 + 2 + 1 = 4 weight rows.
    create_thin_plate_transform(t.fill(), 2, 1, points, weights);
    // 1.5 and 8.0 are exact in float, so the widened values compare equal.
    EXPECT_EQ(t.get()->points[0][1], 1.5);
    EXPECT_EQ(t.get()->displacements[3][1], 8.0);
}

TEST(GeneralTransform, MissingUserFunctionLeavesThePoint) {
    GT t;
    create_user_transform(t.fill(), nullptr, 0, bend, nullptr);
    CapturePrint capture;
    expect_near(apply_inverse(t.get(), {1, 2, 3}), {1, 2, 3});
    EXPECT_NE(capture.err().find("Internal error:  transform_or_invert_point"), std::string::npos);
}

namespace {

Volume displacement_volume(std::vector<const char *> names, std::vector<int> sizes) {
    // Float voxels with the names and sizes given.
    Volume v = create_volume((int)names.size(), names.data(), NC_FLOAT, FALSE, 0.0, 0.0);
    set_volume_sizes(v, sizes.data());
    alloc_volume_data(v);
    return v;
}

} // namespace

TEST(GeneralTransform, GridCreationTakesOnlyDisplacementVolumes) {
    struct {
        std::vector<const char *> names;
        std::vector<int> sizes;
        std::string message;
    } cases[] = {
        {{"zspace", "yspace", "xspace"}, {2, 2, 2}, "Grid transform must be 4 dimensional.\n"},
        {{"zspace", "yspace", "xspace", "v"},
         {2, 2, 2, 2},
         "displacement_volume must have 3 components on the non-spatial axis.\n"},
        {{"zspace", "yspace", "v", "w"},
         {2, 2, 3, 3},
         "Must have an x, y, and z dimension in displacement volume.\n"},
        {{"zspace", "yspace", "xspace", "xspace"},
         {2, 2, 2, 3},
         "Must have an x, y, and z dimension in displacement volume.\n"},
        {{"zspace", "xspace", "yspace", "xspace"},
         {2, 2, 2, 2},
         "Must have an x, y, and z dimension in displacement volume.\n"},
    };
    // Both forms must print the same message and leave the identity.
    for (auto &c : cases) {
        SCOPED_TRACE(c.message);
        Volume v = displacement_volume(c.names, c.sizes);
        for (bool copy : {true, false}) {
            GT t;
            CapturePrint capture;
            if (copy)
                create_grid_transform(t.fill(), v);
            else
                create_grid_transform_no_copy(t.fill(), v);
            EXPECT_EQ(capture.err(), c.message);
            EXPECT_EQ(get_transform_type(t.get()), LINEAR);
        }
        delete_volume(v); // a refused volume stays the caller's
    }

    GT none;
    CapturePrint capture;
    // A null volume is refused with a message and leaves the identity.
    create_grid_transform(none.fill(), nullptr);
    EXPECT_FALSE(capture.err().empty());
    EXPECT_EQ(get_transform_type(none.get()), LINEAR);
}

TEST(GeneralTransform, GridOverACachedVolumeThatCannotBeCopiedIsRefused) {
    Volume v = displacement_volume({"zspace", "yspace", "xspace", "v"}, {2, 2, 2, 3});
    v->is_cached_volume = TRUE; // as a large volume read from a file would be
    GT t;
    {
        CapturePrint capture;
        create_grid_transform(t.fill(), v);
        EXPECT_EQ(capture.err(), "copy_volume():  copying cached volumes not implemented.\n");
    }
    EXPECT_EQ(get_transform_type(t.get()), LINEAR);

    // Taken as it is, it makes a grid; a copy of that grid cannot share the
    // volume, so it falls back to the identity.
    GT grid, copy;
    // The no-copy form takes the volume as it is, so the cached flag does not stop it.
    create_grid_transform_no_copy(grid.fill(), v);
    ASSERT_EQ(get_transform_type(grid.get()), GRID_TRANSFORM);
    {
        CapturePrint capture;
        copy_general_transform(grid.get(), copy.fill());
        EXPECT_NE(capture.err().find("cannot be copied"), std::string::npos);
    }
    EXPECT_EQ(get_transform_type(copy.get()), LINEAR);
    v->is_cached_volume = FALSE; // deleted with the grid record
}

TEST(GeneralTransform, GridTransformsOwnTheirVolumeAndCopyIt) {
    // The vector dimension is second here, and its size 3 gives the three components.
    Volume v = displacement_volume({"xspace", "vec", "zspace", "yspace"}, {2, 3, 4, 5});
    set_volume_voxel_value(v, 1, 2, 3, 4, 0, 7.5);

    GT copied, taken, copy_of_grid;
    create_grid_transform(copied.fill(), v);
    ASSERT_EQ(get_transform_type(copied.get()), GRID_TRANSFORM);
    Volume inside = copied.get()->displacement_volume;
    // The copying form renames the vector dimension in its own volume, so v keeps "vec".
    EXPECT_NE(inside, v);
    EXPECT_STREQ(inside->dimension_names[1], "vector_dimension");
    EXPECT_STREQ(v->dimension_names[1], "vec");
    EXPECT_EQ(get_volume_voxel_value(inside, 1, 2, 3, 4, 0), 7.5);

    copy_general_transform(copied.get(), copy_of_grid.fill());
    EXPECT_NE(copy_of_grid.get()->displacement_volume, inside);
    EXPECT_EQ(get_volume_voxel_value(copy_of_grid.get()->displacement_volume, 1, 2, 3, 4, 0), 7.5);

    create_grid_transform_no_copy(taken.fill(), v); // deleted with the record
    EXPECT_EQ(taken.get()->displacement_volume, v);
    // The no-copy form renames the caller's volume itself.
    EXPECT_STREQ(v->dimension_names[1], "vector_dimension");
}

TEST(GeneralTransform, DeletingAnUnknownKindIsAnInternalError) {
    General_transform t{};
    t.type = (Transform_types)7; // within the enumeration's range, but no kind
    CapturePrint capture;
    delete_general_transform(&t);
    EXPECT_EQ(capture.err(), "Internal error:  delete_general_transform\n");
    Real x, y, z;
    // With no known kind, the point passes through unchanged and an internal error is printed.
    general_transform_point(&t, 1, 2, 3, &x, &y, &z);
    EXPECT_EQ(x, 1);
    EXPECT_NE(capture.err().find("transform_or_invert_point"), std::string::npos);
}
