// links: vorn
// Reading a 256 x 256 x 256 signed 16-bit image through an image conversion
// variable into doubles, normalised slice by slice through "image-max" and
// "image-min", against the plain way to the same doubles: a plain read of
// the stored shorts and slice ranges (HDF5's own for a version 2 file,
// netCDF's for a version 1 file) followed by a plain loop that maps each
// slice onto its real range. The two results are checked to be the same.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include <hdf5.h>
#include <netcdf.h>
#include <vorn.h>

#include "vorn_bench_dir.h"
#include "bench_clock.h"

namespace {

const long n = 256;
const size_t voxels = static_cast<size_t>(n) * n * n;

// The two files, made once per process in a directory removed at the end.
struct Files {
    std::string dir, version1, version2;
    ~Files() {
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
} files;

void write_image(const std::string &path, int version_mode) {
    int fd = vrcreate(path.c_str(), version_mode);
    if (fd < 0) abort();
    int dims[3] = {VR2dimdef(fd, "zspace", n), VR2dimdef(fd, "yspace", n),
                   VR2dimdef(fd, "xspace", n)};
    int image = vrcreate_std_variable(fd, "image", NC_SHORT, 3, dims);
    int imax = vrcreate_std_variable(fd, "image-max", NC_DOUBLE, 1, dims);
    int imin = vrcreate_std_variable(fd, "image-min", NC_DOUBLE, 1, dims);
    if (image < 0 || imax < 0 || imin < 0 || vrattputstr(fd, image, "signtype", "signed__") < 0 ||
        VR2endef(fd) < 0)
        abort();
    std::vector<double> mins(n), maxs(n);
    for (long z = 0; z < n; z++) {
        mins[z] = -static_cast<double>(z);
        maxs[z] = 100.0 + static_cast<double>(z);
    }
    long start[3] = {0, 0, 0}, count[3] = {n, n, n};
    std::vector<short> values(voxels);
    for (size_t i = 0; i < voxels; i++)
        values[i] = static_cast<short>((i * 7919) % 65536 - 32768);
    if (vrvarput(fd, imin, start, count, NC_DOUBLE, nullptr, mins.data()) < 0 ||
        vrvarput(fd, imax, start, count, NC_DOUBLE, nullptr, maxs.data()) < 0 ||
        vrvarput(fd, image, start, count, NC_SHORT, "signed__", values.data()) < 0 ||
        vrclose(fd) < 0)
        abort();
}

void make_files() {
    if (!files.dir.empty()) return;
    files.dir = make_vorn_bench_dir("bench-icv");
    files.version1 = files.dir + "/image1.vr";
    files.version2 = files.dir + "/image2.vr";
    write_image(files.version1, VR_CREATE_V1);
    write_image(files.version2, VR_CREATE_V2);
}

// The buffers, touched once so that page faults stay out of the timings.
struct Buffers {
    std::vector<short> stored = std::vector<short>(voxels, 1);
    std::vector<double> mins = std::vector<double>(n), maxs = std::vector<double>(n);
    std::vector<double> plain = std::vector<double>(voxels, 1.0);
    std::vector<double> icv = std::vector<double>(voxels, 1.0);
};
Buffers &buffers() {
    static Buffers all;
    return all;
}

double icv_read_seconds(const std::string &path) {
    auto start = std::chrono::steady_clock::now();
    int fd = vropen(path.c_str(), NC_NOWRITE);
    int icv = vricv_create();
    if (fd < 0 || icv < 0 || vricv_setint(icv, VR_ICV_TYPE, NC_DOUBLE) < 0 ||
        vricv_setint(icv, VR_ICV_DO_NORM, TRUE) < 0 ||
        vricv_attach(icv, fd, VR2varid(fd, "image")) < 0)
        abort();
    long corner[3] = {0, 0, 0}, count[3] = {n, n, n};
    if (vricv_get(icv, corner, count, buffers().icv.data()) < 0) abort();
    benchmark::DoNotOptimize(buffers().icv[voxels - 1]);
    if (vricv_free(icv) < 0 || vrclose(fd) < 0) abort();
    return seconds_since(start);
}

// The stored shorts and the slice ranges as HDF5 reads them.
double hdf5_read_seconds() {
    Buffers &b = buffers();
    auto start = std::chrono::steady_clock::now();
    hid_t file = H5Fopen(files.version2.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
    if (file < 0) abort();
    struct {
        const char *path;
        hid_t type;
        void *buffer;
    } reads[] = {{"/vorn-2.0/image/0/image", H5T_NATIVE_SHORT, b.stored.data()},
                 {"/vorn-2.0/image/0/image-min", H5T_NATIVE_DOUBLE, b.mins.data()},
                 {"/vorn-2.0/image/0/image-max", H5T_NATIVE_DOUBLE, b.maxs.data()}};
    for (const auto &r : reads) {
        hid_t dataset = H5Dopen2(file, r.path, H5P_DEFAULT);
        if (dataset < 0 || H5Dread(dataset, r.type, H5S_ALL, H5S_ALL, H5P_DEFAULT, r.buffer) < 0)
            abort();
        H5Dclose(dataset);
    }
    benchmark::ClobberMemory();
    H5Fclose(file);
    return seconds_since(start);
}

// The same as netCDF reads them.
double netcdf_read_seconds() {
    Buffers &b = buffers();
    auto start = std::chrono::steady_clock::now();
    int file, image, imin, imax;
    if (nc_open(files.version1.c_str(), NC_NOWRITE, &file) != NC_NOERR ||
        nc_inq_varid(file, "image", &image) != NC_NOERR ||
        nc_inq_varid(file, "image-min", &imin) != NC_NOERR ||
        nc_inq_varid(file, "image-max", &imax) != NC_NOERR ||
        nc_get_var_short(file, image, b.stored.data()) != NC_NOERR ||
        nc_get_var_double(file, imin, b.mins.data()) != NC_NOERR ||
        nc_get_var_double(file, imax, b.maxs.data()) != NC_NOERR)
        abort();
    benchmark::ClobberMemory();
    nc_close(file);
    return seconds_since(start);
}

// Stored v of slice z is the real value (v - vmin) * (max - min) / (vmax -
// vmin) + min, with the valid range of signed shorts, written as the
// conversion variable writes it.
double normalise_seconds() {
    Buffers &b = buffers();
    const double vmin = -32768.0, vmax = 32767.0;
    const size_t slice = static_cast<size_t>(n) * n;
    auto start = std::chrono::steady_clock::now();
    for (size_t z = 0; z < static_cast<size_t>(n); z++) {
        double scale = (b.maxs[z] - b.mins[z]) / (vmax - vmin);
        double offset = b.mins[z] - vmin * scale;
        const short *in = b.stored.data() + z * slice;
        double *out = b.plain.data() + z * slice;
        for (size_t i = 0; i < slice; i++)
            out[i] = in[i] * scale + offset;
    }
    benchmark::ClobberMemory();
    return seconds_since(start);
}

// Ends the program unless the conversion variable delivered what the plain
// loop made.
void check_same_values() {
    const Buffers &b = buffers();
    for (size_t i = 0; i < voxels; i++)
        if (std::fabs(b.icv[i] - b.plain[i]) > 1e-12 * std::max(1.0, std::fabs(b.plain[i])))
            abort();
}

// Each iteration times the plain read, the plain loop and the conversion
// read back to back, so that the ratio compares runs under the same machine
// load.
void run(benchmark::State &state, const std::string &path, double (*plain_read)()) {
    make_files();
    double read = 0, loop = 0, measured = 0;
    bool checked = false;
    for (auto _ : state) {
        read += plain_read();
        loop += normalise_seconds();
        double seconds = icv_read_seconds(path);
        measured += seconds;
        state.SetIterationTime(seconds);
        if (!checked) check_same_values();
        checked = true;
    }
    double iterations = static_cast<double>(state.iterations());
    state.counters["ratio_to_read_and_loop"] = measured / (read + loop);
    state.counters["ratio_to_plain_read"] = measured / read;
    state.counters["plain_read_ms"] = 1000 * read / iterations;
    state.counters["plain_loop_ms"] = 1000 * loop / iterations;
    state.counters["cores"] = std::thread::hardware_concurrency();
}

void BM_Version2IcvReadVsHdf5(benchmark::State &state) {
    run(state, files.version2, hdf5_read_seconds);
}

void BM_Version1IcvReadVsNetcdf(benchmark::State &state) {
    run(state, files.version1, netcdf_read_seconds);
}

BENCHMARK(BM_Version2IcvReadVsHdf5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Version1IcvReadVsNetcdf)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
