// links: dezava_vo vorn
// Volume file output and free-format input, each against its plain
// alternative timed in the same run:
// - output_volume of a 256 x 256 x 256 float volume into a signed 16-bit
//   file, against a plain conversion loop plus one H5Dwrite (version 2) or
//   one netCDF write (version 1); with "VORN_COMPRESS" 4, against H5Dwrite
//   into a dataset of the same 32-voxel chunks and deflate level.
// - free-format input of 256 x 256 x 256 16-bit data into a byte volume,
//   against reading the data twice plus a plain rescaling loop.
// A cached volume written and then output is not measured here: it needs
// the cache's own output file.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <hdf5.h>
#include <netcdf.h>
#include <dezava_vo.h>
#include "Volumes/volume_access.h"
#include <vorn.h>

#include "vorn_bench_dir.h"
#include "bench_clock.h"

namespace {

const int n = 256;
// The 256-cube holds 16,777,216 voxels, so the float volume takes 64 MiB and each 16-bit buffer 32
// MiB.
const size_t voxels = static_cast<size_t>(n) * n * n;

// One process-wide setup shared by every benchmark. The volume is built once by make_volume. The
// buffers are filled with 1 at construction, so the timed loops write to memory that has already
// been touched.
struct Setup {
    std::string dir;
    Volume volume = nullptr;
    std::vector<short> converted = std::vector<short>(voxels, 1);
    std::vector<unsigned short> raw = std::vector<unsigned short>(voxels, 1);
    std::vector<unsigned char> rescaled = std::vector<unsigned char>(voxels, 1);
    // Runs at program exit. It frees the volume, then removes the directory along with every file
    // the benchmarks wrote into it.
    ~Setup() {
        if (volume != nullptr) delete_volume(volume);
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
} setup;

void make_volume() {
    // Returns at once when the volume is already built, so each benchmark can call this first and
    // pay the build only once.
    if (setup.volume != nullptr) return;
    setup.dir = make_vorn_bench_dir("bench-volume-output");
    // With the threshold at -1 the data is allocated in memory, as in the in-memory runs. That
    // lets get_volume_data_layout below hand out one block of floats; if it cannot, the program
    // ends.
    set_n_bytes_cache_threshold(-1);
    setup.volume = create_volume(3, nullptr, NC_FLOAT, TRUE, 0, 0);
    int sizes[3] = {n, n, n};
    set_volume_sizes(setup.volume, sizes);
    if (alloc_volume_data(setup.volume) != OK) abort();
    volume_data_layout layout;
    if (!get_volume_data_layout(setup.volume, &layout)) abort();
    float *data = static_cast<float *>(layout.start);
    // The values sin(0.001 i) * 1000 stay within -1000..1000; for example, i = 1571 gives about
    // 1000.
    for (size_t i = 0; i < voxels; ++i)
        data[i] = static_cast<float>(std::sin(0.001 * static_cast<double>(i)) * 1000.0);
    // Sets the real range that output_volume maps onto the 16-bit file and that convert_seconds
    // assumes.
    set_volume_voxel_range(setup.volume, -1000.0, 1000.0);
}

// Real -1000..1000 onto the full signed 16-bit range, rounded as the
// conversion variable rounds.
double convert_seconds() {
    auto start = std::chrono::steady_clock::now();
    volume_data_layout layout;
    get_volume_data_layout(setup.volume, &layout);
    const float *in = static_cast<const float *>(layout.start);
    // The scale is 65535 / 2000 = 32.7675. Traced through the loop: -1000 gives floor(-32767.5) =
    // -32768, 0 gives floor(0) = 0, and 1000 gives floor(32767.5) = 32767.
    const double scale = 65535.0 / 2000.0;
    short *out = setup.converted.data();
    for (size_t i = 0; i < voxels; ++i)
        out[i] = static_cast<short>(std::floor((in[i] + 1000.0) * scale - 32768.0 + 0.5));
    benchmark::ClobberMemory();
    return seconds_since(start);
}

// At level 0 the dataset is contiguous. Above 0 it uses 32-voxel chunks with deflate at that
// level, matching what VORN_COMPRESS asks of output_volume. H5F_ACC_TRUNC recreates plain.h5 on
// each call, so the time includes creating and closing the file.
double hdf5_write_seconds(int deflate_level) {
    std::string path = setup.dir + "/plain.h5";
    auto start = std::chrono::steady_clock::now();
    hid_t file = H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
    hsize_t dims[3] = {n, n, n};
    hid_t space = H5Screate_simple(3, dims, nullptr);
    hid_t dcpl = H5Pcreate(H5P_DATASET_CREATE);
    if (deflate_level > 0) {
        hsize_t chunks[3] = {32, 32, 32};
        H5Pset_chunk(dcpl, 3, chunks);
        H5Pset_deflate(dcpl, static_cast<unsigned>(deflate_level));
    }
    hid_t dataset =
        H5Dcreate2(file, "image", H5T_NATIVE_SHORT, space, H5P_DEFAULT, dcpl, H5P_DEFAULT);
    if (dataset < 0 || H5Dwrite(dataset, H5T_NATIVE_SHORT, H5S_ALL, H5S_ALL, H5P_DEFAULT,
                                setup.converted.data()) < 0)
        abort();
    H5Dclose(dataset);
    H5Pclose(dcpl);
    H5Sclose(space);
    H5Fclose(file);
    return seconds_since(start);
}

// The level is taken only to fit run_output's plain_write signature; this netCDF write is never
// compressed.
double netcdf_write_seconds(int) {
    std::string path = setup.dir + "/plain.nc";
    auto start = std::chrono::steady_clock::now();
    int file, dims[3], var;
    // NC_NOFILL skips netCDF's pre-fill of the variable, so the voxels are written once, as
    // H5Dwrite writes them.
    if (nc_create(path.c_str(), NC_CLOBBER, &file) != NC_NOERR ||
        nc_def_dim(file, "zspace", n, &dims[0]) != NC_NOERR ||
        nc_def_dim(file, "yspace", n, &dims[1]) != NC_NOERR ||
        nc_def_dim(file, "xspace", n, &dims[2]) != NC_NOERR ||
        nc_def_var(file, "image", NC_SHORT, 3, dims, &var) != NC_NOERR ||
        nc_set_fill(file, NC_NOFILL, nullptr) != NC_NOERR || nc_enddef(file) != NC_NOERR ||
        nc_put_var_short(file, var, setup.converted.data()) != NC_NOERR ||
        nc_close(file) != NC_NOERR)
        abort();
    return seconds_since(start);
}

double output_volume_seconds() {
    std::string path = setup.dir + "/volume.vrn";
    auto start = std::chrono::steady_clock::now();
    // Converts to NC_SHORT over -32768..32767 and overwrites volume.vrn on each iteration.
    if (output_volume(path.c_str(), NC_SHORT, TRUE, -32768, 32767, setup.volume, nullptr,
                      nullptr) != OK)
        abort();
    return seconds_since(start);
}

void run_output(benchmark::State &state, int version, int deflate_level,
                double (*plain_write)(int)) {
    make_volume();
    // The variables are set before the loop and unset after it, so the next benchmark does not
    // inherit the format or compression.
    if (version == 2)
        setenv("VORN_FORCE_V2", "1", 1);
    else
        unsetenv("VORN_FORCE_V2");
    if (deflate_level > 0)
        setenv("VORN_COMPRESS", std::to_string(deflate_level).c_str(), 1);
    else
        unsetenv("VORN_COMPRESS");
    double plain = 0, measured = 0;
    for (auto _ : state) {
        // The plain side adds conversion and write. Only output_volume's time goes to
        // SetIterationTime, so the reported time is the library's. A ratio of 1.2 means
        // output_volume took 20% longer than the plain pair.
        plain += convert_seconds() + plain_write(deflate_level);
        double seconds = output_volume_seconds();
        measured += seconds;
        state.SetIterationTime(seconds);
    }
    unsetenv("VORN_COMPRESS");
    unsetenv("VORN_FORCE_V2");
    state.counters["ratio_to_convert_and_write"] = measured / plain;
    // The plain conversion and write, averaged per iteration in milliseconds.
    state.counters["plain_ms"] = 1000 * plain / static_cast<double>(state.iterations());
    state.counters["cores"] = std::thread::hardware_concurrency();
}

void BM_OutputVolumeVersion2VsH5Dwrite(benchmark::State &state) {
    run_output(state, 2, 0, hdf5_write_seconds);
}
void BM_OutputVolumeVersion2Deflate4VsH5Dwrite(benchmark::State &state) {
    run_output(state, 2, 4, hdf5_write_seconds);
}
void BM_OutputVolumeVersion1VsNetcdf(benchmark::State &state) {
    run_output(state, 1, 0, netcdf_write_seconds);
}

// Free-format input: one data file of 16-bit values behind a header.
std::string make_free_format() {
    std::string header = setup.dir + "/volume.fre";
    // The files are built once, on the first call; later calls return the header that is already
    // there.
    if (std::filesystem::exists(header)) return header;
    std::vector<unsigned short> values(voxels);
    for (size_t i = 0; i < voxels; ++i)
        values[i] = static_cast<unsigned short>((i * 7919) % 4096 + 100);
    FILE *data = fopen((setup.dir + "/volume.raw").c_str(), "wb");
    FILE *text = fopen(header.c_str(), "w");
    if (data == nullptr || text == nullptr ||
        fwrite(values.data(), 2, voxels, data) != voxels)
        abort();
    fprintf(text, "2\n0 0 0\n%d 1 z\n%d 1 y\n%d 1 x\nvolume.raw\n", n, n, n);
    fclose(data);
    fclose(text);
    return header;
}

// The first pass finds low and high; the second rereads the same bytes before the rescale, so the
// plain side also reads the file twice.
double read_twice_and_rescale_seconds() {
    std::string path = setup.dir + "/volume.raw";
    auto start = std::chrono::steady_clock::now();
    unsigned short low = 65535, high = 0;
    for (int pass = 0; pass < 2; ++pass) {
        FILE *file = fopen(path.c_str(), "rb");
        if (file == nullptr || fread(setup.raw.data(), 2, voxels, file) != voxels) abort();
        fclose(file);
        if (pass == 0)
            for (size_t i = 0; i < voxels; ++i) {
                low = setup.raw[i] < low ? setup.raw[i] : low;
                high = setup.raw[i] > high ? setup.raw[i] : high;
            }
    }
    // With low = 100 and high = 4195 the scale is 255 / 4095, so 4195 maps to 255 and 100 to 0.
    double scale = 255.0 / (high - low);
    for (size_t i = 0; i < voxels; ++i) {
        double value = (setup.raw[i] - low) * scale;
        // The cast truncates. The clamp keeps any value computed just above 255 from overflowing
        // the byte.
        setup.rescaled[i] = static_cast<unsigned char>(value > 255.0 ? 255.0 : value);
    }
    benchmark::ClobberMemory();
    return seconds_since(start);
}

double free_format_seconds(const std::string &header) {
    auto start = std::chrono::steady_clock::now();
    Volume volume = create_volume(3, nullptr, NC_BYTE, FALSE, 0, 0);
    volume_input_struct input;
    if (initialize_free_format_input(header.c_str(), volume, &input) != OK) abort();
    Real fraction;
    // Input proceeds in steps until input_more_free_format_file returns false. The progress
    // fraction is ignored, and failure is checked only after the loop.
    while (input_more_free_format_file(volume, &input, &fraction)) {
    }
    if (free_format_input_failed(&input)) abort();
    delete_free_format_input(&input);
    // Time is taken before delete_volume, so freeing the byte volume is not counted.
    double seconds = seconds_since(start);
    delete_volume(volume);
    return seconds;
}

void BM_FreeFormatInputVsReadTwiceAndRescale(benchmark::State &state) {
    // Called here for setup.dir, which make_free_format writes into.
    make_volume();
    std::string header = make_free_format();
    double plain = 0, measured = 0;
    for (auto _ : state) {
        plain += read_twice_and_rescale_seconds();
        double seconds = free_format_seconds(header);
        measured += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["ratio_to_read_twice_and_rescale"] = measured / plain;
    state.counters["plain_ms"] = 1000 * plain / static_cast<double>(state.iterations());
    state.counters["cores"] = std::thread::hardware_concurrency();
}

// With manual time, each benchmark reports only the library call's seconds; the plain side appears
// only through the counters.
BENCHMARK(BM_OutputVolumeVersion2VsH5Dwrite)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutputVolumeVersion2Deflate4VsH5Dwrite)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutputVolumeVersion1VsNetcdf)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreeFormatInputVsReadTwiceAndRescale)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
