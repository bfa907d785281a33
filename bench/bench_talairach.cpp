// links: zavpl
// 10^7 grid points converted to millimetres and back with
// convert_talairach_to_mm and convert_mm_to_talairach, against the same
// formulas written inline over the same settings.

#include <benchmark/benchmark.h>

#include <ctime>
#include <thread>

#include <zavpl.h>
#include "bench_clock.h"

namespace {

const int n_conversions = 10000000;

// The grid point of step i.
inline void grid_point(int i, Real tal[3]) {
    tal[0] = i % 128 + 0.25;
    tal[1] = (i * 7) % 128 + 0.5;
    tal[2] = (i * 3) % 80 + 0.75;
}

double library_seconds() {
    double start = thread_cpu_seconds();
    Real sum = 0;
    for (int i = 0; i < n_conversions; ++i) {
        Real tal[3], mm[3], back[3];
        grid_point(i, tal);
        convert_talairach_to_mm(tal[0], tal[1], tal[2], &mm[0], &mm[1], &mm[2]);
        convert_mm_to_talairach(mm[0], mm[1], mm[2], &back[0], &back[1], &back[2]);
        sum += back[0] + back[1] + back[2];
    }
    benchmark::DoNotOptimize(sum);
    return thread_cpu_seconds() - start;
}

// The default settings, read through volatile so that the compiler cannot
// fold them into the inline formulas; the brain limits are constants of the
// formulas, as in the library.
struct Axis {
    int n;
    Real low, high, dist_low, dist_high;
};
volatile Axis default_axes[3] = {
    {128, -1.28, 1.28, -67, 67}, {128, -1.28, 1.28, -86, 86}, {80, -0.5, 1.1, 0, 75}};

inline Real to_mm(Real tal, const Axis &a, Real brain_low, Real brain_high) {
    Real position = a.low + tal * (a.high - a.low) / a.n;
    return a.dist_low +
           (a.dist_high - a.dist_low) * (position - brain_low) / (brain_high - brain_low);
}

inline Real from_mm(Real mm, const Axis &a, Real brain_low, Real brain_high) {
    Real position =
        brain_low + (mm - a.dist_low) * (brain_high - brain_low) / (a.dist_high - a.dist_low);
    return (position - a.low) * a.n / (a.high - a.low);
}

double inline_seconds() {
    Axis axes[3];
    for (int a = 0; a < 3; ++a) {
        const volatile Axis &v = default_axes[a];
        axes[a] = {v.n, v.low, v.high, v.dist_low, v.dist_high};
    }
    double start = thread_cpu_seconds();
    Real sum = 0;
    for (int i = 0; i < n_conversions; ++i) {
        Real tal[3];
        grid_point(i, tal);
        Real x = to_mm(tal[0], axes[0], -1, 1);
        Real y = to_mm(tal[1], axes[1], -1, 1) - 16.0;
        Real z = to_mm(tal[2], axes[2], 0, 1);
        sum += from_mm(x, axes[0], -1, 1) + from_mm(y + 16.0, axes[1], -1, 1) +
               from_mm(z, axes[2], 0, 1);
    }
    benchmark::DoNotOptimize(sum);
    return thread_cpu_seconds() - start;
}

void BM_TalairachRoundTrips(benchmark::State &state) {
    check_initialized();
    double plain = 0, measured = 0;
    for (auto _ : state) {
        plain += inline_seconds();
        double seconds = library_seconds();
        measured += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["ratio_to_inline"] = measured / plain;
    state.counters["inline_ms"] = 1000 * plain / (double)state.iterations();
    state.counters["cores"] = std::thread::hardware_concurrency();
}

BENCHMARK(BM_TalairachRoundTrips)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
