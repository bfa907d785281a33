// links: zavpl
// Scan conversion of a 327,680-triangle sphere of radius 100 voxels, centred
// in a 256 by 256 by 256 byte label volume, with max_distance half a voxel,
// against reading the same mesh from its ASCII and binary object files (the
// project's writer) and against filling the label volume once through the
// voxel accessor. Each iteration times all four back to back, so the ratios
// compare runs under the same machine load; they are given in wall-clock
// and in thread CPU time. The labelled voxel count is reported as a check.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <unistd.h>

#include <zavpl.h>
#include "bench_clock.h"

namespace {

const int n_triangles = 327680;
const int size = 256;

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
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return Timing{wall, thread_cpu_seconds() - cpu_start};
}

// The volume locating the sphere (voxels of one world unit, no storage),
// the label volume, and the sphere's two object files; made once per
// process and removed at exit.
struct Fixture {
    Volume volume = nullptr;
    Volume labels = nullptr;
    std::string directory;
    std::string file[2]; // by File_formats
    Fixture() {
        set_use_compressed_polygons_flag(FALSE);
        const char *names[] = {"xspace", "yspace", "zspace"};
        volume = create_volume(3, names, NC_BYTE, FALSE, 0.0, 255.0);
        int sizes[] = {size, size, size};
        set_volume_sizes(volume, sizes);
        labels = copy_volume_definition(volume, NC_BYTE, FALSE, 0.0, 255.0);

        object_struct *sphere = create_object(POLYGONS);
        Point centre;
        Real middle = (size - 1) / 2.0;
        fill_Point(centre, middle, middle, middle);
        create_tetrahedral_sphere(&centre, 100.0, 100.0, 100.0, n_triangles,
                                  get_polygons_ptr(sphere));
        char pattern[] = "/tmp/bench-scan-object-XXXXXX";
        if (mkdtemp(pattern) == nullptr) abort();
        directory = pattern;
        for (File_formats format : {ASCII_FORMAT, BINARY_FORMAT}) {
            file[format] = directory + (format == ASCII_FORMAT ? "/ascii.obj" : "/binary.obj");
            if (output_graphics_file(file[format].c_str(), format, 1, &sphere) != OK) abort();
        }
        delete_object(sphere);
    }
    ~Fixture() {
        delete_volume(labels);
        delete_volume(volume);
        for (const std::string &name : file)
            unlink(name.c_str());
        rmdir(directory.c_str());
    }
};

Fixture &fixture() {
    static Fixture f;
    return f;
}

object_struct *read_sphere(File_formats format) {
    File_formats read_format;
    int n_objects = 0;
    object_struct **objects = nullptr;
    if (input_graphics_file(fixture().file[format].c_str(), &read_format, &n_objects, &objects) !=
            OK ||
        n_objects != 1)
        abort();
    object_struct *sphere = objects[0];
    FREE(objects);
    return sphere;
}

void fill_labels(Real value) {
    Volume labels = fixture().labels;
    for (int i = 0; i < size; ++i)
        for (int j = 0; j < size; ++j)
            for (int k = 0; k < size; ++k)
                set_volume_voxel_value(labels, i, j, k, 0, 0, value);
}

long count_labels(Real label) {
    Volume labels = fixture().labels;
    long count = 0;
    for (int i = 0; i < size; ++i)
        for (int j = 0; j < size; ++j)
            for (int k = 0; k < size; ++k)
                count += get_volume_voxel_value(labels, i, j, k, 0, 0) == label;
    return count;
}

void BM_ScanSphere(benchmark::State &state) {
    Fixture &f = fixture();
    object_struct *sphere = read_sphere(BINARY_FORMAT);
    Timing fill, ascii, binary, scan;
    for (auto _ : state) {
        fill += time_call([] { fill_labels(0.0); });
        ascii += time_call([] { delete_object(read_sphere(ASCII_FORMAT)); });
        binary += time_call([] { delete_object(read_sphere(BINARY_FORMAT)); });
        Timing once = time_call([&] { scan_object_to_volume(sphere, f.volume, f.labels, 1, 0.5); });
        scan += once;
        state.SetIterationTime(once.wall);
    }
    double n = (double)state.iterations();
    state.counters["labelled_voxels"] = (double)count_labels(1.0);
    state.counters["scan_ms"] = 1000 * scan.wall / n;
    state.counters["ascii_read_ms"] = 1000 * ascii.wall / n;
    state.counters["binary_read_ms"] = 1000 * binary.wall / n;
    state.counters["fill_ms"] = 1000 * fill.wall / n;
    state.counters["ratio_to_ascii_read"] = scan.wall / ascii.wall;
    state.counters["ratio_to_ascii_read_cpu"] = scan.cpu / ascii.cpu;
    state.counters["ratio_to_binary_read"] = scan.wall / binary.wall;
    state.counters["ratio_to_fill"] = scan.wall / fill.wall;
    state.counters["cores"] = std::thread::hardware_concurrency();
    delete_object(sphere);
}

BENCHMARK(BM_ScanSphere)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
