// links: zavInventor
// Converts a 327,680-triangle sphere mesh with per-vertex colours and normals
// with the tarvex program, in both encodings, and reports wall time and peak
// memory next to the time the Inventor reader takes to read the written
// scene back, all in one run.
//
// Usage: bench_tarvex [path/to/tarvex]   (default: ../bin/tarvex beside this program)

#include <cstdio>
#include <cstdlib>
#include <string>

#include <Inventor/SoDB.h>

#include <zavInventor.h>

#include "bench_sphere.h"

using namespace bench;

int main(int argc, char *argv[]) {
    std::string program = argc > 1 ? argv[1] : sibling_program(argv[0], "tarvex");
    char dir_template[] = "/tmp/bench-tarvex-XXXXXX";
    if (mkdtemp(dir_template) == nullptr) return 1;
    std::string dir = dir_template;
    SoDB::init();

    printf("cores: %ld\n", sysconf(_SC_NPROCESSORS_ONLN));
    printf("%-8s %10s %10s %12s %12s %14s %8s\n", "encoding", "obj MB", "scene MB", "tarvex s",
           "peak MiB", "Inventor read s", "ratio");
    const struct {
        const char *name;
        File_formats format;
    } encodings[] = {{"ascii", ASCII_FORMAT}, {"binary", BINARY_FORMAT}};
    int failures = 0;
    for (const auto &encoding : encodings) {
        std::string input = dir + "/sphere_" + encoding.name + ".obj";
        std::string scene = dir + "/sphere_" + encoding.name + ".iv";
        if (write_sphere(input, encoding.format) != OK) {
            fprintf(stderr, "cannot write %s\n", input.c_str());
            ++failures;
            continue;
        }
        RunFigures run = run_child(program, {input, "-out_file", scene});
        double read_seconds = run.ok ? read_scene_back(scene) : -1;
        if (!run.ok || read_seconds < 0) {
            fprintf(stderr, "conversion or read-back failed for %s\n", input.c_str());
            ++failures;
            continue;
        }
        printf("%-8s %10.1f %10.1f %12.3f %12.1f %14.3f %8.2f\n", encoding.name,
               file_size(input) / 1e6, file_size(scene) / 1e6, run.wall_seconds,
               run.peak_kib / 1024.0, read_seconds, run.wall_seconds / read_seconds);
        unlink(input.c_str());
        unlink(scene.c_str());
    }
    rmdir(dir.c_str());
    return failures == 0 ? 0 : 1;
}
