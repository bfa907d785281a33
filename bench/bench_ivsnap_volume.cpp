// links: zavInventor
// Draws a 256 by 256 by 256 16-bit volume with the 327,680-triangle sphere
// over it with the ivsnap program, as the three panels (with their letters
// and positions, and without any text, whose difference is what the text
// costs) and as a montage of 16 axial slices, and reports the wall time of
// each next to reading the
// same volume file with input_volume plus reading the object file with
// input_graphics_file, all in one run: in this process (the strict floor),
// and in a child process that only reads them and exits (this program run
// with --read), which starts up as ivsnap does. Wall time, and CPU time
// (user and system), which other work on a shared machine disturbs less.
// Each figure is the best of seven runs, as other work on a shared machine
// only ever slows a run down; the runs of the floor and of the modes take
// turns. The load average at the end is printed with the core count.
//
// Usage: bench_ivsnap_volume [path/to/ivsnap]
//        (default: ../bin/ivsnap beside this program)
//        bench_ivsnap_volume --write DIR
//        (only writes DIR/head.vrn and DIR/sphere.obj, for profiling)

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <dezava_vo.h>
#include <zavpl.h>

#include "bench_sphere.h"

using namespace bench;

namespace {

constexpr int N = 256;

// A smooth pattern over the whole range, so that percentiles have work.
Status write_volume(const std::string &path) {
    const char *names[3] = {"zspace", "yspace", "xspace"};
    Volume volume = create_volume(3, names, NC_SHORT, FALSE, 0.0, 65535.0);
    int sizes[3] = {N, N, N};
    set_volume_sizes(volume, sizes);
    Real starts[3] = {-127.5, -127.5, -127.5};
    set_volume_starts(volume, starts);
    set_volume_real_range(volume, 0.0, 65535.0);
    if (alloc_volume_data(volume) != OK) return ERROR;
    for (int z = 0; z < N; ++z)
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                double r = std::sqrt((x - 128.0) * (x - 128.0) + (y - 128.0) * (y - 128.0) +
                                     (z - 128.0) * (z - 128.0));
                set_volume_voxel_value(volume, z, y, x, 0, 0,
                                       std::fmod(r * 300.0 + x * 7.0, 65535.0));
            }
    Status status =
        output_volume(path.c_str(), NC_SHORT, FALSE, 0.0, 65535.0, volume, "bench\n", nullptr);
    delete_volume(volume);
    return status;
}

struct Seconds {
    double wall = -1, cpu = -1;
};

// Seconds to read the volume and the object file in this process; -1 when
// either fails.
Seconds read_inputs(const std::string &volume_file, const std::string &object_file) {
    Clock::time_point start = Clock::now();
    double cpu_start = process_cpu_seconds();
    Volume volume = nullptr;
    Status status = input_volume(volume_file.c_str(), 3, nullptr, NC_NAT, FALSE, 0.0, 0.0, TRUE,
                                 &volume, nullptr);
    File_formats format;
    int n_objects = 0;
    object_struct **objects = nullptr;
    Status object_status = input_graphics_file(object_file.c_str(), &format, &n_objects, &objects);
    Seconds elapsed{seconds_since(start), process_cpu_seconds() - cpu_start};
    if (volume != nullptr) delete_volume(volume);
    if (n_objects > 0) delete_object_list(n_objects, objects);
    return status == OK && object_status == OK ? elapsed : Seconds();
}

void quiet_progress(const char *) {}

const char *file_version(const std::string &path) {
    char head[4] = {0, 0, 0, 0};
    FILE *file = fopen(path.c_str(), "rb");
    if (file != nullptr) {
        if (fread(head, 1, 4, file) != 4) head[0] = 0;
        fclose(file);
    }
    if (head[0] == 'C' && head[1] == 'D' && head[2] == 'F') return "version 1";
    if (head[1] == 'H' && head[2] == 'D' && head[3] == 'F') return "version 2";
    return "unknown version";
}

} // namespace

int main(int argc, char *argv[]) {
    if (argc == 4 && std::string(argv[1]) == "--read") {
        set_print_function(quiet_progress);
        return read_inputs(argv[2], argv[3]).wall >= 0 ? 0 : 1;
    }
    if (argc == 3 && std::string(argv[1]) == "--write") {
        set_print_function(quiet_progress);
        std::string dir = argv[2];
        return write_volume(dir + "/head.vrn") == OK &&
                       write_sphere(dir + "/sphere.obj", BINARY_FORMAT) == OK
                   ? 0
                   : 1;
    }
    std::string ivsnap = argc > 1 ? argv[1] : sibling_program(argv[0], "ivsnap");
    char dir_template[] = "/tmp/bench-ivsnap-volume-XXXXXX";
    if (mkdtemp(dir_template) == nullptr) return 1;
    std::string dir = dir_template;
    // The reading progress report stays off the table.
    set_print_function(quiet_progress);

    std::string volume_file = dir + "/head.vrn";
    std::string object_file = dir + "/sphere.obj";
    std::string image = dir + "/slices.png";
    int status = 1;
    if (write_volume(volume_file) != OK || write_sphere(object_file, BINARY_FORMAT) != OK) {
        fprintf(stderr, "cannot write the volume and sphere in %s\n", dir.c_str());
    } else {
        struct Mode {
            const char *name;
            std::vector<std::string> options;
        } modes[] = {
            {"three panels", {}},
            {"without text", {"-no_annotations"}},
            {"montage of 16", {"-montage", "16"}},
        };
        const int n_modes = sizeof(modes) / sizeof(modes[0]);
        // The runs take turns (floor, reading child, each mode), so that
        // changes in the load of a shared machine fall on all alike.
        const int runs = 7;
        Seconds read{1e30, 1e30}, reader{1e30, 1e30};
        Seconds best[n_modes];
        long peak_kib[n_modes] = {};
        for (Seconds &b : best)
            b = {1e30, 1e30};
        bool ok = true;
        for (int run = 0; run < runs && ok; ++run) {
            Seconds once = read_inputs(volume_file, object_file);
            RunFigures child = run_child(argv[0], {"--read", volume_file, object_file});
            ok = once.wall >= 0 && child.ok;
            read.wall = std::min(read.wall, once.wall);
            read.cpu = std::min(read.cpu, once.cpu);
            reader.wall = std::min(reader.wall, child.wall_seconds);
            reader.cpu = std::min(reader.cpu, child.cpu_seconds);
            for (int m = 0; m < n_modes && ok; ++m) {
                std::vector<std::string> args{volume_file, "-overlay", object_file, "-out_file",
                                              image};
                args.insert(args.end(), modes[m].options.begin(), modes[m].options.end());
                RunFigures figures = run_child(ivsnap, args);
                ok = figures.ok;
                best[m].wall = std::min(best[m].wall, figures.wall_seconds);
                best[m].cpu = std::min(best[m].cpu, figures.cpu_seconds);
                peak_kib[m] = std::max(peak_kib[m], figures.peak_kib);
            }
        }
        double load[3] = {0, 0, 0};
        if (getloadavg(load, 3) < 1) load[0] = -1;
        printf("cores: %ld, load average: %.2f\n", sysconf(_SC_NPROCESSORS_ONLN), load[0]);
        printf("volume file: %.1f MB (%s), object file: %.1f MB\n", file_size(volume_file) / 1e6,
               file_version(volume_file), file_size(object_file) / 1e6);
        printf("floor, in this process: %.3f s wall, %.3f s CPU; in a reading process: %.3f s "
               "wall, %.3f s CPU\n",
               read.wall, read.cpu, reader.wall, reader.cpu);
        printf("%16s %8s %8s %8s %10s %10s %10s %8s\n", "mode", "wall s", "CPU s", "peak MiB",
               "wall/in", "CPU/in", "wall/proc", "CPU/proc");
        for (int m = 0; m < n_modes && ok; ++m)
            printf("%16s %8.3f %8.3f %8.1f %10.2f %10.2f %10.2f %8.2f\n", modes[m].name,
                   best[m].wall, best[m].cpu, peak_kib[m] / 1024.0, best[m].wall / read.wall,
                   best[m].cpu / read.cpu, best[m].wall / reader.wall, best[m].cpu / reader.cpu);
        if (ok)
            printf("the text costs %.1f%% of the three panels' wall time, %.1f%% of their CPU "
                   "time\n",
                   100 * (best[0].wall - best[1].wall) / best[0].wall,
                   100 * (best[0].cpu - best[1].cpu) / best[0].cpu);
        if (!ok)
            fprintf(stderr, "reading or drawing %s failed\n", volume_file.c_str());
        else
            status = 0;
    }
    unlink(volume_file.c_str());
    unlink(object_file.c_str());
    unlink(image.c_str());
    rmdir(dir.c_str());
    return status;
}
