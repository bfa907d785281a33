// Scan conversion of markers and polylines into a label volume.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <vector>

#include <zavpl.h>

#include "print_capture.h"
#include "scan_fixtures.h"

using namespace tarvex_test;

namespace {

const int LABEL = 200;

VoxelSet scan_lines(const std::vector<std::vector<Point>> &items) {
    ScanVolumes volumes;
    Polylines lines(items);
    CapturePrint capture;
    scan_lines_to_voxels(&lines.record, volumes.volume(), volumes.labels(), LABEL);
    EXPECT_EQ(capture.err(), "");
    return volumes.labelled(LABEL);
}

VoxelSet scan_marker(const Point &position) {
    ScanVolumes volumes;
    marker_struct marker;
    initialize_marker(&marker, BOX_MARKER, make_Colour(0, 255, 0));
    marker.position = position;
    CapturePrint capture;
    scan_marker_to_voxels(&marker, volumes.volume(), volumes.labels(), LABEL);
    EXPECT_EQ(capture.err(), "");
    delete_marker(&marker);
    return volumes.labelled(LABEL);
}

// The cells (closed boxes of voxel coordinates) that the segment from a to b
// meets, by clipping it against each; for segments that meet no edge or
// corner of a cell exactly.
VoxelSet cells_met(const Real a[3], const Real b[3]) {
    return ScanVolumes::voxels_where([&](int x, int y, int z) {
        const int index[3] = {x, y, z};
        Real t0 = 0.0, t1 = 1.0;
        for (int c = 0; c < 3; ++c) {
            Real low = index[c] - 0.5, high = index[c] + 0.5, d = b[c] - a[c];
            if (d == 0.0) {
                if (a[c] < low || a[c] > high) return false;
                continue;
            }
            Real ta = (low - a[c]) / d, tb = (high - a[c]) / d;
            t0 = std::max(t0, std::min(ta, tb));
            t1 = std::min(t1, std::max(ta, tb));
        }
        return t0 <= t1;
    });
}

// TRUE when every voxel of the set can be reached from every other through
// voxels of the set sharing a face.
bool face_connected(const VoxelSet &set) {
    if (set.empty()) return true;
    VoxelSet seen{*set.begin()};
    std::queue<Voxel> queue;
    queue.push(*set.begin());
    while (!queue.empty()) {
        Voxel v = queue.front();
        queue.pop();
        for (int c = 0; c < 3; ++c)
            for (int step : {-1, 1}) {
                Voxel n = v;
                n[c] += step;
                if (set.count(n) && seen.insert(n).second) queue.push(n);
            }
    }
    return seen.size() == set.size();
}

} // namespace

TEST(ScanMarker, LabelsTheVoxelHoldingItsPosition) {
    // Voxel i covers [i - 1/2, i + 1/2): 2.5 belongs to voxel 3.
    EXPECT_VOXELS(scan_marker(scan_point(3.4, 2.5, 1.49)), (VoxelSet{{3, 3, 1}}));
    EXPECT_VOXELS(scan_marker(scan_point(0, 0, 0)), (VoxelSet{{0, 0, 0}}));
    EXPECT_VOXELS(scan_marker(scan_point(9.25, 15.25, 7.25)), (VoxelSet{{9, 15, 7}}));
    // Outside, or on the excluded upper boundary of the last voxel.
    EXPECT_VOXELS(scan_marker(scan_point(-0.75, 3, 3)), VoxelSet{});
    EXPECT_VOXELS(scan_marker(scan_point(4, 15.5, 3)), VoxelSet{});
    EXPECT_VOXELS(scan_marker(scan_point(1e30, 3, 3)), VoxelSet{});
    Point nan_point = scan_point(2, 3, 3);
    nan_point.coords[1] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_VOXELS(scan_marker(nan_point), VoxelSet{});
}

TEST(ScanLines, RowOfVoxelCentres) {
    VoxelSet expected;
    for (int x = 1; x <= 6; ++x)
        expected.insert({x, 3, 2});
    EXPECT_VOXELS(scan_lines({{scan_point(1, 3, 2), scan_point(6, 3, 2)}}), expected);
    // Either direction, and a one-point item is its voxel.
    EXPECT_VOXELS(scan_lines({{scan_point(6, 3, 2), scan_point(1, 3, 2)}}), expected);
    EXPECT_VOXELS(scan_lines({{scan_point(4.25, 5.75, 6.5)}}), (VoxelSet{{4, 6, 7}}));
}

TEST(ScanLines, DiagonalSegmentIsAGapFreeWalk) {
    struct Case {
        Real a[3], b[3];
    };
    const Case cases[] = {
        {{0.3, 1.1, 0.2}, {8.7, 13.3, 6.9}},
        {{9.2, 0.4, 6.8}, {0.1, 14.7, 0.3}},
        {{4.6, 7.3, 0.1}, {4.9, 2.2, 7.4}},
    };
    for (const Case &c : cases) {
        Point a = scan_point(c.a[0], c.a[1], c.a[2]), b = scan_point(c.b[0], c.b[1], c.b[2]);
        Real va[3], vb[3];
        scan_voxel_of(a, va);
        scan_voxel_of(b, vb);
        VoxelSet got = scan_lines({{a, b}});
        EXPECT_VOXELS(got, cells_met(va, vb));
        // One cell more than the boundaries crossed, each into a neighbour.
        size_t crossings = 0;
        for (int k = 0; k < 3; ++k)
            crossings += (size_t)std::abs(std::floor(vb[k] + 0.5) - std::floor(va[k] + 0.5));
        EXPECT_EQ(got.size(), crossings + 1);
        EXPECT_TRUE(face_connected(got));
    }
}

TEST(ScanLines, CornersBelongToTheCellAbove) {
    // Through the corners of cells: each corner point lies in the cell
    // above it along every axis.
    EXPECT_VOXELS(scan_lines({{scan_point(0.5, 0.5, 0.5), scan_point(3.5, 3.5, 3.5)}}),
                  (VoxelSet{{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}}));
    EXPECT_VOXELS(scan_lines({{scan_point(3.5, 3.5, 3.5), scan_point(0.5, 0.5, 0.5)}}),
                  (VoxelSet{{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}}));
    // Up in x and down in y through a corner at once: the cell above in
    // both, then the one below in y.
    EXPECT_VOXELS(scan_lines({{scan_point(-0.5, 1.5, 2), scan_point(1.5, -0.5, 2)}}),
                  (VoxelSet{{0, 2, 2}, {0, 1, 2}, {1, 1, 2}, {1, 0, 2}, {2, 0, 2}}));
    // A segment ending on a lower boundary does not enter the cell below.
    EXPECT_VOXELS(scan_lines({{scan_point(2, 3.5, 2), scan_point(2, 1.5, 2)}}),
                  (VoxelSet{{2, 2, 2}, {2, 3, 2}, {2, 4, 2}}));
}

TEST(ScanLines, SeveralItemsAndClosedLines) {
    // A closed triangle whose closing side runs from centre to centre
    // diagonally, a one-point item and an empty item.
    Point a = scan_point(1, 1, 1), b = scan_point(3, 1, 1), c = scan_point(3, 3, 1);
    EXPECT_VOXELS(
        scan_lines({{a, b, c, a}, {scan_point(5, 5, 5)}, {}}),
        (VoxelSet{{1, 1, 1}, {2, 1, 1}, {3, 1, 1}, {3, 2, 1}, {3, 3, 1}, {2, 2, 1}, {5, 5, 5}}));
}

TEST(ScanLines, PartsOutsideTheVolumeWriteOnlyInside) {
    // A long segment through the volume: only the cells inside.
    Point a = scan_point(-40.3, 3.2, 2.1), b = scan_point(30.7, 9.9, 5.4);
    Real va[3], vb[3];
    scan_voxel_of(a, va);
    scan_voxel_of(b, vb);
    VoxelSet got = scan_lines({{a, b}});
    EXPECT_FALSE(got.empty());
    EXPECT_VOXELS(got, cells_met(va, vb));

    // Coordinates far beyond any index: the row between, nothing more.
    VoxelSet row;
    for (int x = 0; x < SCAN_SIZE_X; ++x)
        row.insert({x, 4, 3});
    EXPECT_VOXELS(scan_lines({{scan_point(-1e30, 4, 3), scan_point(1e30, 4, 3)}}), row);
    EXPECT_VOXELS(scan_lines({{scan_point(1e30, 4, 3), scan_point(-1e30, 4, 3)}}), row);
    // Wholly outside.
    EXPECT_VOXELS(scan_lines({{scan_point(-1e30, -5, 3), scan_point(1e30, -5, 3)}}), VoxelSet{});
    EXPECT_VOXELS(scan_lines({{scan_point(-3, -3, -3), scan_point(-1, -1, -1)}}), VoxelSet{});
}

TEST(ScanLines, SegmentsAtPointsThatAreNotFiniteAreSkipped) {
    const float infinity = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float bad : {nan, infinity, -infinity}) {
        Point broken = scan_point(4, 4, 4);
        broken.coords[0] = bad;
        VoxelSet got = scan_lines({{scan_point(1, 2, 2), scan_point(3, 2, 2), broken,
                                    scan_point(5, 6, 6), scan_point(5, 8, 6)},
                                   {broken}});
        EXPECT_VOXELS(got,
                      (VoxelSet{{1, 2, 2}, {2, 2, 2}, {3, 2, 2}, {5, 6, 6}, {5, 7, 6}, {5, 8, 6}}));
    }
}
