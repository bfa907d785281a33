// Free-format volume headers: the input is written as a header beside data
// files the harness made once in its private directory (one of 4096 bytes,
// and four slices of 256 bytes), read with the free-format reader into a
// 3-D volume and, when the header asks for no more than a few million
// voxels, read to the end. Reading must end in OK or ERROR with the input's
// buffers, names and files released.

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include <dezava_vo.h>

#include "private_directory.h"

namespace {

void discard_message(const char *) {}

// Headers may ask for any size; only the reader is under test, not the
// allocator, so volumes beyond this many voxels are prepared but not read.
constexpr uint64_t max_voxels_read = 1u << 22;

bool write_bytes(const std::string &path, const uint8_t *data, size_t size) {
    FILE *file = fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool written = size == 0 || fwrite(data, 1, size, file) == size;
    return fclose(file) == 0 && written;
}

void remove_data_files() {
    const std::string &dir = fuzz_support::private_directory();
    unlink((dir + "/data.raw").c_str());
    for (int i = 0; i < 4; ++i)
        unlink((dir + "/slice" + std::to_string(i) + ".raw").c_str());
}

const std::string &header_path() {
    static const std::string path = [] {
        set_print_error_function(discard_message);
        set_print_function(discard_message);
        const std::string &dir = fuzz_support::private_directory();
        uint8_t bytes[4096];
        for (size_t i = 0; i < sizeof bytes; ++i)
            bytes[i] = static_cast<uint8_t>(i * 7 + i / 256);
        write_bytes(dir + "/data.raw", bytes, sizeof bytes);
        for (int i = 0; i < 4; ++i)
            write_bytes(dir + "/slice" + std::to_string(i) + ".raw", bytes + 256 * i, 256);
        atexit(remove_data_files);
        return dir + "/volume.fre";
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string &path = header_path();
    if (write_bytes(path, data, size)) {
        const char *names[] = {"xspace", "yspace", "zspace"};
        Volume volume = create_volume(3, names, NC_BYTE, FALSE, 0.0, 0.0);
        volume_input_struct input{};
        if (volume != nullptr && initialize_free_format_input(path.c_str(), volume, &input) == OK) {
            if (get_volume_total_n_voxels(volume) <= max_voxels_read) {
                Real fraction_done = 0.0;
                while (input_more_free_format_file(volume, &input, &fraction_done)) {
                }
                (void)free_format_input_failed(&input);
            }
            delete_free_format_input(&input);
        }
        if (volume != nullptr) delete_volume(volume);
    }
    unlink(path.c_str());
    return 0;
}
