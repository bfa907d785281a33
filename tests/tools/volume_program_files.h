#ifndef TARVEX_TEST_VOLUME_PROGRAM_FILES_H
#define TARVEX_TEST_VOLUME_PROGRAM_FILES_H

// Volume files for the tests of vornstats, vornsmooth and vorncalc, made
// with the project's volume output, and read back whole.

#include <gtest/gtest.h>

#include <string>

#include <dezava_vo.h>

#include "../dezava_vo/maths_volumes.h"

namespace tarvex_test {

inline void write_maths_volume(const std::string &path, const MathsGrid &grid, nc_type type,
                               BOOLEAN is_signed,
                               const std::function<Real(int, int, int)> &value) {
    OwnedVolume volume(make_maths_volume(grid, type, is_signed, value));
    ASSERT_EQ(output_volume(path.c_str(), NC_NAT, FALSE, 0.0, 0.0, volume.get(), "test\n",
                            nullptr),
              OK);
}

// The file read whole, in its stored type, in memory; null when it cannot
// be read.
inline Volume read_maths_volume(const std::string &path) {
    const int64_t threshold = get_n_bytes_cache_threshold();
    set_n_bytes_cache_threshold(-1);
    Volume volume = nullptr;
    if (input_volume(path.c_str(), 0, nullptr, NC_NAT, FALSE, 0.0, 0.0, TRUE, &volume, nullptr) !=
        OK)
        volume = nullptr;
    set_n_bytes_cache_threshold(threshold);
    return volume;
}

inline bool file_exists(const std::string &path) {
    return access(path.c_str(), F_OK) == 0;
}

} // namespace tarvex_test

#endif
