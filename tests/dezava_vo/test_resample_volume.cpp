// resample_volume held to the volume evaluation voxel by voxel: every degree,
// both edge rules, integer and real results, oblique grids; the linear
// matrix against carrying each point; the identity; thread counts; frames;
// labels; the result's grid and type; and the refusals.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include <dezava_vo.h>

#include "owned_volume.h"
#include "print_capture.h"
#include "resample_fixtures.h"

using namespace tarvex_test;

namespace {

const std::vector<std::string> zyx = {"zspace", "yspace", "xspace"};

// A short source (real range -50..150) on an oblique grid of 7 x 8 x 9.
Volume short_source() {
    return field_volume(zyx, {7, 8, 9}, NC_SHORT, TRUE, oblique_geometry(1.2, 0.9, 1.1, 3.0, 0.2),
                        wavy, -50.0, 150.0);
}

Volume float_source() {
    return field_volume(zyx, {7, 8, 9}, NC_FLOAT, TRUE, oblique_geometry(1.2, 0.9, 1.1, 3.0, 0.2),
                        wavy);
}

// A target grid reaching past the source on every side, turned otherwise;
// rows of an odd length.
Volume wide_grid() {
    const int sizes[3] = {11, 9, 8};
    return grid_of(sizes, oblique_geometry(1.3, 1.25, 1.4, 6.5, -0.15));
}

struct ExactCase {
    const char *name;
    bool short_source;
    int degrees;
    BOOLEAN at_edge;
    Real fill;
    nc_type result_type;
    BOOLEAN as_given = FALSE; // the spline applied forwards, several points at once
};

// Through a thin-plate spline every point is carried exactly as the
// evaluation's reference carries it, so every voxel must agree bit for bit.
TEST(ResampleVolume, EveryVoxelIsTheEvaluationAtItsCarriedBackPoint) {
    const ExactCase cases[] = {
        {"nearest, short", true, -1, TRUE, 0.0, NC_NAT},
        {"linear, short", true, 0, TRUE, 0.0, NC_NAT},
        {"quadratic, short", true, 1, TRUE, 0.0, NC_NAT},
        {"cubic, short", true, 2, TRUE, 0.0, NC_NAT},
        {"cubic beyond the edge, short to float", true, 2, FALSE, 7.5, NC_FLOAT},
        {"quadratic beyond the edge, float", false, 1, FALSE, -3.0, NC_NAT},
        {"linear, float, NaN fill", false, 0, TRUE, std::nan(""), NC_NAT},
        {"nearest, float to byte, fill beyond the range", false, -1, TRUE, 400.0, NC_BYTE},
        {"cubic, float to double", false, 2, TRUE, 0.0, NC_DOUBLE},
        {"linear, the spline as given", true, 0, TRUE, 0.0, NC_FLOAT, TRUE},
    };
    OwnedVolume short_volume(short_source()), float_volume(float_source()), grid(wide_grid());
    General_transform spline;
    make_spline(&spline);
    for (const ExactCase &c : cases) {
        SCOPED_TRACE(c.name);
        Volume source = c.short_source ? short_volume.get() : float_volume.get();
        resample_options options = options_with(2, c.at_edge);
        options.nc_data_type = c.result_type;
        options.signed_flag = FALSE;
        options.use_transform_as_given = c.as_given;
        OwnedVolume result(
            resample_volume(source, &spline, grid.get(), c.degrees, c.fill, &options));
        ASSERT_NE(result.get(), nullptr);
        std::string first;
        EXPECT_EQ(count_differences(source, result.get(), &spline, c.as_given != FALSE, c.degrees,
                                    c.at_edge, c.fill, &first),
                  0)
            << first;
    }
    delete_general_transform(&spline);
}

// The fill value outside the source is stored as itself, also when the
// source's range does not hold it: the result's range grows to take it.
TEST(ResampleVolume, FillOutsideTheSourceRangeIsStoredExactly) {
    OwnedVolume source(short_source()), grid(wide_grid());
    OwnedVolume result(resample_volume(source.get(), nullptr, grid.get(), 0, -1000.0, nullptr));
    ASSERT_NE(result.get(), nullptr);
    EXPECT_EQ(get_volume_data_type(result.get()), SIGNED_SHORT);
    EXPECT_LE(get_volume_real_min(result.get()), -1000.0);
    // The grid's corner lies outside the source.
    EXPECT_NEAR(get_volume_real_value(result.get(), 0, 0, 0, 0, 0), -1000.0, 1e-9);
}

// The matrix walked along rows against the same matrix applied point by
// point: on a linear ramp every value gives its position, so values agreeing
// to 2e-9 mean positions agreeing to about 1e-9 voxel.
TEST(ResampleVolume, LinearMatrixAgreesWithCarryingEachPoint) {
    auto ramp = [](const int p[]) { return 0.5 * p[0] - 0.75 * p[1] + 0.625 * p[2] + 100.0; };
    OwnedVolume source(field_volume(zyx, {20, 21, 22}, NC_DOUBLE, TRUE,
                                    oblique_geometry(1.0, 1.1, 0.9, 2.0, 0.3), ramp));
    const int sizes[3] = {24, 23, 25};
    OwnedVolume grid(grid_of(sizes, oblique_geometry(0.85, 0.95, 0.9, 1.0, -0.4)));
    const Transform matrix = oblique_matrix(0.35);
    General_transform linear, pointwise;
    create_linear_transform(&linear, &matrix);
    make_pointwise_linear(&pointwise, matrix);

    resample_statistics fast_stats, slow_stats;
    resample_options fast = options_with(2), slow = options_with(2);
    fast.statistics = &fast_stats;
    slow.statistics = &slow_stats;
    OwnedVolume a(resample_volume(source.get(), &linear, grid.get(), 0, 0.0, &fast));
    OwnedVolume b(resample_volume(source.get(), &pointwise, grid.get(), 0, 0.0, &slow));
    ASSERT_NE(a.get(), nullptr);
    ASSERT_NE(b.get(), nullptr);
    EXPECT_TRUE(fast_stats.linear_path);
    EXPECT_FALSE(slow_stats.linear_path);
    EXPECT_EQ(slow_stats.n_threads, 1); // user functions are not shared among threads

    Real largest = 0.0;
    int n_inside = 0;
    for_each_voxel(a.get(), [&](int i, int j, int k, int, int) {
        const Real x = get_volume_real_value(a.get(), i, j, k, 0, 0);
        const Real y = get_volume_real_value(b.get(), i, j, k, 0, 0);
        largest = std::fmax(largest, std::fabs(x - y));
        n_inside += y != 0.0;
    });
    EXPECT_LT(largest, 2e-9);
    EXPECT_GT(n_inside, 1000); // most of the grid lies in the source
    delete_general_transform(&linear);
    delete_general_transform(&pointwise);
}

// Onto its own grid without a transform the source comes back exactly, for
// the degrees that pass through the voxel centres, whatever the fill.
TEST(ResampleVolume, IdentityOntoTheSourcesOwnGridGivesTheSource) {
    OwnedVolume shorts(short_source()), floats(float_source());
    for (Volume source : {shorts.get(), floats.get()})
        for (int degrees : {-1, 0, 2})
            for (Real fill : {0.0, std::nan("")}) {
                if (std::isnan(fill) && source == shorts.get()) continue;
                SCOPED_TRACE(std::to_string(degrees) + (std::isnan(fill) ? " NaN" : ""));
                OwnedVolume result(
                    resample_volume(source, nullptr, source, degrees, fill, nullptr));
                ASSERT_NE(result.get(), nullptr);
                EXPECT_TRUE(same_voxels(source, result.get()));
            }
}

TEST(ResampleVolume, ThreadCountDoesNotChangeTheResult) {
    OwnedVolume source(short_source()), grid(wide_grid());
    General_transform spline, linear;
    make_spline(&spline);
    const Transform matrix = oblique_matrix(0.2);
    create_linear_transform(&linear, &matrix);
    for (General_transform *t : {&spline, &linear})
        for (int degrees : {0, 2}) {
            resample_options one = options_with(1), three = options_with(3);
            resample_statistics stats;
            three.statistics = &stats;
            OwnedVolume a(resample_volume(source.get(), t, grid.get(), degrees, 0.0, &one));
            OwnedVolume b(resample_volume(source.get(), t, grid.get(), degrees, 0.0, &three));
            ASSERT_NE(a.get(), nullptr);
            ASSERT_NE(b.get(), nullptr);
            EXPECT_EQ(stats.n_threads, 3);
            EXPECT_TRUE(same_voxels(a.get(), b.get()));
        }
    delete_general_transform(&spline);
    delete_general_transform(&linear);
}

// Time first and a vector dimension last: each frame of the result is the
// 3-D resampling of that frame, and the evaluation of the whole volume
// agrees (bit for bit for cubic, which shares its arithmetic; linear takes
// a different formula there and agrees to rounding).
TEST(ResampleVolume, FramesAreEachResampledAlike) {
    const std::vector<std::string> names = {"time", "zspace", "yspace", "xspace",
                                            "vector_dimension"};
    const SpatialGeometry g = oblique_geometry(1.2, 0.9, 1.1, 3.0, 0.2);
    auto field = [](const int p[]) {
        const int q[MAX_DIMENSIONS] = {p[1], p[2], p[3], 3 * p[0] + p[4], 0};
        return wavy(q);
    };
    OwnedVolume source(field_volume(names, {2, 6, 5, 7, 3}, NC_FLOAT, TRUE, g, field));
    OwnedVolume grid(wide_grid());
    General_transform spline;
    make_spline(&spline);
    for (int degrees : {0, 2}) {
        SCOPED_TRACE(degrees);
        resample_options options = options_with(2);
        OwnedVolume result(
            resample_volume(source.get(), &spline, grid.get(), degrees, 0.0, &options));
        ASSERT_NE(result.get(), nullptr);
        ASSERT_EQ(get_volume_n_dimensions(result.get()), 5);
        EXPECT_STREQ(result->dimension_names[0], "time");
        EXPECT_STREQ(result->dimension_names[4], "vector_dimension");
        for (int t = 0; t < 2; ++t)
            for (int v = 0; v < 3; ++v) {
                auto frame_field = [&](const int p[]) {
                    const int q[MAX_DIMENSIONS] = {t, p[0], p[1], p[2], v};
                    return field(q);
                };
                OwnedVolume frame(field_volume(zyx, {6, 5, 7}, NC_FLOAT, TRUE, g, frame_field));
                OwnedVolume alone(
                    resample_volume(frame.get(), &spline, grid.get(), degrees, 0.0, &options));
                bool same = true;
                for_each_voxel(alone.get(), [&](int i, int j, int k, int, int) {
                    if (!same_value(get_volume_voxel_value(alone.get(), i, j, k, 0, 0),
                                    get_volume_voxel_value(result.get(), t, i, j, k, v)))
                        same = false;
                });
                EXPECT_TRUE(same) << "frame " << t << ", " << v;
            }
        Real largest = 0.0;
        for_each_result_voxel(result.get(), [&](const int index[], size_t frame) {
            // Linear frames of a 3-D volume never fall back at the edge.
            const BOOLEAN at_edge = degrees == 0 ? FALSE : TRUE;
            const Real expected = reference_frames(source.get(), result.get(), &spline, false,
                                                   degrees, at_edge, 0.0, index)[frame];
            const Real got = get_volume_voxel_value(result.get(), index[0], index[1], index[2],
                                                    index[3], index[4]);
            largest = std::fmax(largest, std::fabs((Real)(float)expected - got));
        });
        if (degrees == 2)
            EXPECT_EQ(largest, 0.0);
        else
            EXPECT_LT(largest, 1e-4); // a float's last bit at these values
    }
    delete_general_transform(&spline);
}

TEST(ResampleVolume, LabelsThroughATurnKeepOnlyTheirOwnValues) {
    const Real labels[4] = {0, 3, 7, 200};
    auto field = [&](const int p[]) { return labels[(p[0] / 2 + p[1] / 3 + p[2]) % 4]; };
    OwnedVolume source(field_volume(zyx, {9, 10, 11}, NC_BYTE, FALSE, plain_geometry(), field));
    const Transform turn = oblique_matrix(0.5);
    General_transform linear;
    create_linear_transform(&linear, &turn);
    OwnedVolume result(resample_volume(source.get(), &linear, source.get(), -1, 0.0, nullptr));
    ASSERT_NE(result.get(), nullptr);
    std::set<Real> seen;
    for_each_voxel(result.get(), [&](int i, int j, int k, int, int) {
        seen.insert(get_volume_real_value(result.get(), i, j, k, 0, 0));
    });
    EXPECT_EQ(seen, std::set<Real>(labels, labels + 4));
    EXPECT_EQ(result->real_range_set, source->real_range_set);
    delete_general_transform(&linear);
}

// Labels whose voxels are their own real values stay so through a fill
// beyond them that is a whole number of their type: every label and the fill
// stored as themselves. A fill they cannot hold as such widens the real
// range alone, as for any other integers.
TEST(ResampleVolume, LabelsStayTheirOwnValuesWithAFillBeyondThem) {
    const Real labels[4] = {0, 3, 7, 200};
    auto field = [&](const int p[]) { return labels[(p[0] / 2 + p[1] / 3 + p[2]) % 4]; };
    struct Case {
        const char *name;
        nc_type type;
        BOOLEAN is_signed;
        Real fill;
        bool identity;
    };
    const Case cases[] = {
        {"short, fill -999", NC_SHORT, TRUE, -999.0, true},
        {"unsigned byte, fill 255", NC_BYTE, FALSE, 255.0, true},
        {"short, fill 40000 beyond the type", NC_SHORT, TRUE, 40000.0, false},
        {"short, fill 250.5", NC_SHORT, TRUE, 250.5, false},
        {"unsigned byte, fill -1", NC_BYTE, FALSE, -1.0, false},
    };
    const Transform turn = oblique_matrix(0.5);
    General_transform linear;
    create_linear_transform(&linear, &turn);
    OwnedVolume grid(wide_grid());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OwnedVolume source(field_volume(zyx, {9, 10, 11}, c.type, c.is_signed, plain_geometry(),
                                        [](const int *) { return 0.0; }));
        set_volume_voxel_range(source.get(), 0.0, 200.0);
        set_volume_real_range(source.get(), 0.0, 200.0);
        for_each_voxel(source.get(), [&](int i, int j, int k, int, int) {
            const int index[MAX_DIMENSIONS] = {i, j, k, 0, 0};
            set_volume_voxel_value(source.get(), i, j, k, 0, 0, field(index));
        });
        OwnedVolume result(resample_volume(source.get(), &linear, grid.get(), -1, c.fill, nullptr));
        ASSERT_NE(result.get(), nullptr);
        EXPECT_EQ(get_volume_data_type(result.get()), get_volume_data_type(source.get()));
        Real voxel_min, voxel_max, real_min, real_max;
        get_volume_voxel_range(result.get(), &voxel_min, &voxel_max);
        get_volume_real_range(result.get(), &real_min, &real_max);
        EXPECT_EQ(voxel_min == real_min && voxel_max == real_max, c.identity);
        if (!c.identity) continue;
        std::set<Real> seen;
        for_each_voxel(result.get(), [&](int i, int j, int k, int, int) {
            seen.insert(get_volume_voxel_value(result.get(), i, j, k, 0, 0));
        });
        std::set<Real> expected(labels, labels + 4);
        expected.insert(c.fill);
        EXPECT_EQ(seen, expected);
    }
    delete_general_transform(&linear);
}

// The result takes the grid's spatial geometry and order, and keeps the
// source's other dimensions with their steps.
TEST(ResampleVolume, ResultLiesOnTheGridWithTheSourcesFrames) {
    const std::vector<std::string> names = {"time", "zspace", "yspace", "xspace"};
    const SpatialGeometry g = oblique_geometry(1.2, 0.9, 1.1, 3.0, 0.2);
    OwnedVolume source(field_volume(names, {3, 4, 5, 6}, NC_SHORT, TRUE, g, wavy, -10, 90));
    Real steps[MAX_DIMENSIONS];
    get_volume_separations(source.get(), steps);
    steps[0] = 2.5;
    set_volume_separations(source.get(), steps);
    const SpatialGeometry target = oblique_geometry(2.0, 1.5, 0.75, -4.0, 0.6);
    OwnedVolume like(field_volume({"xspace", "zspace", "yspace"}, {3, 4, 5}, NC_BYTE, FALSE, target,
                                  [](const int *) { return 0.0; }));
    set_volume_space_type(like.get(), "talairach_");
    OwnedVolume result(resample_volume(source.get(), nullptr, like.get(), 0, 0.0, nullptr));
    ASSERT_NE(result.get(), nullptr);
    const char *expected_names[4] = {"time", "xspace", "zspace", "yspace"};
    const int expected_sizes[4] = {3, 3, 4, 5};
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(result.get(), sizes);
    for (int d = 0; d < 4; ++d) {
        EXPECT_STREQ(result->dimension_names[d], expected_names[d]);
        EXPECT_EQ(sizes[d], expected_sizes[d]);
    }
    EXPECT_EQ(result->separations[0], 2.5);
    STRING space = get_volume_space_type(result.get());
    EXPECT_STREQ(space, "talairach_");
    delete_string(space);
    // The same world point for the same grid voxel.
    const Real voxel_like[3] = {1, 2, 3}, voxel_result[4] = {0, 1, 2, 3};
    Real a[3], b[3];
    convert_voxel_to_world(like.get(), voxel_like, &a[0], &a[1], &a[2]);
    convert_voxel_to_world(result.get(), voxel_result, &b[0], &b[1], &b[2]);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(a[i], b[i], 1e-12);
}

// A grid from numbers is an ordinary volume of that geometry.
TEST(ResampleVolume, GridFromNumbersHasThatGeometry) {
    const int sizes[3] = {4, 5, 6};
    const SpatialGeometry g = oblique_geometry(2.0, -1.0, 0.5, 7.0, 0.4);
    OwnedVolume grid(grid_of(sizes, g));
    ASSERT_NE(grid.get(), nullptr);
    int got[MAX_DIMENSIONS];
    get_volume_sizes(grid.get(), got);
    EXPECT_EQ(got[0], 6); // zspace first
    EXPECT_EQ(got[2], 4);
    const Real origin[3] = {0, 0, 0}, one_x[3] = {0, 0, 1};
    Real o[3], x[3];
    convert_voxel_to_world(grid.get(), origin, &o[0], &o[1], &o[2]);
    convert_voxel_to_world(grid.get(), one_x, &x[0], &x[1], &x[2]);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(x[i] - o[i], 2.0 * g.cosines[0][i], 1e-12);
}

struct RefusalCase {
    const char *name;
    const char *message; // a part of the one line expected
};

TEST(ResampleVolume, RefusalsGiveOneMessageAndNoResult) {
    OwnedVolume source(short_source()), grid(wide_grid());
    OwnedVolume flat(field_volume({"yspace", "xspace"}, {4, 5}, NC_FLOAT, TRUE, plain_geometry(),
                                  [](const int *) { return 1.0; }));
    // Grids are read for their geometry only: no voxels needed.
    auto bare_grid = [](std::vector<int> sizes, Real y_step) {
        Volume g = create_volume(3, nullptr, NC_BYTE, FALSE, 0.0, 0.0);
        set_volume_sizes(g, sizes.data());
        const Real steps[MAX_DIMENSIONS] = {1.0, y_step, 1.0};
        set_volume_separations(g, steps);
        return g;
    };
    OwnedVolume empty_grid(bare_grid({4, 0, 4}, 1.0)), flat_grid(bare_grid({4, 4, 4}, 0.0));

    // Its third axis lies in the plane of the other two, to a hair: the
    // matrix inverts, but the mapping squashes space onto a plane.
    Transform squash;
    make_identity_transform(&squash);
    Transform_elem(squash, 0, 2) = 1.0;
    Transform_elem(squash, 1, 2) = 1.0;
    Transform_elem(squash, 2, 2) = 1e-15;
    General_transform singular;
    create_linear_transform(&singular, &squash);

    struct Call {
        const char *name;
        Volume source;
        General_transform *transform;
        Volume grid;
        int degrees;
        Real fill;
        const char *message;
    } calls[] = {
        {"singular transform", source.get(), &singular, grid.get(), 0, 0.0, "singular"},
        {"zero size", source.get(), nullptr, empty_grid.get(), 0, 0.0, "yspace size is 0"},
        {"zero step", source.get(), nullptr, flat_grid.get(), 0, 0.0, "yspace step 0"},
        {"2-D source", flat.get(), nullptr, grid.get(), 0, 0.0, "x, y and z"},
        {"2-D grid", source.get(), nullptr, flat.get(), 0, 0.0, "x, y and z"},
        {"degrees 3", source.get(), nullptr, grid.get(), 3, 0.0, "degrees_continuity 3"},
        {"NaN into shorts", source.get(), nullptr, grid.get(), 0, std::nan(""), "float or double"},
        {"no source", nullptr, nullptr, grid.get(), 0, 0.0, "no voxels"},
    };
    for (const Call &c : calls) {
        SCOPED_TRACE(c.name);
        CapturePrint capture;
        Volume result = resample_volume(c.source, c.transform, c.grid, c.degrees, c.fill, nullptr);
        EXPECT_EQ(result, nullptr);
        if (result != nullptr) delete_volume(result);
        EXPECT_NE(capture.err().find(c.message), std::string::npos) << capture.err();
        EXPECT_EQ(std::count(capture.err().begin(), capture.err().end(), '\n'), 1) << capture.err();
    }
    delete_general_transform(&singular);

    // Grids from numbers are checked the same way.
    CapturePrint capture;
    const int sizes[3] = {3, 3, 3};
    SpatialGeometry parallel = plain_geometry();
    parallel.cosines[1][0] = 1.0, parallel.cosines[1][1] = 0.0;
    EXPECT_EQ(grid_of(sizes, parallel), nullptr);
    EXPECT_NE(capture.err().find("span"), std::string::npos);
}

} // namespace
