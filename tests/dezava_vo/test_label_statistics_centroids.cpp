// The centre of a label is the mean place of all its voxels, those whose
// data is NaN included (they count in n_voxels, not in n_values), on a grid
// turned and shifted, with and without a mask that leaves voxels out.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <dezava_vo.h>

#include "maths_volumes.h"
#include "owned_volume.h"

using tarvex_test::make_maths_volume;
using tarvex_test::MathsGrid;
using tarvex_test::OwnedVolume;

namespace {

// Label 4 fills planes i < 3 on rows j < 4; label 7 the rest of planes i <
// 4; the last plane is background. Data is NaN in label 4's columns k < 5.
int64_t label_of(int i, int j, int) {
    return i < 3 && j < 4 ? 4 : i < 4 ? 7 : 0;
}

Real value_of(int i, int j, int k) {
    return label_of(i, j, k) == 4 && k < 5 ? std::nan("") : (Real)(i * 100 + j * 10 + k);
}

bool masked_in(int i, int j, int k) {
    return !(j == 0 && k > 2) && !(i == 1);
}

} // namespace

TEST(LabelStatisticsCentroids, NaNVoxelsCountInTheCentreOnATurnedGrid) {
    MathsGrid grid;
    grid.sizes[0] = 5, grid.sizes[1] = 7, grid.sizes[2] = 9;
    grid.steps[0] = 2.0, grid.steps[1] = -1.5, grid.steps[2] = 0.75;
    grid.starts[0] = 12.0, grid.starts[1] = -7.0, grid.starts[2] = 3.5;
    grid.turn = 0.35;
    OwnedVolume data(make_maths_volume(grid, NC_FLOAT, TRUE, value_of));
    OwnedVolume labels(make_maths_volume(
        grid, NC_SHORT, TRUE, [](int i, int j, int k) { return (Real)label_of(i, j, k); }));
    OwnedVolume mask(make_maths_volume(grid, NC_BYTE, FALSE, [](int i, int j, int k) {
        return masked_in(i, j, k) ? 1.0 : 0.0;
    }));

    for (bool with_mask : {false, true}) {
        SCOPED_TRACE(with_mask ? "masked" : "no mask");
        int64_t n_rows = 0;
        label_statistics_row *rows = nullptr;
        ASSERT_EQ(compute_label_statistics(data.get(), labels.get(),
                                           with_mask ? mask.get() : nullptr, nullptr, &n_rows,
                                           &rows),
                  OK);
        ASSERT_EQ(n_rows, 2);
        for (int r = 0; r < 2; ++r) {
            const label_statistics_row &row = rows[r];
            SCOPED_TRACE("label " + std::to_string(row.label));
            int64_t n = 0, n_values = 0;
            double sums[3] = {0, 0, 0};
            for (int i = 0; i < 5; ++i)
                for (int j = 0; j < 7; ++j)
                    for (int k = 0; k < 9; ++k)
                        if (label_of(i, j, k) == row.label && (!with_mask || masked_in(i, j, k))) {
                            ++n;
                            n_values += !std::isnan(value_of(i, j, k));
                            sums[0] += i, sums[1] += j, sums[2] += k;
                        }
            ASSERT_EQ(row.n_voxels, n);
            EXPECT_EQ(row.n_values, n_values);
            Real voxel[5] = {sums[0] / n, sums[1] / n, sums[2] / n, 0, 0};
            Real world[3];
            convert_voxel_to_world(data.get(), voxel, &world[0], &world[1], &world[2]);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(row.centroid[c], world[c], 1e-9) << "axis " << c;
        }
        EXPECT_EQ(rows[0].label, 4);
        // Label 4 is NaN in five of its nine columns.
        EXPECT_LT(rows[0].n_values, rows[0].n_voxels);
        EXPECT_EQ(rows[1].n_values, rows[1].n_voxels);
        delete_label_statistics(rows);
    }
}
