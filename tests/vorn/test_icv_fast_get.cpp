// vricv_get_fast reads a region of an image that lies in one run of the file
// straight from there (a version 1 file's values big-endian), sharing large
// runs between two threads. It must give each value exactly as vricv_get
// does, and decline (0, nothing printed) whatever it cannot read that way, so
// that the caller reads it the ordinary way.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "icv_files.h"
#include "stream_capture.h"

using namespace tarvex_test;

namespace {

struct fast_case {
    const char *label;
    std::vector<const char *> dims; // slowest first
    std::vector<long> sizes;
    int range_dims; // "image-max"/"image-min" over the first ones; 0: none
    value_kind stored, caller;
    const double *valid; // with fill: values outside read as the fill value
    bool fill;
};

const double unit_range[2] = {-1.0, 1.0};

// Runs past a megabyte of stored values, so that two threads share them,
// except the last, which one thread reads alone.
std::vector<fast_case> cases() {
    return {
        {"shorts into floats, a range per slice",
         {"zspace", "yspace", "xspace"},
         {20, 128, 256},
         1,
         short_kind,
         float_kind,
         nullptr,
         false},
        {"unsigned shorts into bytes, a range per row of slices",
         {"time", "zspace", "yspace", "xspace"},
         {3, 7, 100, 300},
         2,
         ushort_kind,
         byte_kind,
         nullptr,
         false},
        {"doubles into bytes, filled outside the valid range",
         {"zspace", "yspace", "xspace"},
         {6, 150, 160},
         1,
         double_kind,
         byte_kind,
         unit_range,
         true},
        {"floats into floats, no ranges",
         {"zspace", "yspace", "xspace"},
         {9, 128, 256},
         0,
         float_kind,
         float_kind,
         nullptr,
         false},
        {"unsigned bytes into shorts, one thread",
         {"zspace", "yspace", "xspace"},
         {5, 33, 71},
         1,
         ubyte_kind,
         short_kind,
         nullptr,
         false},
    };
}

class IcvFastGetTest : public VornBothVersions {
  protected:
    // Writes the case's image (and slice ranges, one slice a degenerate
    // single value) into a file of the version, closed when this returns.
    void write_case(const fast_case &c, const std::string &name, const vr2opts *opts = nullptr) {
        int fd = opts != nullptr ? vrcreatex(dir.file(name).c_str(), VR_CREATE_V2, opts)
                                 : create(version(), name);
        ASSERT_GE(fd, 0);
        int ndims = static_cast<int>(c.dims.size());
        std::vector<int> dims;
        for (int i = 0; i < ndims; i++)
            dims.push_back(VR2dimdef(fd, c.dims[i], c.sizes[i]));
        int image, imax = -1, imin = -1;
        define_image(fd, c.stored, dims, c.valid, false, &image, &imax, &imin);
        if (c.range_dims > 0) {
            imax = vrcreate_std_variable(fd, "image-max", NC_DOUBLE, c.range_dims, dims.data());
            imin = vrcreate_std_variable(fd, "image-min", NC_DOUBLE, c.range_dims, dims.data());
            ASSERT_TRUE(imax >= 0 && imin >= 0);
        }
        ASSERT_GE(VR2endef(fd), 0);
        std::vector<long> start(c.sizes.size(), 0);
        if (c.range_dims > 0) {
            long nslices = 1;
            for (int i = 0; i < c.range_dims; i++)
                nslices *= c.sizes[static_cast<size_t>(i)];
            std::vector<double> mins(static_cast<size_t>(nslices)), maxs(mins.size());
            for (size_t s = 0; s < mins.size(); s++) {
                mins[s] = -0.37 * static_cast<double>(s);
                maxs[s] = s == 2 ? mins[s] : 10.1 + 3.3 * static_cast<double>(s);
            }
            ASSERT_EQ(
                vrvarput(fd, imin, start.data(), c.sizes.data(), NC_DOUBLE, nullptr, mins.data()),
                0);
            ASSERT_EQ(
                vrvarput(fd, imax, start.data(), c.sizes.data(), NC_DOUBLE, nullptr, maxs.data()),
                0);
        }
        raw_values stored(c.stored, voxels(c));
        double low, high;
        kind_limits(c.stored, &low, &high);
        for (size_t i = 0; i < stored.size(); i++) {
            double t = static_cast<double>((i * 7919) % 10007) / 10006.0;
            stored.set(i, is_integer(c.stored) ? std::round(low + t * (high - low)) : 3 * t - 1.5);
        }
        ASSERT_EQ(vrvarput(fd, image, start.data(), c.sizes.data(), c.stored.type,
                           sign_text(c.stored), stored.data()),
                  0);
        ASSERT_EQ(vrclose(fd), 0);
    }

    static size_t voxels(const fast_case &c) {
        size_t n = 1;
        for (long size : c.sizes)
            n *= static_cast<size_t>(size);
        return n;
    }

    enum conversion { no_conversion, half_the_columns, columns_flipped };

    // An ICV of the case's caller kind attached to the image of fd.
    static int attach(const fast_case &c, int fd, conversion dimension_conversion = no_conversion) {
        int icv = create_icv(c.caller);
        EXPECT_EQ(vricv_setint(icv, VR_ICV_DO_NORM, !c.fill), 0);
        EXPECT_EQ(vricv_setint(icv, VR_ICV_DO_FILLVALUE, c.fill), 0);
        EXPECT_EQ(vricv_setdbl(icv, VR_ICV_FILLVALUE, -99), 0);
        if (dimension_conversion != no_conversion) {
            EXPECT_EQ(vricv_setint(icv, VR_ICV_DO_DIM_CONV, TRUE), 0);
        }
        // The columns presented at half their number: margins, so the read
        // is no longer one run of the file either.
        if (dimension_conversion == half_the_columns) {
            EXPECT_EQ(vricv_setint(icv, VR_ICV_ADIM_SIZE, static_cast<int>(c.sizes.back() / 2)), 0);
        }
        // The columns in the other direction, every one present: nothing but
        // the conversion itself stands in the way of reading the file's run.
        if (dimension_conversion == columns_flipped) {
            EXPECT_EQ(vricv_setint(icv, VR_ICV_XDIM_DIR, -1), 0);
        }
        EXPECT_EQ(vricv_attach(icv, fd, VR2varid(fd, "image")), 0);
        return icv;
    }
};

TEST_P(IcvFastGetTest, RunsOfTheFileReadEveryBitAsTheOrdinaryRead) {
    int file_number = 0;
    for (const fast_case &c : cases()) {
        SCOPED_TRACE(c.label);
        std::string name = "fast" + std::to_string(file_number++) + ".vr";
        write_case(c, name);
        int fd = vropen(dir.file(name).c_str(), NC_NOWRITE);
        ASSERT_GE(fd, 0);
        int icv = attach(c, fd);
        size_t n = voxels(c), size = kind_size(c.caller);
        std::vector<long> start(c.sizes.size(), 0), count(c.sizes);

        // The whole image, then a run that starts and ends inside the
        // slowest dimension.
        for (int part = 0; part < 2; part++) {
            if (part == 1) {
                start[0] = 1;
                count[0] = c.sizes[0] - 2;
            }
            size_t values = n / static_cast<size_t>(c.sizes[0]) * static_cast<size_t>(count[0]);
            raw_values fast(c.caller, values), ordinary(c.caller, values);
            memset(fast.data(), 0x5a, values * size);
            StreamCapture err(STDERR_FILENO);
            ASSERT_EQ(vricv_get_fast(icv, start.data(), count.data(), fast.data()), 1);
            EXPECT_EQ(err.finish(), "");
            ASSERT_EQ(vricv_get(icv, start.data(), count.data(), ordinary.data()), 0);
            EXPECT_EQ(memcmp(fast.data(), ordinary.data(), values * size), 0) << "part " << part;
        }
        EXPECT_EQ(vricv_free(icv), 0);
        EXPECT_EQ(vrclose(fd), 0);
    }
}

TEST_P(IcvFastGetTest, DeclinesWhatItCannotReadStraightFromTheFile) {
    const fast_case c = cases()[0];
    write_case(c, "plain.vr");
    std::vector<long> start(3, 0), count(c.sizes);
    raw_values values(c.caller, voxels(c));

    struct decline {
        const char *label;
        const char *file;
        int mode;
        conversion dimension_conversion;
        std::vector<long> start, count;
    };
    std::vector<decline> declines{
        {"open for writing", "plain.vr", NC_WRITE, no_conversion, start, count},
        {"dimensions resized", "plain.vr", NC_NOWRITE, half_the_columns, start, {20, 128, 128}},
        {"columns flipped", "plain.vr", NC_NOWRITE, columns_flipped, start, count},
        {"not one run: part of each slice",
         "plain.vr",
         NC_NOWRITE,
         no_conversion,
         {0, 0, 0},
         {4, 64, 256}},
        {"outside the image", "plain.vr", NC_NOWRITE, no_conversion, {0, 0, 0}, {21, 128, 256}},
    };
    if (version() == 2) {
        vr2opts chunked = {1, 1, 2, 0, 16};
        write_case(c, "chunked.vr", &chunked);
        declines.push_back(
            {"stored in compressed chunks", "chunked.vr", NC_NOWRITE, no_conversion, start, count});
    } else {
        // The values of a record variable are spread over the records.
        int fd = create(1, "records.vr");
        ASSERT_GE(fd, 0);
        int dims[3] = {VR2dimdef(fd, "zspace", NC_UNLIMITED), VR2dimdef(fd, "yspace", 128),
                       VR2dimdef(fd, "xspace", 256)};
        int image, imax, imin;
        define_image(fd, c.stored, {dims, dims + 3}, nullptr, false, &image, &imax, &imin);
        ASSERT_GE(VR2endef(fd), 0);
        raw_values stored(c.stored, voxels(c));
        ASSERT_EQ(vrvarput(fd, image, start.data(), count.data(), c.stored.type,
                           sign_text(c.stored), stored.data()),
                  0);
        ASSERT_EQ(vrclose(fd), 0);
        declines.push_back(
            {"a record variable", "records.vr", NC_NOWRITE, no_conversion, start, count});
    }
    for (const decline &d : declines) {
        SCOPED_TRACE(d.label);
        int fd = vropen(dir.file(d.file).c_str(), d.mode);
        ASSERT_GE(fd, 0);
        int icv = attach(c, fd, d.dimension_conversion);
        StreamCapture err(STDERR_FILENO);
        EXPECT_EQ(vricv_get_fast(icv, d.start.data(), d.count.data(), values.data()), 0);
        EXPECT_EQ(err.finish(), "");
        EXPECT_EQ(vricv_free(icv), 0);
        EXPECT_EQ(vrclose(fd), 0);
    }
}

// A file cut while it is open gives fewer bytes than the run needs: the fast
// read declines, and the ordinary read gives what it always gave, zeros
// where the file ends.
TEST_P(IcvFastGetTest, AFileCutWhileOpenIsLeftToTheOrdinaryRead) {
    fast_case c = cases()[3];
    write_case(c, "cut.vr");
    std::string path = dir.file("cut.vr");
    int fd = vropen(path.c_str(), NC_NOWRITE);
    ASSERT_GE(fd, 0);
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    ASSERT_EQ(truncate(path.c_str(), info.st_size - 300000), 0);
    int icv = attach(c, fd);
    std::vector<long> start(3, 0), count(c.sizes);
    raw_values fast(c.caller, voxels(c)), ordinary(c.caller, voxels(c));
    {
        StreamCapture err(STDERR_FILENO);
        EXPECT_EQ(vricv_get_fast(icv, start.data(), count.data(), fast.data()), 0);
        EXPECT_EQ(err.finish(), "");
    }
    ASSERT_EQ(vricv_get(icv, start.data(), count.data(), ordinary.data()), 0);
    EXPECT_NE(ordinary.get(0), 0.0);
    EXPECT_EQ(ordinary.get(voxels(c) - 1), 0.0);
    EXPECT_EQ(vricv_free(icv), 0);
    EXPECT_EQ(vrclose(fd), 0);
}

INSTANTIATE_TEST_SUITE_P(Versions, IcvFastGetTest, ::testing::Values(1, 2), version_name);

} // namespace
