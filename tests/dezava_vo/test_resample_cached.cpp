// Resampling through the block cache: a cached source gives what the same
// source in memory gives, reading each block from its file once; a result
// too big for memory is written through its cache.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <dezava_vo.h>

#include "owned_volume.h"
#include "print_capture.h"
#include "resample_fixtures.h"

using namespace tarvex_test;

namespace {

// Restores the process-wide cache settings when the test ends.
class ResampleCache : public ::testing::Test {
  protected:
    ResampleCache()
        : threshold_(get_n_bytes_cache_threshold()), max_bytes_(get_default_max_bytes_in_cache()) {}
    ~ResampleCache() override {
        set_n_bytes_cache_threshold(threshold_);
        set_default_max_bytes_in_cache(max_bytes_);
        set_cache_block_sizes_hint(RANDOM_VOLUME_ACCESS);
    }
    int64_t threshold_, max_bytes_;
};

int64_t n_blocks(Volume v) {
    int64_t n = 1;
    for (int d = 0; d < get_volume_n_dimensions(v); ++d)
        n *= v->cache.blocks_per_dim[d];
    return n;
}

// A cached copy of source in blocks of 4 voxels a side, most of them pushed
// out to the cache's file by a budget of two blocks while it was filled.
Volume cached_copy_in_file(Volume source) {
    int sizes[MAX_DIMENSIONS] = {4, 4, 4, 4, 4};
    set_default_cache_block_sizes(sizes);
    const int64_t bytes = 4 * 4 * 4 * (int64_t)get_type_size(get_volume_data_type(source));
    int64_t blocks_of_a_frame = 2 * bytes;
    for (int d = 3; d < get_volume_n_dimensions(source); ++d)
        blocks_of_a_frame *= 4;
    set_default_max_bytes_in_cache(blocks_of_a_frame);
    return make_cached_copy(source);
}

TEST_F(ResampleCache, CachedSourceReadsEachBlockOnceAndGivesTheSameResult) {
    const std::vector<std::string> names = {"zspace", "yspace", "xspace"};
    OwnedVolume source(field_volume(names, {13, 14, 15}, NC_SHORT, TRUE,
                                    oblique_geometry(1.0, 1.1, 0.9, 2.0, 0.1), wavy, -50, 150));
    OwnedVolume cached(cached_copy_in_file(source.get()));
    TARVEX_SKIP_WITHOUT_CACHE(cached.get());
    // More points than one band holds, and rows of more than two runs of a
    // tile, over the source.
    const int sizes[3] = {150, 24, 20};
    OwnedVolume grid(grid_of(sizes, oblique_geometry(0.1, 0.35, 0.4, 1.0, -0.3)));
    const Transform matrix = oblique_matrix(0.4);
    General_transform linear;
    create_linear_transform(&linear, &matrix);

    for (int degrees : {0, 2}) {
        SCOPED_TRACE(degrees);
        // Doubles, so that no difference hides in the rounding to shorts.
        resample_options options = options_with(2);
        options.nc_data_type = NC_DOUBLE;
        OwnedVolume expected(
            resample_volume(source.get(), &linear, grid.get(), degrees, 0.0, &options));
        // A budget for every block: none is read twice.
        set_volume_cache_size(cached.get(), 1000000);
        resample_statistics stats;
        options.statistics = &stats;
        OwnedVolume roomy(
            resample_volume(cached.get(), &linear, grid.get(), degrees, 0.0, &options));
        ASSERT_NE(roomy.get(), nullptr);
        EXPECT_TRUE(same_voxels(expected.get(), roomy.get()));
        EXPECT_GT(stats.n_source_blocks_read, 0);
        EXPECT_LE(stats.n_source_blocks_read, n_blocks(cached.get()));
        // A budget of one block: blocks a band no longer needs are dropped,
        // but the rows go through the source in order, so none is needed
        // again: the same voxels, each block still read once.
        set_volume_cache_size(cached.get(), 4 * 4 * 4 * 2);
        OwnedVolume tight(
            resample_volume(cached.get(), &linear, grid.get(), degrees, 0.0, &options));
        ASSERT_NE(tight.get(), nullptr);
        EXPECT_TRUE(same_voxels(expected.get(), tight.get()));
        EXPECT_LE(stats.n_source_blocks_read, n_blocks(cached.get()));
    }
    delete_general_transform(&linear);
}

// Frames of a cached source come from the right blocks of each frame.
TEST_F(ResampleCache, CachedFramesComeFromTheirOwnBlocks) {
    const std::vector<std::string> names = {"time", "zspace", "yspace", "xspace"};
    OwnedVolume source(field_volume(names, {6, 9, 8, 7}, NC_FLOAT, TRUE,
                                    oblique_geometry(1.0, 1.1, 0.9, 2.0, 0.1), wavy));
    OwnedVolume cached(cached_copy_in_file(source.get()));
    TARVEX_SKIP_WITHOUT_CACHE(cached.get());
    OwnedVolume expected(resample_volume(source.get(), nullptr, source.get(), 2, -1.0, nullptr));
    General_transform spline;
    make_spline(&spline);
    resample_options options = options_with(2);
    OwnedVolume a(resample_volume(source.get(), &spline, source.get(), 0, -1.0, &options));
    OwnedVolume b(resample_volume(cached.get(), &spline, source.get(), 0, -1.0, &options));
    ASSERT_NE(b.get(), nullptr);
    EXPECT_TRUE(same_voxels(a.get(), b.get()));
    OwnedVolume identity(resample_volume(cached.get(), nullptr, source.get(), 2, -1.0, nullptr));
    EXPECT_TRUE(same_voxels(expected.get(), identity.get()));
    delete_general_transform(&spline);
}

// A result above the cache threshold lives in the cache and is written
// there one row at a time; it holds what an in-memory result holds.
TEST_F(ResampleCache, ResultInTheCacheHoldsTheSameVoxels) {
    const std::vector<std::string> names = {"zspace", "yspace", "xspace"};
    OwnedVolume source(field_volume(names, {10, 11, 12}, NC_SHORT, TRUE,
                                    oblique_geometry(1.0, 1.1, 0.9, 2.0, 0.1), wavy, -50, 150));
    General_transform spline;
    make_spline(&spline);
    resample_options options = options_with(3);
    OwnedVolume in_memory(resample_volume(source.get(), &spline, source.get(), 2, 0.0, &options));
    int sizes[MAX_DIMENSIONS] = {4, 4, 4, 4, 4};
    set_default_cache_block_sizes(sizes);
    set_default_max_bytes_in_cache(4 * 4 * 4 * 2 * 3);
    set_n_bytes_cache_threshold(0);
    OwnedVolume cached(resample_volume(source.get(), &spline, source.get(), 2, 0.0, &options));
    set_n_bytes_cache_threshold(threshold_);
    ASSERT_NE(cached.get(), nullptr);
    TARVEX_SKIP_WITHOUT_CACHE(volume_is_cached(cached.get()) ? cached.get() : nullptr);
    EXPECT_TRUE(same_voxels(in_memory.get(), cached.get()));
    delete_general_transform(&spline);
}

} // namespace
