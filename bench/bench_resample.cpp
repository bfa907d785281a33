// links: dezava_vo vorn
// resample_volume against plain alternatives timed in the same run, on a
// 256-cubed signed 16-bit source with a real range and an oblique affine
// (a turn of about 17 degrees about a slanted axis, a little scale, a
// shift) onto a 256-cubed float grid:
// - linear, two threads, against input_volume of the same source from a
//   version 2 file (the read every resampling program pays first);
// - two threads against one (wall time; the machine is shared, so the
//   figure is only as good as its load), after checking both give the same
//   voxels;
// - a 64-landmark thin-plate spline, exact, used as given (one spline
//   evaluation per point) and carried back through its inverse (Newton's
//   method per point), and on lattices of every second and fourth voxel,
//   each against the affine case on the same 128-cubed grid; the lattices'
//   largest distance to the exact points, in millimetres, from a source
//   whose vector holds each voxel's world point;
// - the peak resident memory the linear resampling adds above the source
//   and the result (the peak reset through /proc/self/clear_refs);
// - the same source in the block cache (a 16 MB budget) against the source
//   in memory, with the blocks read from its file;
// - the cubic B-spline (prefilter included) against the library's own cubic
//   on the same source and grid, at 32, 64, 128 and 256 cubed, two threads;
//   and its two threads against one (same voxels checked).
// Every figure is a ratio within one run; each benchmark prints the cores.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>

#include <dezava_vo.h>

#include "Volumes/volume_access.h"
#include "bench_clock.h"
#include "bench_volume_cube.h"

namespace {

const int side = 256;

// The turn, scale and shift from source world to target world, about the
// middle of the source.
Transform oblique_affine() {
    const Real a = 0.3, c = std::cos(a), s = std::sin(a);
    Transform t;
    make_identity_transform(&t);
    // A turn about (1, 1, 1) / sqrt(3), by Rodrigues' formula.
    const Real k = 1.0 / std::sqrt(3.0), kx = k, ky = k, kz = k;
    const Real r[3][3] = {
        {c + kx * kx * (1 - c), kx * ky * (1 - c) - kz * s, kx * kz * (1 - c) + ky * s},
        {ky * kx * (1 - c) + kz * s, c + ky * ky * (1 - c), ky * kz * (1 - c) - kx * s},
        {kz * kx * (1 - c) - ky * s, kz * ky * (1 - c) + kx * s, c + kz * kz * (1 - c)}};
    const Real scale[3] = {1.02, 0.98, 1.01};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            Transform_elem(t, i, j) = r[i][j] * scale[j];
    // Keep the middle (128, 128, 128) near where it was.
    for (int i = 0; i < 3; ++i) {
        Real moved = 0;
        for (int j = 0; j < 3; ++j)
            moved += Transform_elem(t, i, j) * 128.0;
        Transform_elem(t, i, 3) = 128.0 - moved + 1.5;
    }
    return t;
}

Volume short_source() {
    static Volume volume = nullptr;
    if (volume != nullptr) return volume;
    volume = make_cube(NC_SHORT, side);
    set_volume_real_range(volume, -1000.0, 3000.0);
    short *data = block_of<short>(volume);
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j)
            for (int k = 0; k < side; ++k)
                data[((int64_t)i * side + j) * side + k] =
                    (short)(8000.0 * std::sin(0.05 * i) * std::cos(0.07 * j) + 40.0 * (k % 50));
    return volume;
}

Volume cube_grid(int n, Real step) {
    const int sizes[3] = {n, n, n};
    const Real steps[3] = {step, step, step}, starts[3] = {0, 0, 0};
    const Real cosines[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    return create_resample_grid(sizes, steps, starts, cosines);
}

// Wall seconds, and the CPU seconds of the whole process: on a loaded
// machine the CPU time still says how much work a run was.
struct Run {
    Volume result;
    double seconds;
    double cpu;
};

// Sums of the runs of one kind over the iterations.
struct Totals {
    double seconds = 0, cpu = 0;
    void add(const Run &run) { seconds += run.seconds, cpu += run.cpu; }
};

Run timed_resample(Volume source, General_transform *t, Volume grid, int degrees,
                   resample_options options) {
    const auto start = std::chrono::steady_clock::now();
    const double cpu_start = process_cpu_seconds();
    Volume result = resample_volume(source, t, grid, degrees, 0.0, &options);
    const double seconds = seconds_since(start), cpu = process_cpu_seconds() - cpu_start;
    if (result == nullptr) abort();
    return Run{result, seconds, cpu};
}

resample_options float_options(int n_threads) {
    resample_options o;
    set_default_resample_options(&o);
    o.nc_data_type = NC_FLOAT;
    o.n_threads = n_threads;
    return o;
}

std::string scratch_file(const char *name) {
    static std::string dir;
    if (dir.empty()) {
        char pattern[] = "/tmp/bench-resample-XXXXXX";
        if (mkdtemp(pattern) == nullptr) abort();
        dir = pattern;
        std::atexit([] { std::filesystem::remove_all(dir); });
    }
    return dir + "/" + name;
}

const std::string &source_file() {
    static std::string path;
    if (!path.empty()) return path;
    path = scratch_file("source.vrn");
    vorn_output_options options;
    set_default_vorn_output_options(&options);
    set_vorn_output_file_version(&options, 2);
    if (output_volume(path.c_str(), NC_NAT, FALSE, 0, 0, short_source(), nullptr, &options) != OK)
        abort();
    delete_vorn_output_options(&options);
    return path;
}

bool same_voxels(Volume a, Volume b) {
    volume_data_layout la, lb;
    return get_volume_data_layout(a, &la) && get_volume_data_layout(b, &lb) &&
           la.n_voxels == lb.n_voxels &&
           std::memcmp(la.start, lb.start, la.n_voxels * la.type_size) == 0;
}

void cores(benchmark::State &state) {
    state.counters["cores"] = std::thread::hardware_concurrency();
}

// ---- Linear against reading the source --------------------------------------

void BM_LinearAgainstInputVolume(benchmark::State &state) {
    const std::string &path = source_file();
    Volume grid = cube_grid(side, 1.0);
    Transform m = oblique_affine();
    General_transform t;
    create_linear_transform(&t, &m);
    double read_total = 0, resample_total = 0, read_cpu = 0, resample_cpu = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpu_start = process_cpu_seconds();
        Volume read = nullptr;
        if (input_volume(path.c_str(), 3, nullptr, NC_NAT, FALSE, 0, 0, TRUE, &read, nullptr) != OK)
            abort();
        read_total += seconds_since(start);
        read_cpu += process_cpu_seconds() - cpu_start;
        Run r = timed_resample(read, &t, grid, 0, float_options(2));
        resample_total += r.seconds;
        resample_cpu += r.cpu;
        state.SetIterationTime(r.seconds);
        delete_volume(r.result);
        delete_volume(read);
    }
    state.counters["ratio_to_input_volume"] = resample_total / read_total;
    state.counters["cpu_ratio_to_input_volume"] = resample_cpu / read_cpu;
    state.counters["input_volume_s"] = read_total / state.iterations();
    cores(state);
    delete_general_transform(&t);
    delete_volume(grid);
}

// ---- Threads -------------------------------------------------------------------

void threads_against_one(benchmark::State &state, int degrees,
                         Interpolation_kinds kind = EVALUATION_SPLINES) {
    Volume grid = cube_grid(side, 1.0);
    Transform m = oblique_affine();
    General_transform t;
    create_linear_transform(&t, &m);
    Totals one, two;
    resample_options by_one = float_options(1), by_two = float_options(2);
    by_one.interpolation = by_two.interpolation = kind;
    for (auto _ : state) {
        Run a = timed_resample(short_source(), &t, grid, degrees, by_one);
        Run b = timed_resample(short_source(), &t, grid, degrees, by_two);
        if (!same_voxels(a.result, b.result)) abort();
        one.add(a);
        two.add(b);
        state.SetIterationTime(b.seconds);
        delete_volume(a.result);
        delete_volume(b.result);
    }
    state.counters["speedup_2_over_1"] = one.seconds / two.seconds;
    state.counters["one_thread_s"] = one.seconds / state.iterations();
    // The work two threads do against one (1 when sharing costs nothing).
    state.counters["cpu_two_over_one"] = two.cpu / one.cpu;
    cores(state);
    delete_general_transform(&t);
    delete_volume(grid);
}

void BM_TwoThreadsAgainstOneLinear(benchmark::State &state) {
    threads_against_one(state, 0);
}
void BM_TwoThreadsAgainstOneCubic(benchmark::State &state) {
    threads_against_one(state, 2);
}

// ---- Thin-plate spline -----------------------------------------------------------

// 64 landmarks on a jittered 4 x 4 x 4 lattice over the source, each moved
// by up to 3 mm, with weights making the spline pass through them; the
// affine part the oblique affine.
void make_spline(General_transform *t) {
    const int n = 64;
    static Real point_rows[64][3], weight_rows[64 + 4][3];
    Real *points[64], *weights[68];
    std::mt19937 random(7);
    std::uniform_real_distribution<Real> jitter(-10, 10), push(-0.01, 0.01);
    for (int p = 0; p < n; ++p) {
        const int a = p / 16, b = (p / 4) % 4, c = p % 4;
        const Real at[3] = {32.0 + 64 * a + jitter(random), 32.0 + 64 * b + jitter(random),
                            32.0 + 64 * c + jitter(random)};
        for (int i = 0; i < 3; ++i) {
            point_rows[p][i] = at[i];
            weight_rows[p][i] = push(random);
        }
        points[p] = point_rows[p];
        weights[p] = weight_rows[p];
    }
    const Transform m = oblique_affine();
    for (int i = 0; i < 3; ++i) {
        weight_rows[n][i] = Transform_elem(m, i, 3);
        for (int j = 0; j < 3; ++j)
            weight_rows[n + 1 + j][i] = Transform_elem(m, i, j);
    }
    for (int r = 0; r < 4; ++r)
        weights[n + r] = weight_rows[n + r];
    create_thin_plate_transform_real(t, 3, n, points, weights);
}

void spline_against_affine(benchmark::State &state, bool as_given, int lattice) {
    const int n = 128;
    Volume grid = cube_grid(n, 2.0);
    Transform m = oblique_affine();
    General_transform affine, spline;
    create_linear_transform(&affine, &m);
    make_spline(&spline);
    Totals affine_runs, spline_runs;
    for (auto _ : state) {
        resample_options o = float_options(2);
        o.use_transform_as_given = as_given;
        Run a = timed_resample(short_source(), &affine, grid, 0, o);
        o.lattice_step = lattice;
        Run s = timed_resample(short_source(), &spline, grid, 0, o);
        affine_runs.add(a);
        spline_runs.add(s);
        state.SetIterationTime(s.seconds);
        delete_volume(a.result);
        delete_volume(s.result);
    }
    state.counters["ratio_to_affine"] = spline_runs.seconds / affine_runs.seconds;
    state.counters["cpu_ratio_to_affine"] = spline_runs.cpu / affine_runs.cpu;
    cores(state);
    delete_general_transform(&affine);
    delete_general_transform(&spline);
    delete_volume(grid);
}

void BM_SplineAsGivenAgainstAffine(benchmark::State &state) {
    spline_against_affine(state, true, 0);
}
void BM_SplineInverseAgainstAffine(benchmark::State &state) {
    spline_against_affine(state, false, 0);
}
void BM_SplineInverseLatticeAgainstAffine(benchmark::State &state) {
    spline_against_affine(state, false, (int)state.range(0));
}

// The lattice's largest distance to the exact points: a source whose vector
// holds each voxel's world point, resampled linearly (exact for such a
// field) with and without the lattice.
void BM_SplineLatticeLargestDifference(benchmark::State &state) {
    const int n = 64;
    const char *names[4] = {"zspace", "yspace", "xspace", "vector_dimension"};
    Volume points = create_volume(4, names, NC_FLOAT, FALSE, 0, 0);
    const int sizes[4] = {n, n, n, 3};
    const Real steps[4] = {4.0, 4.0, 4.0, 1.0};
    set_volume_sizes(points, sizes);
    set_volume_separations(points, steps);
    if (alloc_volume_data(points) != OK) abort();
    float *data = block_of<float>(points);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k) {
                float *v = data + (((int64_t)i * n + j) * n + k) * 3;
                v[0] = 4.0f * k, v[1] = 4.0f * j, v[2] = 4.0f * i;
            }
    Volume grid = cube_grid(side / 2, 2.0);
    General_transform spline;
    make_spline(&spline);
    Real largest = 0;
    for (auto _ : state) {
        resample_options o = float_options(2);
        o.nc_data_type = NC_DOUBLE;
        Run exact = timed_resample(points, &spline, grid, 0, o);
        o.lattice_step = (int)state.range(0);
        Run coarse = timed_resample(points, &spline, grid, 0, o);
        state.SetIterationTime(coarse.seconds);
        const double *a = block_of<double>(exact.result), *b = block_of<double>(coarse.result);
        const int64_t count = (int64_t)(side / 2) * (side / 2) * (side / 2) * 3;
        for (int64_t i = 0; i < count; ++i)
            if (a[i] != 0.0 && b[i] != 0.0) largest = std::fmax(largest, std::fabs(a[i] - b[i]));
        delete_volume(exact.result);
        delete_volume(coarse.result);
    }
    state.counters["largest_difference_mm"] = largest;
    cores(state);
    delete_general_transform(&spline);
    delete_volume(grid);
    delete_volume(points);
}

// ---- Memory -----------------------------------------------------------------------

long status_kib(const char *field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
    return -1;
}

void BM_PeakMemoryAboveSourceAndResult(benchmark::State &state) {
    Volume source = short_source();
    Volume grid = cube_grid(side, 1.0);
    Transform m = oblique_affine();
    General_transform t;
    create_linear_transform(&t, &m);
    double above_mib = 0;
    for (auto _ : state) {
        const long before = status_kib("VmRSS:");
        // Resets the high-water mark to the present resident size.
        std::ofstream("/proc/self/clear_refs") << "5";
        Run r = timed_resample(source, &t, grid, 0, float_options(2));
        const long peak = status_kib("VmHWM:");
        state.counters["resident_before_MiB"] = before / 1024.0;
        state.counters["peak_MiB"] = peak / 1024.0;
        const double result_mib = (double)side * side * side * 4 / (1 << 20);
        above_mib = std::max(above_mib, (peak - before) / 1024.0 - result_mib);
        state.SetIterationTime(r.seconds);
        delete_volume(r.result);
    }
    state.counters["peak_above_source_and_result_MiB"] = above_mib;
    cores(state);
    delete_general_transform(&t);
    delete_volume(grid);
}

// ---- The cache ----------------------------------------------------------------------

// The source file read with the cache threshold at threshold (-1: into
// memory, 0: into the cache).
Volume read_source(int64_t threshold) {
    const int64_t saved = get_n_bytes_cache_threshold();
    set_n_bytes_cache_threshold(threshold);
    Volume volume = nullptr;
    if (input_volume(source_file().c_str(), 3, nullptr, NC_NAT, FALSE, 0, 0, TRUE, &volume,
                     nullptr) != OK)
        abort();
    set_n_bytes_cache_threshold(saved);
    return volume;
}

void BM_CachedSourceAgainstInMemory(benchmark::State &state) {
    Volume grid = cube_grid(side, 1.0);
    Transform m = oblique_affine();
    General_transform t;
    create_linear_transform(&t, &m);
    Volume in_memory = read_source(-1);
    Totals memory_runs, cached_runs;
    int64_t blocks = 0;
    for (auto _ : state) {
        Run a = timed_resample(in_memory, &t, grid, 0, float_options(2));
        set_default_max_bytes_in_cache(16 * 1000 * 1000);
        // The cached read opens the file; the blocks come as the rows need
        // them, so the read is timed with the resampling.
        const auto start = std::chrono::steady_clock::now();
        const double cpu_start = process_cpu_seconds();
        Volume cached = read_source(0);
        resample_statistics stats;
        resample_options o = float_options(2);
        o.statistics = &stats;
        Volume result = resample_volume(cached, &t, grid, 0, 0.0, &o);
        Run b{result, seconds_since(start), process_cpu_seconds() - cpu_start};
        if (result == nullptr) abort();
        if (!same_voxels(result, a.result)) {
            fprintf(stderr, "the cached source gave other voxels\n");
            abort();
        }
        memory_runs.add(a);
        cached_runs.add(b);
        blocks = stats.n_source_blocks_read;
        state.SetIterationTime(b.seconds);
        delete_volume(result);
        delete_volume(cached);
        delete_volume(a.result);
    }
    state.counters["ratio_to_in_memory"] = cached_runs.seconds / memory_runs.seconds;
    state.counters["cpu_ratio_to_in_memory"] = cached_runs.cpu / memory_runs.cpu;
    state.counters["blocks_read"] = (double)blocks;
    cores(state);
    delete_general_transform(&t);
    delete_volume(in_memory);
    delete_volume(grid);
}

// ---- B-splines -------------------------------------------------------------------

// The source's first n cubed voxels, with its real range.
Volume short_source_of_side(int n) {
    if (n == side) return short_source();
    static Volume volumes[side + 1] = {};
    if (volumes[n] != nullptr) return volumes[n];
    Volume volume = make_cube(NC_SHORT, n);
    set_volume_real_range(volume, -1000.0, 3000.0);
    const short *from = block_of<short>(short_source());
    short *to = block_of<short>(volume);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            std::memcpy(to + ((int64_t)i * n + j) * n, from + ((int64_t)i * side + j) * side,
                        sizeof(short) * (size_t)n);
    volumes[n] = volume;
    return volume;
}

resample_options bspline_options(int n_threads) {
    resample_options o = float_options(n_threads);
    o.interpolation = PREFILTERED_BSPLINES;
    return o;
}

void BM_BsplineAgainstLocalCubic(benchmark::State &state) {
    const int n = (int)state.range(0);
    Volume source = short_source_of_side(n);
    Volume grid = cube_grid(n, 1.0);
    Transform m = oblique_affine();
    // The turn about the middle of this source.
    for (int i = 0; i < 3; ++i) {
        Real moved = 0;
        for (int j = 0; j < 3; ++j)
            moved += Transform_elem(m, i, j) * (n / 2.0);
        Transform_elem(m, i, 3) = n / 2.0 - moved + 1.5;
    }
    General_transform t;
    create_linear_transform(&t, &m);
    Totals local, bspline;
    for (auto _ : state) {
        Run a = timed_resample(source, &t, grid, 2, float_options(2));
        Run b = timed_resample(source, &t, grid, 2, bspline_options(2));
        local.add(a);
        bspline.add(b);
        state.SetIterationTime(b.seconds);
        delete_volume(a.result);
        delete_volume(b.result);
    }
    state.counters["ratio_to_local_cubic"] = bspline.seconds / local.seconds;
    state.counters["cpu_ratio_to_local_cubic"] = bspline.cpu / local.cpu;
    state.counters["bspline_ms"] = 1000 * bspline.seconds / state.iterations();
    cores(state);
    delete_general_transform(&t);
    delete_volume(grid);
}

void BM_TwoThreadsAgainstOneBspline(benchmark::State &state) {
    threads_against_one(state, 2, PREFILTERED_BSPLINES);
}

} // namespace

BENCHMARK(BM_LinearAgainstInputVolume)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_TwoThreadsAgainstOneLinear)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_TwoThreadsAgainstOneCubic)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_SplineAsGivenAgainstAffine)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_SplineInverseAgainstAffine)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_SplineInverseLatticeAgainstAffine)
    ->Arg(2)
    ->Arg(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_SplineLatticeLargestDifference)
    ->Arg(2)
    ->Arg(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_PeakMemoryAboveSourceAndResult)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_CachedSourceAgainstInMemory)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_BsplineAgainstLocalCubic)
    ->Arg(32)
    ->Arg(64)
    ->Arg(128)
    ->Arg(256)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_TwoThreadsAgainstOneBspline)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

BENCHMARK_MAIN();
