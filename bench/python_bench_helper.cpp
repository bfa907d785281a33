// The C++ side of the Python benchmarks (bench/bench_python.py): the same
// reads the package makes, timed here without Python, and the sphere file
// they read.
//
//   python_bench_helper sphere FILE ascii|binary
//   python_bench_helper input-volume FILE REPEATS    best seconds of input_volume as float
//   python_bench_helper read-objects FILE REPEATS    best seconds of input_graphics_file
//   python_bench_helper read-slice FILE K REPEATS    best seconds of reading slice K (real
//                                                    values, float) through an image
//                                                    conversion variable

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <string>
#include <vector>

#include <vorn.h>
#include <zavpl.h>

#include "bench_sphere.h"

namespace {

using bench::Clock;

template <typename Work> double best_of(int repeats, Work work) {
    double best = 1e300;
    for (int r = 0; r < repeats; ++r) {
        auto start = Clock::now();
        if (!work()) return -1.0;
        best = std::min(best, seconds_since(start));
    }
    return best;
}

bool input_whole_volume(const char *path) {
    Volume volume = nullptr;
    if (input_volume(path, 3, nullptr, NC_FLOAT, TRUE, 0.0, 0.0, TRUE, &volume, nullptr) != OK)
        return false;
    delete_volume(volume);
    return true;
}

bool read_objects(const char *path) {
    File_formats format;
    int n = 0;
    object_struct **objects = nullptr;
    if (input_graphics_file(path, &format, &n, &objects) != OK) return false;
    delete_object_list(n, objects);
    return true;
}

bool read_slice(const char *path, long k) {
    int fd = vropen(path, NC_NOWRITE);
    if (fd < 0) return false;
    int image = VR2varid(fd, "image");
    long sizes[3] = {0, 0, 0};
    vrvarsize(fd, image, sizes);
    std::vector<float> slice(size_t(sizes[1]) * size_t(sizes[2]));
    int icv = vricv_create();
    vricv_setint(icv, VR_ICV_TYPE, NC_FLOAT);
    vricv_setstr(icv, VR_ICV_SIGN, "signed__");
    vricv_setint(icv, VR_ICV_DO_NORM, TRUE);
    vricv_setint(icv, VR_ICV_DO_FILLVALUE, TRUE);
    vricv_setdbl(icv, VR_ICV_FILLVALUE, 0.0);
    long start[3] = {k, 0, 0}, count[3] = {1, sizes[1], sizes[2]};
    bool ok = vricv_attach(icv, fd, image) >= 0 && vricv_get(icv, start, count, slice.data()) >= 0;
    vricv_free(icv);
    vrclose(fd);
    return ok;
}

} // namespace

int main(int argc, char *argv[]) {
    // The same allocator settings as the Python side (bench_python.py): the
    // figures compare reading, not how often freed memory goes back to the
    // system and faults in again.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    if (argc >= 4 && std::strcmp(argv[1], "sphere") == 0)
        return bench::write_sphere(
                   argv[2], std::strcmp(argv[3], "ascii") == 0 ? ASCII_FORMAT : BINARY_FORMAT) == OK
                   ? 0
                   : 1;
    double seconds = -1.0;
    if (argc >= 4 && std::strcmp(argv[1], "input-volume") == 0)
        seconds = best_of(atoi(argv[3]), [&] { return input_whole_volume(argv[2]); });
    else if (argc >= 4 && std::strcmp(argv[1], "read-objects") == 0)
        seconds = best_of(atoi(argv[3]), [&] { return read_objects(argv[2]); });
    else if (argc >= 5 && std::strcmp(argv[1], "read-slice") == 0)
        seconds = best_of(atoi(argv[4]), [&] { return read_slice(argv[2], atol(argv[3])); });
    else {
        fprintf(stderr, "usage: %s sphere|input-volume|read-objects|read-slice ...\n", argv[0]);
        return 2;
    }
    if (seconds < 0) {
        fprintf(stderr, "%s: the read failed\n", argv[0]);
        return 1;
    }
    printf("%.6f\n", seconds);
    return 0;
}
