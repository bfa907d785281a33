#ifndef TARVEX_TEST_VOLUME_INPUT_FILES_H
#define TARVEX_TEST_VOLUME_INPUT_FILES_H

// VORN files of either version made by the VORN library for the volume input
// and cache tests: an image over named axes with optional dimension
// variables, slice ranges over the first axis and a valid range; and what
// each stored value means as a real value.

#include <gtest/gtest.h>

#include <dezava_vo.h>

#include <cmath>
#include <string>
#include <vector>

#include "../vorn/icv_files.h"
#include "owned_volume.h"
#include "print_capture.h"

namespace tarvex_test {

struct file_axis {
    std::string name;
    long size;
    bool has_var = true;
    double step = 1.0;
    double start = 0.0;
    std::vector<double> cosines = {}; // written when not empty
    std::string spacetype = {};       // written when not empty
};

struct image_file {
    std::vector<file_axis> axes;
    value_kind kind = short_kind;
    std::vector<double> stored;     // in file order
    std::vector<double> slice_mins; // over the first axis; empty: none
    std::vector<double> slice_maxs;
    std::vector<double> valid_range; // two values, or empty

    size_t voxels() const {
        size_t n = 1;
        for (const file_axis &a : axes)
            n *= static_cast<size_t>(a.size);
        return n;
    }
    // The real value of stored element i: integer values map their valid
    // range onto their slice's range; floats are real values.
    double real(size_t i) const {
        if (!is_integer(kind) || slice_mins.empty()) return stored[i];
        double low, high;
        if (valid_range.size() == 2) {
            low = valid_range[0];
            high = valid_range[1];
        } else {
            kind_limits(kind, &low, &high);
        }
        size_t slice = i / (voxels() / static_cast<size_t>(axes[0].size));
        return slice_mins[slice] +
               (stored[i] - low) / (high - low) * (slice_maxs[slice] - slice_mins[slice]);
    }
};

// Distinct stored values of a kind, element i of n.
inline double stored_pattern(const value_kind &kind, size_t i) {
    double v = static_cast<double>((i * 37) % 101);
    if (kind.type == NC_FLOAT || kind.type == NC_DOUBLE) return v * 0.25 - 7.5;
    if (kind.type == NC_BYTE) return kind.is_signed ? v - 50 : v * 2;
    return kind.is_signed ? v * 300 - 15000 : v * 600;
}

class VolumeInputTest : public VornBothVersions {
  protected:
    // Writes the file; the test fails at once when it cannot.
    void write_image_file(const std::string &name, const image_file &contents) {
        int fd = create(version(), name);
        ASSERT_GE(fd, 0);
        std::vector<int> dims;
        for (const file_axis &a : contents.axes) {
            dims.push_back(VR2dimdef(fd, a.name.c_str(), a.size));
            ASSERT_GE(dims.back(), 0) << a.name;
            if (!a.has_var) continue;
            int var = vrcreate_std_variable(fd, a.name.c_str(), NC_DOUBLE, 0, nullptr);
            ASSERT_GE(var, 0) << a.name;
            ASSERT_EQ(vrattputdbl(fd, var, "step", a.step), 0);
            ASSERT_EQ(vrattputdbl(fd, var, "start", a.start), 0);
            if (!a.cosines.empty()) {
                ASSERT_EQ(VR2attput(fd, var, "direction_cosines", NC_DOUBLE,
                                    static_cast<int>(a.cosines.size()), a.cosines.data()),
                          0);
            }
            if (!a.spacetype.empty()) {
                ASSERT_EQ(vrattputstr(fd, var, "spacetype", a.spacetype.c_str()), 0);
            }
        }
        int image, imax, imin;
        define_image(fd, contents.kind, dims,
                     contents.valid_range.empty() ? nullptr : contents.valid_range.data(),
                     !contents.slice_mins.empty(), &image, &imax, &imin);
        ASSERT_GE(image, 0);
        ASSERT_GE(VR2endef(fd), 0);

        raw_values raw(contents.kind, contents.voxels());
        for (size_t i = 0; i < contents.voxels(); ++i)
            raw.set(i, contents.stored[i]);
        std::vector<long> start(contents.axes.size(), 0), count;
        for (const file_axis &a : contents.axes)
            count.push_back(a.size);
        ASSERT_EQ(vrvarput(fd, image, start.data(), count.data(), contents.kind.type,
                           sign_text(contents.kind), raw.data()),
                  0);
        if (!contents.slice_mins.empty()) {
            long s = 0, n = static_cast<long>(contents.slice_mins.size());
            ASSERT_EQ(vrvarput(fd, imin, &s, &n, NC_DOUBLE, nullptr, contents.slice_mins.data()),
                      0);
            ASSERT_EQ(vrvarput(fd, imax, &s, &n, NC_DOUBLE, nullptr, contents.slice_maxs.data()),
                      0);
        }
        ASSERT_EQ(vrclose(fd), 0);
    }

    // The image's shape as the independent reader of the version sees it:
    // "short image(zspace, yspace, xspace)" or "( 3, 4, 5 )".
    std::string dumped_header(const std::string &name) {
        if (version() == 1) return ncdump(name, "-h");
        return h5dump(name, {"-H", "-d", "/vorn-2.0/image/0/image"});
    }

    // A (zspace, yspace, xspace) short image of the given sizes with slice
    // ranges and geometry.
    static image_file short_zyx(long nz, long ny, long nx) {
        image_file contents;
        contents.axes = {{"zspace", nz, true, 2.0, -5.0, {}, "talairach_"},
                         {"yspace", ny, true, -1.5, 3.0, {0.0, 0.6, 0.8}},
                         {"xspace", nx, true, 0.5, 1.0}};
        contents.kind = short_kind;
        for (size_t i = 0; i < contents.voxels(); ++i)
            contents.stored.push_back(stored_pattern(contents.kind, i));
        for (long z = 0; z < nz; ++z) {
            contents.slice_mins.push_back(-10.0 * static_cast<double>(z + 1));
            contents.slice_maxs.push_back(25.0 + 5.0 * static_cast<double>(z));
        }
        return contents;
    }
};

// The real value of a volume voxel given by up to five indices.
inline double real_at(Volume volume, const std::vector<int> &at) {
    int v[5] = {0, 0, 0, 0, 0};
    for (size_t i = 0; i < at.size(); ++i)
        v[i] = at[i];
    return get_volume_real_value(volume, v[0], v[1], v[2], v[3], v[4]);
}

// Element (i0, ..., ) of a file of the given sizes, in file order.
inline size_t file_index(const std::vector<long> &sizes, const std::vector<int> &at) {
    size_t index = 0;
    for (size_t d = 0; d < sizes.size(); ++d)
        index = index * static_cast<size_t>(sizes[d]) + static_cast<size_t>(at[d]);
    return index;
}

// Calls f(indices) for every index of a region of the given sizes.
template <typename F> void for_each_index(const std::vector<int> &sizes, F f) {
    std::vector<int> at(sizes.size(), 0);
    if (sizes.empty()) return;
    while (true) {
        f(at);
        size_t d = sizes.size();
        while (d > 0 && ++at[d - 1] == sizes[d - 1])
            at[--d] = 0;
        if (d == 0) return;
    }
}

inline std::vector<int> volume_sizes(Volume volume) {
    int sizes[5];
    get_volume_sizes(volume, sizes);
    return std::vector<int>(sizes, sizes + get_volume_n_dimensions(volume));
}

} // namespace tarvex_test

#endif
