// links: dezava_vo
// Single-voxel access over every voxel of a 256-cubed unsigned-short volume
// against a plain indexed loop over the same block (for writing, also against
// that loop kept scalar: the compiler stores 8 voxels per instruction in the
// plain one); copying that volume
// against allocating and copying its bytes; 10^6 voxel-world conversions on
// an oblique volume, and general transforms of a linear record, against
// transform_point with the same matrices.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <time.h>

#include <dezava_vo.h>

#include "Volumes/volume_access.h"

namespace {

const int side = 256;
const int n_conversions = 1000000;

// Time is this thread's CPU time: the machine is shared, and a plain loop
// and its candidate should be charged only for their own work.
struct cpu_clock {
    static double now() {
        timespec t;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return (double)t.tv_sec + 1e-9 * (double)t.tv_nsec;
    }
};

double seconds_since(double start) {
    return cpu_clock::now() - start;
}

// The 256-cubed volume, filled once per process.
Volume cube() {
    static Volume volume = nullptr;
    if (volume != nullptr) return volume;
    volume = create_volume(3, nullptr, NC_SHORT, FALSE, 0, 0);
    int sizes[3] = {side, side, side};
    set_volume_sizes(volume, sizes);
    if (alloc_volume_data(volume) != OK) abort();
    volume_data_layout layout;
    if (!get_volume_data_layout(volume, &layout)) abort();
    unsigned short *data = static_cast<unsigned short *>(layout.start);
    for (uint64_t i = 0; i < layout.n_voxels; ++i)
        data[i] = (unsigned short)(i * 2654435761u >> 16);
    return volume;
}

unsigned short *cube_block() {
    volume_data_layout layout;
    if (!get_volume_data_layout(cube(), &layout)) abort();
    return static_cast<unsigned short *>(layout.start);
}

// Both readers turn every voxel into a double and add it up.
double plain_read_seconds() {
    const unsigned short *data = cube_block();
    double start = cpu_clock::now();
    double sum = 0;
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j)
            for (int k = 0; k < side; ++k)
                sum += data[((size_t)i * side + j) * side + k];
    benchmark::DoNotOptimize(sum);
    return seconds_since(start);
}

double get_voxel_seconds() {
    Volume volume = cube();
    double start = cpu_clock::now();
    double sum = 0;
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j)
            for (int k = 0; k < side; ++k)
                sum += get_volume_voxel_value(volume, i, j, k, 0, 0);
    benchmark::DoNotOptimize(sum);
    return seconds_since(start);
}

// Both writers store a value computed as a double.
double plain_write_seconds() {
    unsigned short *data = cube_block();
    double start = cpu_clock::now();
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j)
            for (int k = 0; k < side; ++k)
                data[((size_t)i * side + j) * side + k] = (unsigned short)(Real)(i + j + k);
    benchmark::ClobberMemory();
    return seconds_since(start);
}

// The same loop kept to one store per voxel, as a writer whose values do not
// come from a vectorizable expression runs.
__attribute__((optimize("no-tree-vectorize"))) double plain_scalar_write_seconds() {
    unsigned short *data = cube_block();
    double start = cpu_clock::now();
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j)
            for (int k = 0; k < side; ++k)
                data[((size_t)i * side + j) * side + k] = (unsigned short)(Real)(i + j + k);
    benchmark::ClobberMemory();
    return seconds_since(start);
}

double set_voxel_seconds() {
    Volume volume = cube();
    double start = cpu_clock::now();
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j)
            for (int k = 0; k < side; ++k)
                set_volume_voxel_value(volume, i, j, k, 0, 0, (Real)(i + j + k));
    benchmark::ClobberMemory();
    return seconds_since(start);
}

double plain_copy_seconds() {
    size_t n_bytes = (size_t)side * side * side * sizeof(unsigned short);
    const unsigned short *data = cube_block();
    double start = cpu_clock::now();
    void *copy = malloc(n_bytes);
    memcpy(copy, data, n_bytes);
    benchmark::DoNotOptimize(copy);
    double seconds = seconds_since(start);
    free(copy);
    return seconds;
}

double copy_volume_seconds() {
    Volume volume = cube();
    double start = cpu_clock::now();
    Volume copy = copy_volume(volume);
    benchmark::DoNotOptimize(copy);
    double seconds = seconds_since(start);
    delete_volume(copy);
    return seconds;
}

// A volume stepping 1, 1.2 and -3 mm along axes turned 20 degrees about x
// and about z.
Volume oblique() {
    static Volume volume = nullptr;
    if (volume != nullptr) return volume;
    volume = create_volume(3, nullptr, NC_SHORT, FALSE, 0, 0);
    int sizes[3] = {100, 120, 140};
    set_volume_sizes(volume, sizes);
    Real separations[3] = {-3, 1.2, 1}, starts[3] = {72, -126, -90};
    set_volume_separations(volume, separations);
    set_volume_starts(volume, starts);
    Transform about_x, about_z, turn;
    make_rotation_transform(0.349, 0, &about_x);
    make_rotation_transform(0.349, 2, &about_z);
    concat_transforms(&turn, &about_x, &about_z);
    for (int d = 0; d < 3; ++d) {
        Real axis[3];
        int c = 2 - d;
        for (int j = 0; j < 3; ++j)
            axis[j] = Transform_elem(turn, j, c);
        set_volume_direction_cosine(volume, d, axis);
    }
    return volume;
}

const Transform &oblique_matrix() {
    return *get_linear_transform_ptr(get_voxel_to_world_transform(oblique()));
}

const Transform &oblique_inverse() {
    return *get_inverse_linear_transform_ptr(get_voxel_to_world_transform(oblique()));
}

// The voxel of step i, in volume order (z, y, x).
inline void voxel_of(int i, Real voxel[3]) {
    voxel[0] = (i % 100) * 0.5;
    voxel[1] = (i % 120) * 0.25;
    voxel[2] = (i % 140) * 0.75;
}

double plain_to_world_seconds() {
    const Transform &matrix = oblique_matrix();
    double start = cpu_clock::now();
    Real sum = 0, x, y, z, voxel[3];
    for (int i = 0; i < n_conversions; ++i) {
        voxel_of(i, voxel);
        transform_point(&matrix, voxel[2], voxel[1], voxel[0], &x, &y, &z);
        sum += x + y + z;
    }
    benchmark::DoNotOptimize(sum);
    return seconds_since(start);
}

double to_world_seconds() {
    Volume volume = oblique();
    double start = cpu_clock::now();
    Real sum = 0, x, y, z, voxel[3];
    for (int i = 0; i < n_conversions; ++i) {
        voxel_of(i, voxel);
        convert_voxel_to_world(volume, voxel, &x, &y, &z);
        sum += x + y + z;
    }
    benchmark::DoNotOptimize(sum);
    return seconds_since(start);
}

double plain_to_voxel_seconds() {
    const Transform &inverse = oblique_inverse();
    double start = cpu_clock::now();
    Real sum = 0, voxel[3];
    for (int i = 0; i < n_conversions; ++i) {
        voxel_of(i, voxel);
        Real u, v, w;
        transform_point(&inverse, voxel[0], voxel[1], voxel[2], &u, &v, &w);
        sum += u + v + w;
    }
    benchmark::DoNotOptimize(sum);
    return seconds_since(start);
}

double to_voxel_seconds() {
    Volume volume = oblique();
    double start = cpu_clock::now();
    Real sum = 0, voxel[3], out[3];
    for (int i = 0; i < n_conversions; ++i) {
        voxel_of(i, voxel); // used as a world point
        convert_world_to_voxel(volume, voxel[0], voxel[1], voxel[2], out);
        sum += out[0] + out[1] + out[2];
    }
    benchmark::DoNotOptimize(sum);
    return seconds_since(start);
}

double general_point_seconds() {
    const General_transform *transform = get_voxel_to_world_transform(oblique());
    double start = cpu_clock::now();
    Real sum = 0, x, y, z, voxel[3];
    for (int i = 0; i < n_conversions; ++i) {
        voxel_of(i, voxel);
        general_transform_point(transform, voxel[2], voxel[1], voxel[0], &x, &y, &z);
        sum += x + y + z;
    }
    benchmark::DoNotOptimize(sum);
    return seconds_since(start);
}

// Each iteration times the plain alternative and the candidate back to back,
// so the ratio compares runs under the same machine load.
void report(benchmark::State &state, double (*plain)(), double (*candidate)()) {
    double plain_total = 0, measured = 0;
    for (auto _ : state) {
        plain_total += plain();
        double seconds = candidate();
        measured += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["ratio_to_plain"] = measured / plain_total;
    state.counters["plain_ms"] = 1000 * plain_total / (double)state.iterations();
    state.counters["cores"] = std::thread::hardware_concurrency();
}

void BM_GetVolumeVoxelValue(benchmark::State &state) {
    report(state, plain_read_seconds, get_voxel_seconds);
}
void BM_SetVolumeVoxelValue(benchmark::State &state) {
    report(state, plain_write_seconds, set_voxel_seconds);
}
void BM_SetVolumeVoxelValueScalarPlain(benchmark::State &state) {
    report(state, plain_scalar_write_seconds, set_voxel_seconds);
}
void BM_CopyVolume(benchmark::State &state) {
    report(state, plain_copy_seconds, copy_volume_seconds);
}
void BM_ConvertVoxelToWorld(benchmark::State &state) {
    report(state, plain_to_world_seconds, to_world_seconds);
}
void BM_ConvertWorldToVoxel(benchmark::State &state) {
    report(state, plain_to_voxel_seconds, to_voxel_seconds);
}
void BM_GeneralTransformPointLinear(benchmark::State &state) {
    report(state, plain_to_world_seconds, general_point_seconds);
}

BENCHMARK(BM_GetVolumeVoxelValue)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetVolumeVoxelValue)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetVolumeVoxelValueScalarPlain)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyVolume)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertVoxelToWorld)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertWorldToVoxel)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeneralTransformPointLinear)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
