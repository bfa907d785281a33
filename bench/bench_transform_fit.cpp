// links: zavpl
// One tag fit of 10 tags run safely in a child process against the same fit
// run directly, with the parent holding 0 MB or 1 GB of touched memory (the
// fork copies the page tables of all of it).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include <zavpl.h>
#include "bench_clock.h"

namespace {

struct Tags {
    std::vector<Real> coordinates1, coordinates2;
    std::vector<Real *> list1, list2;

    Tags() : coordinates1(30), coordinates2(30) {
        for (int i = 0; i < 10; ++i) {
            Real *a = &coordinates1[3 * (size_t)i], *b = &coordinates2[3 * (size_t)i];
            a[0] = 20.0 * std::sin(1.3 * i + 0.2);
            a[1] = 15.0 * std::cos(0.7 * i * i + 1.0);
            a[2] = 10.0 * std::sin(2.1 * i + 0.5) + 0.3 * i;
            b[0] = 1.1 * a[0] + 0.1 * a[1] + 4.0;
            b[1] = 0.95 * a[1] - 0.2 * a[2] - 1.0;
            b[2] = 1.05 * a[2] + 0.05 * a[0] + 2.0;
            list1.push_back(a);
            list2.push_back(b);
        }
    }
};

double fit_seconds(Tags &tags, Trans_type kind, bool safe) {
    General_transform transform;
    auto start = std::chrono::steady_clock::now();
    Status status = safe ? safe_compute_transform_from_tags(10, tags.list1.data(),
                                                            tags.list2.data(), kind, &transform)
                         : compute_transform_from_tags(10, tags.list1.data(), tags.list2.data(),
                                                       kind, &transform);
    double seconds = seconds_since(start);
    if (status != OK) abort();
    delete_general_transform(&transform);
    return seconds;
}

// range(0): the parent's extra memory in MB; range(1): the Trans_type.
// Each iteration times the direct fit and the safe one back to back.
void BM_SafeFit(benchmark::State &state) {
    size_t bytes = (size_t)state.range(0) << 20;
    Trans_type kind = (Trans_type)state.range(1);
    char *held = bytes > 0 ? static_cast<char *>(malloc(bytes)) : nullptr;
    if (bytes > 0 && held == nullptr) {
        state.SkipWithError("cannot allocate the memory to hold");
        return;
    }
    // Every page written, so each is mapped and the fork must copy its entry.
    if (held != nullptr) memset(held, 1, bytes);

    Tags tags;
    double direct_total = 0, safe_total = 0;
    for (auto _ : state) {
        direct_total += fit_seconds(tags, kind, false);
        double seconds = fit_seconds(tags, kind, true);
        safe_total += seconds;
        state.SetIterationTime(seconds);
    }
    if (held != nullptr) benchmark::DoNotOptimize(held[bytes - 1]);
    free(held);

    double n = (double)state.iterations();
    state.counters["safe_ms"] = 1000 * safe_total / n;
    state.counters["direct_ms"] = 1000 * direct_total / n;
    state.counters["ratio_to_direct"] = safe_total / direct_total;
    state.counters["cores"] = std::thread::hardware_concurrency();
}

BENCHMARK(BM_SafeFit)
    ->ArgNames({"held_MB", "kind"})
    ->Args({0, TRANS_LSQ12})
    ->Args({1024, TRANS_LSQ12})
    ->Args({1024, TRANS_TPS})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

} // namespace

BENCHMARK_MAIN();
