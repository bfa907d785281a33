// The write side of the block cache: modified blocks written to a temporary
// or named output file when evicted, flushed or deleted, and read back.

#include "volume_input_files.h"

#include "Volume_files/volume_cache_internal.h"

#include <random>

namespace tarvex_test {
namespace {

const char *const zyx[] = {"zspace", "yspace", "xspace"};

// Caches every volume in blocks of 2 a side, at most n_blocks of them;
// restores the settings at the end.
class SmallCache {
  public:
    // Blocks of side voxels along each dimension; above 4, the cache's own
    // file keeps each block as one chunk of a version 2 file.
    SmallCache(int n_blocks, int type_size, int side = 2)
        : threshold_(get_n_bytes_cache_threshold()), max_bytes_(get_default_max_bytes_in_cache()) {
        set_n_bytes_cache_threshold(0);
        int sizes[5] = {side, side, side, side, side};
        set_default_cache_block_sizes(sizes);
        set_default_max_bytes_in_cache(static_cast<int64_t>(n_blocks) * side * side * side *
                                       type_size);
    }
    ~SmallCache() {
        set_n_bytes_cache_threshold(threshold_);
        set_default_max_bytes_in_cache(max_bytes_);
        set_cache_block_sizes_hint(RANDOM_VOLUME_ACCESS);
    }
    SmallCache(const SmallCache &) = delete;
    SmallCache &operator=(const SmallCache &) = delete;

  private:
    int64_t threshold_, max_bytes_;
};

std::vector<std::vector<int>> shuffled(const std::vector<int> &sizes, unsigned seed) {
    std::vector<std::vector<int>> all;
    for_each_index(sizes, [&](const std::vector<int> &at) { all.push_back(at); });
    std::mt19937 random(seed);
    std::shuffle(all.begin(), all.end(), random);
    return all;
}

double value_of(const std::vector<int> &at) {
    return at[0] * 100 + at[1] * 10 + at[2] + 0.5;
}

void set_at(Volume v, const std::vector<int> &at, double value) {
    set_volume_voxel_value(v, at[0], at[1], at[2], 0, 0, value);
}
double get_at(Volume v, const std::vector<int> &at) {
    return get_volume_voxel_value(v, at[0], at[1], at[2], 0, 0);
}

TEST(VolumeCacheOutput, NewVolumeKeepsEveryWriteThroughEvictions) {
    SmallCache cache(2, 4);
    OwnedVolume v(create_volume(3, zyx, NC_FLOAT, FALSE, -1, 1000));
    int sizes[3] = {3, 5, 6};
    set_volume_sizes(v.get(), sizes);
    ASSERT_EQ(alloc_volume_data(v.get()), OK);
    ASSERT_TRUE(volume_is_cached(v.get()));
    CapturePrint capture;
    // Half the voxels written; the rest were never written and read as the
    // minimum, also after the blocks went through the file.
    std::vector<std::vector<int>> order = shuffled({3, 5, 6}, 3);
    for (size_t i = 0; i < order.size(); i += 2)
        set_at(v.get(), order[i], value_of(order[i]));
    EXPECT_TRUE(v->cache.output_file_is_open);
    EXPECT_TRUE(v->cache.writing_to_temp_file);
    EXPECT_LE(v->cache.n_blocks, 2);
    auto check = [&](const char *when) {
        for (size_t i = 0; i < order.size(); ++i)
            ASSERT_EQ(get_at(v.get(), order[i]), i % 2 == 0 ? value_of(order[i]) : -1.0)
                << when << " " << i;
    };
    check("first");
    // New block shapes and budgets keep what was written.
    int block_sizes[3] = {1, 3, 4};
    set_volume_cache_block_sizes(v.get(), block_sizes);
    check("after new block sizes");
    set_volume_cache_size(v.get(), 1);
    check("after a smaller budget");
    flush_volume_cache(v.get());
    check("after a flush");
    EXPECT_EQ(capture.err(), "");
}

// The stored values of "image" in a file, as bytes, read without
// conversion.
std::vector<unsigned char> stored_bytes(const std::string &path) {
    std::vector<unsigned char> bytes;
    int fd = vropen(path.c_str(), NC_NOWRITE);
    EXPECT_GE(fd, 0) << path;
    if (fd < 0) return bytes;
    int image = VR2varid(fd, "image");
    nc_type type;
    int ndims = 0, dims[NC_MAX_VAR_DIMS];
    VR2varinq(fd, image, nullptr, &type, &ndims, dims, nullptr);
    std::vector<long> start(static_cast<size_t>(ndims), 0), count(start.size());
    size_t n = 1;
    for (int d = 0; d < ndims; ++d) {
        VR2diminq(fd, dims[d], nullptr, &count[static_cast<size_t>(d)]);
        n *= static_cast<size_t>(count[static_cast<size_t>(d)]);
    }
    bytes.resize(n * static_cast<size_t>(VR2typelen(type)));
    EXPECT_EQ(VR2varget(fd, image, start.data(), count.data(), bytes.data()), 0);
    vrclose(fd);
    return bytes;
}

class VolumeCacheBlockOutput : public VornFileTest {};

// A cached volume is output a block of its cache at a time: blocks in
// memory, blocks evicted to the cache's file and blocks never written, at
// the volume's edges where blocks are cut short, into a file in the
// volume's order and in another. The file must hold exactly what the same
// voxels give when output from memory.
TEST_F(VolumeCacheBlockOutput, FileEqualsTheOutputOfTheSameVoxelsInMemory) {
    struct block_case {
        const char *label;
        std::vector<int> sizes; // zyx
        int budget_blocks;
        size_t write_every; // 0: nothing written
        nc_type file_type;
        std::vector<const char *> file_order; // empty: the volume's
        int side = 2;                         // of the blocks
    };
    const block_case cases[] = {
        {"evicted blocks, short edges", {3, 5, 6}, 2, 2, NC_SHORT, {}},
        {"another file order", {3, 5, 6}, 2, 1, NC_SHORT, {"xspace", "zspace", "yspace"}},
        {"every block in memory", {4, 3, 5}, 1000, 1, NC_FLOAT, {}},
        {"a slice order and a single block row",
         {1, 5, 7},
         1,
         3,
         NC_BYTE,
         {"yspace", "xspace", "zspace"}},
        {"never written", {3, 3, 3}, 2, 0, NC_SHORT, {}},
        {"blocks as chunks, short edges", {13, 11, 14}, 3, 2, NC_SHORT, {}, 6},
        {"blocks as chunks, thinner than a block, another order",
         {3, 11, 14},
         2,
         1,
         NC_FLOAT,
         {"xspace", "zspace", "yspace"},
         6},
    };
    int file_number = 0;
    for (const block_case &c : cases) {
        SCOPED_TRACE(c.label);
        SmallCache cache(c.budget_blocks, 4, c.side);
        OwnedVolume cached(create_volume(3, zyx, NC_FLOAT, FALSE, -1, 1000));
        set_volume_sizes(cached.get(), c.sizes.data());
        set_volume_real_range(cached.get(), -1, 1000);
        ASSERT_EQ(alloc_volume_data(cached.get()), OK);
        ASSERT_TRUE(volume_is_cached(cached.get()));
        std::vector<std::vector<int>> order = shuffled(c.sizes, 11);
        CapturePrint capture;
        if (c.write_every > 0)
            for (size_t i = 0; i < order.size(); i += c.write_every)
                set_at(cached.get(), order[i], value_of(order[i]) * 0.7);

        set_n_bytes_cache_threshold(-1);
        OwnedVolume memory(copy_volume_definition(cached.get(), NC_NAT, FALSE, 0, 0));
        ASSERT_FALSE(volume_is_cached(memory.get()));
        for_each_index(c.sizes, [&](const std::vector<int> &at) {
            set_at(memory.get(), at, get_at(cached.get(), at));
        });

        vorn_output_options options;
        set_default_vorn_output_options(&options);
        if (!c.file_order.empty())
            set_vorn_output_dimensions_order(&options, 3, c.file_order.data());
        // Blocks gathered along the file's fastest dimension: all of a row,
        // two at a time (a row of three ends in a group of one), or one.
        std::string names[4];
        const int64_t group_bytes[4] = {0, 4 << 20, 2 * 8 * 4, 1};
        for (int k = 0; k < 4; ++k) {
            names[k] = dir.file("blocks" + std::to_string(file_number++) + ".vr");
            int64_t saved = k > 0 ? set_cache_output_group_bytes(group_bytes[k]) : 0;
            ASSERT_EQ(output_volume(names[k].c_str(), c.file_type, TRUE, 0, 0,
                                    k == 0 ? memory.get() : cached.get(), "test\n", &options),
                      OK);
            if (k > 0) set_cache_output_group_bytes(saved);
        }
        delete_vorn_output_options(&options);
        std::vector<unsigned char> expected = stored_bytes(names[0]);
        ASSERT_FALSE(expected.empty());
        for (int k = 1; k < 4; ++k)
            EXPECT_TRUE(stored_bytes(names[k]) == expected) << group_bytes[k];
        EXPECT_EQ(capture.err(), "");
    }
}

// A file with a dimension the volume does not have takes one volume per
// position of it: block by block from the cache, each volume lands at its
// own position, as from memory.
TEST_F(VolumeCacheBlockOutput, VolumesAtPositionsOfAFurtherDimension) {
    const char *tzyx[] = {"time", "zspace", "yspace", "xspace"};
    const int sizes[3] = {3, 4, 5}, file_sizes[4] = {2, 3, 4, 5};
    std::string names[2];
    for (int cached = 0; cached < 2; ++cached) {
        SmallCache cache(2, 4);
        if (!cached) set_n_bytes_cache_threshold(-1);
        OwnedVolume v(create_volume(3, zyx, NC_FLOAT, FALSE, -1, 1000));
        set_volume_sizes(v.get(), sizes);
        set_volume_real_range(v.get(), -1, 1000);
        ASSERT_EQ(alloc_volume_data(v.get()), OK);
        ASSERT_EQ(volume_is_cached(v.get()) != FALSE, cached != 0);
        names[cached] = dir.file(cached ? "positions_cached.vr" : "positions.vr");
        Vorn_file file =
            initialize_vorn_output(names[cached].c_str(), 4, tzyx, file_sizes, NC_SHORT, TRUE, 0, 0,
                                   get_voxel_to_world_transform(v.get()), v.get(), nullptr);
        ASSERT_NE(file, nullptr);
        CapturePrint capture;
        for (int t = 0; t < 2; ++t) {
            for_each_index({3, 4, 5}, [&](const std::vector<int> &at) {
                set_at(v.get(), at, value_of(at) * (t + 1) * 0.5);
            });
            EXPECT_EQ(output_vorn_volume(file), OK);
        }
        EXPECT_EQ(close_vorn_output(file), OK);
        EXPECT_EQ(capture.err(), "");
    }
    std::vector<unsigned char> expected = stored_bytes(names[0]);
    ASSERT_EQ(expected.size(), 2u * 3 * 4 * 5 * 2);
    EXPECT_TRUE(stored_bytes(names[1]) == expected);
}

class VolumeCacheOutputFile : public VolumeInputTest {};

// A cached volume read from a file and then written: the first write copies
// the input into the output, whose blocks then serve every read.
TEST_P(VolumeCacheOutputFile, ModifiedInputVolume) {
    image_file contents = short_zyx(3, 4, 5);
    write_image_file("input.vr", contents);
    std::string before = read_file(dir.file("input.vr"));
    SmallCache cache(1, 4);
    Volume volume = nullptr;
    ASSERT_EQ(input_volume(dir.file("input.vr").c_str(), 3, zyx, NC_FLOAT, FALSE, 0, 0, TRUE,
                           &volume, nullptr),
              OK);
    OwnedVolume owner(volume);
    ASSERT_TRUE(volume_is_cached(volume));
    std::vector<long> file_sizes{3, 4, 5};
    set_at(volume, {1, 2, 3}, 4.25);
    set_at(volume, {2, 3, 4}, -8.5);
    EXPECT_TRUE(volume->cache.output_file_is_open);
    for_each_index({3, 4, 5}, [&](const std::vector<int> &at) {
        double expected = at == std::vector<int>{1, 2, 3} ? 4.25
                          : at == std::vector<int>{2, 3, 4}
                              ? -8.5
                              : contents.real(file_index(file_sizes, at));
        EXPECT_NEAR(real_at(volume, at), expected, 1e-4);
    });
    EXPECT_EQ(read_file(dir.file("input.vr")), before) << "the input is never written";
}

// A named output is written when the volume goes, complete and readable.
TEST_P(VolumeCacheOutputFile, NamedOutputIsWrittenWhole) {
    SmallCache cache(2, 2);
    Volume volume = create_volume(3, zyx, NC_SHORT, TRUE, -1000, 1000);
    int sizes[3] = {2, 3, 4};
    set_volume_sizes(volume, sizes);
    set_volume_real_range(volume, -100.0, 100.0);
    ASSERT_EQ(alloc_volume_data(volume), OK);
    ASSERT_TRUE(volume_is_cached(volume));
    std::string out = dir.file("named.vr");
    set_cache_output_volume_parameters(volume, out.c_str(), NC_SHORT, TRUE, -1000, 1000, nullptr,
                                       "made by a cache\n", nullptr);
    for (const std::vector<int> &at : shuffled({2, 3, 4}, 5))
        set_at(volume, at, value_of(at) - 100);
    delete_volume(volume);

    std::string bytes = read_file(out);
    ASSERT_GT(bytes.size(), 4u);
    std::string dump = bytes.compare(0, 3, "CDF") == 0
                           ? ncdump("named.vr", "-h")
                           : h5dump("named.vr", {"-A", "-g", "/vorn-2.0/image/0"});
    EXPECT_NE(dump.find("true_"), std::string::npos) << dump; // "complete"
    OwnedVolume back(nullptr);
    Volume read = nullptr;
    ASSERT_EQ(input_volume(out.c_str(), 3, zyx, NC_SHORT, TRUE, -1000, 1000, TRUE, &read, nullptr),
              OK);
    OwnedVolume read_owner(read);
    for_each_index({2, 3, 4}, [&](const std::vector<int> &at) {
        EXPECT_NEAR(get_at(read, at), std::trunc(value_of(at) - 100), 1.0);
    });
}

// The file a cache reads is not the file it may write: refused at the first
// write, and the file stays as it was.
TEST_P(VolumeCacheOutputFile, OutputIntoItsOwnInputIsRefused) {
    image_file contents = short_zyx(2, 3, 4);
    write_image_file("own.vr", contents);
    std::string before = read_file(dir.file("own.vr"));
    SmallCache cache(1, 4);
    Volume volume = nullptr;
    ASSERT_EQ(input_volume(dir.file("own.vr").c_str(), 3, zyx, NC_FLOAT, FALSE, 0, 0, TRUE, &volume,
                           nullptr),
              OK);
    OwnedVolume owner(volume);
    set_cache_output_volume_parameters(volume, dir.file("own.vr").c_str(), NC_SHORT, TRUE, 0, 0,
                                       nullptr, nullptr, nullptr);
    CapturePrint capture;
    set_at(volume, {0, 0, 0}, 1.0);
    for_each_index({2, 3, 4}, [&](const std::vector<int> &at) { get_at(volume, at); });
    EXPECT_FALSE(volume->cache.output_file_is_open);
    EXPECT_NE(capture.err().find("it is read from"), std::string::npos) << capture.err();
    EXPECT_NE(capture.err().find("cannot be written"), std::string::npos) << capture.err();
    EXPECT_EQ(read_file(dir.file("own.vr")), before);
}

// An output that cannot be made leaves no file behind the cache to write
// into: blocks that cannot be written are reported, never written elsewhere.
TEST_P(VolumeCacheOutputFile, UnwritableOutputIsReported) {
    image_file contents = short_zyx(2, 3, 4);
    write_image_file("kept.vr", contents);
    std::string before = read_file(dir.file("kept.vr"));
    SmallCache cache(1, 4);
    Volume volume = nullptr;
    ASSERT_EQ(input_volume(dir.file("kept.vr").c_str(), 3, zyx, NC_FLOAT, FALSE, 0, 0, TRUE,
                           &volume, nullptr),
              OK);
    set_cache_output_volume_parameters(volume, dir.file("no/such/dir/out.vr").c_str(), NC_SHORT,
                                       TRUE, 0, 0, nullptr, nullptr, nullptr);
    CapturePrint capture;
    set_at(volume, {1, 2, 3}, 2.0);
    set_at(volume, {0, 0, 0}, 3.0); // evicts the first, modified block
    delete_volume(volume);          // and the second cannot go anywhere either
    EXPECT_NE(capture.err().find("cannot be written"), std::string::npos) << capture.err();
    EXPECT_EQ(read_file(dir.file("kept.vr")), before);
}

INSTANTIATE_TEST_SUITE_P(Versions, VolumeCacheOutputFile, ::testing::Values(1, 2), version_name);

} // namespace
} // namespace tarvex_test
