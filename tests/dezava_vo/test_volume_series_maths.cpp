// Smoothing and label statistics of a series (three spatial dimensions and
// time, in any order of the four): each frame gives exactly what the same
// frame made as a 3-D volume of its own gives, the time axis is kept, and
// volumes without the three spatial axes are still refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include <dezava_vo.h>

#include "maths_volumes.h"
#include "owned_volume.h"
#include "print_capture.h"

namespace tarvex_test {
namespace {

// The length of the time axis in every series built here; make_series gives the time dimension
// this many entries, and each test walks this many frames.
const int n_frames = 3;
// The spatial grid of every frame: sizes z, y, x and a turn about z.
MathsGrid frame_grid() {
    // Each axis gets its own size, step and start, and the turn is nonzero, so a frame compared
    // against a series with its axes confused or its rotation dropped would not line up.
    MathsGrid grid;
    grid.sizes[0] = 5;
    grid.sizes[1] = 6;
    grid.sizes[2] = 7;
    grid.steps[0] = 2.0;
    grid.steps[1] = 1.5;
    grid.steps[2] = 1.0;
    grid.starts[0] = -4.0;
    grid.starts[1] = 3.0;
    grid.starts[2] = 10.0;
    grid.turn = 0.3;
    return grid;
}

// Distinct in every frame; frame 1 has a NaN.
Real series_value(int t, int z, int y, int x) {
    // The point (2, 3, 4) lies inside the 5 x 6 x 7 grid, so frame 1 holds exactly one NaN and
    // frames 0 and 2 hold none; the comparisons below count NaN against NaN as equal.
    if (t == 1 && z == 2 && y == 3 && x == 4) return NAN;
    // The 10 * t term keeps frames apart even where the sine vanishes: at z = y = x = 0, frame 0
    // gives 0, frame 1 gives 10 and frame 2 gives 20.
    return (t + 1) * std::sin(z * 0.7 + y * 0.3) + x * x * 0.1 + 10.0 * t;
}

// The series with its dimensions in the given order (names of "time",
// "zspace", "yspace", "xspace").
Volume make_series(const std::vector<std::string> &order) {
    // Every spatial axis takes its size, step and start from frame_grid, so each frame of the
    // series lies on the same grid as make_frame's volume.
    const MathsGrid grid = frame_grid();
    const char *names[4];
    int sizes[4];
    Real steps[4], starts[4];
    for (int d = 0; d < 4; ++d) {
        names[d] = order[d].c_str();
        // Maps a name to its index in the grid's arrays; any other name, here only "time", gives
        // -1.
        int spatial = order[d] == "zspace"   ? 0
                      : order[d] == "yspace" ? 1
                      : order[d] == "xspace" ? 2
                                             : -1;
        // The time dimension gets n_frames entries, step 2.5 and start 0; the smoothing test
        // checks that this size and step come through unchanged.
        sizes[d] = spatial < 0 ? n_frames : grid.sizes[spatial];
        steps[d] = spatial < 0 ? 2.5 : grid.steps[spatial];
        starts[d] = spatial < 0 ? 0.0 : grid.starts[spatial];
    }
    Volume volume = create_volume(4, names, NC_FLOAT, TRUE, 0.0, 0.0);
    set_volume_sizes(volume, sizes);
    set_volume_separations(volume, steps);
    set_volume_starts(volume, starts);
    // The x axis is turned by grid.turn about z and the y axis is turned the same way,
    // perpendicular to it in that plane; with turn 0.3, c is about 0.955 and s about 0.296.
    const Real c = std::cos(grid.turn), s = std::sin(grid.turn);
    const Real x_axis[3] = {c, s, 0.0}, y_axis[3] = {-s, c, 0.0}, z_axis[3] = {0.0, 0.0, 1.0};
    // Directions are set only on the three spatial dimensions, wherever they sit in the order; the
    // time dimension gets none.
    for (int d = 0; d < 4; ++d) {
        if (order[d] == "zspace") set_volume_direction_unit_cosine(volume, d, z_axis);
        if (order[d] == "yspace") set_volume_direction_unit_cosine(volume, d, y_axis);
        if (order[d] == "xspace") set_volume_direction_unit_cosine(volume, d, x_axis);
    }
    // Storage is allocated only after the sizes are set.
    alloc_volume_data(volume);
    // Five indices because set_volume_real_value takes five; the fifth stays 0 for this 4-D
    // volume.
    int at[5] = {0, 0, 0, 0, 0};
    // Walks the dimensions in storage order, so at[d] is the index along whichever axis order[d]
    // names.
    for (at[0] = 0; at[0] < sizes[0]; ++at[0])
        for (at[1] = 0; at[1] < sizes[1]; ++at[1])
            for (at[2] = 0; at[2] < sizes[2]; ++at[2])
                for (at[3] = 0; at[3] < sizes[3]; ++at[3]) {
                    int t = 0, z = 0, y = 0, x = 0;
                    // Turns each stored position back into (t, z, y, x) by name, so a voxel's
                    // value depends only on its named coordinates and never on the order of the
                    // dimensions.
                    for (int d = 0; d < 4; ++d)
                        (order[d] == "time"     ? t
                         : order[d] == "zspace" ? z
                         : order[d] == "yspace" ? y
                                                : x) = at[d];
                    set_volume_real_value(volume, at[0], at[1], at[2], at[3], 0,
                                          series_value(t, z, y, x));
                }
    return volume;
}

// Indices of (t, z, y, x) in the order given.
void indices_of(const std::vector<std::string> &order, int t, int z, int y, int x, int at[5]) {
    // All five entries are zeroed first, so the fifth stays 0 for the five-index getters.
    for (int d = 0; d < 5; ++d)
        at[d] = 0;
    // For the order {"zspace", "time", "yspace", "xspace"}, the point t = 2, z = 1, y = 3, x = 4
    // gives at = {1, 2, 3, 4, 0}.
    for (int d = 0; d < 4; ++d)
        at[d] = order[d] == "time" ? t : order[d] == "zspace" ? z : order[d] == "yspace" ? y : x;
}

// Frame t built as a 3-D volume on frame_grid, holding the same values as frame t of every series;
// it is the reference the series results are checked against.
Volume make_frame(int t) {
    return make_maths_volume(frame_grid(), NC_FLOAT, TRUE,
                             [t](int z, int y, int x) { return series_value(t, z, y, x); });
}

// Time placed first, second and last, so a result that held in only one order would fail.
const std::vector<std::vector<std::string>> orders = {
    {"time", "zspace", "yspace", "xspace"},
    {"zspace", "time", "yspace", "xspace"},
    {"zspace", "yspace", "xspace", "time"},
};

// Joins the names, each followed by a space, for example "zspace time yspace xspace ", so a
// failure shows which order it came from.
std::string order_text(const std::vector<std::string> &order) {
    std::string text;
    for (const std::string &name : order)
        text += name + " ";
    return text;
}

TEST(SeriesMaths, SmoothingSmoothsEachFrameInSpaceAlone) {
    const Real fwhm[3] = {3.0, 4.0, 5.0};
    // expected[t] holds the 3-D smoothing result for frame t, built once and reused for every
    // order.
    std::deque<OwnedVolume> expected; // never moved
    for (int t = 0; t < n_frames; ++t) {
        OwnedVolume frame(make_frame(t));
        // Only the smoothed result is kept; the frame itself is released at the end of each pass.
        expected.emplace_back(smooth_volume(frame.get(), fwhm, nullptr));
        ASSERT_NE(expected.back().get(), nullptr);
    }
    const MathsGrid grid = frame_grid();
    for (const auto &order : orders) {
        SCOPED_TRACE(order_text(order));
        OwnedVolume series(make_series(order));
        OwnedVolume smoothed(smooth_volume(series.get(), fwhm, nullptr));
        ASSERT_NE(smoothed.get(), nullptr);
        ASSERT_EQ(get_volume_n_dimensions(smoothed.get()), 4);
        Real steps[MAX_DIMENSIONS];
        get_volume_separations(smoothed.get(), steps);
        int sizes[MAX_DIMENSIONS];
        get_volume_sizes(smoothed.get(), sizes);
        // Smoothing must leave the time axis as it was: 3 entries, 2.5 apart.
        for (int d = 0; d < 4; ++d)
            if (order[d] == "time") {
                EXPECT_EQ(sizes[d], n_frames);
                EXPECT_EQ(steps[d], 2.5);
            }
        // Mismatches are counted rather than asserted voxel by voxel, so one order yields one
        // failure line over its 3 x 5 x 6 x 7 = 630 comparisons.
        int mismatches = 0;
        for (int t = 0; t < n_frames; ++t)
            for (int z = 0; z < grid.sizes[0]; ++z)
                for (int y = 0; y < grid.sizes[1]; ++y)
                    for (int x = 0; x < grid.sizes[2]; ++x) {
                        int at[5];
                        indices_of(order, t, z, y, x, at);
                        const Real got =
                            get_volume_real_value(smoothed.get(), at[0], at[1], at[2], at[3], 0);
                        // The reference is 3-D, so it is read at (z, y, x), while the series is
                        // read at the same point placed by indices_of.
                        const Real want = get_volume_real_value(expected[t].get(), z, y, x, 0, 0);
                        // Values must match exactly; only NaN is allowed to stand against NaN.
                        if (!(got == want || (std::isnan(got) && std::isnan(want)))) ++mismatches;
                    }
        EXPECT_EQ(mismatches, 0);
    }
}

// Equal numbers, NaN (a label absent) equal to NaN.
bool same(Real a, Real b) {
    // Plain == never holds between two NaNs, so they are checked for separately.
    return a == b || (std::isnan(a) && std::isnan(b));
}

// Label and counts must match exactly, the statistics exactly or both NaN, and each centroid
// coordinate exactly, both NaN, or within 1e-9.
void expect_same_row(const label_statistics_row &a, const label_statistics_row &b) {
    EXPECT_EQ(a.label, b.label);
    EXPECT_EQ(a.n_voxels, b.n_voxels);
    EXPECT_EQ(a.n_values, b.n_values);
    // Pointers to members let a single check cover all five statistics, and the message prints the
    // two values that differ.
    for (auto field : {&label_statistics_row::mean, &label_statistics_row::std_dev,
                       &label_statistics_row::minimum, &label_statistics_row::maximum,
                       &label_statistics_row::median})
        EXPECT_TRUE(same(a.*field, b.*field)) << a.*field << " against " << b.*field;
    for (int c = 0; c < 3; ++c)
        EXPECT_TRUE(same(a.centroid[c], b.centroid[c]) ||
                    std::fabs(a.centroid[c] - b.centroid[c]) < 1e-9);
}

TEST(SeriesMaths, LabelStatisticsForEveryFrame) {
    const MathsGrid grid = frame_grid();
    // Unequal labels 0 to 3 and a mask that leaves a corner out.
    OwnedVolume labels(make_maths_volume(grid, NC_SHORT, TRUE,
                                         [](int z, int y, int x) { return (z + 2 * y + x) % 4; }));
    OwnedVolume mask(make_maths_volume(grid, NC_BYTE, FALSE,
                                       [](int z, int y, int) { return z + y > 1 ? 1 : 0; }));
    label_statistics_options options;
    set_default_label_statistics_options(&options);
    // Label 7 never occurs in the label volume, yet per_frame is expected to be 3: one row for
    // each wanted label, so an absent label still gets a row.
    const int64_t wanted[] = {3, 1, 7};
    options.wanted_labels = wanted;
    options.n_wanted_labels = 3;
    for (const auto &order : orders) {
        SCOPED_TRACE(order_text(order));
        OwnedVolume series(make_series(order));
        int64_t frames = 0, per_frame = 0;
        label_statistics_row *rows = nullptr;
        // Rows for all frames come back in one array, frame after frame: row r of frame t is at t
        // * per_frame + r.
        ASSERT_EQ(compute_frame_label_statistics(series.get(), labels.get(), mask.get(), &options,
                                                 &frames, &per_frame, &rows),
                  OK);
        EXPECT_EQ(frames, n_frames);
        ASSERT_EQ(per_frame, 3);
        for (int t = 0; t < n_frames; ++t) {
            OwnedVolume frame(make_frame(t));
            int64_t n = 0;
            label_statistics_row *own = nullptr;
            // The reference for each frame uses the same labels, mask and options on the frame
            // built as a 3-D volume.
            ASSERT_EQ(
                compute_label_statistics(frame.get(), labels.get(), mask.get(), &options, &n, &own),
                OK);
            ASSERT_EQ(n, per_frame);
            for (int64_t r = 0; r < n; ++r) {
                SCOPED_TRACE("frame " + std::to_string(t) + " row " + std::to_string(r));
                expect_same_row(rows[t * per_frame + r], own[r]);
            }
            // Each frame's reference rows are freed inside the loop, and the series rows once per
            // order.
            delete_label_statistics(own);
        }
        delete_label_statistics(rows);
    }
    // A 3-D volume is one frame.
    OwnedVolume frame(make_frame(0));
    int64_t frames = 0, per_frame = 0;
    label_statistics_row *rows = nullptr;
    // Null mask and options are accepted.
    ASSERT_EQ(compute_frame_label_statistics(frame.get(), labels.get(), nullptr, nullptr, &frames,
                                             &per_frame, &rows),
              OK);
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(per_frame, 3); // labels 1, 2, 3: the background left out
    delete_label_statistics(rows);
}

// Labels on a coarser grid are carried onto the frames' once, as they are
// for a 3-D volume.
TEST(SeriesMaths, LabelsOnAnotherGridAreCarriedForEveryFrame) {
    // The coarse z axis has 3 entries 4 apart from -4, ending at 4, which covers the same span as
    // the frames' 5 entries 2 apart from -4.
    MathsGrid coarse = frame_grid();
    coarse.sizes[0] = 3;
    coarse.steps[0] = 4.0;
    OwnedVolume labels(make_maths_volume(coarse, NC_BYTE, FALSE,
                                         [](int z, int y, int x) { return 1 + (z + y + x) % 2; }));
    label_statistics_options options;
    set_default_label_statistics_options(&options);
    OwnedVolume series(make_series(orders[0]));
    int64_t frames = 0, per_frame = 0;
    label_statistics_row *rows = nullptr;
    {
        // Without resample_labels, labels on another grid are refused: ERROR, a message naming
        // "another grid", and rows left null.
        CapturePrint capture;
        EXPECT_EQ(compute_frame_label_statistics(series.get(), labels.get(), nullptr, &options,
                                                 &frames, &per_frame, &rows),
                  ERROR);
        EXPECT_NE(capture.err().find("another grid"), std::string::npos);
        EXPECT_EQ(rows, nullptr);
    }
    // With resampling switched on, the same call succeeds, and each frame's rows must match what
    // the 3-D call gives with the same options.
    options.resample_labels = TRUE;
    ASSERT_EQ(compute_frame_label_statistics(series.get(), labels.get(), nullptr, &options, &frames,
                                             &per_frame, &rows),
              OK);
    ASSERT_EQ(per_frame, 2);
    for (int t = 0; t < n_frames; ++t) {
        OwnedVolume frame(make_frame(t));
        int64_t n = 0;
        label_statistics_row *own = nullptr;
        ASSERT_EQ(compute_label_statistics(frame.get(), labels.get(), nullptr, &options, &n, &own),
                  OK);
        ASSERT_EQ(n, 2);
        for (int64_t r = 0; r < n; ++r)
            expect_same_row(rows[t * per_frame + r], own[r]);
        delete_label_statistics(own);
    }
    delete_label_statistics(rows);
}

// Without all three spatial axes, or with a series of labels, one message
// and nothing made.
TEST(SeriesMaths, VolumesWithoutSpaceAreRefused) {
    // "vector_dimension" takes the place of "zspace", so this volume has only two spatial axes.
    const char *names[4] = {"time", "vector_dimension", "yspace", "xspace"};
    OwnedVolume flat(create_volume(4, names, NC_FLOAT, TRUE, 0, 0));
    const int sizes[4] = {2, 2, 3, 3};
    set_volume_sizes(flat.get(), sizes);
    alloc_volume_data(flat.get());
    const Real fwhm[3] = {2, 2, 2};
    {
        CapturePrint capture;
        // Smoothing is refused with a null result.
        EXPECT_EQ(smooth_volume(flat.get(), fwhm, nullptr), nullptr);
        EXPECT_NE(capture.err().find("must have three spatial dimensions"), std::string::npos)
            << capture.err();
        // The refusal prints exactly one line.
        EXPECT_EQ(std::count(capture.err().begin(), capture.err().end(), '\n'), 1);
    }
    OwnedVolume series(make_series(orders[0]));
    // Starting frames and per_frame at -1 shows that a refusal sets both to 0.
    int64_t frames = -1, per_frame = -1;
    label_statistics_row *rows = nullptr;
    // Two refusals: the two-axis volume as data with no labels, then a proper series used as its
    // own labels, a label volume with four dimensions.
    for (Volume data_labels : {flat.get(), series.get()}) {
        CapturePrint capture;
        Volume data = data_labels == flat.get() ? flat.get() : series.get();
        Volume labels = data_labels == flat.get() ? nullptr : series.get();
        EXPECT_EQ(compute_frame_label_statistics(data, labels, nullptr, nullptr, &frames,
                                                 &per_frame, &rows),
                  ERROR);
        EXPECT_NE(capture.err().find("three spatial dimensions"), std::string::npos)
            << capture.err();
        EXPECT_EQ(rows, nullptr);
        EXPECT_EQ(frames, 0);
        EXPECT_EQ(per_frame, 0);
    }
}

} // namespace
} // namespace tarvex_test
