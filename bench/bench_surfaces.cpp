// links: zavpl
// Surfaces drawn out of volumes, and volumes sampled on surfaces:
// - the isosurface of a 256 by 256 by 256 float volume holding a smooth
//   blob, on two threads against one (the same mesh either way);
// - the surfaces of the 8 labels of a 256^3 byte label volume in one call,
//   against 8 isosurfaces of the labels' own 0/1 volumes (made beforehand)
//   and against 8 calls of one label each;
// - the values of a 256^3 float volume at the 163,842 points of a sphere,
//   linear, against 7 samples along each point's normal.
// Each iteration times the alternatives back to back, so the ratios compare
// runs under the same machine load. The comparisons with scikit-image and
// SciPy are in bench_surfaces.py.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include <zavpl.h>
#include "bench_clock.h"

namespace {

const int size = 256;

// A blob of radius about 90 voxels, its surface rippled a little, at level 0.
Real blob(Real x, Real y, Real z) {
    Real dx = x - 127.3, dy = y - 128.6, dz = z - 126.9;
    Real r = std::sqrt(dx * dx + dy * dy + dz * dz);
    return 90.0 + 6.0 * std::sin(dx / 17.0) * std::cos(dy / 23.0) + 4.0 * std::sin(dz / 13.0) - r;
}

Volume cube_volume(nc_type type) {
    Volume volume = create_volume(3, nullptr, type, FALSE, 0.0, 255.0);
    int sizes[] = {size, size, size};
    set_volume_sizes(volume, sizes);
    int64_t threshold = get_n_bytes_cache_threshold();
    set_n_bytes_cache_threshold(-1);
    if (alloc_volume_data(volume) != OK) abort();
    set_n_bytes_cache_threshold(threshold);
    if (type == NC_BYTE) set_volume_real_range(volume, 0.0, 255.0);
    return volume;
}

template <typename F> void fill(Volume volume, F f) {
    for (int i = 0; i < size; ++i)
        for (int j = 0; j < size; ++j)
            for (int k = 0; k < size; ++k)
                set_volume_real_value(volume, i, j, k, 0, 0, f(k, j, i));
}

// The label of a voxel: the blob cut into 8 octants around its centre, 0
// outside.
int label_of(Real x, Real y, Real z) {
    if (blob(x, y, z) < 0.0) return 0;
    return 1 + (x > 127.3) + 2 * (y > 128.6) + 4 * (z > 126.9);
}

struct Fixture {
    Volume blob_volume = cube_volume(NC_FLOAT);
    Volume labels = cube_volume(NC_BYTE);
    std::vector<Volume> indicators;
    Fixture() {
        fill(blob_volume, blob);
        fill(labels, [](Real x, Real y, Real z) { return (Real)label_of(x, y, z); });
        for (int label = 1; label <= 8; ++label) {
            Volume one = cube_volume(NC_BYTE);
            fill(one, [label](Real x, Real y, Real z) { return label_of(x, y, z) == label; });
            indicators.push_back(one);
        }
    }
    ~Fixture() {
        delete_volume(blob_volume);
        delete_volume(labels);
        for (Volume v : indicators)
            delete_volume(v);
    }
};

Fixture &fixture() {
    static Fixture f;
    return f;
}

template <typename F> double wall_of(F call) {
    auto start = std::chrono::steady_clock::now();
    call();
    return seconds_since(start);
}

void BM_IsosurfaceThreads(benchmark::State &state) {
    Fixture &f = fixture();
    double one = 0, two = 0;
    int n_triangles = 0;
    for (auto _ : state) {
        for (int n : {1, 2}) {
            int previous = set_parallel_pieces_n_threads(n);
            polygons_struct mesh;
            double t = wall_of([&] { extract_isosurface(f.blob_volume, 0.0, nullptr, &mesh); });
            (n == 1 ? one : two) += t;
            n_triangles = mesh.n_items;
            delete_polygons(&mesh);
            set_parallel_pieces_n_threads(previous);
        }
        state.SetIterationTime(two);
    }
    double n = (double)state.iterations();
    state.counters["triangles"] = n_triangles;
    state.counters["one_thread_ms"] = 1000 * one / n;
    state.counters["two_threads_ms"] = 1000 * two / n;
    state.counters["speedup_two_threads"] = one / two;
    state.counters["cores"] = std::thread::hardware_concurrency();
}

void BM_LabelSurfaces(benchmark::State &state) {
    Fixture &f = fixture();
    const int labels[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    double together = 0, isosurfaces = 0, one_by_one = 0;
    for (auto _ : state) {
        polygons_struct meshes[8];
        together +=
            wall_of([&] { extract_label_surfaces(f.labels, 8, labels, TRUE, nullptr, meshes); });
        for (polygons_struct &mesh : meshes)
            delete_polygons(&mesh);
        isosurfaces += wall_of([&] {
            for (int i = 0; i < 8; ++i)
                extract_isosurface(f.indicators[i], 0.5, nullptr, &meshes[i]);
        });
        for (polygons_struct &mesh : meshes)
            delete_polygons(&mesh);
        one_by_one += wall_of([&] {
            for (int i = 0; i < 8; ++i)
                extract_label_surfaces(f.labels, 1, &labels[i], TRUE, nullptr, &meshes[i]);
        });
        for (polygons_struct &mesh : meshes)
            delete_polygons(&mesh);
        state.SetIterationTime(together);
    }
    double n = (double)state.iterations();
    state.counters["all_labels_ms"] = 1000 * together / n;
    state.counters["eight_isosurfaces_ms"] = 1000 * isosurfaces / n;
    state.counters["eight_single_labels_ms"] = 1000 * one_by_one / n;
    state.counters["ratio_to_isosurfaces"] = together / isosurfaces;
    state.counters["ratio_to_single_labels"] = together / one_by_one;
    state.counters["cores"] = std::thread::hardware_concurrency();
}

void BM_SampleSphere(benchmark::State &state) {
    Fixture &f = fixture();
    polygons_struct sphere;
    Point centre;
    fill_Point(centre, 127.3, 128.6, 126.9);
    create_tetrahedral_sphere(&centre, 80.0, 80.0, 80.0, 327680, &sphere);
    std::vector<Real> values(sphere.n_points);
    sample_options_struct options;
    initialize_sample_options(&options);
    options.n_samples = 7;
    options.depth = 3.0;
    double vertex = 0, normal = 0;
    for (auto _ : state) {
        vertex += wall_of([&] {
            sample_volume_on_polygons(f.blob_volume, &sphere, VERTEX_SAMPLES, &options,
                                      values.data());
        });
        normal += wall_of([&] {
            sample_volume_on_polygons(f.blob_volume, &sphere, NORMAL_SAMPLES, &options,
                                      values.data());
        });
        state.SetIterationTime(normal);
    }
    double n = (double)state.iterations();
    state.counters["points"] = sphere.n_points;
    state.counters["vertex_ms"] = 1000 * vertex / n;
    state.counters["normal_7_ms"] = 1000 * normal / n;
    state.counters["ratio_normal_to_vertex"] = normal / vertex;
    state.counters["cores"] = std::thread::hardware_concurrency();
    delete_polygons(&sphere);
}

BENCHMARK(BM_IsosurfaceThreads)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LabelSurfaces)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SampleSphere)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
