// resample_volume with prefiltered B-splines held to the volume's own
// B-spline coefficients voxel by voxel, at the carried-back point of each
// voxel: every order, both boundaries, frames, threads, cached sources, and
// the refusals. The comparison with scipy.ndimage is in the Python tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <dezava_vo.h>

#include "owned_volume.h"
#include "print_capture.h"
#include "resample_fixtures.h"
#include "test_helpers.h"

using namespace tarvex_test;

namespace {

// Dimension names from slowest to fastest; the four-dimensional source below puts time between z
// and y.
const std::vector<std::string> zyx = {"zspace", "yspace", "xspace"};

// A source stored as shorts on an oblique grid, filled with the wavy field; other names and sizes
// give the four-dimensional source with two time frames.
Volume short_source(const std::vector<std::string> &names = zyx,
                    const std::vector<int> &sizes = {7, 8, 9}) {
    return field_volume(names, sizes, NC_SHORT, TRUE, oblique_geometry(1.2, 0.9, 1.1, 3.0, 0.2),
                        wavy, -50.0, 150.0);
}

// An output grid with its own sizes, steps and obliquity, so the result's voxels fall between the
// source's voxels rather than on them.
Volume wide_grid() {
    const int sizes[3] = {11, 9, 8};
    return grid_of(sizes, oblique_geometry(1.3, 1.25, 1.4, 6.5, -0.15));
}

// Results are stored as doubles so that writing them loses nothing before they are compared with
// the spline's exact values.
resample_options bspline_options(Bspline_boundaries boundary, int n_threads = 2) {
    resample_options options;
    set_default_resample_options(&options);
    options.interpolation = PREFILTERED_BSPLINES;
    options.bspline_boundary = boundary;
    options.n_threads = n_threads;
    options.nc_data_type = NC_DOUBLE;
    return options;
}

// The largest difference between the result and the spline at each voxel's
// carried-back point.
Real largest_difference(Volume source, Volume result, General_transform *transform,
                        const bspline_volume_struct *spline, Real fill) {
    // Each result voxel is carried from its index to world, back through the inverse of the
    // transform, then into source voxel coordinates, and the spline is evaluated there; the worst
    // gap is returned.
    Real largest = 0.0;
    for_each_result_voxel(result, [&](const int index[], size_t frame) {
        Real voxel[MAX_DIMENSIONS];
        for (int d = 0; d < MAX_DIMENSIONS; ++d)
            voxel[d] = index[d];
        Real x, y, z;
        convert_voxel_to_world(result, voxel, &x, &y, &z);
        // A null transform stands for the identity, so the world point is used as it is.
        if (transform != nullptr) general_inverse_transform_point(transform, x, y, z, &x, &y, &z);
        Real at[MAX_DIMENSIONS];
        convert_world_to_voxel(source, x, y, z, at);
        // spatial_dims gives the source dimension index of each spline axis, so in the
        // four-dimensional source the time index at position 1 is skipped.
        const Real spatial[3] = {at[spline->spatial_dims[0]], at[spline->spatial_dims[1]],
                                 at[spline->spatial_dims[2]]};
        // The frame picks the time frame; points outside the spline take fill, the same -7 given
        // to resample_volume.
        const Real expected = evaluate_bspline_volume(spline, (int64_t)frame, spatial, fill);
        const Real got =
            get_volume_real_value(result, index[0], index[1], index[2], index[3], index[4]);
        // Differences that same_value accepts count as zero.
        if (!same_value(expected, got)) largest = std::fmax(largest, std::fabs(expected - got));
        // A NaN on one side only gives infinity, so that voxel fails even the zero bound.
        if (std::isnan(expected) != std::isnan(got)) largest = INFINITY;
    });
    return largest;
}

// The cases are 2 sources, 4 degrees, 2 boundaries and 2 transforms, 32 in all; degrees d asks the
// reference spline for order d + 1, so degrees -1 gives order 0 and degrees 2 gives order 3.
TEST(ResampleBspline, EveryVoxelIsTheSplineAtItsCarriedBackPoint) {
    OwnedVolume three(short_source()),
        four(short_source({"zspace", "time", "yspace", "xspace"}, {7, 2, 8, 9}));
    OwnedVolume grid(wide_grid());
    General_transform spline, turn;
    make_spline(&spline);
    const Transform matrix = oblique_matrix(0.3);
    create_linear_transform(&turn, &matrix);
    for (Volume source : {three.get(), four.get()})
        for (int degrees = -1; degrees <= 2; ++degrees)
            for (Bspline_boundaries boundary : {BSPLINE_CONSTANT, BSPLINE_NEAREST})
                for (General_transform *t : {&spline, &turn}) {
                    SCOPED_TRACE(testing::Message()
                                 << get_volume_n_dimensions(source) << "-D, degrees " << degrees
                                 << ", boundary " << boundary << (t == &spline ? ", spline" : ""));
                    resample_options options = bspline_options(boundary);
                    OwnedVolume result(
                        resample_volume(source, t, grid.get(), degrees, -7.0, &options));
                    ASSERT_NE(result.get(), nullptr);
                    bspline_volume_struct coefficients;
                    ASSERT_EQ(
                        create_bspline_volume(source, degrees + 1, boundary, 1, &coefficients), OK);
                    // Points through the spline are carried as here, bit for
                    // bit; through the matrix, to 1e-9 voxel.
                    EXPECT_LE(largest_difference(source, result.get(), t, &coefficients, -7.0),
                              t == &spline ? 0.0 : 1e-6);
                    delete_bspline_volume(&coefficients);
                }
    delete_general_transform(&spline);
    delete_general_transform(&turn);
}

// The spline passes through the voxels: the identity onto the source's own
// grid gives the source back, in its own type.
TEST(ResampleBspline, IdentityOntoTheSourcesGridGivesTheSource) {
    OwnedVolume source(short_source());
    for (Bspline_boundaries boundary : {BSPLINE_CONSTANT, BSPLINE_NEAREST}) {
        resample_options options = bspline_options(boundary);
        options.nc_data_type = NC_NAT;
        // With NC_NAT the result keeps the source's short type, and cubic splines at exact voxel
        // positions must give back the stored shorts.
        OwnedVolume result(resample_volume(source.get(), nullptr, source.get(), 2, 0.0, &options));
        ASSERT_NE(result.get(), nullptr);
        EXPECT_TRUE(same_voxels(source.get(), result.get()));
    }
}

// Two threads must match one thread exactly, and a cached copy of the source must match too, even
// though its values come from blocks.
TEST(ResampleBspline, NeitherThreadsNorTheCacheChangeTheResult) {
    OwnedVolume source(field_volume(zyx, {30, 31, 70}, NC_FLOAT, TRUE,
                                    oblique_geometry(1.0, 1.1, 0.9, 2.0, 0.3), wavy));
    const int sizes[3] = {64, 33, 29};
    OwnedVolume grid(grid_of(sizes, oblique_geometry(0.9, 1.2, 1.0, 1.0, 0.1)));
    General_transform turn;
    const Transform matrix = oblique_matrix(0.2);
    create_linear_transform(&turn, &matrix);
    resample_options one = bspline_options(BSPLINE_NEAREST, 1);
    resample_options two = bspline_options(BSPLINE_NEAREST, 2);
    OwnedVolume by_one(resample_volume(source.get(), &turn, grid.get(), 2, 0.0, &one));
    OwnedVolume by_two(resample_volume(source.get(), &turn, grid.get(), 2, 0.0, &two));
    ASSERT_NE(by_one.get(), nullptr);
    ASSERT_NE(by_two.get(), nullptr);
    EXPECT_TRUE(same_voxels(by_one.get(), by_two.get()));

    OwnedVolume cached(make_cached_copy(source.get()));
    ASSERT_NE(cached.get(), nullptr);
    resample_statistics statistics;
    // The statistics show whether source blocks were read during resampling.
    two.statistics = &statistics;
    OwnedVolume from_cache(resample_volume(cached.get(), &turn, grid.get(), 2, 0.0, &two));
    ASSERT_NE(from_cache.get(), nullptr);
    EXPECT_TRUE(same_voxels(by_one.get(), from_cache.get()));
    EXPECT_EQ(statistics.n_source_blocks_read, 0); // the coefficients hold every value
    delete_general_transform(&turn);
}

// Each refused call must return null, write exactly one line to stderr, and that line must contain
// the expected reason.
TEST(ResampleBspline, RefusalsGiveOneMessageAndNoResult) {
    OwnedVolume source(short_source()), grid(wide_grid());
    // A constant integer volume flagged as RGB, which only nearest-voxel resampling accepts.
    OwnedVolume colours(field_volume(zyx, {3, 4, 5}, NC_INT, FALSE, plain_geometry(),
                                     [](const int *) { return 7.0; }));
    set_rgb_volume_flag(colours.get(), TRUE);
    resample_options good = bspline_options(BSPLINE_CONSTANT);
    resample_options shorts = bspline_options(BSPLINE_CONSTANT);
    // NC_NAT keeps the result in shorts so that only the coefficients go over the size limit.
    shorts.nc_data_type = NC_NAT;
    struct Call {
        const char *name;
        Volume source;
        int degrees;
        const resample_options *options;
        const char *limit;
        const char *message;
    } calls[] = {
        {"colours", colours.get(), -1, &good, nullptr, "colour volumes take the nearest voxel"},
        {"order 4", source.get(), 3, &good, nullptr, "degrees_continuity 3"},
        {"coefficients that do not fit", source.get(), 2, &shorts, "3K",
         "the B-spline coefficients of the volume (1 x 7 x 8 x 9 doubles) would take 3.9 KiB"},
    };
    for (const Call &c : calls) {
        SCOPED_TRACE(c.name);
        // The result itself (11 x 9 x 8 shorts) fits in 3K; the
        // coefficients not.
        ScopedEnv limit("TARVEX_SIZE_LIMIT", c.limit);
        CapturePrint capture;
        Volume result = resample_volume(c.source, nullptr, grid.get(), c.degrees, 0.0, c.options);
        EXPECT_EQ(result, nullptr);
        // If a call is wrongly accepted, its volume is still deleted so the failing case does not
        // leak.
        if (result != nullptr) delete_volume(result);
        EXPECT_NE(capture.err().find(c.message), std::string::npos) << capture.err();
        // Exactly one newline in the captured text means one message with no extra lines.
        EXPECT_EQ(std::count(capture.err().begin(), capture.err().end(), '\n'), 1) << capture.err();
    }
}

} // namespace
