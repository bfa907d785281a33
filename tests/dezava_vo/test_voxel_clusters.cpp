// Connected pieces at 6, 18 and 26-connectivity on small masks whose
// answers are known, numbered by their first voxel.

#include <gtest/gtest.h>

#include <vector>

#include <dezava_vo.h>

namespace {

struct pieces_case {
    const char *what;
    // A voxel's flat place is its index in the mask array of 60 bytes.
    std::vector<int64_t> voxels; // flat places in a 3 x 4 x 5 grid
    // The expected number of pieces at 6, 18 and 26 connectivity.
    int expected[3];             // pieces at 6, 18, 26
};

int64_t place(int i, int j, int k) {
    // k runs fastest: place(1, 2, 3) = 20 + 10 + 3 = 33.
    return (int64_t)i * 20 + j * 5 + k;
}

TEST(VoxelClusters, PiecesAtEachConnectivity) {
    // Two voxels sharing only an edge join at 18 and 26, and two sharing only a corner join only
    // at 26. place(1, 1, 4) = 29 and place(1, 2, 0) = 30 are next to each other in the array but
    // not in the grid. The U's two arms are linked only through its bottom row.
    const pieces_case cases[] = {
        {"a row", {place(1, 1, 0), place(1, 1, 1), place(1, 1, 2)}, {1, 1, 1}},
        {"faces across planes", {place(0, 2, 2), place(1, 2, 2), place(2, 2, 2)}, {1, 1, 1}},
        {"an edge in a plane", {place(1, 1, 1), place(1, 2, 2)}, {2, 1, 1}},
        {"an edge across planes, along the row", {place(0, 1, 1), place(1, 1, 2)}, {2, 1, 1}},
        {"an edge across planes, across rows", {place(0, 1, 1), place(1, 2, 1)}, {2, 1, 1}},
        {"a corner", {place(0, 1, 1), place(1, 2, 2)}, {2, 2, 1}},
        {"a corner the other way", {place(0, 2, 3), place(1, 1, 2)}, {2, 2, 1}},
        {"apart", {place(0, 0, 0), place(2, 3, 4)}, {2, 2, 2}},
        {"ends of rows do not wrap", {place(1, 1, 4), place(1, 2, 0)}, {2, 2, 2}},
        {"a U joined late", {place(0, 0, 0), place(0, 0, 4), place(0, 1, 0), place(0, 1, 4),
                             place(0, 2, 0), place(0, 2, 1), place(0, 2, 2), place(0, 2, 3),
                             place(0, 2, 4)}, {1, 1, 1}},
        {"nothing", {}, {0, 0, 0}},
    };
    const int64_t sizes[3] = {3, 4, 5};
    const int connectivities[3] = {6, 18, 26};
    for (const pieces_case &c : cases) {
        std::vector<uint8_t> mask(60, 0);
        for (int64_t v : c.voxels)
            mask[(size_t)v] = 1;
        for (int n = 0; n < 3; ++n) {
            // Labels start at -1 so that every voxel must be written: 0 outside the mask, nonzero
            // inside.
            std::vector<int32_t> labels(60, -1);
            EXPECT_EQ(label_voxel_clusters(mask.data(), sizes, connectivities[n], labels.data()),
                      c.expected[n])
                << c.what << " at " << connectivities[n];
            for (size_t v = 0; v < 60; ++v)
                EXPECT_EQ(labels[v] != 0, mask[v] != 0) << c.what;
        }
    }
}

TEST(VoxelClusters, NumberedByTheirFirstVoxel) {
    // The later piece in the grid's order starts a plane earlier in
    // nothing: it is reached first through its lowest voxel.
    std::vector<uint8_t> mask(60, 0);
    // Flat places 19 and 39 form piece A, face to face across planes, and 20 and 40 form piece B;
    // 19 is not next to 20. A's lowest place, 19, comes before B's, 20, so A is numbered 1.
    mask[(size_t)place(0, 3, 4)] = 1; // piece A begins here
    mask[(size_t)place(1, 0, 0)] = 1; // piece B
    mask[(size_t)place(2, 0, 0)] = 1;
    mask[(size_t)place(1, 3, 4)] = 1; // joins A
    const int64_t sizes[3] = {3, 4, 5};
    std::vector<int32_t> labels(60);
    ASSERT_EQ(label_voxel_clusters(mask.data(), sizes, 6, labels.data()), 2);
    EXPECT_EQ(labels[(size_t)place(0, 3, 4)], 1);
    EXPECT_EQ(labels[(size_t)place(1, 3, 4)], 1);
    EXPECT_EQ(labels[(size_t)place(1, 0, 0)], 2);
    EXPECT_EQ(labels[(size_t)place(2, 0, 0)], 2);
}

TEST(VoxelClusters, OtherConnectivitiesAreRefused) {
    std::vector<uint8_t> mask(8, 1);
    std::vector<int32_t> labels(8);
    const int64_t sizes[3] = {2, 2, 2};
    // Only 6, 18 and 26 are accepted; any other value returns -1.
    for (int connectivity : {0, 4, 8, 27})
        EXPECT_EQ(label_voxel_clusters(mask.data(), sizes, connectivity, labels.data()), -1);
}

} // namespace
