// links: zavpl
// Reading and writing a 327,680-triangle sphere mesh with per-vertex colours
// as an object file in both encodings, against the floor of reading the same
// file's bytes; ASCII reading also against a plain loop that parses the
// file's numbers with from_chars, ASCII writing against a plain loop that
// formats the same numbers with to_chars into memory and writes the buffer.
// Each iteration times the floors and the candidate back to back, so the
// ratios compare runs under the same machine load; the ratio is also given
// in thread CPU time, which other processes on a busy machine do not
// inflate. Peak memory and the cold time come from one run in a forked
// child on memory fresh from the system, where a second floor reads the
// bytes into a newly allocated block (whose pages are touched for the first
// time, as a reader's results are).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <zavpl.h>
#include "bench_clock.h"

namespace {

const int n_triangles = 327680;

// Wall and thread CPU seconds of one call.
struct Timing {
    double wall = 0, cpu = 0;
    void operator+=(const Timing &t) {
        wall += t.wall;
        cpu += t.cpu;
    }
};

template <typename F> Timing time_call(F call) {
    double cpu_start = thread_cpu_seconds();
    auto start = std::chrono::steady_clock::now();
    call();
    return Timing{seconds_since(start), thread_cpu_seconds() - cpu_start};
}

object_struct *make_sphere() {
    object_struct *object = create_object(POLYGONS);
    polygons_struct *polygons = get_polygons_ptr(object);
    Point centre;
    fill_Point(centre, 0.0, 0.0, 0.0);
    create_tetrahedral_sphere(&centre, 60.0, 70.0, 50.0, n_triangles, polygons);
    free_colours(polygons->colour_flag, polygons->colours, polygons->n_points, polygons->n_items);
    polygons->colour_flag = PER_VERTEX_COLOURS;
    ALLOC(polygons->colours, polygons->n_points);
    for (int i = 0; i < polygons->n_points; ++i)
        polygons->colours[i] = make_Colour(i % 256, (i / 256) % 256, 255 - i % 256);
    return object;
}

// The sphere and its two files, made once per process and removed at exit.
struct Fixture {
    object_struct *sphere = nullptr;
    std::string directory;
    std::string file[2]; // by File_formats

    Fixture() {
        set_use_compressed_polygons_flag(FALSE);
        sphere = make_sphere();
        char pattern[] = "/tmp/bench-object-file-XXXXXX";
        if (mkdtemp(pattern) == nullptr) abort();
        directory = pattern;
        for (File_formats format : {ASCII_FORMAT, BINARY_FORMAT}) {
            file[format] = directory + (format == ASCII_FORMAT ? "/ascii.obj" : "/binary.obj");
            if (output_graphics_file(file[format].c_str(), format, 1, &sphere) != OK) abort();
        }
    }
    ~Fixture() {
        delete_object(sphere);
        for (const std::string &name : file)
            unlink(name.c_str());
        unlink((directory + "/written.obj").c_str());
        unlink((directory + "/plain.txt").c_str());
        rmdir(directory.c_str());
    }
};

Fixture &fixture() {
    static Fixture f;
    return f;
}

double file_megabytes(const std::string &name) {
    std::ifstream in(name, std::ios::binary | std::ios::ate);
    return (double)in.tellg() / 1e6;
}

void raw_read(const std::string &name) {
    FILE *file = fopen(name.c_str(), "rb");
    std::vector<char> buffer(1 << 16);
    size_t total = 0, got;
    while ((got = fread(buffer.data(), 1, buffer.size(), file)) > 0)
        total += got;
    fclose(file);
    benchmark::DoNotOptimize(total);
}

// The bytes read into a block of the file's size allocated for them: the
// floor of any reader whose result is new memory (its pages are touched for
// the first time), which the plain floor does not pay.
void allocating_read(const std::string &name) {
    size_t size = (size_t)(file_megabytes(name) * 1e6 + 0.5);
    char *block = static_cast<char *>(malloc(size));
    FILE *file = fopen(name.c_str(), "rb");
    size_t got = fread(block, 1, size, file);
    fclose(file);
    benchmark::DoNotOptimize(got);
    benchmark::DoNotOptimize(block);
    free(block);
}

// The numbers of the sphere's ASCII file in file order, by kind: runs of
// floats and of ints.
struct NumberRun {
    bool is_float;
    size_t count;
};

std::vector<NumberRun> sphere_layout() {
    const polygons_struct *p = get_polygons_ptr(fixture().sphere);
    size_t n_points = (size_t)p->n_points, n_items = (size_t)p->n_items;
    size_t n_indices = (size_t)p->end_indices[p->n_items - 1];
    return {{true, 5},         {false, 1},           {true, 6 * n_points},
            {false, 2},        {true, 4 * n_points}, {false, n_items},
            {false, n_indices}};
}

// The floor of ASCII reading: the file's bytes read into memory and its
// numbers parsed with from_chars, one after another, into arrays.
void from_chars_loop(const std::string &name) {
    static std::vector<float> floats;
    static std::vector<int> ints;
    FILE *file = fopen(name.c_str(), "rb");
    fseek(file, 0, SEEK_END);
    std::vector<char> bytes((size_t)ftell(file));
    rewind(file);
    if (fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) abort();
    fclose(file);
    const char *p = bytes.data(), *end = p + bytes.size();
    while (p < end && *p != 'P')
        ++p;
    ++p;
    size_t n_floats = 0, n_ints = 0;
    for (const NumberRun &run : sphere_layout()) {
        if (run.is_float)
            floats.resize(std::max(floats.size(), n_floats + run.count));
        else
            ints.resize(std::max(ints.size(), n_ints + run.count));
        for (size_t i = 0; i < run.count; ++i) {
            while (*p == ' ' || *p == '\n')
                ++p;
            std::from_chars_result result = run.is_float
                                                ? std::from_chars(p, end, floats[n_floats++])
                                                : std::from_chars(p, end, ints[n_ints++]);
            if (result.ec != std::errc()) abort();
            p = result.ptr;
        }
    }
    benchmark::DoNotOptimize(floats.data());
    benchmark::DoNotOptimize(ints.data());
}

// The floor of ASCII writing: the sphere's numbers (colours as the four
// floats the file holds) formatted as " %g" and " %d" with to_chars into
// memory, a newline after each line's worth, and the buffer written.
void to_chars_loop() {
    static std::vector<float> floats;
    static std::vector<int> ints;
    static std::vector<char> text;
    if (floats.empty()) {
        const polygons_struct *p = get_polygons_ptr(fixture().sphere);
        const float surfprop[] = {p->surfprop.a, p->surfprop.d, p->surfprop.s, p->surfprop.se,
                                  p->surfprop.t};
        floats.assign(surfprop, surfprop + 5);
        // Points and vectors are three floats each, one after another.
        floats.insert(floats.end(), p->points[0].coords, p->points[0].coords + 3 * p->n_points);
        floats.insert(floats.end(), p->normals[0].coords, p->normals[0].coords + 3 * p->n_points);
        for (int i = 0; i < p->n_points; ++i) {
            Colour c = p->colours[i];
            const float rgba[] = {(float)get_Colour_r_0_1(c), (float)get_Colour_g_0_1(c),
                                  (float)get_Colour_b_0_1(c), (float)get_Colour_a_0_1(c)};
            floats.insert(floats.end(), rgba, rgba + 4);
        }
        ints.assign(p->end_indices, p->end_indices + p->n_items);
        ints.insert(ints.end(), p->indices, p->indices + p->end_indices[p->n_items - 1]);
        text.resize(16 * floats.size() + 12 * ints.size() + 64);
    }
    char *out = text.data();
    *out++ = 'P';
    for (size_t i = 0; i < floats.size(); ++i) {
        *out++ = ' ';
        out = std::to_chars(out, out + 16, floats[i], std::chars_format::general, 6).ptr;
        if (i % 3 == 2) *out++ = '\n';
    }
    for (size_t i = 0; i < ints.size(); ++i) {
        *out++ = ' ';
        out = std::to_chars(out, out + 12, ints[i]).ptr;
        if (i % 8 == 7) *out++ = '\n';
    }
    FILE *file = fopen((fixture().directory + "/plain.txt").c_str(), "w");
    if (fwrite(text.data(), 1, (size_t)(out - text.data()), file) != (size_t)(out - text.data()))
        abort();
    fclose(file);
}

void read_object_file(const std::string &name) {
    File_formats format;
    int n_objects = 0;
    object_struct **objects = nullptr;
    if (input_graphics_file(name.c_str(), &format, &n_objects, &objects) != OK || n_objects != 1)
        abort();
    delete_object_list(n_objects, objects);
}

void write_object_file(File_formats format) {
    if (output_graphics_file((fixture().directory + "/written.obj").c_str(), format, 1,
                             &fixture().sphere) != OK)
        abort();
}

long status_kilobytes(const char *field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    size_t length = strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, length, field) == 0) return atol(line.c_str() + length + 1);
    }
    return -1;
}

// One run of the operation on memory fresh from the system, in a child whose
// freed heap memory is handed back and whose high-water mark is reset first:
// the resident megabytes the operation adds at its peak, and its wall time.
struct ColdRun {
    double peak_megabytes = -1, seconds = -1;
};

template <typename Operation> ColdRun cold_run(Operation operation) {
    int fds[2];
    ColdRun result;
    if (pipe(fds) != 0) return result;
    fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        long before = status_kilobytes("VmRSS:");
        ColdRun run;
        run.seconds = time_call(operation).wall;
        run.peak_megabytes = (double)(status_kilobytes("VmHWM:") - before) / 1000.0;
        ssize_t written = write(fds[1], &run, sizeof run);
        _exit(written == (ssize_t)sizeof run ? 0 : 1);
    }
    close(fds[1]);
    if (read(fds[0], &result, sizeof result) != (ssize_t)sizeof result) result = ColdRun();
    close(fds[0]);
    waitpid(child, nullptr, 0);
    return result;
}

// The arrays a read mesh owns.
double mesh_megabytes(const polygons_struct *p) {
    double bytes = (double)p->n_points * (sizeof(Point) + sizeof(Vector) + sizeof(Colour)) +
                   (double)p->n_items * sizeof(int) +
                   (double)p->end_indices[p->n_items - 1] * sizeof(int);
    return bytes / 1e6;
}

// Times the floors and the operation back to back in every iteration;
// plain_loop (when given) is the plain alternative named plain_name.
template <typename Operation>
void run(benchmark::State &state, const std::string &floor_file, Operation operation,
         const std::function<void()> &plain_loop = nullptr, const std::string &plain_name = "") {
    Timing raw, plain, measured;
    for (auto _ : state) {
        raw += time_call([&] { raw_read(floor_file); });
        if (plain_loop) plain += time_call(plain_loop);
        Timing t = time_call(operation);
        measured += t;
        state.SetIterationTime(t.wall);
    }
    if (plain_loop) {
        state.counters["ratio_to_" + plain_name] = measured.wall / plain.wall;
        state.counters["cpu_ratio_to_" + plain_name] = measured.cpu / plain.cpu;
        state.counters[plain_name + "_ms"] = 1000 * plain.wall / (double)state.iterations();
    }
    double megabytes = file_megabytes(floor_file);
    double n = (double)state.iterations();
    state.counters["file_MB"] = megabytes;
    state.counters["MB_per_s"] = megabytes * n / measured.wall;
    state.counters["raw_read_ms"] = 1000 * raw.wall / n;
    state.counters["ratio_to_raw_read"] = measured.wall / raw.wall;
    state.counters["cpu_ratio_to_raw_read"] = measured.cpu / raw.cpu;
    ColdRun cold = cold_run(operation);
    state.counters["peak_MB"] = cold.peak_megabytes;
    state.counters["cold_ms"] = 1000 * cold.seconds;
    state.counters["cold_ratio_to_raw_read"] = cold.seconds / (raw.wall / n);
    ColdRun cold_floor = cold_run([&] { allocating_read(floor_file); });
    state.counters["cold_ratio_to_allocating_read"] = cold.seconds / cold_floor.seconds;
    state.counters["cores"] = std::thread::hardware_concurrency();
}

void BM_ReadObjectFile(benchmark::State &state) {
    const std::string &name = fixture().file[state.range(0)];
    if (state.range(0) == ASCII_FORMAT)
        run(
            state, name, [&] { read_object_file(name); }, [&] { from_chars_loop(name); },
            "from_chars_loop");
    else
        run(state, name, [&] { read_object_file(name); });
    state.counters["mesh_MB"] = mesh_megabytes(get_polygons_ptr(fixture().sphere));
    state.SetLabel(state.range(0) == ASCII_FORMAT ? "ascii" : "binary");
}

void BM_WriteObjectFile(benchmark::State &state) {
    File_formats format = (File_formats)state.range(0);
    if (format == ASCII_FORMAT)
        run(
            state, fixture().file[format], [&] { write_object_file(format); }, to_chars_loop,
            "to_chars_loop");
    else
        run(state, fixture().file[format], [&] { write_object_file(format); });
    state.SetLabel(format == ASCII_FORMAT ? "ascii" : "binary");
}

BENCHMARK(BM_ReadObjectFile)
    ->Arg(ASCII_FORMAT)
    ->Arg(BINARY_FORMAT)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteObjectFile)
    ->Arg(ASCII_FORMAT)
    ->Arg(BINARY_FORMAT)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

// Freed memory stays with the process (glibc would otherwise move these
// thresholds as blocks come and go), so the timed loops measure reading into
// memory the process already has, whatever ran before; cold_run measures
// memory fresh from the system.
int main(int argc, char **argv) {
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
