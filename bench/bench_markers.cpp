// links: zavpl
// Point files read as marker lists. A landmark file of 10^6 records read
// with input_landmark_file, against reading its bytes and converting its six
// numbers per line with strtod, with the peak memory of each; a tag point
// file of 10^6 tags read with input_tag_objects_file, against input_tag_file
// alone (so the figure is what making and listing the markers adds).

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <zavpl.h>
#include "bench_clock.h"

namespace {

// Record count shared by the writers and every reader check; each reader aborts unless it gets
// exactly this many records back.
const int n_records = 1000000;

// The files, removed when the program ends.
struct Paths {
    std::string landmarks, tags;
    Paths() {
        // get_temporary_filename supplies a base name, and each path is that name plus a suffix;
        // the bare name is unlinked and freed, so only the suffixed files are used.
        for (std::string *path : {&landmarks, &tags}) {
            char *name = get_temporary_filename();
            *path = std::string(name) + (path == &landmarks ? ".lmk" : ".tag");
            unlink(name);
            free(name);
        }
    }
    // Runs at program exit because paths is a namespace-scope object; unlinking a file that was
    // never made just fails quietly.
    ~Paths() {
        unlink(landmarks.c_str());
        unlink(tags.c_str());
    }
} paths;

// Gives the same value for the same (i, c), so the files are identical on every run. For example,
// i=1, c=0 gives 7919 % 200003 = 7919, then 0.001234567891 * 7919 - 100.5 ≈ -90.72; results fall
// between -100.5 and about 146.42. The int64_t cast is needed because i * 7919 passes INT_MAX for
// i near 10^6.
Real coordinate(int i, int c) {
    return 0.001234567891 * (double)(((int64_t)i * 7919 + c * 104729) % 200003) - 100.5;
}

// Written by the library's own writers.
void make_files() {
    FILE *file = fopen(paths.landmarks.c_str(), "w");
    if (file == nullptr) abort();
    for (int i = 0; i < n_records; ++i) {
        std::string label = "landmark " + std::to_string(i);
        marker_struct m;
        initialize_marker(&m, BOX_MARKER, 0);
        fill_Point(m.position, coordinate(i, 0), coordinate(i, 1), coordinate(i, 2));
        m.structure_id = i % 1000;
        m.patient_id = i % 3;
        // The label points into the local string, so it is valid only for this io_tag_point call.
        m.label = &label[0];
        if (io_tag_point(file, WRITE_FILE, nullptr, 1.0, &m) != OK) abort();
    }
    if (close_file(file) != OK) abort();

    // Sized up front so it never reallocates; the pointers taken into it below stay valid.
    std::vector<Real> coordinates(3 * (size_t)n_records);
    std::vector<Real *> points;
    std::vector<Real> weights;
    std::vector<int> structure_ids, patient_ids;
    std::vector<std::string> label_text;
    std::vector<STRING> labels;
    for (int i = 0; i < n_records; ++i) {
        for (int c = 0; c < 3; ++c)
            coordinates[3 * (size_t)i + c] = coordinate(i, c);
        weights.push_back(0.25 * (i % 17));
        structure_ids.push_back(i % 1000);
        patient_ids.push_back(-(i % 3));
        label_text.push_back("landmark " + std::to_string(i));
    }
    // A second pass because push_back in the first loop can reallocate label_text and move short
    // strings' characters, which would leave earlier label pointers dangling.
    for (int i = 0; i < n_records; ++i) {
        points.push_back(&coordinates[3 * (size_t)i]);
        labels.push_back(&label_text[i][0]);
    }
    // One volume, so the second volume's points are nullptr.
    if (output_tag_file(paths.tags.c_str(), "benchmark", 1, n_records, points.data(), nullptr,
                        weights.data(), structure_ids.data(), patient_ids.data(),
                        labels.data()) != OK)
        abort();
}

struct Timing {
    double wall = 0, cpu = 0;
    Timing &operator+=(const Timing &t) {
        wall += t.wall;
        cpu += t.cpu;
        return *this;
    }
};

// CPU time is the whole process, so time spent on any threads the reader starts counts too.
template <typename Operation> Timing time_call(Operation operation) {
    auto start = std::chrono::steady_clock::now();
    double cpu_start = process_cpu_seconds();
    operation();
    Timing t;
    t.cpu = process_cpu_seconds() - cpu_start;
    t.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return t;
}

void landmarks_as_markers() {
    int n_objects = 0;
    object_struct **objects = nullptr;
    // The object list is deleted each call, so every iteration reads into fresh allocations.
    if (input_landmark_file(nullptr, paths.landmarks.c_str(), 0, 1.0, BOX_MARKER, &n_objects,
                            &objects) != OK ||
        n_objects != n_records)
        abort();
    delete_object_list(n_objects, objects);
}

// The plain alternative: the file's bytes, then strtod over the six numbers
// of each line, the label skipped to the newline.
void landmark_bytes_and_strtod() {
    FILE *file = fopen(paths.landmarks.c_str(), "rb");
    if (file == nullptr) abort();
    std::vector<char> bytes;
    char block[1 << 16];
    size_t n;
    while ((n = fread(block, 1, sizeof block, file)) > 0)
        bytes.insert(bytes.end(), block, block + n);
    fclose(file);
    // The terminator stops the parse loop and bounds strchr at the end of the data.
    bytes.push_back('\0');

    double sum = 0;
    int lines = 0;
    char *p = bytes.data();
    // strtod skips leading whitespace, including the previous newline. A line counts only once its
    // newline is found, so a final line without one is not counted. The sum is kept so the parsing
    // is not optimised away.
    while (*p != '\0') {
        for (int k = 0; k < 6; ++k)
            sum += strtod(p, &p);
        char *newline = strchr(p, '\n');
        if (newline == nullptr) break;
        p = newline + 1;
        ++lines;
    }
    if (lines != n_records) abort();
    benchmark::DoNotOptimize(sum);
}

void tags_as_markers() {
    int n_objects = 0;
    object_struct **objects = nullptr;
    if (input_tag_objects_file(paths.tags.c_str(), 0, 1.0, BOX_MARKER, &n_objects, &objects) !=
            OK ||
        n_objects != n_records)
        abort();
    delete_object_list(n_objects, objects);
}

// What input_tag_objects_file asks of the tag reader.
void tags_alone() {
    int n_volumes, n_tags;
    Real **points, *weights;
    int *structure_ids, *patient_ids;
    STRING *labels;
    // nullptr matches the one-volume file written in make_files.
    if (input_tag_file(paths.tags.c_str(), &n_volumes, &n_tags, &points, nullptr, &weights,
                       &structure_ids, &patient_ids, &labels) != OK ||
        n_tags != n_records)
        abort();
    free_tag_points(n_volumes, n_tags, points, nullptr, weights, structure_ids, patient_ids,
                    labels);
}

// Returns the number after "field:", for example 1234 from "VmRSS:   1234 kB" (atol skips the
// spaces). Returns -1 if the field is absent.
long status_kilobytes(const char *field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    size_t length = strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, length, field) == 0) return atol(line.c_str() + length + 1);
    }
    return -1;
}

// The resident megabytes the operation adds at its peak, measured in a
// child whose freed heap is handed back and whose high-water mark is reset.
template <typename Operation> double peak_megabytes(Operation operation) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    // Buffered output is flushed so the child cannot write it a second time.
    fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        malloc_trim(0);
        // Writing "5" to clear_refs resets the peak-RSS mark, so VmHWM reflects only what follows.
        std::ofstream("/proc/self/clear_refs") << "5";
        long before = status_kilobytes("VmRSS:");
        operation();
        double megabytes = (double)(status_kilobytes("VmHWM:") - before) / 1000.0;
        ssize_t written = write(fds[1], &megabytes, sizeof megabytes);
        // _exit skips static destructors; otherwise the child would run ~Paths and delete the
        // files the parent still reads.
        _exit(written == (ssize_t)sizeof megabytes ? 0 : 1);
    }
    close(fds[1]);
    double megabytes = -1;
    // A failed pipe, fork or write leaves a short read here, and the result becomes -1.
    if (read(fds[0], &megabytes, sizeof megabytes) != (ssize_t)sizeof megabytes) megabytes = -1;
    close(fds[0]);
    waitpid(child, nullptr, 0);
    return megabytes;
}

template <typename Operation, typename Plain>
void compare(benchmark::State &state, Operation operation, Plain plain_operation,
             const std::string &plain_name, bool with_memory) {
    // The files are written once per process, by whichever benchmark runs first, before any timing
    // starts.
    static bool made = (make_files(), true);
    (void)made;
    Timing plain, measured;
    // Both operations run back to back in each iteration, so machine load hits them alike. Only
    // the measured operation's wall time is reported as the iteration time.
    for (auto _ : state) {
        plain += time_call(plain_operation);
        Timing t = time_call(operation);
        measured += t;
        state.SetIterationTime(t.wall);
    }
    // Ratios are taken of sums over all iterations, not averages of per-iteration ratios.
    state.counters["ratio_to_" + plain_name] = measured.wall / plain.wall;
    state.counters["cpu_ratio_to_" + plain_name] = measured.cpu / plain.cpu;
    state.counters[plain_name + "_ms"] = 1000 * plain.wall / (double)state.iterations();
    if (with_memory) {
        // Memory is measured once per operation, after the timed loop, each in its own child.
        state.counters["peak_MB"] = peak_megabytes(operation);
        state.counters[plain_name + "_peak_MB"] = peak_megabytes(plain_operation);
    }
    state.counters["cores"] = std::thread::hardware_concurrency();
}

void BM_LandmarkFileAsMarkers(benchmark::State &state) {
    compare(state, landmarks_as_markers, landmark_bytes_and_strtod, "bytes_strtod", true);
}

void BM_TagFileAsMarkers(benchmark::State &state) {
    compare(state, tags_as_markers, tags_alone, "input_tag_file", true);
}

// A fixed three iterations, since each reads 10^6 records.
BENCHMARK(BM_LandmarkFileAsMarkers)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TagFileAsMarkers)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
