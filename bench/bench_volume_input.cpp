// links: dezava_vo vorn
// Volume file input against the plain ways to the same voxels:
// - input_volume of a 256 x 256 x 256 signed 16-bit image with slice ranges
//   into a float volume, against a plain read of the stored shorts and slice
//   ranges (HDF5's for a version 2 file, netCDF's for a version 1 file)
//   followed by a plain loop mapping each slice onto its real range, and
//   against that plain read alone;
// - input_volume of a 3-component vector image averaged into a float
//   volume, against a plain read and a plain averaging loop;
// - a cached volume (small budget through "VOLUME_CACHE_THRESHOLD" and
//   "VOLUME_CACHE_SIZE") read and swept in file order, against input_volume
//   into memory plus the same sweep there; transposed and random sweeps are
//   reported against the same sweeps in memory, with the peak memory the
//   cached read and sweep add to the process;
// - a new cached volume written in file order and then output, against the
//   same writes in memory followed by output_volume, with its peak memory.
// Results are checked against the plain ones before any figure is trusted.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <malloc.h>
#include <time.h>

#include <hdf5.h>
#include <netcdf.h>
#include <vorn.h>

#include <dezava_vo.h>

#include "vorn_bench_dir.h"
#include "bench_clock.h"

namespace {

const long n = 256;
const size_t voxels = static_cast<size_t>(n) * n * n;
const long vn = 128; // sides of the vector image
const size_t vector_voxels = static_cast<size_t>(vn) * vn * vn;
const char *const zyx[] = {"zspace", "yspace", "xspace"};

// Small cache: blocks of 64 a side, a budget of 16 blocks of floats (16 MiB
// of the volume's 64), enough for one slab of blocks in file order.
const char cache_budget[] = "16777216";
// Random sweeps visit this many voxels: most visits bring in a whole block.
const size_t random_visits = 4096;

struct Files {
    std::string dir, version1, version2, vector2;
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

// A float image of 3-vectors; float to float needs no scaling.
void write_vector_image(const std::string &path) {
    int fd = vrcreate(path.c_str(), VR_CREATE_V2);
    if (fd < 0) abort();
    int dims[4] = {VR2dimdef(fd, "zspace", vn), VR2dimdef(fd, "yspace", vn),
                   VR2dimdef(fd, "xspace", vn), VR2dimdef(fd, "vector_dimension", 3)};
    int image = vrcreate_std_variable(fd, "image", NC_FLOAT, 4, dims);
    if (image < 0 || VR2endef(fd) < 0) abort();
    std::vector<float> values(vector_voxels * 3);
    for (size_t i = 0; i < values.size(); i++)
        values[i] = static_cast<float>((i * 7919) % 1000) * 0.125f;
    long start[4] = {0, 0, 0, 0}, count[4] = {vn, vn, vn, 3};
    if (vrvarput(fd, image, start, count, NC_FLOAT, nullptr, values.data()) < 0 || vrclose(fd) < 0)
        abort();
}

void make_files() {
    if (!files.dir.empty()) return;
    files.dir = make_vorn_bench_dir("bench-volume-input");
    // Large blocks always come from and go back to the system, so that the
    // resident size shows what is alive.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024);
    setenv("VOLUME_CACHE_THRESHOLD", "-1", 1);
    setenv("VOLUME_CACHE_SIZE", cache_budget, 1);
    unsetenv("VOLUME_CACHE_BLOCK_SIZE");
    files.version1 = files.dir + "/image1.vr";
    files.version2 = files.dir + "/image2.vr";
    files.vector2 = files.dir + "/vector2.vr";
    write_image(files.version1, VR_CREATE_V1);
    write_image(files.version2, VR_CREATE_V2);
    write_vector_image(files.vector2);
}

struct Buffers {
    std::vector<short> stored = std::vector<short>(voxels, 1);
    std::vector<double> mins = std::vector<double>(n), maxs = std::vector<double>(n);
    std::vector<float> plain = std::vector<float>(voxels, 1.0f);
    std::vector<float> vectors = std::vector<float>(vector_voxels * 3, 1.0f);
    std::vector<float> averaged = std::vector<float>(vector_voxels, 1.0f);
};
Buffers &buffers() {
    static Buffers all;
    return all;
}

// input_volume into a float volume: a new one when *volume is null, else
// the one given (whose storage is kept when the shape is the same).
void read_into(const std::string &path, Volume *volume, double *seconds, double *cpu = nullptr) {
    auto start = std::chrono::steady_clock::now();
    double cpu_start = process_cpu_seconds();
    if (input_volume(path.c_str(), 3, zyx, NC_FLOAT, FALSE, 0, 0, *volume == nullptr, volume,
                     nullptr) != OK)
        abort();
    *seconds = seconds_since(start);
    if (cpu != nullptr) *cpu = process_cpu_seconds() - cpu_start;
}

Volume read_volume(const std::string &path, double *seconds) {
    Volume volume = nullptr;
    read_into(path, &volume, seconds);
    return volume;
}

void hdf5_read(const std::string &path, const char *image_type_path, hid_t type, void *buffer,
               bool slice_ranges) {
    Buffers &b = buffers();
    hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
    if (file < 0) abort();
    struct {
        const char *path;
        hid_t type;
        void *buffer;
    } reads[] = {{image_type_path, type, buffer},
                 {"/vorn-2.0/image/0/image-min", H5T_NATIVE_DOUBLE, b.mins.data()},
                 {"/vorn-2.0/image/0/image-max", H5T_NATIVE_DOUBLE, b.maxs.data()}};
    for (int r = 0; r < (slice_ranges ? 3 : 1); ++r) {
        hid_t dataset = H5Dopen2(file, reads[r].path, H5P_DEFAULT);
        if (dataset < 0 ||
            H5Dread(dataset, reads[r].type, H5S_ALL, H5S_ALL, H5P_DEFAULT, reads[r].buffer) < 0)
            abort();
        H5Dclose(dataset);
    }
    benchmark::ClobberMemory();
    H5Fclose(file);
}

double hdf5_read_seconds() {
    auto start = std::chrono::steady_clock::now();
    hdf5_read(files.version2, "/vorn-2.0/image/0/image", H5T_NATIVE_SHORT, buffers().stored.data(),
              true);
    return seconds_since(start);
}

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

// Stored v of slice z is (v - vmin) * (max - min) / (vmax - vmin) + min.
double normalise_seconds() {
    Buffers &b = buffers();
    const double vmin = -32768.0, vmax = 32767.0;
    const size_t slice = static_cast<size_t>(n) * n;
    auto start = std::chrono::steady_clock::now();
    for (size_t z = 0; z < static_cast<size_t>(n); z++) {
        double scale = (b.maxs[z] - b.mins[z]) / (vmax - vmin);
        double offset = b.mins[z] - vmin * scale;
        const short *in = b.stored.data() + z * slice;
        float *out = b.plain.data() + z * slice;
        for (size_t i = 0; i < slice; i++)
            out[i] = static_cast<float>(in[i] * scale + offset);
    }
    benchmark::ClobberMemory();
    return seconds_since(start);
}

// Ends the program unless the volume holds the plain values.
void check_volume(Volume volume, const std::vector<float> &plain, long side) {
    if (get_volume_data_type(volume) != FLOAT) abort();
    size_t i = 0;
    for (int z = 0; z < side; z++)
        for (int y = 0; y < side; y++)
            for (int x = 0; x < side; x++, i++) {
                float got = static_cast<float>(get_volume_voxel_value(volume, z, y, x, 0, 0));
                if (std::fabs(got - plain[i]) > 1e-4 * std::max(1.0f, std::fabs(plain[i]))) abort();
            }
}

// The volume is read once before timing, so that both sides fill memory
// already touched.
void run_input(benchmark::State &state, const std::string &path, double (*plain_read)()) {
    make_files();
    double read = 0, loop = 0, measured = 0, plain_cpu = 0, measured_cpu = 0;
    double seconds, cpu;
    Volume volume = nullptr;
    read_into(path, &volume, &seconds);
    bool checked = false;
    for (auto _ : state) {
        double cpu_start = process_cpu_seconds();
        read += plain_read();
        loop += normalise_seconds();
        plain_cpu += process_cpu_seconds() - cpu_start;
        read_into(path, &volume, &seconds, &cpu);
        measured += seconds;
        measured_cpu += cpu;
        state.SetIterationTime(seconds);
        if (!checked) check_volume(volume, buffers().plain, n);
        checked = true;
    }
    delete_volume(volume);
    double iterations = static_cast<double>(state.iterations());
    state.counters["ratio_to_read_and_loop"] = measured / (read + loop);
    state.counters["ratio_to_read_alone"] = measured / read;
    state.counters["cpu_ratio_to_read_and_loop"] = measured_cpu / plain_cpu;
    state.counters["plain_read_ms"] = 1000 * read / iterations;
    state.counters["plain_loop_ms"] = 1000 * loop / iterations;
    state.counters["cores"] = std::thread::hardware_concurrency();
}

void BM_Version2InputVolumeVsHdf5(benchmark::State &state) {
    run_input(state, files.version2, hdf5_read_seconds);
}

void BM_Version1InputVolumeVsNetcdf(benchmark::State &state) {
    run_input(state, files.version1, netcdf_read_seconds);
}

void BM_VectorAverageVsPlain(benchmark::State &state) {
    make_files();
    Buffers &b = buffers();
    double plain = 0, measured = 0, plain_cpu = 0, measured_cpu = 0;
    double seconds, cpu;
    Volume volume = nullptr;
    read_into(files.vector2, &volume, &seconds);
    bool checked = false;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        double cpu_start = process_cpu_seconds();
        hdf5_read(files.vector2, "/vorn-2.0/image/0/image", H5T_NATIVE_FLOAT, b.vectors.data(),
                  false);
        for (size_t i = 0; i < vector_voxels; i++)
            b.averaged[i] = static_cast<float>((static_cast<double>(b.vectors[3 * i]) +
                                                b.vectors[3 * i + 1] + b.vectors[3 * i + 2]) /
                                               3.0);
        benchmark::ClobberMemory();
        plain += seconds_since(start);
        plain_cpu += process_cpu_seconds() - cpu_start;
        read_into(files.vector2, &volume, &seconds, &cpu);
        measured += seconds;
        measured_cpu += cpu;
        state.SetIterationTime(seconds);
        if (!checked) check_volume(volume, b.averaged, vn);
        checked = true;
    }
    delete_volume(volume);
    state.counters["ratio_to_read_and_loop"] = measured / plain;
    state.counters["cpu_ratio_to_read_and_loop"] = measured_cpu / plain_cpu;
    state.counters["cores"] = std::thread::hardware_concurrency();
}

// Visiting orders of the voxels of a 256-cube: file order, transposed (z
// fastest) and random.
enum sweep_order { FILE_ORDER = 0, TRANSPOSED = 1, RANDOM = 2 };

const std::vector<uint32_t> &random_order() {
    static std::vector<uint32_t> order;
    if (order.empty()) {
        order.resize(voxels);
        for (size_t i = 0; i < voxels; i++)
            order[i] = static_cast<uint32_t>(i);
        std::mt19937 random(7);
        std::shuffle(order.begin(), order.end(), random);
    }
    return order;
}

double sweep(Volume volume, sweep_order order) {
    double sum = 0.0;
    if (order == FILE_ORDER) {
        for (int z = 0; z < n; z++)
            for (int y = 0; y < n; y++)
                for (int x = 0; x < n; x++)
                    sum += get_volume_voxel_value(volume, z, y, x, 0, 0);
    } else if (order == TRANSPOSED) {
        for (int x = 0; x < n; x++)
            for (int y = 0; y < n; y++)
                for (int z = 0; z < n; z++)
                    sum += get_volume_voxel_value(volume, z, y, x, 0, 0);
    } else {
        for (size_t visit = 0; visit < random_visits; visit++) {
            uint32_t i = random_order()[visit];
            int x = static_cast<int>(i % n), y = static_cast<int>(i / n % n),
                z = static_cast<int>(i / n / n);
            sum += get_volume_voxel_value(volume, z, y, x, 0, 0);
        }
    }
    return sum;
}

// Resident and peak resident memory of the process, in bytes.
size_t status_bytes(const char *field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::strtoull(line.c_str() + strlen(field), nullptr, 10) * 1024;
    return 0;
}

void reset_peak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

void BM_CachedSweepVsMemory(benchmark::State &state) {
    make_files();
    auto order = static_cast<sweep_order>(state.range(0));
    if (order == RANDOM) random_order();
    double plain = 0, measured = 0, extra_peak = 0;
    for (auto _ : state) {
        // In memory: input_volume plus the sweep.
        set_n_bytes_cache_threshold(-1);
        double read_seconds;
        Volume memory = read_volume(files.version2, &read_seconds);
        auto start = std::chrono::steady_clock::now();
        double expected = sweep(memory, order);
        double memory_sweep = seconds_since(start);
        plain += (order == FILE_ORDER ? read_seconds : 0.0) + memory_sweep;
        delete_volume(memory);

        // Cached: the same input, which reads nothing yet, and the sweep
        // that reads the blocks.
        set_n_bytes_cache_threshold(0);
        reset_peak();
        size_t resident = status_bytes("VmRSS:");
        start = std::chrono::steady_clock::now();
        double ignored;
        Volume cached = read_volume(files.version2, &ignored);
        if (!volume_is_cached(cached)) abort();
        double got = sweep(cached, order);
        double seconds = seconds_since(start);
        extra_peak = static_cast<double>(status_bytes("VmHWM:")) - static_cast<double>(resident);
        delete_volume(cached);
        if (got != expected) abort();
        measured += seconds;
        state.SetIterationTime(seconds);
    }
    set_n_bytes_cache_threshold(-1);
    state.counters[order == FILE_ORDER ? "ratio_to_input_and_sweep" : "ratio_to_memory_sweep"] =
        measured / plain;
    state.counters["peak_added_MiB"] = extra_peak / 1048576.0;
    state.counters["budget_MiB"] = std::atof(cache_budget) / 1048576.0;
    state.counters["cores"] = std::thread::hardware_concurrency();
}

// A new volume written voxel by voxel in file order and then output to a
// signed 16-bit file: cached (its modified blocks going to the cache's own
// file, one chunk each) against the same writes in memory, each followed by
// output_volume; wall and process CPU ratios (the CPU one holds on a loaded
// machine).
double write_and_output(bool cached, double *extra_peak, double *cpu) {
    set_n_bytes_cache_threshold(cached ? 0 : -1);
    reset_peak();
    size_t resident = status_bytes("VmRSS:");
    auto start = std::chrono::steady_clock::now();
    const double cpu_start = process_cpu_seconds();
    Volume volume = create_volume(3, zyx, NC_FLOAT, FALSE, -1.0, 1000.0);
    int sizes[3] = {n, n, n};
    set_volume_sizes(volume, sizes);
    if (alloc_volume_data(volume) != OK || (volume_is_cached(volume) != FALSE) != cached) abort();
    for (int z = 0; z < n; z++)
        for (int y = 0; y < n; y++)
            for (int x = 0; x < n; x++)
                set_volume_voxel_value(volume, z, y, x, 0, 0, (z + y + x) % 1000);
    std::string out = files.dir + (cached ? "/written_cached.vr" : "/written.vr");
    if (output_volume(out.c_str(), NC_SHORT, TRUE, 0, 0, volume, "bench\n", nullptr) != OK) abort();
    double seconds = seconds_since(start);
    *cpu += process_cpu_seconds() - cpu_start;
    *extra_peak = static_cast<double>(status_bytes("VmHWM:")) - static_cast<double>(resident);
    delete_volume(volume);
    set_n_bytes_cache_threshold(-1);
    return seconds;
}

void BM_CachedWriteThenOutputVsMemory(benchmark::State &state) {
    make_files();
    double plain = 0, measured = 0, cached_peak = 0, memory_peak = 0, plain_cpu = 0,
           measured_cpu = 0;
    for (auto _ : state) {
        plain += write_and_output(false, &memory_peak, &plain_cpu);
        double seconds = write_and_output(true, &cached_peak, &measured_cpu);
        measured += seconds;
        state.SetIterationTime(seconds);
    }
    // Both files hold the same voxels.
    Volume a = nullptr, b = nullptr;
    if (input_volume((files.dir + "/written.vr").c_str(), 3, zyx, NC_SHORT, TRUE, 0, 0, TRUE, &a,
                     nullptr) != OK ||
        input_volume((files.dir + "/written_cached.vr").c_str(), 3, zyx, NC_SHORT, TRUE, 0, 0, TRUE,
                     &b, nullptr) != OK)
        abort();
    for (int z = 0; z < n; z += 7)
        for (int y = 0; y < n; y += 5)
            for (int x = 0; x < n; x++)
                if (get_volume_voxel_value(a, z, y, x, 0, 0) !=
                    get_volume_voxel_value(b, z, y, x, 0, 0))
                    abort();
    delete_volume(a);
    delete_volume(b);
    state.counters["ratio_to_memory_writes_and_output"] = measured / plain;
    state.counters["cpu_ratio_to_memory_writes_and_output"] = measured_cpu / plain_cpu;
    state.counters["peak_added_MiB"] = cached_peak / 1048576.0;
    state.counters["memory_peak_added_MiB"] = memory_peak / 1048576.0;
    state.counters["budget_MiB"] = std::atof(cache_budget) / 1048576.0;
    state.counters["cores"] = std::thread::hardware_concurrency();
}

BENCHMARK(BM_Version2InputVolumeVsHdf5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Version1InputVolumeVsNetcdf)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorAverageVsPlain)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CachedSweepVsMemory)
    ->Arg(FILE_ORDER)
    ->Arg(TRANSPOSED)
    ->Arg(RANDOM)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CachedWriteThenOutputVsMemory)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
