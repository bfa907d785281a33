// The quick input (input_volume, input_more_of_volume_quickly) reads several
// slabs at a time straight from the file, on two threads, where the file and
// the volume allow it; anything else it reads slab by slab. Either way its voxels must be those of
// the slab-by-slab input, bit for bit, volume after volume.

#include "volume_input_files.h"

#include <algorithm>
#include <functional>

#include "Volumes/multidim_array.h"
#include "Volumes/volume.h"
#include "Volumes/volume_access.h"

namespace tarvex_test {
namespace {

const char *const zyx[] = {"zspace", "yspace", "xspace"};
const char *const xyz[] = {"xspace", "yspace", "zspace"};

// The stored voxels of a volume in memory, as bytes.
std::vector<unsigned char> voxel_bytes(Volume volume) {
    int origin[MAX_DIMENSIONS] = {0, 0, 0, 0, 0};
    const auto *first =
        static_cast<const unsigned char *>(get_multidim_element_address(&volume->array, origin));
    size_t n = get_volume_total_n_voxels(volume) *
               static_cast<size_t>(get_type_size(get_volume_data_type(volume)));
    return std::vector<unsigned char>(first, first + n);
}

struct quick_read {
    std::vector<unsigned char> voxels; // of every volume of the file, one after another
    int calls = 0;                     // reads of more, over all volumes
};

quick_read read_every_volume(const std::string &path, const char *const names[], nc_type type,
                             BOOLEAN is_signed, bool quickly) {
    quick_read read;
    Volume volume = nullptr;
    volume_input_struct input;
    EXPECT_EQ(start_volume_input(path.c_str(), 3, names, type, is_signed, 0, 0, TRUE, &volume,
                                 nullptr, &input),
              OK);
    if (volume == nullptr) return read;
    OwnedVolume owner(volume);
    Vorn_file file = get_volume_input_vorn_file(&input);
    auto more = quickly ? input_more_of_volume_quickly : input_more_of_volume;
    for (int v = 0; v < get_n_input_volumes(file); ++v) {
        Real fraction = 0.0, last = 0.0;
        while (more(volume, &input, &fraction)) {
            EXPECT_GT(fraction, last);
            last = fraction;
            ++read.calls;
        }
        ++read.calls;
        EXPECT_EQ(fraction, 1.0);
        std::vector<unsigned char> bytes = voxel_bytes(volume);
        read.voxels.insert(read.voxels.end(), bytes.begin(), bytes.end());
        advance_input_volume(file);
    }
    EXPECT_FALSE(volume_input_failed(&input));
    delete_volume_input(&input);
    return read;
}

struct quick_case {
    const char *label;
    std::function<image_file()> contents;
    const char *const *names;
    nc_type type;
    BOOLEAN is_signed;
    int slab_reads;       // reads of one slab each, all volumes together
    int quick_reads;      // reads of the quick input
    int64_t group_voxels; // what the quick input reads at a time; 0: the default
};

image_file bytes_zyx(long nz, long ny, long nx) {
    image_file contents;
    contents.axes = {{"zspace", nz}, {"yspace", ny}, {"xspace", nx}};
    contents.kind = ubyte_kind;
    for (size_t i = 0; i < contents.voxels(); ++i)
        contents.stored.push_back(stored_pattern(contents.kind, i * 13));
    for (long z = 0; z < nz; ++z) {
        contents.slice_mins.push_back(-0.5 * static_cast<double>(z));
        contents.slice_maxs.push_back(200.0 + 1.25 * static_cast<double>(z));
    }
    return contents;
}

image_file floats_over_time(long nt, long nz, long ny, long nx) {
    image_file contents;
    contents.axes = {{"time", nt, false}, {"zspace", nz}, {"yspace", ny}, {"xspace", nx}};
    contents.kind = float_kind;
    for (size_t i = 0; i < contents.voxels(); ++i)
        contents.stored.push_back(stored_pattern(float_kind, i) + static_cast<double>(i % 977));
    return contents;
}

class VolumeInputQuick : public VolumeInputTest {
  protected:
    static std::vector<quick_case> cases();
};

// Slabs are slices here (of at least 10,000 voxels).
std::vector<quick_case> VolumeInputQuick::cases() {
    return {
        {"shorts with slice ranges into floats", [] { return short_zyx(40, 100, 128); }, zyx,
         NC_FLOAT, FALSE, 40, 1, 0},
        // Groups of 5 slabs end inside the slowest dimension, and the last
        // slab is read alone.
        {"bytes into bytes in groups and a slab", [] { return bytes_zyx(21, 100, 120); }, zyx,
         NC_BYTE, FALSE, 21, 5, 5 * 12000},
        {"volumes one after another", [] { return floats_over_time(3, 20, 100, 110); }, zyx,
         NC_FLOAT, TRUE, 60, 3, 0},
        {"another dimension order", [] { return short_zyx(20, 100, 110); }, xyz, NC_SHORT, TRUE, 20,
         20, 0},
    };
}

TEST_P(VolumeInputQuick, GivesTheVoxelsOfTheSlabBySlabInput) {
    int file_number = 0;
    for (const quick_case &c : cases()) {
        SCOPED_TRACE(c.label);
        std::string name = "quick" + std::to_string(file_number++) + ".vr";
        write_image_file(name, c.contents());
        set_quick_input_voxels(c.group_voxels);
        quick_read slabs = read_every_volume(dir.file(name), c.names, c.type, c.is_signed, false);
        quick_read quick = read_every_volume(dir.file(name), c.names, c.type, c.is_signed, true);
        EXPECT_EQ(slabs.calls, c.slab_reads);
        EXPECT_EQ(quick.calls, c.quick_reads);
        ASSERT_EQ(quick.voxels.size(), slabs.voxels.size());
        EXPECT_TRUE(quick.voxels == slabs.voxels);

        // input_volume reads the first volume the quick way.
        Volume volume = nullptr;
        ASSERT_EQ(input_volume(dir.file(name).c_str(), 3, c.names, c.type, c.is_signed, 0, 0, TRUE,
                               &volume, nullptr),
                  OK);
        OwnedVolume owner(volume);
        std::vector<unsigned char> first = voxel_bytes(volume);
        ASSERT_LE(first.size(), slabs.voxels.size());
        EXPECT_TRUE(std::equal(first.begin(), first.end(), slabs.voxels.begin()));
    }
    set_quick_input_voxels(0);
}

INSTANTIATE_TEST_SUITE_P(Versions, VolumeInputQuick, ::testing::Values(1, 2), version_name);

} // namespace
} // namespace tarvex_test
