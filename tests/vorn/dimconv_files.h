#ifndef TARVEX_TEST_DIMCONV_FILES_H
#define TARVEX_TEST_DIMCONV_FILES_H

// Shared pieces of the dimension conversion tests: images over any named
// dimensions (with dimension variables carrying "step" and "start" where
// asked), and a reference of what an ICV presents, computed straight from
// the stored values: which stored pixels lie behind each presented pixel,
// the means a get delivers and the values a put leaves in the file.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "icv_files.h"

namespace tarvex_test {

// One dimension of a test image, and when has_var, its dimension variable
// with "step" and "start".
struct axis {
    std::string name;
    long size;
    bool has_var = false;
    double step = 1.0, start = 0.0;
};

// How one dimension is presented: stored size m, presented size n, factor
// (each stored pixel filling scale presented ones when grow, else each
// presented pixel averaging up to scale stored ones), offset of the first
// converted pixel and flip. Dimensions that are not converted have m = n,
// grow, scale 1, offset 0.
struct presented_dim {
    long m, n;
    bool grow;
    long scale, off;
    bool flip;
};

inline presented_dim unconverted(long size) {
    return {size, size, true, 1, 0, false};
}

// The stored pixels behind presented pixel p, counted in presented order
// (so from the end when flipped); none in a margin.
inline std::vector<long> stored_behind(const presented_dim &d, long p) {
    std::vector<long> stored;
    long c = p - d.off;
    if (d.grow) {
        long t = c >= 0 ? c / d.scale : -((-c + d.scale - 1) / d.scale);
        if (t >= 0 && t < d.m) stored.push_back(t);
    } else if (c >= 0) {
        for (long t = c * d.scale; t < c * d.scale + d.scale && t < d.m; t++)
            stored.push_back(t);
    }
    if (d.flip)
        for (long &t : stored)
            t = d.m - 1 - t;
    return stored;
}

// What an ICV presents: one presented_dim per ICV dimension, and the
// stored components averaged into each presented value (1: none).
struct presentation {
    std::vector<presented_dim> dims;
    long components = 1;

    size_t stored_values() const {
        size_t n = static_cast<size_t>(components);
        for (const presented_dim &d : dims)
            n *= static_cast<size_t>(d.m);
        return n;
    }
};

// Calls visit(k, p) for the k-th pixel p of the region, last dimension
// fastest.
template <typename Visit>
void for_each_presented(const std::vector<long> &start, const std::vector<long> &count,
                        Visit visit) {
    size_t n = start.size();
    for (long c : count)
        if (c <= 0) return;
    std::vector<long> p(start);
    for (size_t k = 0;; k++) {
        visit(k, p);
        size_t d = n;
        while (d > 0) {
            d--;
            if (++p[d] < start[d] + count[d]) break;
            p[d] = start[d];
            if (d == 0) return;
        }
        if (n == 0) return;
    }
}

// Indices, in stored order, of the stored values behind presented pixel p.
inline std::vector<size_t> stored_indices(const presentation &pr, const std::vector<long> &p) {
    std::vector<size_t> indices{0};
    for (size_t d = 0; d < pr.dims.size(); d++) {
        std::vector<size_t> next;
        for (size_t base : indices)
            for (long t : stored_behind(pr.dims[d], p[d]))
                next.push_back(base * static_cast<size_t>(pr.dims[d].m) + static_cast<size_t>(t));
        indices.swap(next);
    }
    std::vector<size_t> all;
    for (size_t base : indices)
        for (long k = 0; k < pr.components; k++)
            all.push_back(base * static_cast<size_t>(pr.components) + static_cast<size_t>(k));
    return all;
}

// What a get of the region delivers: the mean of the stored values behind
// each presented pixel, zero where there are none.
inline std::vector<double> expected_get(const presentation &pr, const std::vector<double> &stored,
                                        const std::vector<long> &start,
                                        const std::vector<long> &count, double zero = 0.0) {
    std::vector<double> values;
    for_each_presented(start, count, [&](size_t, const std::vector<long> &p) {
        std::vector<size_t> behind = stored_indices(pr, p);
        double sum = 0;
        for (size_t i : behind)
            sum += stored[i];
        values.push_back(behind.empty() ? zero : sum / static_cast<double>(behind.size()));
    });
    return values;
}

// The stored values after a put of written over the region: each stored
// value behind some presented pixel of the region becomes the mean of the
// written values of those pixels; the others keep their value.
inline std::vector<double> expected_put(const presentation &pr, const std::vector<double> &stored,
                                        const std::vector<long> &start,
                                        const std::vector<long> &count,
                                        const std::vector<double> &written) {
    std::vector<double> sum(stored.size(), 0.0), counted(stored.size(), 0.0);
    for_each_presented(start, count, [&](size_t k, const std::vector<long> &p) {
        for (size_t i : stored_indices(pr, p)) {
            sum[i] += written[k];
            counted[i] += 1;
        }
    });
    std::vector<double> after(stored);
    for (size_t i = 0; i < stored.size(); i++)
        if (counted[i] > 0) after[i] = sum[i] / counted[i];
    return after;
}

inline size_t region_size(const std::vector<long> &count) {
    size_t n = 1;
    for (long c : count)
        n *= static_cast<size_t>(c);
    return n;
}

// A file of either version holding one image over the given axes (slowest
// first), in data mode once made.
class DimconvFileTest : public VornBothVersions {
  protected:
    void TearDown() override {
        close_file();
        VornBothVersions::TearDown();
    }
    void close_file() {
        if (fd_ >= 0) {
            EXPECT_EQ(vrclose(fd_), 0);
        }
        fd_ = -1;
    }

    // With slice_ranges, "image-max" and "image-min" vary over the first
    // axis. A first axis of size 0 is unlimited (version 1 only).
    void make_image(const std::vector<axis> &axes, const value_kind &kind,
                    const double *valid_range = nullptr, bool slice_ranges = false) {
        close_file();
        fd_ = create(version(), "dimconv" + std::to_string(file_number_++) + ".vr");
        ASSERT_GE(fd_, 0);
        std::vector<int> dims;
        for (const axis &a : axes) {
            dims.push_back(VR2dimdef(fd_, a.name.c_str(), a.size == 0 ? NC_UNLIMITED : a.size));
            ASSERT_GE(dims.back(), 0) << a.name;
            if (a.has_var) {
                int var = vrcreate_std_variable(fd_, a.name.c_str(), NC_DOUBLE, 0, nullptr);
                ASSERT_GE(var, 0);
                ASSERT_EQ(vrattputdbl(fd_, var, "step", a.step), 0);
                ASSERT_EQ(vrattputdbl(fd_, var, "start", a.start), 0);
            }
        }
        define_image(fd_, kind, dims, valid_range, slice_ranges, &image_, &imax_, &imin_);
        ASSERT_GE(image_, 0);
        ASSERT_GE(VR2endef(fd_), 0);
        kind_ = kind;
        sizes_.clear();
        for (const axis &a : axes)
            sizes_.push_back(a.size);
    }

    size_t voxels() const { return region_size(sizes_); }

    // Writes the whole image from doubles converted into its kind; answers
    // what was stored.
    std::vector<double> write_stored(const std::vector<double> &values) {
        raw_values raw(kind_, values.size());
        for (size_t i = 0; i < values.size(); i++)
            raw.set(i, converted(values[i], kind_));
        std::vector<long> start(sizes_.size(), 0);
        EXPECT_EQ(vrvarput(fd_, image_, start.data(), sizes_.data(), kind_.type, sign_text(kind_),
                           raw.data()),
                  0);
        return read_stored();
    }
    std::vector<double> read_stored() {
        raw_values raw(kind_, voxels());
        std::vector<long> start(sizes_.size(), 0);
        EXPECT_EQ(vrvarget(fd_, image_, start.data(), sizes_.data(), kind_.type, sign_text(kind_),
                           raw.data()),
                  0);
        std::vector<double> values(voxels());
        for (size_t i = 0; i < values.size(); i++)
            values[i] = raw.get(i);
        return values;
    }
    // Distinct values with fractions, so that every mean tells its inputs.
    std::vector<double> pattern(double base = 0.0) const {
        std::vector<double> values(voxels());
        for (size_t i = 0; i < values.size(); i++)
            values[i] = base + static_cast<double>((i * 37) % 101) + 0.001 * static_cast<double>(i);
        return values;
    }

    // An ICV of NC_DOUBLE with dimension conversion, not yet attached.
    static int double_icv() {
        int icv = vricv_create();
        EXPECT_GE(icv, 0);
        EXPECT_EQ(vricv_setint(icv, VR_ICV_TYPE, NC_DOUBLE), 0);
        EXPECT_EQ(vricv_setint(icv, VR_ICV_DO_DIM_CONV, TRUE), 0);
        return icv;
    }

    int fd_ = -1;
    int image_ = -1, imax_ = -1, imin_ = -1;
    value_kind kind_{NC_DOUBLE, true, "double"};
    std::vector<long> sizes_;
    int file_number_ = 0;
};

// Reads the region through icv into doubles with guard values on both
// sides, which must survive.
inline std::vector<double> get_doubles(int icv, const std::vector<long> &start,
                                       const std::vector<long> &count) {
    const size_t guard = 4;
    const double canary = -7.25e300;
    size_t n = region_size(count);
    std::vector<double> buffer(n + 2 * guard, canary);
    EXPECT_EQ(vricv_get(icv, start.data(), count.data(), buffer.data() + guard), 0);
    for (size_t i = 0; i < guard; i++) {
        EXPECT_EQ(buffer[i], canary) << "written before the buffer";
        EXPECT_EQ(buffer[n + guard + i], canary) << "written after the buffer";
    }
    return std::vector<double>(buffer.begin() + guard, buffer.begin() + guard + n);
}

inline void expect_values_near(const std::vector<double> &got, const std::vector<double> &expected,
                               const std::string &where) {
    ASSERT_EQ(got.size(), expected.size()) << where;
    for (size_t i = 0; i < got.size(); i++)
        ASSERT_NEAR(got[i], expected[i], 1e-9 * std::max(1.0, std::fabs(expected[i])))
            << where << " value " << i;
}

inline std::string region_text(const std::vector<long> &start, const std::vector<long> &count) {
    std::string text = "start";
    for (long s : start)
        text += " " + std::to_string(s);
    text += " count";
    for (long c : count)
        text += " " + std::to_string(c);
    return text;
}

} // namespace tarvex_test

#endif
