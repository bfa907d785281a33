// links: zavInventor
// Converts a 327,680-triangle sphere mesh with per-vertex colours and normals
// with the tarvex program, in both encodings, and reports in one run:
// - the whole tarvex process (wall time, CPU time, peak memory);
// - the Inventor write action alone writing the same scene, in this process
//   (the floor the program's own scene writer is measured against), and the
//   ratio of the whole process to it, in wall and in CPU time;
// - our scene writer alone on that scene, and the whole process with the
//   write action chosen ("TARVEX_USE_WRITE_ACTION"), for comparison;
// - the time the Inventor reader takes to read the written scene back.
// Each figure is the median of several runs, taken in turn, so that a busy
// machine slows them alike. The two writers' scenes are checked identical.
//
// Usage: bench_tarvex [path/to/tarvex] [runs]   (default: ../bin/tarvex
// beside this program, 5 runs)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>

#include <zavInventor.h>

#include "bench_sphere.h"
#include "bench_clock.h"

extern char **environ;

namespace {

using namespace bench;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

struct ProcessFigures {
    bool ok = false;
    double wall_seconds = 0, cpu_seconds = 0;
    long peak_kib = 0;
};

// Runs tarvex INPUT -out_file OUTPUT as a child, with the write action
// chosen when asked; its CPU time and peak memory come from the child's
// resource usage.
ProcessFigures run_tarvex(const std::string &program, const std::string &input,
                      const std::string &output, bool write_action) {
    ProcessFigures figures;
    std::vector<std::string> environment;
    for (char **entry = environ; *entry != nullptr; ++entry) {
        if (std::string(*entry).rfind("TARVEX_USE_WRITE_ACTION=", 0) != 0)
            environment.push_back(*entry);
    }
    if (write_action) environment.push_back("TARVEX_USE_WRITE_ACTION=1");
    std::vector<char *> envp;
    for (std::string &entry : environment)
        envp.push_back(&entry[0]);
    envp.push_back(nullptr);

    Clock::time_point start = Clock::now();
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        execle(program.c_str(), program.c_str(), input.c_str(), "-out_file", output.c_str(),
               (char *)nullptr, envp.data());
        _exit(127);
    }
    if (pid < 0) return figures;
    int status;
    struct rusage usage;
    if (wait4(pid, &status, 0, &usage) != pid) return figures;
    figures.wall_seconds = seconds_since(start);
    figures.cpu_seconds = (double)usage.ru_utime.tv_sec + 1e-6 * (double)usage.ru_utime.tv_usec +
                          (double)usage.ru_stime.tv_sec + 1e-6 * (double)usage.ru_stime.tv_usec;
    figures.peak_kib = usage.ru_maxrss;
    figures.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return figures;
}

// Writes the scene to a file with one of the two writers, in this process.
struct WriteFigures {
    bool ok = false;
    double wall_seconds = 0, cpu_seconds = 0;
};

WriteFigures write_in_process(SoSeparator *root, const std::string &path, bool write_action) {
    WriteFigures figures;
    double cpu_start = process_cpu_seconds();
    Clock::time_point start = Clock::now();
    FILE *file = fopen(path.c_str(), "w");
    if (file == nullptr) return figures;
    bool ok = write_action ? write_iv_scene_with_action(root, file)
                           : write_iv_scene_text(root, file) == IV_TEXT_WRITTEN;
    ok = fclose(file) == 0 && ok;
    figures.wall_seconds = seconds_since(start);
    figures.cpu_seconds = process_cpu_seconds() - cpu_start;
    figures.ok = ok;
    return figures;
}

std::string file_bytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

} // namespace

int main(int argc, char *argv[]) {
    std::string program = argc > 1 ? argv[1] : sibling_program(argv[0], "tarvex");
    int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    char dir_template[] = "/tmp/bench-tarvex-XXXXXX";
    if (mkdtemp(dir_template) == nullptr) return 1;
    std::string dir = dir_template;
    SoDB::init();

    printf("cores: %ld, runs: %d (medians)\n", sysconf(_SC_NPROCESSORS_ONLN), runs);
    const struct {
        const char *name;
        File_formats format;
    } encodings[] = {{"ascii", ASCII_FORMAT}, {"binary", BINARY_FORMAT}};
    int failures = 0;
    for (const auto &encoding : encodings) {
        std::string input = dir + "/sphere_" + encoding.name + ".obj";
        std::string scene = dir + "/sphere_" + encoding.name + ".iv";
        std::string action_scene = dir + "/sphere_" + encoding.name + "_action.iv";
        if (write_sphere(input, encoding.format) != OK) {
            fprintf(stderr, "cannot write %s\n", input.c_str());
            ++failures;
            continue;
        }
        SoSeparator *root = zav_graphics_file_to_iv(input.c_str());
        if (root == nullptr) {
            ++failures;
            continue;
        }
        root->ref();

        std::vector<double> wall, cpu, peak, action_wall, action_cpu, ours_wall, old_wall;
        bool ok = true;
        for (int run = 0; run < runs && ok; ++run) {
            ProcessFigures process = run_tarvex(program, input, scene, false);
            WriteFigures action = write_in_process(root, action_scene, true);
            WriteFigures ours = write_in_process(root, dir + "/ours.iv", false);
            ProcessFigures old_process = run_tarvex(program, input, action_scene, true);
            ok = process.ok && action.ok && ours.ok && old_process.ok;
            wall.push_back(process.wall_seconds);
            cpu.push_back(process.cpu_seconds);
            peak.push_back(process.peak_kib / 1024.0);
            action_wall.push_back(action.wall_seconds);
            action_cpu.push_back(action.cpu_seconds);
            ours_wall.push_back(ours.wall_seconds);
            old_wall.push_back(old_process.wall_seconds);
        }
        root->unref();
        bool same = ok && file_bytes(scene) == file_bytes(action_scene);
        double read_seconds = ok ? read_scene_back(scene) : -1;
        if (!ok || !same || read_seconds < 0) {
            fprintf(stderr, "%s: conversion failed, scenes differ or read-back failed\n",
                    encoding.name);
            ++failures;
            continue;
        }
        printf("\n%s: object file %.1f MB, scene %.1f MB, scenes identical\n", encoding.name,
               file_size(input) / 1e6, file_size(scene) / 1e6);
        printf("  tarvex process          %7.3f s wall %7.3f s CPU  peak %.1f MiB\n", median(wall),
               median(cpu), median(peak));
        printf("  write action alone      %7.3f s wall %7.3f s CPU\n", median(action_wall),
               median(action_cpu));
        printf("  ratio process/action    %7.2f wall    %7.2f CPU\n",
               median(wall) / median(action_wall), median(cpu) / median(action_cpu));
        printf("  our writer alone        %7.3f s wall  (%.2f of the write action)\n",
               median(ours_wall), median(ours_wall) / median(action_wall));
        printf("  tarvex with the action  %7.3f s wall\n", median(old_wall));
        printf("  Inventor read-back      %7.3f s wall  (process/read-back %.2f)\n", read_seconds,
               median(wall) / read_seconds);
        unlink(input.c_str());
        unlink(scene.c_str());
        unlink(action_scene.c_str());
    }
    unlink((dir + "/ours.iv").c_str());
    rmdir(dir.c_str());
    return failures == 0 ? 0 : 1;
}
