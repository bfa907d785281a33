// Label statistics against sums worked out here in long double, the same
// numbers whatever the thread count, and the refusals.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include <dezava_vo.h>

#include "maths_volumes.h"
#include "owned_volume.h"
#include "print_capture.h"

using tarvex_test::CapturePrint;
using tarvex_test::make_maths_volume;
using tarvex_test::MathsGrid;
using tarvex_test::OwnedVolume;

namespace {

struct Rows {
    // Starts as ERROR so that a Rows not yet filled reads as a failure.
    Status status = ERROR;
    std::vector<label_statistics_row> rows;
};

// Runs compute_label_statistics and copies its n rows into a vector before the array goes to
// delete_label_statistics, so the returned Rows owns nothing the library allocated. n starts at -1
// and rows at nullptr, so a call that sets neither leaves no rows to copy.
Rows statistics(Volume data, Volume labels, Volume mask, const label_statistics_options *options) {
    Rows out;
    int64_t n = -1;
    label_statistics_row *rows = nullptr;
    out.status = compute_label_statistics(data, labels, mask, options, &n, &rows);
    // The copy is taken only when the library handed back an array; after a refusal the vector
    // stays empty.
    if (rows != nullptr) out.rows.assign(rows, rows + n);
    delete_label_statistics(rows);
    return out;
}

// What each label should give, from the voxels directly.
struct Expected {
    // The number of voxels that carry this label.
    int64_t n = 0;
    // Every data value of the label, kept so that the median and minimum can be found by sorting.
    std::vector<long double> values;
    // Sums of the i, j and k indices; divided by n they give the mean voxel position that the
    // centroid is checked against.
    long double index_sums[3] = {0, 0, 0};
};

// Walks every voxel of the grid and groups the values by label, background 0 included, so that
// callers can check rows with or without it.
std::map<int64_t, Expected> expected_of(const MathsGrid &grid,
                                        const std::function<Real(int, int, int)> &value,
                                        const std::function<int64_t(int, int, int)> &label) {
    std::map<int64_t, Expected> expected;
    for (int i = 0; i < grid.sizes[0]; ++i)
        for (int j = 0; j < grid.sizes[1]; ++j)
            for (int k = 0; k < grid.sizes[2]; ++k) {
                // operator[] creates an empty Expected the first time a label is seen, so every
                // key present has n of at least 1.
                Expected &e = expected[label(i, j, k)];
                ++e.n;
                e.values.push_back(value(i, j, k));
                e.index_sums[0] += i, e.index_sums[1] += j, e.index_sums[2] += k;
            }
    return expected;
}

// Works out the reference in long double: the mean, the population deviation, and a median that
// averages the two middle values on an even count. Tolerances grow with |mean| + 1, so data near
// 1e6 or 3e7 is allowed a proportionally larger absolute error. Minimum and maximum are stored
// data values themselves, so they must match exactly.
void check_row(Volume data, const label_statistics_row &row, const Expected &e) {
    SCOPED_TRACE("label " + std::to_string(row.label));
    // ASSERT rather than EXPECT, so a count mismatch ends this row before sums over the wrong
    // voxels are compared.
    ASSERT_EQ(row.n_voxels, e.n);
    // No NaN data is used with this helper, so every voxel must also count as a value.
    EXPECT_EQ(row.n_values, e.n);
    long double sum = 0;
    for (long double v : e.values)
        sum += v;
    const long double mean = sum / e.n;
    long double squares = 0;
    for (long double v : e.values)
        squares += (v - mean) * (v - mean);
    std::vector<long double> sorted = e.values;
    std::sort(sorted.begin(), sorted.end());
    // For example, sorted {2, 3, 6, 9} gives (3 + 6) / 2 = 4.5, and sorted {1, 4, 5} gives the
    // middle value 4.
    const long double median = sorted.size() % 2 ? sorted[sorted.size() / 2]
                                                 : (sorted[sorted.size() / 2 - 1] +
                                                    sorted[sorted.size() / 2]) / 2;
    // With a mean near 1e6 the tolerance for the mean is about 1e-12 * 1e6 = 1e-6.
    const Real scale = std::fabs((Real)mean) + 1.0;
    EXPECT_NEAR(row.mean, (Real)mean, 1e-12 * scale);
    // Divides by n rather than n - 1, so the row must hold the population standard deviation.
    EXPECT_NEAR(row.std_dev, (Real)std::sqrt(squares / e.n), 1e-9 * scale);
    EXPECT_EQ(row.minimum, (Real)sorted.front());
    EXPECT_EQ(row.maximum, (Real)sorted.back());
    EXPECT_NEAR(row.median, (Real)median, 1e-12 * scale);
    // The expected volume is the voxel count times one voxel's volume.
    EXPECT_NEAR(row.volume_mm3, e.n * get_volume_voxel_volume(data), 1e-9);
    // Five entries for the call below; only the first three are set, and the other two stay 0.
    Real voxel[5] = {(Real)(e.index_sums[0] / e.n), (Real)(e.index_sums[1] / e.n),
                     (Real)(e.index_sums[2] / e.n), 0, 0};
    Real world[3];
    // The centroid is compared in world coordinates, so the data volume's own turned and shifted
    // transform maps the mean index.
    convert_voxel_to_world(data, voxel, &world[0], &world[1], &world[2]);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(row.centroid[c], world[c], 1e-9);
}

// An oblique, anisotropic grid with labels in runs of several values:
// negative, large, 0 (the background) and one with a single voxel.
MathsGrid oblique_grid() {
    // 9 by 7 by 11 voxels, with a negative step on the second axis and a turn of 0.4. The voxel
    // volume is still |2.5 * -1.25 * 0.8| = 2.5.
    MathsGrid grid;
    grid.sizes[0] = 9, grid.sizes[1] = 7, grid.sizes[2] = 11;
    grid.steps[0] = 2.5, grid.steps[1] = -1.25, grid.steps[2] = 0.8;
    grid.starts[0] = -10, grid.starts[1] = 4, grid.starts[2] = 3;
    grid.turn = 0.4;
    return grid;
}

// Checks the single voxel first, because (4, 3, 5) has k = 5 and would otherwise fall into label
// -3. Planes k < 3 are background 0, k from 3 to 5 are -3, and the rest alternate between 2 and
// 1000000 by the parity of i + j.
int64_t run_label(int i, int j, int k) {
    if (i == 4 && j == 3 && k == 5) return 17; // a label of one voxel
    if (k < 3) return 0;
    if (k < 6) return -3;
    return (i + j) % 2 ? 1000000 : 2;
}

Real noisy_value(int i, int j, int k) {
    // A sine of amplitude 25 and a small ramp in k sit on an offset of 1e6, so a variance taken
    // from raw sums of squares would lose most of its digits.
    return 1e6 + std::sin(0.7 * i + 1.3 * j + 0.37 * k) * 25.0 + 0.125 * k;
}

} // namespace

TEST(LabelStatistics, EveryNumberOfEachLabelOnAnObliqueGrid) {
    const MathsGrid grid = oblique_grid();
    OwnedVolume data(make_maths_volume(grid, NC_DOUBLE, TRUE, noisy_value));
    OwnedVolume labels(make_maths_volume(grid, NC_INT, TRUE, [](int i, int j, int k) {
        return (Real)run_label(i, j, k);
    }));
    // Built from the same functions that filled the volumes, so every label the library reports, 0
    // included, has an entry.
    const auto expected = expected_of(grid, noisy_value, run_label);
    // Null options mean the defaults.
    Rows got = statistics(data.get(), labels.get(), nullptr, nullptr);
    ASSERT_EQ(got.status, OK);
    // Rising, background left out.
    std::vector<int64_t> order;
    for (const auto &row : got.rows)
        order.push_back(row.label);
    EXPECT_EQ(order, (std::vector<int64_t>{-3, 2, 17, 1000000}));
    for (const auto &row : got.rows)
        check_row(data.get(), row, expected.at(row.label));
    // 0.8 * 1.25 * 2.5 mm^3 a voxel, whatever the turn.
    EXPECT_NEAR(get_volume_voxel_volume(data.get()), 2.5, 1e-12);

    // The defaults are set first and then only include_background is changed.
    label_statistics_options options;
    set_default_label_statistics_options(&options);
    options.include_background = TRUE;
    got = statistics(data.get(), labels.get(), nullptr, &options);
    ASSERT_EQ(got.status, OK);
    // In rising order the labels are -3, 0, 2, 17 and 1000000, which puts background at index 1.
    ASSERT_EQ(got.rows.size(), 5u);
    EXPECT_EQ(got.rows[1].label, 0);
    check_row(data.get(), got.rows[1], expected.at(0));
}

TEST(LabelStatistics, SameNumbersForAnyNumberOfThreads) {
    MathsGrid grid;
    // 23 by 61 by 47 voxels, so rows, and the labels along them, are split across threads in
    // several ways.
    grid.sizes[0] = 23, grid.sizes[1] = 61, grid.sizes[2] = 47;
    // Several slabs of rows, each label in several of them.
    auto value = [](int i, int j, int k) { return (Real)(float)(3e7 + std::cos(0.1 * i * j + k) * 1e3); };
    // (7i + j/5 + k/9) mod 13 gives labels 0 to 12. With background 0 left out by default, 12 rows
    // remain.
    auto label = [](int i, int j, int k) { return (int64_t)((i * 7 + j / 5 + k / 9) % 13); };
    // The value lambda rounds through float, so the long double reference sees exactly what the
    // NC_FLOAT volume stores.
    OwnedVolume data(make_maths_volume(grid, NC_FLOAT, TRUE, value));
    OwnedVolume labels(make_maths_volume(grid, NC_SHORT, TRUE, [&](int i, int j, int k) {
        return (Real)label(i, j, k);
    }));
    label_statistics_options options;
    set_default_label_statistics_options(&options);
    // One thread gives the reference result, which is checked against the exact sums; the other
    // thread counts are then compared with it.
    options.n_threads = 1;
    const Rows one = statistics(data.get(), labels.get(), nullptr, &options);
    ASSERT_EQ(one.status, OK);
    ASSERT_EQ(one.rows.size(), 12u);
    const auto expected = expected_of(grid, value, label);
    for (const auto &row : one.rows)
        check_row(data.get(), row, expected.at(row.label));
    for (int threads : {2, 3, 8}) {
        options.n_threads = threads;
        const Rows many = statistics(data.get(), labels.get(), nullptr, &options);
        ASSERT_EQ(many.rows.size(), one.rows.size());
        // memcmp requires every field of every row to be bit-identical, not merely close, for 2, 3
        // and 8 threads.
        for (size_t r = 0; r < one.rows.size(); ++r)
            EXPECT_EQ(0, memcmp(&one.rows[r], &many.rows[r], sizeof(label_statistics_row)))
                << threads << " threads, row " << r;
    }
}

// Wanted labels come in the order asked, absent ones with no voxels; a
// mask removes voxels and whole labels; NaN data and NaN labels are left
// out; without labels the whole mask is one row.
TEST(LabelStatistics, WantedLabelsMasksAndNaN) {
    // The default grid is 6 by 5 by 4, as the mask message in RefusesWithOneMessageAndNoRows
    // shows. That gives 5 * 4 = 20 voxels per plane.
    MathsGrid grid;
    auto value = [](int i, int j, int k) {
        // Voxels (0, 0, k) hold NaN data. They lie inside label 5 and remove 4 values from its
        // count.
        return i == 0 && j == 0 ? std::nan("") : (Real)(i * 100 + j * 10 + k);
    };
    OwnedVolume data(make_maths_volume(grid, NC_FLOAT, TRUE, value));
    // Labels by plane: 5 in planes 0-2, 9 in 3-4, NaN in 5.
    OwnedVolume labels(make_maths_volume(grid, NC_FLOAT, TRUE, [](int i, int, int) {
        return i < 3 ? 5.0 : i < 5 ? 9.0 : std::nan("");
    }));
    OwnedVolume mask(make_maths_volume(grid, NC_BYTE, FALSE, [](int i, int, int k) {
        return i >= 3 || k == 1 ? 1.0 : 0.0;
    }));
    const int64_t wanted[] = {9, 4, 5};
    label_statistics_options options;
    set_default_label_statistics_options(&options);
    options.wanted_labels = wanted;
    options.n_wanted_labels = 3;
    // The mask is null here, so only the wanted list shapes the rows.
    Rows got = statistics(data.get(), labels.get(), nullptr, &options);
    ASSERT_EQ(got.status, OK);
    ASSERT_EQ(got.rows.size(), 3u);
    EXPECT_EQ(got.rows[0].label, 9);
    EXPECT_EQ(got.rows[0].n_voxels, 2 * 5 * 4);
    EXPECT_EQ(got.rows[1].label, 4);
    // Label 4 occurs nowhere, yet it still gets a row, in the place it was asked for.
    EXPECT_EQ(got.rows[1].n_voxels, 0);
    EXPECT_TRUE(std::isnan(got.rows[1].mean) && std::isnan(got.rows[1].median) &&
                std::isnan(got.rows[1].centroid[0]));
    EXPECT_EQ(got.rows[2].n_voxels, 3 * 5 * 4);
    EXPECT_EQ(got.rows[2].n_values, 3 * 5 * 4 - 4); // the NaN row of plane 0
    // The smallest value that is not NaN is at (0, 1, 0): 0 * 100 + 1 * 10 + 0 = 10.
    EXPECT_EQ(got.rows[2].minimum, 10.0); // row (0, 0) is NaN
    // The largest value of label 5 is at (2, 4, 3): 200 + 40 + 3 = 243.
    EXPECT_EQ(got.rows[2].maximum, 243.0);

    // The mask keeps column k = 1 of label 5 and all of label 9.
    got = statistics(data.get(), labels.get(), mask.get(), nullptr);
    // Label 5 keeps 3 planes * 5 rows at k = 1, which is 15 voxels. (0, 0, 1) is NaN, leaving 14
    // values, and the smallest is (0, 1, 1) = 11.
    ASSERT_EQ(got.status, OK);
    ASSERT_EQ(got.rows.size(), 2u);
    EXPECT_EQ(got.rows[0].n_voxels, 3 * 5);
    EXPECT_EQ(got.rows[0].n_values, 3 * 5 - 1);
    EXPECT_EQ(got.rows[0].minimum, 11.0);
    EXPECT_EQ(got.rows[1].n_voxels, 2 * 5 * 4);

    // A mask that removes label 5 whole: only 9 is left.
    OwnedVolume upper(make_maths_volume(grid, NC_BYTE, FALSE, [](int i, int, int) {
        return i >= 3 ? 1.0 : 0.0;
    }));
    got = statistics(data.get(), labels.get(), upper.get(), nullptr);
    // Plane 5 passes this mask, but its labels are NaN, so it adds no row.
    ASSERT_EQ(got.rows.size(), 1u);
    EXPECT_EQ(got.rows[0].label, 9);

    // Without labels: the mask's voxels as one row, label 0.
    got = statistics(data.get(), nullptr, upper.get(), nullptr);
    ASSERT_EQ(got.rows.size(), 1u);
    EXPECT_EQ(got.rows[0].label, 0);
    // Planes 3, 4 and 5 make 60 voxels. Plane 5 counts here because no label volume is given to
    // drop it.
    EXPECT_EQ(got.rows[0].n_voxels, 3 * 5 * 4);
    // The smallest value is at (3, 0, 0) = 300.
    EXPECT_EQ(got.rows[0].minimum, 300.0);
}

TEST(LabelStatistics, MediansOfOddAndEvenCountsAndIntegerData) {
    MathsGrid grid;
    grid.sizes[0] = 1, grid.sizes[1] = 1, grid.sizes[2] = 7;
    // Label 1: 5, 1, 4 (median 4); label 2: 9, 2, 6, 3 (median 4.5), in
    // shorts mapped onto reals by 0.5 per voxel step.
    const Real values[7] = {5, 9, 1, 2, 4, 6, 3};
    const Real label_of[7] = {1, 2, 1, 2, 1, 2, 2};
    OwnedVolume data(make_maths_volume(grid, NC_SHORT, TRUE,
                                       [&](int, int, int k) { return values[k]; }));
    // The values are written again after the range changes, so each voxel holds them under the new
    // mapping.
    set_volume_real_range(data.get(), -16384.0, 16383.5);
    for (int k = 0; k < 7; ++k)
        set_volume_real_value(data.get(), 0, 0, k, 0, 0, values[k]);
    OwnedVolume labels(make_maths_volume(grid, NC_BYTE, FALSE,
                                         [&](int, int, int k) { return label_of[k]; }));
    Rows got = statistics(data.get(), labels.get(), nullptr, nullptr);
    ASSERT_EQ(got.rows.size(), 2u);
    EXPECT_DOUBLE_EQ(got.rows[0].median, 4.0);
    EXPECT_DOUBLE_EQ(got.rows[1].median, 4.5);
    // Label 2 holds 9, 2, 6 and 3, which sum to 20, so the mean is 5.
    EXPECT_DOUBLE_EQ(got.rows[1].mean, 5.0);
    // The deviations 4, -3, 1 and -2 square to 30, and 30 / 4 = 7.5, which confirms the population
    // form.
    EXPECT_DOUBLE_EQ(got.rows[1].std_dev, std::sqrt(7.5));
}

TEST(LabelStatistics, LabelsOnAnotherGridAreCarriedOnlyWhenAsked) {
    MathsGrid grid, coarse;
    grid.sizes[0] = 4, grid.sizes[1] = 4, grid.sizes[2] = 4;
    coarse.sizes[0] = 2, coarse.sizes[1] = 2, coarse.sizes[2] = 2;
    for (int d = 0; d < 3; ++d)
        coarse.steps[d] = 2.0, coarse.starts[d] = 0.5;
    // The data value is the column index k, so a label's minimum and maximum show which columns it
    // received.
    OwnedVolume data(make_maths_volume(grid, NC_FLOAT, TRUE, [](int, int, int k) { return k; }));
    OwnedVolume labels(make_maths_volume(coarse, NC_BYTE, FALSE,
                                         [](int, int, int k) { return 1.0 + k; }));
    CapturePrint capture;
    Rows got = statistics(data.get(), labels.get(), nullptr, nullptr);
    // Without resample_labels, a label volume on a different grid is refused, and the message
    // gives both sets of sizes.
    EXPECT_EQ(got.status, ERROR);
    EXPECT_NE(capture.err().find("the label volume lies on another grid than the data: sizes 4 4 4 against 2 2 2"),
              std::string::npos)
        << capture.err();
    label_statistics_options options;
    set_default_label_statistics_options(&options);
    options.resample_labels = TRUE;
    got = statistics(data.get(), labels.get(), nullptr, &options);
    ASSERT_EQ(got.status, OK);
    ASSERT_EQ(got.rows.size(), 2u);
    // Coarse voxel centres at 0.5 and 2.5: data columns 0-1 take label 1.
    EXPECT_EQ(got.rows[0].n_voxels, 32);
    EXPECT_EQ(got.rows[0].maximum, 1.0);
    EXPECT_EQ(got.rows[1].minimum, 2.0);
}

TEST(LabelStatistics, RefusesWithOneMessageAndNoRows) {
    MathsGrid grid, other;
    // The grid differs from the default only in sizes[2], and that is the size the mask message
    // reports.
    other.sizes[2] = 5;
    OwnedVolume data(make_maths_volume(grid, NC_FLOAT, TRUE, [](int, int, int k) { return k; }));
    OwnedVolume fractional(
        make_maths_volume(grid, NC_FLOAT, TRUE, [](int, int, int k) { return k == 2 ? 2.5 : 1; }));
    OwnedVolume empty(make_maths_volume(grid, NC_BYTE, FALSE, [](int, int, int) { return 0; }));
    OwnedVolume elsewhere(make_maths_volume(other, NC_BYTE, FALSE, [](int, int, int) { return 1; }));
    // Created without allocating voxels, so its data cannot be read.
    OwnedVolume unallocated(create_volume(3, nullptr, NC_FLOAT, TRUE, 0, 0));
    struct Case {
        Volume data, labels, mask;
        const char *says;
    } cases[] = {
        {data.get(), fractional.get(), nullptr, "holds 2.5, which is not a whole number"},
        {data.get(), nullptr, empty.get(), "the mask selects no voxel"},
        {data.get(), nullptr, elsewhere.get(),
         "the mask lies on another grid than the data: sizes 6 5 4 against 6 5 5"},
        {unallocated.get(), nullptr, nullptr, "the data volume has no voxels"},
        {nullptr, nullptr, nullptr, "no data volume was given"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.says);
        CapturePrint capture;
        // n starts at 7 so the test can check that a refusal resets it to 0 and leaves rows null.
        int64_t n = 7;
        label_statistics_row *rows = nullptr;
        EXPECT_EQ(compute_label_statistics(c.data, c.labels, c.mask, nullptr, &n, &rows), ERROR);
        EXPECT_EQ(n, 0);
        EXPECT_EQ(rows, nullptr);
        EXPECT_NE(capture.err().find(c.says), std::string::npos) << capture.err();
        // Exactly one newline is required, so each refusal prints a single line of error.
        EXPECT_EQ(std::count(capture.err().begin(), capture.err().end(), '\n'), 1)
            << capture.err();
    }
}

// A voxel's volume is its steps' product however its axes turn: here
// about a slanted axis, so that every cosine has all three parts.
TEST(LabelStatistics, VoxelVolumeOnAnyTurnedGrid) {
    MathsGrid grid;
    grid.steps[0] = 4.0, grid.steps[1] = -3.0, grid.steps[2] = 2.0;
    OwnedVolume volume(make_maths_volume(grid, NC_BYTE, FALSE, [](int, int, int) { return 0; }));
    // A turn of 40 degrees about (1, 2, 2) / 3 (Rodrigues' formula).
    const Real u[3] = {1.0 / 3, 2.0 / 3, 2.0 / 3}, c = std::cos(0.7), s = std::sin(0.7);
    // Rodrigues' form is R = cI + (1 - c)uu^T + s[u]x. u = (1, 2, 2) / 3 has length 1, because 1/9
    // + 4/9 + 4/9 = 1.
    Real turn[3][3];
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
            turn[r][k] = (r == k ? c : 0.0) + (1 - c) * u[r] * u[k];
    // These add the skew-symmetric cross-product part, with opposite signs on either side of the
    // diagonal.
    turn[0][1] -= s * u[2], turn[1][0] += s * u[2];
    turn[0][2] += s * u[1], turn[2][0] -= s * u[1];
    turn[1][2] -= s * u[0], turn[2][1] += s * u[0];
    for (int d = 0; d < 3; ++d) {
        // Axis d takes column 2 - d of the rotation, so each axis gets a unit cosine with all
        // three parts nonzero.
        const Real cosine[3] = {turn[0][2 - d], turn[1][2 - d], turn[2][2 - d]};
        set_volume_direction_unit_cosine(volume.get(), d, cosine);
    }
    // |4 * -3 * 2| = 24, unchanged by the rotation.
    EXPECT_NEAR(get_volume_voxel_volume(volume.get()), 24.0, 1e-9);
}
