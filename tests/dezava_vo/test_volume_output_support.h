#ifndef TARVEX_TEST_VOLUME_OUTPUT_SUPPORT_H
#define TARVEX_TEST_VOLUME_OUTPUT_SUPPORT_H

// Volume file tests run once per file version, each version in a process of
// its own: which container a new file gets depends on the files the process
// has opened before. A parent test starts this test program again with a
// filter and TARVEX_TEST_VORN_VERSION set; without that variable the
// version-dependent tests skip.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <memory>
#include <string>
#include <vector>

#include <dezava_vo.h>

#include "../vorn/vorn_files.h"
#include "owned_volume.h"
#include "print_capture.h"

namespace tarvex_test {

inline const char *const child_version_variable = "TARVEX_TEST_VORN_VERSION";

class VolumeFileTest : public VornFileTest {
  protected:
    void SetUp() override {
        VornFileTest::SetUp();
        const char *value = getenv(child_version_variable);
        if (value == nullptr || (value[0] != '1' && value[0] != '2'))
            GTEST_SKIP() << "runs in a child process started by the *Processes tests";
        version_ = value[0] - '0';
        force_v2_ = std::make_unique<ScopedEnv>("VORN_FORCE_V2", version_ == 2 ? "1" : nullptr);
    }
    int version() const { return version_; }

    // The file's container: netCDF's classic format or HDF5.
    bool has_version(const std::string &name, int version) {
        if (version == 2) return hdf_access(dir.file(name).c_str()) == TRUE;
        return ncdump(name, "-k") == "classic\n";
    }

    // The header as the independent reader of the version shows it.
    std::string header(const std::string &name) {
        return version_ == 1 ? ncdump(name, "-h") : h5dump(name, {"-A"});
    }

    // The stored values of "image", read without conversion.
    template <typename T> std::vector<T> stored_image(const std::string &name, size_t n) {
        std::vector<T> values(n);
        int fd = vropen(dir.file(name).c_str(), NC_NOWRITE);
        EXPECT_GE(fd, 0);
        if (fd < 0) return values;
        int img = VR2varid(fd, "image");
        int ndims = 0, dims[NC_MAX_VAR_DIMS];
        VR2varinq(fd, img, nullptr, nullptr, &ndims, dims, nullptr);
        std::vector<long> start(ndims, 0), count(ndims);
        for (int d = 0; d < ndims; ++d)
            VR2diminq(fd, dims[d], nullptr, &count[d]);
        EXPECT_EQ(VR2varget(fd, img, start.data(), count.data(), values.data()), 0);
        vrclose(fd);
        return values;
    }

    // A text attribute of a variable ("" when missing).
    std::string text_attribute(const std::string &name, const char *var, const char *att) {
        int fd = vropen(dir.file(name).c_str(), NC_NOWRITE);
        if (fd < 0) return "";
        char value[1024] = "";
        int saved = ncopts;
        ncopts = 0;
        int id = var == nullptr ? NC_GLOBAL : VR2varid(fd, var);
        const char *got = var != nullptr && id < 0 ? nullptr
                                                   : vrattgetstr(fd, id, att, sizeof(value), value);
        ncopts = saved;
        vrclose(fd);
        return got != nullptr ? value : "";
    }

  private:
    int version_ = 0;
    std::unique_ptr<ScopedEnv> force_v2_;
};

// Runs this test program again for one version with a filter; answers what
// it wrote on its standard output and error, its wait status in *status.
inline std::string run_version_child(const TempDir &dir, int version, const std::string &filter,
                                     int *status) {
    ScopedEnv env(child_version_variable, version == 1 ? "1" : "2");
    return run_this_test_program(dir, filter, status);
}

// A volume of the given names and sizes with storage and real range.
inline Volume make_volume(int n, const char *const names[], const int sizes[], nc_type type,
                          BOOLEAN signed_flag, Real voxel_min, Real voxel_max, Real real_min,
                          Real real_max) {
    Volume volume = create_volume(n, names, type, signed_flag, voxel_min, voxel_max);
    set_volume_sizes(volume, sizes);
    alloc_volume_data(volume);
    set_volume_real_range(volume, real_min, real_max);
    return volume;
}

} // namespace tarvex_test

#endif
