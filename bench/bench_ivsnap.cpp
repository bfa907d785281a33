// links: zavInventor
// Renders the 327,680-triangle sphere scene (converted from its object file
// by tarvex) to an 800 by 600 PNG with the ivsnap program, and reports its
// wall time and peak memory next to the time the Inventor reader takes to
// read the same scene, all in one run. ivsnap reads the scene the same way,
// so the difference is what drawing and writing the picture add. Each
// figure is the best of three runs.
//
// Usage: bench_ivsnap [path/to/ivsnap [path/to/tarvex]]
//        (default: ../bin/ivsnap and ../bin/tarvex beside this program)

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <Inventor/SoDB.h>

#include <zavInventor.h>

#include "bench_sphere.h"

using namespace bench;

int main(int argc, char *argv[]) {
    std::string ivsnap = argc > 1 ? argv[1] : sibling_program(argv[0], "ivsnap");
    std::string tarvex = argc > 2 ? argv[2] : sibling_program(argv[0], "tarvex");
    char dir_template[] = "/tmp/bench-ivsnap-XXXXXX";
    if (mkdtemp(dir_template) == nullptr) return 1;
    std::string dir = dir_template;
    SoDB::init();

    std::string object_file = dir + "/sphere.obj";
    std::string scene = dir + "/sphere.iv";
    std::string image = dir + "/sphere.png";
    int status = 1;
    if (write_sphere(object_file, BINARY_FORMAT) != OK ||
        !run_child(tarvex, {object_file, "-out_file", scene}).ok) {
        fprintf(stderr, "cannot make the sphere scene in %s\n", dir.c_str());
    } else {
        const int runs = 3;
        double read_seconds = 1e30, render_seconds = 1e30;
        long peak_kib = 0;
        bool ok = true;
        for (int run = 0; run < runs && ok; ++run) {
            double read = read_scene_back(scene);
            RunFigures figures =
                run_child(ivsnap, {scene, "-size", "800", "600", "-out_file", image});
            ok = read >= 0 && figures.ok;
            read_seconds = std::min(read_seconds, read);
            render_seconds = std::min(render_seconds, figures.wall_seconds);
            peak_kib = std::max(peak_kib, figures.peak_kib);
        }
        if (!ok) {
            fprintf(stderr, "reading or rendering %s failed\n", scene.c_str());
        } else {
            printf("cores: %ld\n", sysconf(_SC_NPROCESSORS_ONLN));
            printf("%10s %15s %10s %10s %8s %16s %8s\n", "scene MB", "Inventor read s", "ivsnap s",
                   "peak MiB", "ratio", "draw + write s", "PNG kB");
            printf("%10.1f %15.3f %10.3f %10.1f %8.2f %16.3f %8.1f\n", file_size(scene) / 1e6,
                   read_seconds, render_seconds, peak_kib / 1024.0, render_seconds / read_seconds,
                   render_seconds - read_seconds, file_size(image) / 1e3);
            status = 0;
        }
    }
    unlink(object_file.c_str());
    unlink(scene.c_str());
    unlink(image.c_str());
    rmdir(dir.c_str());
    return status;
}
