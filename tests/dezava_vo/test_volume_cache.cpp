// The block cache: settings, tables, and cached reads agreeing with reads
// into memory for files of both versions.

#include "volume_input_files.h"

#include <random>

namespace tarvex_test {
namespace {

// Dimension names for every volume made or read here, slowest-varying first, so a voxel index is
// written (z, y, x).
const char *const zyx[] = {"zspace", "yspace", "xspace"};

// Restores the process-wide cache settings when the test ends.
class CacheSettings {
  public:
    // Captures the process-wide threshold and budget at construction so the destructor can put
    // them back, whatever a test sets in between.
    CacheSettings()
        : threshold_(get_n_bytes_cache_threshold()), max_bytes_(get_default_max_bytes_in_cache()) {}
    // Restores the two saved values and then forces the block-size hint back to
    // RANDOM_VOLUME_ACCESS; the hint is reset to that fixed value rather than to whatever it was,
    // which undoes SliceHintCoversTheLastTwoDimensions.
    ~CacheSettings() {
        set_n_bytes_cache_threshold(threshold_);
        set_default_max_bytes_in_cache(max_bytes_);
        set_cache_block_sizes_hint(RANDOM_VOLUME_ACCESS);
    }
    // Copying is disabled so the settings are restored exactly once, by the one object that
    // captured them.
    CacheSettings(const CacheSettings &) = delete;
    CacheSettings &operator=(const CacheSettings &) = delete;

    // Caches every volume, in blocks of block_size voxels a side, at most
    // n_blocks of them for voxels of type_size bytes.
    static void small_cache(int block_size, int n_blocks, int type_size) {
        // A threshold of 0 caches any volume of at least one byte; ThresholdDecidesCaching shows a
        // volume is cached only when the threshold is non-negative and below its byte count.
        set_n_bytes_cache_threshold(0);
        // Filled for five dimensions so every dimension of a volume gets cubic blocks.
        int sizes[5] = {block_size, block_size, block_size, block_size, block_size};
        set_default_cache_block_sizes(sizes);
        // The budget is counted in bytes: small_cache(4, 3, 2) gives 3 * 4 * 4 * 4 * 2 = 384.
        // Widening to int64_t first keeps the product from overflowing int.
        set_default_max_bytes_in_cache(static_cast<int64_t>(n_blocks) * block_size * block_size *
                                       block_size * type_size);
    }

  private:
    int64_t threshold_, max_bytes_;
};

// The settings are read once per process: each case runs the test below in
// a fresh process of this program, with the environment of the case.
TEST(VolumeCacheSettings, EnvironmentIsReadOnceAndSettersWin) {
    // One run of the child test: the threshold variable to set (nullptr leaves it unset) and the
    // threshold the child must then read.
    struct env_case {
        const char *value;
        const char *expected;
    };
    // Unset, non-numeric and out-of-range values fall back to the default of 100000000, while "-1"
    // and a value past 32 bits are taken as written, so the threshold is parsed as a 64-bit
    // integer.
    for (env_case c :
         {env_case{nullptr, "100000000"}, env_case{"abc", "100000000"}, env_case{"5000", "5000"},
          env_case{"-1", "-1"}, env_case{"6000000000", "6000000000"},
          env_case{"99999999999999999999", "100000000"}}) {
        SCOPED_TRACE(c.value != nullptr ? c.value : "(unset)");
        // Set before the child starts, so it inherits these variables on the one occasion it reads
        // them.
        ScopedEnv threshold("VOLUME_CACHE_THRESHOLD", c.value);
        ScopedEnv expected("TARVEX_EXPECTED_THRESHOLD", c.expected);
        // An empty cache size must leave the budget at its default; the child checks this.
        ScopedEnv size("VOLUME_CACHE_SIZE", "");
        // Runs this same binary again through the Linux /proc/self/exe link, filtered to the child
        // suite; exit status 0 means every check in the child passed.
        EXPECT_EQ(run_program({"/proc/self/exe", "--gtest_filter=VolumeCacheSettingsChild.*"}), 0);
    }
}

TEST(VolumeCacheSettingsChild, ReadsTheEnvironmentOnce) {
    const char *expected = getenv("TARVEX_EXPECTED_THRESHOLD");
    // Run directly, without the parent's variable, the child has nothing to compare against and is
    // skipped rather than failed.
    if (expected == nullptr) GTEST_SKIP() << "run by EnvironmentIsReadOnceAndSettersWin";
    EXPECT_EQ(get_n_bytes_cache_threshold(), strtoll(expected, nullptr, 10));
    // A change to the environment after the first read must not change the value.
    setenv("VOLUME_CACHE_THRESHOLD", "7", 1); // not read again
    EXPECT_EQ(get_n_bytes_cache_threshold(), strtoll(expected, nullptr, 10));
    // The setter overrides whatever came from the environment.
    set_n_bytes_cache_threshold(12);
    EXPECT_EQ(get_n_bytes_cache_threshold(), 12);
    EXPECT_EQ(get_default_max_bytes_in_cache(), 100000000); // "" does not parse
}

// The volume is 3 * 4 * 5 one-byte voxels, 60 bytes. A threshold of -1 turns caching off, 0 and 59
// cache it, and 60 does not, so the size must strictly exceed the threshold.
TEST(VolumeCache, ThresholdDecidesCaching) {
    CacheSettings settings;
    for (int64_t threshold : {int64_t{-1}, int64_t{0}, int64_t{59}, int64_t{60}}) {
        set_n_bytes_cache_threshold(threshold);
        // Caching is decided in alloc_volume_data, after the threshold for this pass has been set.
        OwnedVolume v(create_volume(3, zyx, NC_BYTE, FALSE, 0, 0));
        int sizes[3] = {3, 4, 5};
        set_volume_sizes(v.get(), sizes);
        ASSERT_EQ(alloc_volume_data(v.get()), OK);
        EXPECT_EQ(volume_is_cached(v.get()) != FALSE, threshold >= 0 && threshold < 60)
            << threshold;
    }
}

TEST(VolumeCache, TablesOfALargeVolume) {
    CacheSettings settings;
    set_n_bytes_cache_threshold(0);
    set_default_max_bytes_in_cache(100000000);
    // Removes the block-size variable so it cannot change the sizes checked below.
    ScopedEnv no_block_size("VOLUME_CACHE_BLOCK_SIZE", nullptr);
    OwnedVolume v(create_volume(3, zyx, NC_BYTE, FALSE, 0, 0));
    int sizes[3] = {256, 256, 256};
    set_volume_sizes(v.get(), sizes);
    ASSERT_EQ(alloc_volume_data(v.get()), OK);
    const volume_cache_struct &cache = v->cache;
    for (int d = 0; d < 3; ++d) {
        // A 256-voxel side is split into blocks of 64, giving 256 / 64 = 4 blocks along each
        // dimension.
        EXPECT_EQ(cache.block_sizes[d], 64);
        EXPECT_EQ(cache.blocks_per_dim[d], 4);
    }
    // 64 * 64 * 64 voxels per block.
    EXPECT_EQ(cache.total_block_size, 262144);
    // The budget allows 100000000 / 262144 = 381.47 blocks, rounded down to 381.
    EXPECT_EQ(cache.max_blocks, 381);
    // Three hash slots for each of the 381 blocks.
    EXPECT_EQ(cache.hash_table_size, 1143);

    // Nothing behind the cache: the voxel minimum, without making blocks.
    EXPECT_EQ(get_volume_voxel_value(v.get(), 200, 10, 3, 0, 0), 0.0);
    EXPECT_EQ(cache.n_blocks, 0);

    // Non-positive and oversized sizes are both turned into the whole dimension, 256, and written
    // back into the caller's array; 16 is kept.
    int block_sizes[3] = {0, 300, 16};
    set_volume_cache_block_sizes(v.get(), block_sizes);
    EXPECT_EQ(block_sizes[0], 256);
    EXPECT_EQ(block_sizes[1], 256);
    EXPECT_EQ(cache.block_sizes[2], 16);
    EXPECT_EQ(cache.blocks_per_dim[2], 16);
    // 256 * 256 * 16 = 1048576 voxels per block now.
    EXPECT_EQ(cache.total_block_size, 256 * 256 * 16);

    int64_t offset;
    // Voxel (5, 6, 33) falls in x block 33 / 16 = 2, and the other dimensions have a single block
    // each, so the block index is 2. Its offset inside the block is row-major, (5 * 256 + 6) * 16
    // + (33 - 32).
    cache_block_struct *block = get_cache_block_for_voxel(v.get(), 5, 6, 33, 0, 0, &offset);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->block_index, 2);
    EXPECT_EQ(offset, (5 * 256 + 6) * 16 + 1);
    int start[3];
    // Block 2 along x starts at 2 * 16 = 32.
    get_block_start(&v->cache, 2, start);
    EXPECT_EQ(start[2], 32);
}

// With SLICE_ACCESS a 5 x 6 x 7 volume gets blocks one voxel deep along the first dimension and
// full size along the other two, 1 x 6 x 7.
TEST(VolumeCache, SliceHintCoversTheLastTwoDimensions) {
    CacheSettings settings;
    set_n_bytes_cache_threshold(0);
    set_cache_block_sizes_hint(SLICE_ACCESS);
    OwnedVolume v(create_volume(3, zyx, NC_SHORT, TRUE, 0, 0));
    int sizes[3] = {5, 6, 7};
    set_volume_sizes(v.get(), sizes);
    ASSERT_EQ(alloc_volume_data(v.get()), OK);
    EXPECT_EQ(v->cache.block_sizes[0], 1);
    EXPECT_EQ(v->cache.block_sizes[1], 6);
    EXPECT_EQ(v->cache.block_sizes[2], 7);
}

// Written voxels of a volume without a file stay readable while in memory;
// blocks never written read as the minimum.
TEST(VolumeCache, WritesWithoutAFile) {
    // Eight blocks of 2 x 2 x 2 floats; the minimum of the volume is -3.
    CacheSettings settings;
    CacheSettings::small_cache(2, 8, 4);
    OwnedVolume v(create_volume(3, zyx, NC_FLOAT, FALSE, -3, 3));
    int sizes[3] = {3, 4, 5};
    set_volume_sizes(v.get(), sizes);
    ASSERT_EQ(alloc_volume_data(v.get()), OK);
    ASSERT_TRUE(volume_is_cached(v.get()));
    set_volume_voxel_value(v.get(), 2, 3, 4, 0, 0, 1.25);
    set_volume_voxel_value(v.get(), 0, 0, 0, 0, 0, -2.5);
    EXPECT_EQ(get_volume_voxel_value(v.get(), 2, 3, 4, 0, 0), 1.25);
    EXPECT_EQ(get_volume_voxel_value(v.get(), 0, 0, 0, 0, 0), -2.5);
    // (0, 0, 1) shares a block with the written voxel (0, 0, 0), yet reads the minimum, so
    // unwritten voxels inside a written block also start at the minimum.
    EXPECT_EQ(get_volume_voxel_value(v.get(), 0, 0, 1, 0, 0), -3.0);
}

// Runs each test once for each file version given in the instantiation below; the fixture's
// CacheSettings member restores the settings after each test.
class VolumeCacheFile : public VolumeInputTest {
  protected:
    // Reads a whole file into a new volume with the current cache settings; a failed read is
    // recorded but a possibly null volume is still returned, which callers check.
    Volume read(const std::string &name, nc_type type, const vorn_input_options *options = nullptr,
                int n_dims = 3, const char *const *names = zyx) {
        Volume volume = nullptr;
        EXPECT_EQ(input_volume(dir.file(name).c_str(), n_dims, names, type, FALSE, 0, 0, TRUE,
                               &volume, options),
                  OK);
        return volume;
    }
    // Every voxel of the cached volume, visited in order, equals the one in
    // memory.
    static void expect_same(Volume cached, Volume memory,
                            const std::vector<std::vector<int>> &order) {
        // ASSERT stops at the first mismatch and reports its index, so one bad block does not
        // flood the output.
        for (const std::vector<int> &at : order)
            ASSERT_EQ(real_at(cached, at), real_at(memory, at))
                << at[0] << "," << (at.size() > 1 ? at[1] : 0) << ","
                << (at.size() > 2 ? at[2] : 0);
    }
    // Order 0 is the natural order with the last index fastest, 1 makes the first index fastest,
    // and 2 is a shuffle with a fixed seed so failures repeat; each order evicts blocks in a
    // different pattern.
    static std::vector<std::vector<int>> orders(Volume volume, int which) {
        std::vector<std::vector<int>> all;
        for_each_index(volume_sizes(volume),
                       [&](const std::vector<int> &at) { all.push_back(at); });
        if (which == 1) { // transposed: first index fastest
            std::stable_sort(all.begin(), all.end(), [](const auto &a, const auto &b) {
                // Comparing the reversed indices sorts on the last index first, so (1, 0, 0) comes
                // before (0, 1, 0).
                return std::lexicographical_compare(a.rbegin(), a.rend(), b.rbegin(), b.rend());
            });
        } else if (which == 2) {
            std::mt19937 random(17);
            std::shuffle(all.begin(), all.end(), random);
        }
        return all;
    }
    CacheSettings settings_;
};

TEST_P(VolumeCacheFile, CachedReadsAgreeWithMemory) {
    image_file contents = short_zyx(6, 10, 12);
    write_image_file("agree.vr", contents);
    // Threshold -1 reads the reference volume entirely into memory, uncached.
    set_n_bytes_cache_threshold(-1);
    OwnedVolume memory(read("agree.vr", NC_SHORT));
    ASSERT_NE(memory.get(), nullptr);
    ASSERT_FALSE(volume_is_cached(memory.get()));

    // Blocks of 4 a side, the budget of three or one of them.
    for (int n_blocks : {3, 1}) {
        SCOPED_TRACE(n_blocks);
        CacheSettings::small_cache(4, n_blocks, 2);
        OwnedVolume cached(read("agree.vr", NC_SHORT));
        ASSERT_NE(cached.get(), nullptr);
        ASSERT_TRUE(volume_is_cached(cached.get()));
        EXPECT_TRUE(cached_volume_has_been_modified(&cached->cache)); // a file is behind it
        EXPECT_EQ(get_volume_real_min(cached.get()), get_volume_real_min(memory.get()));
        for (int order = 0; order < 3; ++order) {
            SCOPED_TRACE(order);
            expect_same(cached.get(), memory.get(), orders(memory.get(), order));
            // The block count must stay within the budget whatever the access order.
            EXPECT_LE(cached->cache.n_blocks, n_blocks);
        }
        // New block shapes and budgets drop the blocks, never the values.
        int block_sizes[3] = {1, 0, 5};
        set_volume_cache_block_sizes(cached.get(), block_sizes);
        expect_same(cached.get(), memory.get(), orders(memory.get(), 2));
        // Shrinks the cache to a single block; the transposed pass below then evicts on almost
        // every step along the first dimension.
        set_volume_cache_size(cached.get(), 1);
        EXPECT_EQ(cached->cache.max_blocks, 1);
        expect_same(cached.get(), memory.get(), orders(memory.get(), 1));
    }
}

TEST_P(VolumeCacheFile, HyperslabsAndEvaluationAgreeWithMemory) {
    image_file contents = short_zyx(6, 10, 12);
    write_image_file("slabs.vr", contents);
    set_n_bytes_cache_threshold(-1);
    OwnedVolume memory(read("slabs.vr", NC_SHORT));
    ASSERT_NE(memory.get(), nullptr);
    // Only two 128-byte blocks, so every hyperslab below spans more blocks than fit.
    CacheSettings::small_cache(4, 2, 2);
    OwnedVolume cached(read("slabs.vr", NC_SHORT));
    ASSERT_NE(cached.get(), nullptr);
    ASSERT_TRUE(volume_is_cached(cached.get()));

    struct region {
        int start[3], count[3];
    };
    // The whole volume, an interior box crossing block boundaries on every side, and a single x
    // row at the far corner of the first two dimensions.
    for (const region &r : {region{{0, 0, 0}, {6, 10, 12}}, region{{1, 3, 5}, {4, 6, 7}},
                            region{{5, 9, 0}, {1, 1, 12}}}) {
        size_t n = static_cast<size_t>(r.count[0] * r.count[1] * r.count[2]);
        std::vector<Real> from_memory(n), from_cache(n);
        ASSERT_EQ(get_volume_value_hyperslab_3d(memory.get(), r.start[0], r.start[1], r.start[2],
                                                r.count[0], r.count[1], r.count[2],
                                                from_memory.data()),
                  OK);
        ASSERT_EQ(get_volume_value_hyperslab_3d(cached.get(), r.start[0], r.start[1], r.start[2],
                                                r.count[0], r.count[1], r.count[2],
                                                from_cache.data()),
                  OK);
        EXPECT_EQ(from_cache, from_memory);
    }

    // Interpolation of degree 0, 1 and 2 reads neighbouring voxels that may lie in different
    // blocks; exact equality holds because both volumes hold the same values.
    for (int degree : {0, 1, 2}) {
        for (std::vector<Real> voxel :
             {std::vector<Real>{2.3, 4.7, 5.5}, std::vector<Real>{0.2, 8.9, 10.6},
              std::vector<Real>{4.5, 0.5, 0.5}}) {
            Real a = 0, b = 0;
            evaluate_volume(memory.get(), voxel.data(), nullptr, degree, FALSE, -1.0, &a, nullptr,
                            nullptr);
            evaluate_volume(cached.get(), voxel.data(), nullptr, degree, FALSE, -1.0, &b, nullptr,
                            nullptr);
            EXPECT_EQ(a, b) << "degree " << degree;
        }
        Real wx, wy, wz, a = 0, b = 0, da[3], db[3];
        Real voxel[3] = {3.2, 5.1, 6.9};
        // Both volumes come from the same file and so share one transform, and the world point
        // converted through the memory volume is the same point in the cached one.
        convert_voxel_to_world(memory.get(), voxel, &wx, &wy, &wz);
        evaluate_volume_in_world(memory.get(), wx, wy, wz, degree, FALSE, 0.0, &a, &da[0], &da[1],
                                 &da[2], nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        evaluate_volume_in_world(cached.get(), wx, wy, wz, degree, FALSE, 0.0, &b, &db[0], &db[1],
                                 &db[2], nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(a, b);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(da[c], db[c]);
    }
}

TEST_P(VolumeCacheFile, ReorderedVectorAndColourFilesAgree) {
    image_file contents;
    // Three components per voxel stored along a fourth, vector dimension; the stored values (i *
    // 13) % 17 / 16 stay inside the valid range [0, 1].
    contents.axes = {{"zspace", 3}, {"yspace", 5}, {"xspace", 6}, {"vector_dimension", 3, false}};
    contents.kind = float_kind;
    contents.valid_range = {0.0, 1.0};
    for (size_t i = 0; i < contents.voxels(); ++i)
        contents.stored.push_back(static_cast<double>((i * 13) % 17) / 16.0);
    write_image_file("vector.vr", contents);
    // Read with the dimension order reversed against the file, so the cache must map its blocks
    // onto a transposed layout.
    const char *const xyz[] = {"xspace", "yspace", "zspace"};
    vorn_input_options colour;
    set_default_vorn_input_options(&colour);
    set_vorn_input_vector_to_colour_flag(&colour, TRUE);
    for (const vorn_input_options *options :
         {static_cast<vorn_input_options *>(nullptr), &colour}) {
        SCOPED_TRACE(options == nullptr ? "average" : "colour");
        // Reset on every pass because small_cache from the previous pass left the threshold at 0.
        set_n_bytes_cache_threshold(-1);
        OwnedVolume memory(
            read("vector.vr", options == nullptr ? NC_FLOAT : NC_NAT, options, 3, xyz));
        ASSERT_NE(memory.get(), nullptr);
        CacheSettings::small_cache(2, 4, 4);
        OwnedVolume cached(
            read("vector.vr", options == nullptr ? NC_FLOAT : NC_NAT, options, 3, xyz));
        ASSERT_NE(cached.get(), nullptr);
        ASSERT_TRUE(volume_is_cached(cached.get()));
        expect_same(cached.get(), memory.get(), orders(memory.get(), 2));
    }
}

TEST_P(VolumeCacheFile, MultiVolumeFileMovesTheCache) {
    image_file contents;
    // Time is not one of the volume's dimensions, so the file holds three 2 x 3 x 4 volumes, one
    // per time position.
    contents.axes = {{"time", 3, false}, {"zspace", 2}, {"yspace", 3}, {"xspace", 4}};
    contents.kind = float_kind;
    for (size_t i = 0; i < contents.voxels(); ++i)
        contents.stored.push_back(static_cast<double>(i));
    write_image_file("multi.vr", contents);
    CacheSettings::small_cache(2, 2, 4);
    Volume volume = nullptr;
    volume_input_struct input;
    ASSERT_EQ(start_volume_input(dir.file("multi.vr").c_str(), 3, zyx, NC_FLOAT, FALSE, 0, 0, TRUE,
                                 &volume, nullptr, &input),
              OK);
    OwnedVolume owner(volume);
    std::vector<long> sizes{3, 2, 3, 4};
    for (int t = 0; t < 3; ++t) {
        Real fraction;
        // FALSE means the input has nothing more to read for this volume; values are fetched from
        // the file when blocks are read.
        EXPECT_FALSE(input_more_of_volume(volume, &input, &fraction));
        ASSERT_TRUE(volume_is_cached(volume));
        for_each_index({2, 3, 4}, [&](const std::vector<int> &at) {
            EXPECT_EQ(real_at(volume, at),
                      contents.stored[file_index(sizes, {t, at[0], at[1], at[2]})])
                << "time " << t;
        });
        // Moves the input to the next time position; the reads in the next pass must then come
        // from that position.
        advance_input_volume(get_volume_input_vorn_file(&input));
    }
    reset_input_volume(get_volume_input_vorn_file(&input));
    // Back at time 0, voxel (1, 2, 3) is file index (1 * 3 + 2) * 4 + 3 = 23.
    EXPECT_EQ(real_at(volume, {1, 2, 3}), contents.stored[23]);
    delete_volume_input(&input);
}

// New input into a cached volume replaces its cache and file.
TEST_P(VolumeCacheFile, NewInputReplacesTheCache) {
    image_file first = short_zyx(3, 4, 5), second = short_zyx(3, 4, 5);
    for (double &value : second.stored)
        value = -value;
    write_image_file("first.vr", first);
    write_image_file("second.vr", second);
    CacheSettings::small_cache(2, 2, 4);
    Volume volume = nullptr;
    ASSERT_EQ(input_volume(dir.file("first.vr").c_str(), 3, zyx, NC_FLOAT, FALSE, 0, 0, TRUE,
                           &volume, nullptr),
              OK);
    OwnedVolume owner(volume);
    // Voxel (2, 3, 4) of a 3 x 4 x 5 file is index (2 * 4 + 3) * 5 + 4 = 59; the tolerance covers
    // conversion from stored shorts to floats.
    EXPECT_NEAR(real_at(volume, {2, 3, 4}), first.real(59), 1e-4);
    // Reads the second file into the same volume; every voxel must then match the negated values,
    // including voxels whose blocks were loaded from the first file.
    ASSERT_EQ(input_volume(dir.file("second.vr").c_str(), 3, zyx, NC_FLOAT, FALSE, 0, 0, FALSE,
                           &volume, nullptr),
              OK);
    std::vector<long> sizes{3, 4, 5};
    for_each_index({3, 4, 5}, [&](const std::vector<int> &at) {
        EXPECT_NEAR(real_at(volume, at), second.real(file_index(sizes, at)), 1e-4);
    });
}

// A cached volume reads its file again on demand: an input set up on a bare
// file id has no name to read it by.
TEST_P(VolumeCacheFile, BareIdCannotBeCached) {
    image_file contents = short_zyx(2, 3, 4);
    write_image_file("bare.vr", contents);
    CacheSettings::small_cache(2, 2, 4);
    int fd = vropen(dir.file("bare.vr").c_str(), NC_NOWRITE);
    ASSERT_GE(fd, 0);
    OwnedVolume v(create_volume(3, zyx, NC_FLOAT, FALSE, 0, 0));
    // The input is set up from an open id only, with no path given.
    Vorn_file file = initialize_vorn_input_from_vorn_id(fd, v.get(), nullptr);
    ASSERT_NE(file, nullptr);
    // Captures error output so the message below can be checked.
    CapturePrint capture;
    Real fraction;
    // Reading must fail and report why, instead of caching a volume it could never read again.
    EXPECT_FALSE(input_more_vorn_file(file, &fraction));
    EXPECT_TRUE(vorn_input_failed(file));
    EXPECT_NE(capture.err().find("without a file name"), std::string::npos) << capture.err();
    // Closing still succeeds after the failed read.
    EXPECT_EQ(close_vorn_input(file), OK);
}

// Runs the VolumeCacheFile tests for files of versions 1 and 2, named by version_name.
INSTANTIATE_TEST_SUITE_P(Versions, VolumeCacheFile, ::testing::Values(1, 2), version_name);

} // namespace
} // namespace tarvex_test
