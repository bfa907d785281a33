#ifndef TARVEX_TEST_OOZAVPL_VOLUME_FILES_H
#define TARVEX_TEST_OOZAVPL_VOLUME_FILES_H

// Volume files made by the project's own volume output for the wrapper and
// slice texture tests: a fixture with a fresh directory as HOME and TMPDIR
// and the volume file options cleared, byte volumes stored "zspace",
// "yspace", "xspace", and the container a file came out in.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <dezava_vo.h>

#include "test_helpers.h"

namespace tarvex_test {

class VolumeFileTest : public TempDirTest {
  protected:
    void SetUp() override {
        std::string home = dir.file("home"), tmp = dir.file("tmp");
        mkdir(home.c_str(), 0700);
        mkdir(tmp.c_str(), 0700);
        env_.emplace_back(new ScopedEnv("HOME", home.c_str()));
        env_.emplace_back(new ScopedEnv("TMPDIR", tmp.c_str()));
        for (const char *name :
             {"VORN_FORCE_V2", "VORN_COMPRESS", "VORN_CHUNKING", "VORN_LOGFILE", "VORN_LOGLEVEL"})
            env_.emplace_back(new ScopedEnv(name, nullptr));
    }

  private:
    std::vector<std::unique_ptr<ScopedEnv>> env_;
};

// The container of a file from its first bytes: 1 for the netCDF one, 2 for
// HDF5, 0 for anything else.
inline int file_version(const std::string &path) {
    std::string head = read_file(path).substr(0, 4);
    if (head == std::string("CDF\x01", 4)) return 1;
    if (head == "\x89HDF") return 2;
    return 0;
}

// Writes volume as unsigned bytes over 0 to 255 in a file of the given
// version. A process that has opened only version 2 files makes version 2
// files unless told otherwise, so version 1 files are written (and read)
// before version 2 ones; the caller checks file_version.
inline Status write_byte_file(const std::string &path, int version, Volume volume) {
    ScopedEnv force("VORN_FORCE_V2", version == 2 ? "1" : nullptr);
    return output_volume(path.c_str(), NC_BYTE, FALSE, 0.0, 255.0, volume, "made by a test\n",
                         nullptr);
}

// An unsigned byte volume with the given dimension names and sizes (slowest
// first), whose real range equals its voxel range 0 to 255, so that its
// voxels come back unchanged from a file; allocated and all zero.
inline Volume byte_volume(std::vector<const char *> names, std::vector<int> sizes) {
    Volume v = create_volume((int)names.size(), names.data(), NC_BYTE, FALSE, 0.0, 255.0);
    set_volume_sizes(v, sizes.data());
    set_volume_real_range(v, 0.0, 255.0);
    if (alloc_volume_data(v) != OK) ADD_FAILURE() << "no storage for the test volume";
    return v;
}

// A byte volume stored "zspace", "yspace", "xspace" whose voxel at x, y, z
// is value(x, y, z).
inline Volume zyx_byte_volume(int nx, int ny, int nz,
                              const std::function<int(int, int, int)> &value) {
    Volume v = byte_volume({"zspace", "yspace", "xspace"}, {nz, ny, nx});
    for (int z = 0; z < nz; ++z)
        for (int y = 0; y < ny; ++y)
            for (int x = 0; x < nx; ++x)
                set_volume_voxel_value(v, z, y, x, 0, 0, value(x, y, z));
    return v;
}

} // namespace tarvex_test

#endif
