// links: zavInventor
// One 256 by 256 transverse slice texture of a 256-cubed byte volume read
// from a file of our own writing, against a plain strided copy of the same
// voxels from the volume's array into a buffer; and the same texture from
// that file read as a cached volume, against the same plain copy.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <time.h>
#include <vector>

#include <zavInventor.h>

#include "Volumes/volume_access.h"
#include "vorn_bench_dir.h"
#include "bench_clock.h"

namespace {

const int side = 256;

// Reaches the volume the object read.
class SliceObject : public inventorVornVolume {
  public:
    using inventorVornVolume::inventorVornVolume;
    Volume getVolume() const { return volume; }
};

// The file, written once per process: 256-cubed unsigned bytes stored
// "zspace", "yspace", "xspace", voxel values spread over 0 to 255.
const std::string &volume_file() {
    static std::string path;
    if (!path.empty()) return path;
    std::string dir = make_vorn_bench_dir("tarvex-bench-slice");
    path = dir + "/cube.vrn";
    Volume volume = create_volume(3, nullptr, NC_BYTE, FALSE, 0.0, 255.0);
    int sizes[3] = {side, side, side};
    set_volume_sizes(volume, sizes);
    set_volume_real_range(volume, 0.0, 255.0);
    if (alloc_volume_data(volume) != OK) abort();
    volume_data_layout layout;
    if (!get_volume_data_layout(volume, &layout)) abort();
    unsigned char *data = static_cast<unsigned char *>(layout.start);
    for (uint64_t i = 0; i < layout.n_voxels; ++i)
        data[i] = (unsigned char)(i * 2654435761u >> 24);
    if (output_volume(path.c_str(), NC_BYTE, FALSE, 0.0, 255.0, volume, "benchmark\n", nullptr) !=
        OK)
        abort();
    delete_volume(volume);
    return path;
}

SliceObject &in_memory() {
    static SliceObject object(volume_file().c_str());
    if (object.getVolume() == nullptr || volume_is_cached(object.getVolume())) abort();
    return object;
}

SliceObject &cached() {
    static SliceObject *object = nullptr;
    if (object == nullptr) {
        int threshold = get_n_bytes_cache_threshold();
        set_n_bytes_cache_threshold(0);
        object = new SliceObject(volume_file().c_str());
        set_n_bytes_cache_threshold(threshold);
        if (object->getVolume() == nullptr || !volume_is_cached(object->getVolume())) abort();
    }
    return *object;
}

// Slice z of the in-memory volume (x, y, z order) into the texture's
// layout, voxel (x, y) at x * 256 + y.
double plain_copy_seconds(int z) {
    static std::vector<unsigned char> buffer((size_t)side * side);
    volume_data_layout layout;
    if (!get_volume_data_layout(in_memory().getVolume(), &layout)) abort();
    const unsigned char *data = static_cast<const unsigned char *>(layout.start);
    double start = thread_cpu_seconds();
    for (int x = 0; x < side; ++x)
        for (int y = 0; y < side; ++y)
            buffer[(size_t)x * side + y] =
                data[x * layout.strides[0] + y * layout.strides[1] + z * layout.strides[2]];
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
    return thread_cpu_seconds() - start;
}

double texture_seconds(SliceObject &object, int z) {
    double start = thread_cpu_seconds();
    object.setTransverseSliceTexture(z);
    return thread_cpu_seconds() - start;
}

// Each iteration times the plain copy and the texture back to back, on
// different slices so that neither finds the other's voxels in the cache.
void report(benchmark::State &state, SliceObject &object) {
    double plain_total = 0, measured = 0;
    int z = 0;
    for (auto _ : state) {
        plain_total += plain_copy_seconds(z);
        double seconds = texture_seconds(object, (z + side / 2 + 1) % side);
        measured += seconds;
        state.SetIterationTime(seconds);
        z = (z + 37) % side;
    }
    state.counters["ratio_to_plain"] = measured / plain_total;
    state.counters["plain_ms"] = 1000 * plain_total / (double)state.iterations();
    state.counters["cores"] = std::thread::hardware_concurrency();
}

void BM_TransverseSliceTexture(benchmark::State &state) {
    report(state, in_memory());
}
void BM_TransverseSliceTextureCached(benchmark::State &state) {
    report(state, cached());
}

BENCHMARK(BM_TransverseSliceTexture)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransverseSliceTextureCached)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The cached volume still has its file open; on Unix removing it is harmless.
    std::string file = volume_file();
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(file).parent_path(), ignored);
    return 0;
}
