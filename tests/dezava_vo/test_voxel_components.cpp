// Masks from a range of values and their largest connected piece: pieces
// join only through faces, runs that meet further down join, and ties keep
// the first piece.

#include <gtest/gtest.h>

#include <string>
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

// A volume of one plane drawn from text rows ('#' in, '.' out), repeated
// over `planes` planes.
Volume drawn(const std::vector<std::string> &rows, int planes = 1) {
    MathsGrid grid;
    grid.sizes[0] = planes, grid.sizes[1] = (int)rows.size(), grid.sizes[2] = (int)rows[0].size();
    return make_maths_volume(grid, NC_FLOAT, TRUE, [&](int, int j, int k) {
        return rows[j][k] == '#' ? 3.0 : rows[j][k] == 'n' ? NAN : 0.0;
    });
}

std::vector<std::string> picture(Volume volume, int plane = 0) {
    int sizes[5];
    get_volume_sizes(volume, sizes);
    std::vector<std::string> rows;
    for (int j = 0; j < sizes[1]; ++j) {
        std::string row;
        for (int k = 0; k < sizes[2]; ++k)
            {
            const Real v = get_volume_real_value(volume, plane, j, k, 0, 0);
            row += v != 0 && v == v ? '#' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace

TEST(VoxelComponents, LargestPieceThroughFacesOnly) {
    struct Case {
        std::vector<std::string> in, kept;
        int64_t pieces;
    } cases[] = {
        // The U joins its arms only in its last row; the diagonal touch
        // does not join the lone voxel.
        {{"#..#.", "#..#.", "####.", "....#"}, {"#..#.", "#..#.", "####.", "....."}, 2},
        // Two pieces of three: the first in the volume's order stays.
        {{"###..", ".....", "..###"}, {"###..", ".....", "....."}, 2},
        // NaN is out.
        {{"#n#", "###"}, {"#.#", "###"}, 1},
        {{"...", "..."}, {"...", "..."}, 0},
    };
    for (const Case &c : cases) {
        OwnedVolume volume(drawn(c.in));
        int64_t pieces = -1;
        ASSERT_EQ(keep_largest_voxel_piece(volume.get(), &pieces), OK);
        EXPECT_EQ(pieces, c.pieces);
        EXPECT_EQ(picture(volume.get()), c.kept);
    }
}

TEST(VoxelComponents, PiecesJoinAcrossPlanes) {
    // Two voxels apart in plane 0, joined by a bridge in plane 1 (five
    // voxels in all), and a run of three in plane 2 that touches neither.
    MathsGrid grid;
    grid.sizes[0] = 3, grid.sizes[1] = 1, grid.sizes[2] = 9;
    const char *planes[3] = {"#.#......", "###......", "......###"};
    OwnedVolume volume(make_maths_volume(grid, NC_BYTE, FALSE, [&](int i, int, int k) {
        return planes[i][k] == '#' ? 1.0 : 0.0;
    }));
    int64_t pieces = 0;
    ASSERT_EQ(keep_largest_voxel_piece(volume.get(), &pieces), OK);
    EXPECT_EQ(pieces, 2);
    EXPECT_EQ(picture(volume.get(), 0), std::vector<std::string>{"#.#......"});
    EXPECT_EQ(picture(volume.get(), 2), std::vector<std::string>{"........."});
}

TEST(VoxelComponents, ThresholdMaskWithItsLargestPiece) {
    MathsGrid grid;
    grid.sizes[0] = 1, grid.sizes[1] = 1, grid.sizes[2] = 9;
    const Real values[9] = {5, 6, 1, 7, 7, 7, NAN, 6, 100};
    OwnedVolume volume(make_maths_volume(grid, NC_FLOAT, TRUE,
                                         [&](int, int, int k) { return values[k]; }));
    OwnedVolume all(threshold_volume(volume.get(), 5, 7, FALSE, 0));
    ASSERT_NE(all.get(), nullptr);
    EXPECT_EQ(get_volume_data_type(all.get()), UNSIGNED_BYTE);
    EXPECT_EQ(picture(all.get()), std::vector<std::string>{"##.###.#."});
    OwnedVolume largest(threshold_volume(volume.get(), 5, 7, TRUE, 0));
    EXPECT_EQ(picture(largest.get()), std::vector<std::string>{"...###..."});
    OwnedVolume above(threshold_volume(volume.get(), 6, INFINITY, FALSE, 0));
    EXPECT_EQ(picture(above.get()), std::vector<std::string>{".#.###.##"});
    OwnedVolume none(threshold_volume(volume.get(), 200, 300, TRUE, 0));
    EXPECT_EQ(picture(none.get()), std::vector<std::string>{"........."});

    CapturePrint capture;
    EXPECT_EQ(threshold_volume(volume.get(), 7, 5, FALSE, 0), nullptr);
    EXPECT_EQ(threshold_volume(volume.get(), NAN, 5, FALSE, 0), nullptr);
    EXPECT_NE(capture.err().find("the range 7 to 5 holds no value"), std::string::npos);
}

// A refused call says so, and a caller that reads the count after the error
// finds no piece, whatever it held before.
TEST(VoxelComponents, RefusedCallsReportNoPiece) {
    MathsGrid grid;
    grid.sizes[0] = 2, grid.sizes[1] = 3, grid.sizes[2] = 4;
    OwnedVolume flat(make_maths_volume(grid, NC_FLOAT, TRUE, [](int, int, int) { return 1.0; }));
    const char *two[] = {"yspace", "xspace"};
    OwnedVolume plane(create_volume(2, two, NC_FLOAT, TRUE, 0, 0));
    const int plane_sizes[] = {3, 4};
    set_volume_sizes(plane.get(), plane_sizes);
    ASSERT_EQ(alloc_volume_data(plane.get()), OK);
    OwnedVolume unallocated(create_volume(3, nullptr, NC_FLOAT, TRUE, 0, 0));
    set_volume_sizes(unallocated.get(), grid.sizes);
    const struct Case {
        const char *name;
        Volume volume;
        const char *message;
    } cases[] = {
        {"no volume", nullptr, "keep_largest_voxel_piece: no volume was given.\n"},
        {"two dimensions", plane.get(),
         "keep_largest_voxel_piece: the volume must have three dimensions, not 2.\n"},
        {"no voxels in memory", unallocated.get(),
         "keep_largest_voxel_piece: the volume has no voxels.\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CapturePrint capture;
        int64_t pieces = 99;
        EXPECT_EQ(keep_largest_voxel_piece(c.volume, &pieces), ERROR);
        EXPECT_EQ(pieces, 0);
        EXPECT_EQ(capture.err(), c.message);
        // Without a count to fill, the refusal is the same.
        EXPECT_EQ(keep_largest_voxel_piece(c.volume, nullptr), ERROR);
    }
    int64_t pieces = 99;
    ASSERT_EQ(keep_largest_voxel_piece(flat.get(), &pieces), OK);
    EXPECT_EQ(pieces, 1);
}
