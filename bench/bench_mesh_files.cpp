// links: zavmeshio zavInventor
// The files for other tools, on the 327,680-triangle sphere with per-vertex
// colours and normals (binary object file), each figure a ratio within one
// run against the plain alternative:
// - the tarvex process writing .glb against the same process writing the
//   Inventor scene (target <= 0.5);
// - the .glb file's size against the binary object file's (target <= 1.2);
// - the page's size against the .glb file and the bundled script together
//   (target <= 1.4: base64 costs 4/3);
// - reading the binary PLY file against reading the binary object file, in
//   this process (target <= 1.2).
// Each time is the median of several runs taken in turn, so that a busy
// machine slows them alike.
//
// Usage: bench_mesh_files [path/to/tarvex] [runs]   (default: ../bin/tarvex
// beside this program, 5 runs)

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <zavmeshio.h>

#include "bench_clock.h"
#include "bench_sphere.h"

namespace {

using namespace bench;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

std::string file_bytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

// The text of the page's last script element: the bundled script.
size_t script_size(const std::string &page) {
    size_t start = page.rfind("<script>");
    size_t end = page.rfind("</script>");
    return start == std::string::npos || end < start ? 0 : end - start - 8;
}

// CPU seconds of this thread reading the file with the reader; -1 on failure.
double object_file_read(const std::string &path) {
    double start = thread_cpu_seconds();
    File_formats format;
    int n = 0;
    object_struct **objects = nullptr;
    Status status = input_graphics_file(path.c_str(), &format, &n, &objects);
    double elapsed = thread_cpu_seconds() - start;
    delete_object_list(n, objects);
    return status == OK ? elapsed : -1;
}

double ply_file_read(const std::string &path) {
    double start = thread_cpu_seconds();
    object_struct *object = nullptr;
    Status status = input_mesh_file(path.c_str(), &object);
    double elapsed = thread_cpu_seconds() - start;
    if (object != nullptr) delete_object(object);
    return status == OK ? elapsed : -1;
}

void report(const char *what, double value, double target, const char *unit = "") {
    printf("  %-44s %7.3f%s  (target <= %.2f: %s)\n", what, value, unit, target,
           value <= target ? "met" : "MISSED");
}

} // namespace

int main(int argc, char *argv[]) {
    const std::string program = argc > 1 ? argv[1] : sibling_program(argv[0], "tarvex");
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    char dir_template[] = "/tmp/bench-mesh-XXXXXX";
    if (mkdtemp(dir_template) == nullptr) return 1;
    const std::string dir = dir_template;
    const std::string input = dir + "/sphere.obj", glb = dir + "/sphere.glb",
                      scene = dir + "/sphere.iv", page = dir + "/sphere.html",
                      ply = dir + "/sphere.ply";
    if (write_sphere(input, BINARY_FORMAT) != OK) return 1;

    printf("cores: %ld, runs: %d (medians), the 327,680-triangle sphere\n",
           sysconf(_SC_NPROCESSORS_ONLN), runs);
    std::vector<double> glb_wall, glb_cpu, iv_wall, iv_cpu, ply_read, obj_read;
    bool ok = true;
    for (int run = 0; run < runs && ok; ++run) {
        RunFigures to_glb = run_child(program, {input, "-out_file", glb});
        RunFigures to_iv = run_child(program, {input, "-out_file", scene});
        ok = to_glb.ok && to_iv.ok;
        glb_wall.push_back(to_glb.wall_seconds);
        glb_cpu.push_back(to_glb.cpu_seconds);
        iv_wall.push_back(to_iv.wall_seconds);
        iv_cpu.push_back(to_iv.cpu_seconds);
    }
    ok = ok && run_child(program, {input, "-out_file", page}).ok &&
         run_child(program, {input, "-out_file", ply}).ok;
    for (int run = 0; run < runs && ok; ++run) {
        double object_seconds = object_file_read(input);
        double ply_seconds = ply_file_read(ply);
        ok = object_seconds >= 0 && ply_seconds >= 0;
        obj_read.push_back(object_seconds);
        ply_read.push_back(ply_seconds);
    }
    if (!ok) {
        fprintf(stderr, "bench_mesh_files: a conversion or a read failed\n");
        return 1;
    }

    const double object_size = file_size(input), glb_size = file_size(glb);
    const std::string page_text = file_bytes(page);
    const double script = double(script_size(page_text));
    printf("\nsizes: object file %.2f MB, .glb %.2f MB, page %.2f MB (script %.2f MB), "
           "scene %.2f MB, PLY %.2f MB\n",
           object_size / 1e6, glb_size / 1e6, page_text.size() / 1e6, script / 1e6,
           file_size(scene) / 1e6, file_size(ply) / 1e6);
    printf("tarvex to .glb %.3f s wall %.3f s CPU; to .iv %.3f s wall %.3f s CPU\n",
           median(glb_wall), median(glb_cpu), median(iv_wall), median(iv_cpu));
    printf("read: object file %.4f s CPU, PLY %.4f s CPU\n\n", median(obj_read), median(ply_read));
    report(".glb process / Inventor process (wall)", median(glb_wall) / median(iv_wall), 0.5);
    report(".glb process / Inventor process (CPU)", median(glb_cpu) / median(iv_cpu), 0.5);
    report(".glb size / binary object file size", glb_size / object_size, 1.2);
    report("page size / (.glb + script) size", page_text.size() / (glb_size + script), 1.4);
    report("PLY read / binary object file read (CPU)", median(ply_read) / median(obj_read), 1.2);

    for (const std::string &path : {input, glb, scene, page, ply})
        unlink(path.c_str());
    rmdir(dir.c_str());
    return 0;
}
