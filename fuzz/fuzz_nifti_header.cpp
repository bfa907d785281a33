// NIfTI files: the input is written as a ".nii" file (a ".nii.gz" one when
// it starts as gzip) in the harness's private directory, read through the
// volume input with every dimension the file has, and, when small, written
// back out as NIfTI and read again. Whatever the header claims (sizes,
// offsets, forms, scaling, byte order), reading must end in OK or ERROR
// with nothing left open, no read outside a buffer and no allocation the
// file cannot back.

#include <cstdint>
#include <string>
#include <unistd.h>

#include <dezava_vo.h>

#include "harness_support.h"
#include "private_directory.h"

namespace {

// Voxels read into memory at most (the file's own bytes bound a plain
// file's image; a compressed file may unpack to a thousand times its size).
constexpr uint64_t max_voxels_read = 1u << 22;
// Volumes of at most this many voxels are written back out.
constexpr uint64_t max_voxels_written = 4096;

const std::string &directory() {
    static const std::string &dir = [] {
        fuzz_support::silence_messages();
        return fuzz_support::private_directory();
    }();
    return dir;
}

void read_and_write(const std::string &path, const std::string &out) {
    Volume volume = nullptr;
    volume_input_struct input;
    if (start_volume_input_in_file_order(path.c_str(), &volume, &input) != OK) return;
    bool whole = get_volume_total_n_voxels(volume) <= max_voxels_read;
    if (whole) {
        Real fraction = 0.0;
        while (input_more_of_volume(volume, &input, &fraction)) {
        }
        whole = volume_input_failed(&input) == FALSE;
    }
    delete_volume_input(&input);
    if (whole && get_volume_total_n_voxels(volume) <= max_voxels_written &&
        output_volume(out.c_str(), NC_NAT, FALSE, 0.0, 0.0, volume, "fuzz\n", nullptr) == OK) {
        Volume again = nullptr;
        if (input_volume_in_file_order(out.c_str(), &again) == OK) delete_volume(again);
        unlink(out.c_str());
    }
    delete_volume(volume);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string &dir = directory();
    bool compressed = size >= 2 && data[0] == 0x1f && data[1] == 0x8b;
    std::string path = dir + (compressed ? "/input.nii.gz" : "/input.nii");
    if (fuzz_support::write_bytes(path, data, size)) read_and_write(path, dir + "/output.nii.gz");
    unlink(path.c_str());
    return 0;
}
