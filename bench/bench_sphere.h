#ifndef TARVEX_BENCH_SPHERE_H
#define TARVEX_BENCH_SPHERE_H

// What the program benchmarks share: the 327,680-triangle sphere they work
// on, timing a child program with its peak memory, and the Inventor reader
// they are measured against.

#include <chrono>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/nodes/SoSeparator.h>

#include <zavpl.h>

#include "bench_clock.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline long file_size(const std::string &path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? (long)info.st_size : -1;
}

// Writes a 327,680-triangle sphere mesh with per-vertex colours and normals
// as an object file.
inline Status write_sphere(const std::string &path, File_formats format) {
    object_struct *object = create_object(POLYGONS);
    polygons_struct *sphere = get_polygons_ptr(object);
    Point centre;
    fill_Point(centre, 0, 0, 0);
    create_tetrahedral_sphere(&centre, 50.0, 60.0, 70.0, 327680, sphere);
    compute_polygon_normals(sphere);
    sphere->colour_flag = PER_VERTEX_COLOURS;
    REALLOC(sphere->colours, sphere->n_points);
    for (int v = 0; v < sphere->n_points; ++v)
        sphere->colours[v] = make_rgba_Colour(v % 256, (v / 256) % 256, 128, 255);
    Status status = output_graphics_file(path.c_str(), format, 1, &object);
    delete_object(object);
    return status;
}

struct RunFigures {
    bool ok = false;
    double wall_seconds = 0;
    double cpu_seconds = 0; // user and system time of the child
    long peak_kib = 0;
};

// Runs the program with the arguments as a child; its own peak memory comes
// from the child's resource usage. ok when it exits with 0.
inline RunFigures run_child(const std::string &program, const std::vector<std::string> &args) {
    std::vector<char *> argv{const_cast<char *>(program.c_str())};
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);

    RunFigures figures;
    Clock::time_point start = Clock::now();
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    if (pid < 0) return figures;
    int status;
    struct rusage usage;
    if (wait4(pid, &status, 0, &usage) != pid) return figures;
    figures.wall_seconds = seconds_since(start);
    figures.peak_kib = usage.ru_maxrss;
    figures.cpu_seconds = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                          1e-6 * (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    figures.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return figures;
}

// Seconds the Inventor reader takes to read the scene file; -1 when it
// cannot. SoDB::init must have been called.
inline double read_scene_back(const std::string &scene) {
    Clock::time_point start = Clock::now();
    SoInput input;
    if (!input.openFile(scene.c_str())) return -1;
    SoSeparator *root = SoDB::readAll(&input);
    if (root == nullptr) return -1;
    root->ref();
    double elapsed = seconds_since(start);
    root->unref();
    return elapsed;
}

// The program named beside this one's folder: argv0's folder, "../bin/", name.
inline std::string sibling_program(const char *argv0, const char *name) {
    std::string self = argv0;
    return self.substr(0, self.find_last_of('/') + 1) + "../bin/" + name;
}

} // namespace bench

#endif
