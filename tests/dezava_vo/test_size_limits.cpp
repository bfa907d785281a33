// The one check that what is about to be made fits: sizes read as the
// setting takes them, the limit set or what the system has, volumes in memory,
// in the cache's temporary file and in their output file, each refused with
// one message before anything is made.

#include <gtest/gtest.h>

#include <sys/statvfs.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include <dezava_vo.h>

#include "comma_locale.h"
#include "owned_volume.h"
#include "print_capture.h"
#include "test_helpers.h"

using namespace tarvex_test;

namespace {

const char *const limit_variable = "TARVEX_SIZE_LIMIT";

bool has(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

// A 3-D volume of the sizes (slowest first), without voxels.
Volume sized(nc_type type, int n0, int n1, int n2) {
    Volume volume = create_volume(3, nullptr, type, FALSE, 0.0, 0.0);
    const int sizes[3] = {n0, n1, n2};
    set_volume_sizes(volume, sizes);
    return volume;
}

// Cache settings of a test, put back at its end.
class CacheSettings {
  public:
    CacheSettings()
        : threshold_(get_n_bytes_cache_threshold()), budget_(get_default_max_bytes_in_cache()) {}
    ~CacheSettings() {
        set_n_bytes_cache_threshold(threshold_);
        set_default_max_bytes_in_cache(budget_);
    }

  private:
    int64_t threshold_, budget_;
};

TEST(SizeLimits, SizesReadAsTheSettingTakesThem) {
    const uint64_t K = 1024, M = K * K, G = M * K, T = G * K;
    const struct {
        const char *text;
        bool ok;
        uint64_t bytes;
    } cases[] = {
        {"1048576", true, M},       {"1K", true, K},
        {"512M", true, 512 * M},    {"1.5G", true, 3 * G / 2},
        {"20T", true, 20 * T},      {"2TiB", true, 2 * T},
        {"3gb", true, 3 * G},       {" 4k ", true, 4 * K},
        {"1e3", true, 1000},        {"100B", true, 100},
        {"none", true, UINT64_MAX}, {"", false, 0},
        {"abc", false, 0},          {"-1", false, 0},
        {"5X", false, 0},           {"1 K", false, 0},
        {"16E", false, 0},          {"2KX", false, 0},
        {"nan", false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        uint64_t bytes = 7;
        EXPECT_EQ(parse_size_text(c.text, &bytes), c.ok ? TRUE : FALSE);
        if (c.ok) {
            EXPECT_EQ(bytes, c.bytes);
        }
    }
}

TEST(SizeLimits, ByteCountsAndProducts) {
    TempDir dir;
    CommaLocale comma(dir);
    const struct {
        uint64_t bytes;
        const char *text;
    } cases[] = {{0, "0 bytes"},
                 {1023, "1023 bytes"},
                 {1024, "1.0 KiB"},
                 {1536, "1.5 KiB"},
                 {(uint64_t)16 << 30, "16.0 GiB"},
                 {(uint64_t)2 << 50, "2.0 PiB"},
                 {UINT64_MAX, "16.0 EiB"}};
    for (const auto &c : cases) {
        char text[64];
        format_byte_count(c.bytes, text, sizeof(text));
        EXPECT_EQ(std::string(text), c.text);
    }
    const int64_t cube[3] = {100000, 100000, 100000};
    EXPECT_EQ(size_product(3, cube, 2), 2000000000000000u);
    const int64_t too_many[3] = {INT64_MAX, 3, 1};
    EXPECT_EQ(size_product(3, too_many, 1), UINT64_MAX);
    const int64_t negative[2] = {4, -1};
    EXPECT_EQ(size_product(2, negative, 1), UINT64_MAX);
    EXPECT_EQ(size_product(0, nullptr, 12), 12u);
}

TEST(SizeLimits, TheLimitSetReplacesWhatIsAvailable) {
    ScopedEnv limit(limit_variable, "1M");
    CapturePrint capture;
    const int64_t before = get_n_size_refusals();
    EXPECT_EQ(check_size_fits("the thing", 1 << 20, nullptr), OK);
    EXPECT_EQ(check_size_fits("the thing", 1 << 20, "/no/such/folder/file"), OK);
    EXPECT_EQ(capture.err(), "");
    EXPECT_EQ(get_n_size_refusals(), before);

    EXPECT_EQ(check_size_fits("the thing", (1 << 20) + 1, nullptr), ERROR);
    EXPECT_EQ(get_n_size_refusals(), before + 1);
    EXPECT_EQ(capture.err(), "Error: the thing would take 1.0 MiB of memory, above the limit of "
                             "1.0 MiB set by TARVEX_SIZE_LIMIT=1M.\n");

    // A program's option wins over the environment, until taken back.
    ASSERT_EQ(set_size_limit("2M"), OK);
    EXPECT_EQ(check_size_fits("the thing", 2 << 20, "."), OK);
    EXPECT_EQ(check_size_fits("the thing", 3 << 20, "."), ERROR);
    EXPECT_TRUE(has(capture.err(), "on disk, above the limit of 2.0 MiB set by 2M"));
    capture.clear();
    EXPECT_EQ(set_size_limit("lots"), ERROR);
    EXPECT_TRUE(has(capture.err(), "\"lots\" is not a size"));
    EXPECT_EQ(check_size_fits("the thing", 2 << 20, "."), OK); // still 2M
    ASSERT_EQ(set_size_limit(nullptr), OK);
    EXPECT_EQ(check_size_fits("the thing", 2 << 20, nullptr), ERROR);
}

TEST(SizeLimits, NoneAndSizesThatCannotBeCounted) {
    CapturePrint capture;
    {
        ScopedEnv none(limit_variable, "none");
        EXPECT_EQ(check_size_fits("the thing", (uint64_t)1 << 62, nullptr), OK);
        // Bytes beyond 64 bits fit nowhere, whatever the setting.
        EXPECT_EQ(check_size_fits("the thing", UINT64_MAX, nullptr), ERROR);
        EXPECT_TRUE(has(capture.err(), "more than 16 EiB of memory: it cannot be made"));
    }
    capture.clear();
    ScopedEnv garbled(limit_variable, "plenty");
    EXPECT_EQ(check_size_fits("the thing", 10, nullptr), ERROR);
    EXPECT_TRUE(has(capture.err(), "TARVEX_SIZE_LIMIT=\"plenty\" is not a size")) << capture.err();
}

TEST(SizeLimits, WhatTheSystemHasLessATenth) {
    ScopedEnv unset(limit_variable, nullptr);
    TempDir dir;
    CapturePrint capture;
    // Small requests pass; more than any machine has is refused, saying how
    // much there is and the setting that would let it go.
    EXPECT_EQ(check_size_fits("the thing", 1 << 20, nullptr), OK);
    const uint64_t exabyte = (uint64_t)1 << 60;
    EXPECT_EQ(check_size_fits("the thing", exabyte, nullptr), ERROR);
    EXPECT_TRUE(has(capture.err(), "Error: the thing would take 1.0 EiB of memory, and "));
    EXPECT_TRUE(has(capture.err(), "of memory is available (a tenth is kept free); set "
                                   "TARVEX_SIZE_LIMIT=1024P to go on anyway.\n"))
        << capture.err();
    capture.clear();
    EXPECT_EQ(check_size_fits("the file", exabyte, dir.file("out.vrn").c_str()), ERROR);
    EXPECT_TRUE(has(capture.err(), "is free on the disk of \"" + dir.path() + "\""))
        << capture.err();

    // Against the disk's own figure: nine tenths of it pass, all of it not.
    struct statvfs disk;
    ASSERT_EQ(statvfs(dir.path().c_str(), &disk), 0);
    const uint64_t free_bytes = (uint64_t)disk.f_bavail * disk.f_frsize;
    if (free_bytes < ((uint64_t)1 << 30)) GTEST_SKIP() << "too little disk to compare";
    EXPECT_EQ(check_size_fits("the file", free_bytes / 10 * 8, dir.path().c_str()), OK);
    EXPECT_EQ(check_size_fits("the file", free_bytes, dir.path().c_str()), ERROR);
    // A folder that does not exist is the writer's to report.
    EXPECT_EQ(check_size_fits("the file", free_bytes, "/no/such/folder/out.vrn"), OK);
}

TEST(SizeLimits, VolumesInMemoryAreRefusedBeforeAllocation) {
    ScopedEnv unset(limit_variable, nullptr);
    CacheSettings saved;
    set_n_bytes_cache_threshold(-1);
    OwnedVolume huge(sized(NC_SHORT, 100000, 100000, 100000));
    CapturePrint capture;
    EXPECT_EQ(alloc_volume_data(huge.get()), ERROR);
    EXPECT_FALSE(volume_is_alloced(huge.get()));
    EXPECT_TRUE(has(capture.err(), "Error: a volume of 100000 x 100000 x 100000 voxels of 2 bytes "
                                   "would take 1.8 PiB of memory"))
        << capture.err();
    capture.clear();
    EXPECT_EQ(check_volume_fits(huge.get(), "the result", nullptr), ERROR);
    EXPECT_TRUE(has(capture.err(), "the result (100000 x 100000 x 100000 voxels of 2 bytes)"));

    // Under the limit set the same volume is no longer refused by the check.
    ScopedEnv none(limit_variable, "none");
    EXPECT_EQ(check_volume_fits(huge.get(), "the result", nullptr), OK);
}

TEST(SizeLimits, CachedVolumesNeedTheirTemporaryFileAndOutputOnDisk) {
    ScopedEnv unset(limit_variable, nullptr);
    TempDir dir;
    ScopedEnv tmpdir("TMPDIR", dir.path().c_str());
    CacheSettings saved;
    set_n_bytes_cache_threshold(100000000);
    set_default_max_bytes_in_cache(100000000);
    CapturePrint capture;
    OwnedVolume huge(sized(NC_SHORT, 100000, 100000, 100000));
    EXPECT_EQ(check_volume_fits(huge.get(), "the result", nullptr), ERROR);
    EXPECT_TRUE(has(capture.err(), "the result (100000 x 100000 x 100000 voxels of 2 bytes), "
                                   "held in a temporary file, would take 1.8 PiB on disk"))
        << capture.err();
    // Allocating a cached volume takes no disk yet: reading one is fine.
    EXPECT_EQ(alloc_volume_data(huge.get()), OK);

    // A volume of six tenths of the free disk fits once, not twice on one
    // file system: once for the cache's file, once for the output.
    struct statvfs disk;
    ASSERT_EQ(statvfs(dir.path().c_str(), &disk), 0);
    const uint64_t free_bytes = (uint64_t)disk.f_bavail * disk.f_frsize;
    const uint64_t slices = free_bytes / 10 * 6 / (1000 * 1000);
    if (slices < 200 || slices > INT32_MAX) GTEST_SKIP() << "disk too small or too large";
    OwnedVolume big(sized(NC_BYTE, (int)slices, 1000, 1000));
    capture.clear();
    EXPECT_EQ(check_volume_fits(big.get(), "the result", nullptr), OK) << capture.err();
    EXPECT_EQ(check_volume_fits(big.get(), "the result", dir.file("out.vrn").c_str()), ERROR);
    EXPECT_TRUE(has(capture.err(), "and its temporary copy")) << capture.err();
    // Held in memory there is no temporary copy to count (memory may or may
    // not hold it on this machine).
    set_n_bytes_cache_threshold(-1);
    capture.clear();
    check_volume_fits(big.get(), "the result", dir.file("out.vrn").c_str());
    EXPECT_FALSE(has(capture.err(), "temporary")) << capture.err();
}

// A cached volume whose file cannot be had says so at its first write and
// leaves no file behind.
TEST(SizeLimits, TheCachesFileIsCheckedWhenOpened) {
    TempDir dir;
    ScopedEnv tmpdir("TMPDIR", dir.path().c_str());
    ScopedEnv limit(limit_variable, "1M");
    CacheSettings saved;
    set_n_bytes_cache_threshold(0);
    OwnedVolume cached(sized(NC_BYTE, 200, 100, 100));
    ASSERT_EQ(alloc_volume_data(cached.get()), OK);
    ASSERT_TRUE(cached->is_cached_volume);
    CapturePrint capture;
    set_volume_voxel_value(cached.get(), 1, 2, 3, 0, 0, 7.0);
    EXPECT_TRUE(has(capture.err(), "the file of a cached volume (200 x 100 x 100 voxels of 1 "
                                   "byte) would take 1.9 MiB on disk"))
        << capture.err();
    EXPECT_TRUE(has(capture.err(), "cannot set up the output file of a cached volume"));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

} // namespace
