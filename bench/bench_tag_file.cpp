// links: dezava_vo
// A tag point file of 10^6 tags, each with a weight, two ids and a label:
// writing it with output_tag_file against "%.15g" formatting of the same
// values and one fwrite, and reading it with input_tag_file against reading
// its bytes and converting its numbers with strtod and strtol.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include <dezava_vo.h>
#include "bench_clock.h"

namespace {

const int n_tags = 1000000;

struct Tags {
    std::vector<Real> coordinates; // 3 per tag
    std::vector<Real *> points;
    std::vector<Real> weights;
    std::vector<int> structure_ids, patient_ids;
    std::vector<std::string> label_text;
    std::vector<STRING> labels;

    Tags() {
        coordinates.resize(3 * (size_t)n_tags);
        for (int i = 0; i < n_tags; ++i) {
            for (int c = 0; c < 3; ++c)
                coordinates[3 * (size_t)i + c] =
                    0.001234567891 * (double)(((int64_t)i * 7919 + c * 104729) % 200003) - 100.5;
            weights.push_back(0.25 * (i % 17));
            structure_ids.push_back(i % 1000);
            patient_ids.push_back(-(i % 3));
            label_text.push_back("landmark " + std::to_string(i));
        }
        for (int i = 0; i < n_tags; ++i) {
            points.push_back(&coordinates[3 * (size_t)i]);
            labels.push_back(&label_text[i][0]);
        }
    }
};

const Tags &tags() {
    static Tags made;
    return made;
}

// Removes the files when the program ends.
struct Paths {
    std::string ours, plain;
    Paths() {
        for (std::string *path : {&ours, &plain}) {
            char *name = get_temporary_filename();
            *path = std::string(name) + ".tag";
            unlink(name);
            free(name);
        }
    }
    ~Paths() {
        unlink(ours.c_str());
        unlink(plain.c_str());
    }
} paths;

double write_tag_file_seconds() {
    const Tags &t = tags();
    auto start = std::chrono::steady_clock::now();
    if (output_tag_file(
            paths.ours.c_str(), "benchmark", 1, n_tags, const_cast<Real **>(t.points.data()),
            nullptr, const_cast<Real *>(t.weights.data()),
            const_cast<int *>(t.structure_ids.data()), const_cast<int *>(t.patient_ids.data()),
            const_cast<STRING *>(t.labels.data())) != OK)
        abort();
    return seconds_since(start);
}

// The same text made with snprintf into one buffer, written at once.
double write_snprintf_seconds() {
    const Tags &t = tags();
    auto start = std::chrono::steady_clock::now();
    std::string text = "KEL Tag Point File\nVolumes = 1;\n%benchmark\n\nPoints =";
    char line[256];
    for (int i = 0; i < n_tags; ++i) {
        const Real *p = t.points[i];
        int length =
            snprintf(line, sizeof(line), "\n %.15g %.15g %.15g %.15g %d %d \"%s\"", p[0], p[1],
                     p[2], t.weights[i], t.structure_ids[i], t.patient_ids[i], t.labels[i]);
        text.append(line, (size_t)length);
    }
    text += ";\n";
    FILE *file = fopen(paths.plain.c_str(), "w");
    if (file == nullptr || fwrite(text.data(), 1, text.size(), file) != text.size()) abort();
    fclose(file);
    return seconds_since(start);
}

double read_tag_file_seconds() {
    auto start = std::chrono::steady_clock::now();
    int n_volumes, n;
    Real **points, *weights;
    int *structure_ids, *patient_ids;
    STRING *labels;
    if (input_tag_file(paths.ours.c_str(), &n_volumes, &n, &points, nullptr, &weights,
                       &structure_ids, &patient_ids, &labels) != OK ||
        n != n_tags)
        abort();
    double seconds = seconds_since(start);
    benchmark::DoNotOptimize(points[n - 1][2]);
    free_tag_points(n_volumes, n, points, nullptr, weights, structure_ids, patient_ids, labels);
    return seconds;
}

std::string file_text(const std::string &path) {
    std::string text;
    FILE *file = fopen(path.c_str(), "r");
    if (file == nullptr) abort();
    char block[1 << 16];
    size_t got;
    while ((got = fread(block, 1, sizeof(block), file)) > 0)
        text.append(block, got);
    fclose(file);
    return text;
}

// The file's bytes in one read, then strtod over the four reals and strtol
// over the two ids of every line; the labels are skipped.
double read_strtod_seconds() {
    auto start = std::chrono::steady_clock::now();
    std::string text = file_text(paths.ours);

    const char *p = text.c_str() + text.find("Points =") + 8;
    double sum = 0;
    long ids = 0;
    for (int i = 0; i < n_tags; ++i) {
        char *end;
        for (int c = 0; c < 4; ++c) {
            sum += strtod(p, &end);
            p = end;
        }
        ids += strtol(p, &end, 10);
        ids += strtol(end, &end, 10);
        p = end;
        while (*p != '\n' && *p != '\0')
            ++p;
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(ids);
    return seconds_since(start);
}

// Each iteration times the plain alternative and the candidate back to back,
// so the ratio compares runs under the same machine load.
void report(benchmark::State &state, double (*plain)(), double (*candidate)()) {
    (void)tags();
    if (candidate == read_tag_file_seconds) (void)write_tag_file_seconds();
    double plain_total = 0, measured = 0;
    for (auto _ : state) {
        plain_total += plain();
        double seconds = candidate();
        measured += seconds;
        state.SetIterationTime(seconds);
    }
    // Both writers must have made the same bytes.
    if (candidate == write_tag_file_seconds && file_text(paths.ours) != file_text(paths.plain))
        abort();
    state.counters["ratio_to_plain"] = measured / plain_total;
    state.counters["plain_ms"] = 1000 * plain_total / (double)state.iterations();
    state.counters["cores"] = std::thread::hardware_concurrency();
}

void BM_WriteTagFile(benchmark::State &state) {
    report(state, write_snprintf_seconds, write_tag_file_seconds);
}
void BM_ReadTagFile(benchmark::State &state) {
    report(state, read_strtod_seconds, read_tag_file_seconds);
}

BENCHMARK(BM_WriteTagFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadTagFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
