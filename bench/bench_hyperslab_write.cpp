// links: dezava_vo
// Writing a whole 256-cubed volume from an array of doubles with the block
// writers, timed in the same run against three alternatives over the same
// arrays: reading the same block with the block reader, a plain conversion
// loop straight into the voxels, and one single-voxel setter call per voxel.
// Cases: real values into a byte volume with a real range (the value form:
// mapping, clamping and rounding), real values into a float volume, and
// voxels into a byte volume (the voxel form).
//
// Counters: ratio_to_get (the writer over the reader), ratio_to_plain (the
// writer over the plain loop), per_voxel_ratio_to_plain (the single-voxel
// loop over the plain loop), each figure's milliseconds, and the cores.
// Times are this thread's CPU time: the machine is shared. The plain loops
// are compiled with the freedom the library's element loops have (no
// floating-point traps), so that they vectorise as a careful caller's would.

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("no-trapping-math")
#endif

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

#include <dezava_vo.h>

#include "bench_clock.h"
#include "bench_volume_cube.h"

namespace {

const int side = 256;
const int64_t n_voxels = (int64_t)side * side * side;

// The values written: a spread over [low, high] that no loop can predict.
std::vector<Real> values_between(Real low, Real high) {
    std::vector<Real> values((size_t)n_voxels);
    for (int64_t i = 0; i < n_voxels; ++i)
        values[i] = low + (high - low) * (Real)((i * 2654435761u >> 8) % 100000) / 99999.0;
    return values;
}

// The reader's output, kept apart from the writer's input.
std::vector<Real> &read_buffer() {
    static std::vector<Real> buffer((size_t)n_voxels);
    return buffer;
}

template <typename Work> double thread_seconds(Work work) {
    const double start = thread_cpu_seconds();
    work();
    benchmark::ClobberMemory();
    return thread_cpu_seconds() - start;
}

// One case: the writer, the reader, the plain loop and the single-voxel
// loop over the same volume and arrays.
struct WriteCase {
    Volume volume;
    const Real *values;
    bool as_values;
};

double writer_seconds(const WriteCase &c) {
    return thread_seconds([&] {
        if (c.as_values)
            set_volume_value_hyperslab(c.volume, 0, 0, 0, 0, 0, side, side, side, 0, 0, c.values);
        else
            set_volume_voxel_hyperslab(c.volume, 0, 0, 0, 0, 0, side, side, side, 0, 0, c.values);
    });
}

double reader_seconds(const WriteCase &c) {
    Real *out = read_buffer().data();
    return thread_seconds([&] {
        if (c.as_values)
            get_volume_value_hyperslab(c.volume, 0, 0, 0, 0, 0, side, side, side, 0, 0, out);
        else
            get_volume_voxel_hyperslab(c.volume, 0, 0, 0, 0, 0, side, side, side, 0, 0, out);
        benchmark::DoNotOptimize(out[12345]);
    });
}

double per_voxel_seconds(const WriteCase &c) {
    return thread_seconds([&] {
        int64_t k = 0;
        for (int i = 0; i < side; ++i)
            for (int j = 0; j < side; ++j)
                for (int l = 0; l < side; ++l, ++k) {
                    if (c.as_values)
                        set_volume_real_value(c.volume, i, j, l, 0, 0, c.values[k]);
                    else
                        set_volume_voxel_value(c.volume, i, j, l, 0, 0, c.values[k]);
                }
    });
}

// The plain loops: what a caller writes by hand for the voxels of one type,
// the mapping inverted and the result clamped and rounded where the type
// needs it.
double plain_byte_values_seconds(Volume volume, const Real *values) {
    unsigned char *__restrict data = block_of<unsigned char>(volume);
    const Real scale = volume->real_value_scale, translation = volume->real_value_translation;
    return thread_seconds([&] {
        for (int64_t i = 0; i < n_voxels; ++i) {
            Real voxel = (values[i] - translation) / scale;
            voxel = voxel < 0.0 ? 0.0 : voxel;
            voxel = voxel > 255.0 ? 255.0 : voxel;
            data[i] = (unsigned char)(voxel + 0.5);
        }
        benchmark::DoNotOptimize(data);
    });
}

double plain_float_seconds(Volume volume, const Real *values) {
    float *__restrict data = block_of<float>(volume);
    return thread_seconds([&] {
        for (int64_t i = 0; i < n_voxels; ++i)
            data[i] = (float)values[i];
        benchmark::DoNotOptimize(data);
    });
}

double plain_byte_voxels_seconds(Volume volume, const Real *values) {
    unsigned char *__restrict data = block_of<unsigned char>(volume);
    return thread_seconds([&] {
        for (int64_t i = 0; i < n_voxels; ++i) {
            Real voxel = values[i] < 0.0 ? 0.0 : values[i];
            voxel = voxel > 255.0 ? 255.0 : voxel;
            data[i] = (unsigned char)voxel;
        }
        benchmark::DoNotOptimize(data);
    });
}

template <typename Plain> void report(benchmark::State &state, const WriteCase &c, Plain plain) {
    double writer = 0, reader = 0, plain_total = 0, per_voxel = 0;
    for (auto _ : state) {
        plain_total += plain();
        reader += reader_seconds(c);
        per_voxel += per_voxel_seconds(c);
        const double seconds = writer_seconds(c);
        writer += seconds;
        state.SetIterationTime(seconds);
    }
    const double n = (double)state.iterations();
    state.counters["ratio_to_get"] = writer / reader;
    state.counters["ratio_to_plain"] = writer / plain_total;
    state.counters["per_voxel_ratio_to_plain"] = per_voxel / plain_total;
    state.counters["write_ms"] = 1e3 * writer / n;
    state.counters["get_ms"] = 1e3 * reader / n;
    state.counters["plain_ms"] = 1e3 * plain_total / n;
    state.counters["per_voxel_ms"] = 1e3 * per_voxel / n;
    state.counters["cores"] = std::thread::hardware_concurrency();
}

void BM_WriteValuesByteRealRange(benchmark::State &state) {
    static Volume volume = nullptr;
    if (volume == nullptr) {
        volume = make_cube(NC_BYTE, side);
        set_volume_real_range(volume, -10.0, 30.0);
    }
    static const std::vector<Real> values = values_between(-10.0, 30.0);
    report(state, {volume, values.data(), true},
           [&] { return plain_byte_values_seconds(volume, values.data()); });
}

void BM_WriteValuesFloat(benchmark::State &state) {
    static Volume volume = make_cube(NC_FLOAT, side);
    static const std::vector<Real> values = values_between(-1000.0, 1000.0);
    report(state, {volume, values.data(), true},
           [&] { return plain_float_seconds(volume, values.data()); });
}

void BM_WriteVoxelsByte(benchmark::State &state) {
    static Volume volume = make_cube(NC_BYTE, side);
    static const std::vector<Real> values = values_between(0.0, 255.0);
    report(state, {volume, values.data(), false},
           [&] { return plain_byte_voxels_seconds(volume, values.data()); });
}

} // namespace

BENCHMARK(BM_WriteValuesByteRealRange)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteValuesFloat)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteVoxelsByte)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
