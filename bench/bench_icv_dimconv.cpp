// links: vorn
// Dimension conversion through an image conversion variable, against a
// plain read of the stored values plus a plain averaging loop, in the same
// run: a signed 16-bit image of 3-component vectors read with the vectors
// averaged away, and a signed 16-bit image of 512 x 512 slices read reduced
// to 256 x 256. Each in a version 1 file (against netCDF's own read) and a
// version 2 file (against HDF5's own read).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <ctime>
#include <vector>

#include <hdf5.h>
#include <netcdf.h>
#include <vorn.h>

#include "vorn_bench_dir.h"
#include "bench_clock.h"

namespace {

const long nz = 16, n = 512, half = n / 2, components = 3;
const size_t slice = static_cast<size_t>(n) * n;

// The four files, made once per process in a directory removed at the end.
struct Files {
    std::string dir, vector1, vector2, image1, image2;
    ~Files() {
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
} files;

void write_image(const std::string &path, int version_mode, bool vector) {
    int fd = vrcreate(path.c_str(), version_mode);
    if (fd < 0) abort();
    std::vector<int> dims{VR2dimdef(fd, "zspace", nz), VR2dimdef(fd, "yspace", n),
                          VR2dimdef(fd, "xspace", n)};
    if (vector) dims.push_back(VR2dimdef(fd, "vector_dimension", components));
    int image =
        vrcreate_std_variable(fd, "image", NC_SHORT, static_cast<int>(dims.size()), dims.data());
    if (image < 0 || vrattputstr(fd, image, "signtype", "signed__") < 0 || VR2endef(fd) < 0)
        abort();
    std::vector<long> start(dims.size(), 0), count{nz, n, n, components};
    count.resize(dims.size());
    size_t values = slice * nz * (vector ? components : 1);
    std::vector<short> data(values);
    for (size_t i = 0; i < values; i++)
        data[i] = static_cast<short>((i * 7919) % 65536 - 32768);
    if (vrvarput(fd, image, start.data(), count.data(), NC_SHORT, "signed__", data.data()) < 0 ||
        vrclose(fd) < 0)
        abort();
}

void make_files() {
    if (!files.dir.empty()) return;
    files.dir = make_vorn_bench_dir("bench-dimconv");
    files.vector1 = files.dir + "/vector1.vr";
    files.vector2 = files.dir + "/vector2.vr";
    files.image1 = files.dir + "/image1.vr";
    files.image2 = files.dir + "/image2.vr";
    write_image(files.vector1, VR_CREATE_V1, true);
    write_image(files.vector2, VR_CREATE_V2, true);
    write_image(files.image1, VR_CREATE_V1, false);
    write_image(files.image2, VR_CREATE_V2, false);
}

// Wall-clock and processor time of one timed section: on a shared machine
// the processor time compares the two alternatives more steadily.
struct section_time {
    double wall = 0, cpu = 0;
};

class section_timer {
  public:
    section_timer() : wall_(std::chrono::steady_clock::now()), cpu_(process_cpu_seconds()) {}
    section_time elapsed() const {
        return {std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_).count(),
                process_cpu_seconds() - cpu_};
    }

  private:
    std::chrono::steady_clock::time_point wall_;
    double cpu_;
};

// Buffers touched once, so that page faults stay out of the timings.
std::vector<short> &stored_buffer() {
    static std::vector<short> buffer(slice * nz * components, 1);
    return buffer;
}
std::vector<short> &result_buffer() {
    static std::vector<short> buffer(slice * nz, 1);
    return buffer;
}

short rounded_mean(long sum, long count) {
    double mean = static_cast<double>(sum) / static_cast<double>(count);
    return static_cast<short>(mean >= 0 ? mean + 0.5 : mean - 0.5);
}

// The plain alternative: the stored values in one read, then one loop.
void plain_read(const std::string &path, bool hdf5) {
    short *stored = stored_buffer().data();
    if (hdf5) {
        hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
        hid_t dataset = H5Dopen2(file, "/vorn-2.0/image/0/image", H5P_DEFAULT);
        if (file < 0 || dataset < 0 ||
            H5Dread(dataset, H5T_NATIVE_SHORT, H5S_ALL, H5S_ALL, H5P_DEFAULT, stored) < 0)
            abort();
        H5Dclose(dataset);
        H5Fclose(file);
    } else {
        int file, var;
        if (nc_open(path.c_str(), NC_NOWRITE, &file) != NC_NOERR ||
            nc_inq_varid(file, "image", &var) != NC_NOERR ||
            nc_get_var_short(file, var, stored) != NC_NOERR)
            abort();
        nc_close(file);
    }
}

section_time plain_vector_seconds(const std::string &path, bool hdf5) {
    section_timer timer;
    plain_read(path, hdf5);
    const short *stored = stored_buffer().data();
    short *result = result_buffer().data();
    for (size_t i = 0; i < slice * nz; i++) {
        const short *v = stored + i * components;
        result[i] = rounded_mean(static_cast<long>(v[0]) + v[1] + v[2], components);
    }
    benchmark::DoNotOptimize(result[slice * nz - 1]);
    return timer.elapsed();
}

section_time plain_reduce_seconds(const std::string &path, bool hdf5) {
    section_timer timer;
    plain_read(path, hdf5);
    const short *stored = stored_buffer().data();
    short *result = result_buffer().data();
    for (long z = 0; z < nz; z++)
        for (long y = 0; y < half; y++) {
            const short *row = stored + (static_cast<size_t>(z) * n + 2 * y) * n;
            short *out = result + (static_cast<size_t>(z) * half + y) * half;
            for (long x = 0; x < half; x++) {
                long sum = static_cast<long>(row[2 * x]) + row[2 * x + 1] + row[n + 2 * x] +
                           row[n + 2 * x + 1];
                out[x] = rounded_mean(sum, 4);
            }
        }
    benchmark::DoNotOptimize(result[0]);
    return timer.elapsed();
}

// The same through an ICV of signed shorts (no value scaling).
section_time icv_seconds(const std::string &path, bool reduce) {
    section_timer timer;
    int fd = vropen(path.c_str(), NC_NOWRITE);
    int icv = vricv_create();
    if (fd < 0 || icv < 0 || vricv_setint(icv, VR_ICV_DO_DIM_CONV, TRUE) < 0 ||
        (reduce && (vricv_setint(icv, VR_ICV_ADIM_SIZE, half) < 0 ||
                    vricv_setint(icv, VR_ICV_BDIM_SIZE, half) < 0)) ||
        vricv_attach(icv, fd, VR2varid(fd, "image")) < 0)
        abort();
    long side = reduce ? half : n;
    long corner[3] = {0, 0, 0}, count[3] = {nz, side, side};
    if (vricv_get(icv, corner, count, result_buffer().data()) < 0) abort();
    benchmark::DoNotOptimize(result_buffer()[0]);
    if (vricv_free(icv) < 0 || vrclose(fd) < 0) abort();
    return timer.elapsed();
}

// Each iteration times the plain alternative and the conversion back to
// back, so that the ratio compares runs under the same machine load.
void run(benchmark::State &state, const std::string &path, bool hdf5, bool reduce) {
    section_time plain, measured;
    for (auto _ : state) {
        section_time p =
            reduce ? plain_reduce_seconds(path, hdf5) : plain_vector_seconds(path, hdf5);
        section_time m = icv_seconds(path, reduce);
        plain.wall += p.wall;
        plain.cpu += p.cpu;
        measured.wall += m.wall;
        measured.cpu += m.cpu;
        state.SetIterationTime(m.wall);
    }
    state.counters["ratio_to_plain"] = measured.wall / plain.wall;
    state.counters["cpu_ratio_to_plain"] = measured.cpu / plain.cpu;
    state.counters["plain_ms"] = 1000 * plain.wall / static_cast<double>(state.iterations());
    state.counters["cores"] = std::thread::hardware_concurrency();
}

void BM_Version1VectorAverage(benchmark::State &state) {
    make_files();
    run(state, files.vector1, false, false);
}
void BM_Version2VectorAverage(benchmark::State &state) {
    make_files();
    run(state, files.vector2, true, false);
}
void BM_Version1Reduce512To256(benchmark::State &state) {
    make_files();
    run(state, files.image1, false, true);
}
void BM_Version2Reduce512To256(benchmark::State &state) {
    make_files();
    run(state, files.image2, true, true);
}

BENCHMARK(BM_Version1VectorAverage)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Version2VectorAverage)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Version1Reduce512To256)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Version2Reduce512To256)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
