// links: dezava_vo
// Volume evaluation, hyperslabs and non-linear transforms, each against a
// plain hand-written alternative over the same array timed in the same run:
// 10^6 trilinear evaluations of a 256-cubed float volume and of a byte
// volume with a real range against a plain trilinear loop; 10^5 cubic
// evaluations against a plain Catmull-Rom tricubic; whole-volume, slice and
// column value hyperslabs against a strided copy into doubles; per point, a
// linear general transform against transform_point, a 100-landmark 3-D
// thin-plate spline against a plain kernel sum, a 64-cubed grid against a
// plain world-to-voxel step and tricubic, and both inverses against those
// plain forward figures.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <thread>
#include <time.h>
#include <vector>

#include <dezava_vo.h>

#include "Volumes/volume_access.h"
#include "bench_volume_cube.h"

namespace {

// Edge of the cubic test volumes; with the last index fastest, voxel (i, j, k) sits at i * slab +
// j * side + k in the block.
const int side = 256;
// Voxels per step of the slowest index, 65,536; kept 64-bit so i * slab cannot overflow int for
// the 16,777,216-voxel cube.
const int64_t slab = (int64_t)side * side;

// This thread's CPU time: the machine is shared.
double now() {
    // Time spent sleeping or waiting on I/O is not counted; only the difference of two calls means
    // anything, and both calls must come from the same thread.
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec + 1e-9 * (double)t.tv_nsec;
}

// Built on first call and kept in a static for the whole process, so every float benchmark reads
// the same data; it is never deleted.
Volume float_cube() {
    static Volume volume = nullptr;
    if (volume != nullptr) return volume;
    volume = make_cube(NC_FLOAT, side);
    // Values are (hash >> 12) % 1000 scaled by 0.01, so 0 to 9.99; for i = 1, 2654435761 >> 12 =
    // 648055, giving 55 and 0.55.
    float *data = block_of<float>(volume);
    for (int64_t i = 0; i < slab * side; ++i)
        data[i] = (float)((i * 2654435761u >> 12) % 1000) * 0.01f;
    return volume;
}

// Same lazy static as float_cube, but with a real range, so each stored byte stands for a scaled
// and shifted real and the plain loops must apply real_value_scale and real_value_translation.
Volume byte_cube() {
    static Volume volume = nullptr;
    if (volume != nullptr) return volume;
    volume = make_cube(NC_BYTE, side);
    set_volume_real_range(volume, -10.0, 30.0);
    // The cast keeps the low 8 bits of the shifted hash; for i = 1, 2654435761 >> 16 = 40503,
    // stored as 55.
    unsigned char *data = block_of<unsigned char>(volume);
    for (int64_t i = 0; i < slab * side; ++i)
        data[i] = (unsigned char)(i * 2654435761u >> 16);
    return volume;
}

// Random points with every coordinate in [low, high).
const std::vector<Real> &points(int n, Real low, Real high) {
    // Two slots chosen by low alone: low 0 for the trilinear points, low 1 for the cubic ones. A
    // slot is rebuilt only when its size differs from n * 3, and each rebuild reseeds with 2024,
    // so the plain loop and its candidate see identical points.
    static std::vector<Real> cache[2];
    std::vector<Real> &p = cache[low > 0.5 ? 1 : 0];
    if (p.size() == (size_t)n * 3) return p;
    std::mt19937 random(2024);
    std::uniform_real_distribution<Real> along(low, high);
    p.resize((size_t)n * 3);
    for (Real &c : p)
        c = along(random);
    return p;
}

// ---- Trilinear ----------------------------------------------------------------

const int n_linear = 1000000;

// Interpolates along the slowest index with u, then the middle with v, then the fastest with w.
// Points lie in [0, 255), so (int) of each coordinate is at most 254 and the +1 neighbours stay
// inside the block.
template <typename T> double plain_trilinear_seconds(Volume volume, Real scale, Real translation) {
    const T *data = block_of<T>(volume);
    const std::vector<Real> &p = points(n_linear, 0.0, side - 1.0);
    double start = now();
    Real sum = 0;
    for (int n = 0; n < n_linear; ++n) {
        const Real x = p[3 * n], y = p[3 * n + 1], z = p[3 * n + 2];
        const int i = (int)x, j = (int)y, k = (int)z;
        const Real u = x - i, v = y - j, w = z - k;
        const T *c = data + (i * slab + j * side + k);
        // Casting the far corner to Real makes the difference signed and fractional before it is
        // scaled by u.
        const Real c00 = c[0] + u * ((Real)c[slab] - c[0]);
        const Real c01 = c[1] + u * ((Real)c[slab + 1] - c[1]);
        const Real c10 = c[side] + u * ((Real)c[slab + side] - c[side]);
        const Real c11 = c[side + 1] + u * ((Real)c[slab + side + 1] - c[side + 1]);
        const Real c0 = c00 + v * (c10 - c00), c1 = c01 + v * (c11 - c01);
        // scale and translation reproduce the volume's real-value mapping; the float cube passes 1
        // and 0.
        sum += (c0 + w * (c1 - c0)) * scale + translation;
    }
    benchmark::DoNotOptimize(sum);
    return now() - start;
}

// Points are passed as voxel coordinates straight from the shared cache; with the same low and
// high as the plain loop, both runs evaluate the same positions.
double evaluate_seconds(Volume volume, int n_points, int degrees, Real low, Real high) {
    const std::vector<Real> &p = points(n_points, low, high);
    double start = now();
    Real sum = 0, value;
    for (int n = 0; n < n_points; ++n) {
        evaluate_volume(volume, &p[3 * n], nullptr, degrees, FALSE, 0.0, &value, nullptr, nullptr);
        sum += value;
    }
    benchmark::DoNotOptimize(sum);
    return now() - start;
}

// ---- Tricubic -----------------------------------------------------------------

const int n_cubic = 100000;

inline void catmull_rom(Real u, Real w[4]) {
    w[0] = ((-0.5 * u + 1.0) * u - 0.5) * u;
    w[1] = (1.5 * u - 2.5) * u * u + 1.0;
    w[2] = ((-1.5 * u + 2.0) * u + 0.5) * u;
    w[3] = (0.5 * u - 0.5) * u * u;
}

double plain_tricubic_seconds() {
    const float *data = block_of<float>(float_cube());
    const std::vector<Real> &p = points(n_cubic, 1.0, side - 2.0);
    double start = now();
    Real sum = 0;
    for (int n = 0; n < n_cubic; ++n) {
        const Real x = p[3 * n], y = p[3 * n + 1], z = p[3 * n + 2];
        const int i = (int)x, j = (int)y, k = (int)z;
        Real wx[4], wy[4], wz[4];
        catmull_rom(x - i, wx);
        catmull_rom(y - j, wy);
        catmull_rom(z - k, wz);
        // Neighbourhood corner at (i - 1, j - 1, k - 1); wx weights the slowest index, wy the
        // middle one and wz the contiguous row.
        const float *c = data + ((i - 1) * slab + (j - 1) * side + (k - 1));
        Real value = 0;
        for (int a = 0; a < 4; ++a) {
            Real plane = 0;
            for (int b = 0; b < 4; ++b) {
                const float *row = c + a * slab + b * side;
                plane +=
                    wy[b] * (wz[0] * row[0] + wz[1] * row[1] + wz[2] * row[2] + wz[3] * row[3]);
            }
            value += wx[a] * plane;
        }
        sum += value;
    }
    benchmark::DoNotOptimize(sum);
    return now() - start;
}

// ---- Hyperslabs ---------------------------------------------------------------

std::vector<Real> &out_buffer() {
    // One 128 MiB buffer of doubles, big enough for the whole cube, shared by the plain copies and
    // the hyperslab calls so neither pays for allocation.
    static std::vector<Real> out((size_t)slab * side);
    return out;
}

// Whole volume, 256 slices across the slowest dimension, 10^4 columns along it.
enum Shape { WHOLE, SLICES, COLUMNS };
// Columns run along the slowest index, one per base offset in the first slab.
const int n_columns = 10000;

template <typename T> double plain_copy_seconds(Volume volume, Shape shape) {
    const T *data = block_of<T>(volume);
    // Reads the volume's fields directly; without a real range the values pass through unchanged
    // (scale 1, translation 0).
    const Real scale = volume->real_range_set ? volume->real_value_scale : 1.0;
    const Real translation = volume->real_range_set ? volume->real_value_translation : 0.0;
    Real *out = out_buffer().data();
    double start = now();
    if (shape == WHOLE) {
        for (int i = 0; i < side; ++i)
            for (int j = 0; j < side; ++j)
                for (int k = 0; k < side; ++k)
                    out[(i * side + j) * side + k] =
                        data[i * slab + j * side + k] * scale + translation;
    } else if (shape == SLICES) {
        // Each slice overwrites the first slab of the buffer, as each single-slice hyperslab call
        // below does.
        for (int i = 0; i < side; ++i)
            for (int j = 0; j < side; ++j)
                for (int k = 0; k < side; ++k)
                    out[j * side + k] = data[i * slab + j * side + k] * scale + translation;
    } else {
        for (int c = 0; c < n_columns; ++c) {
            // Spreads column starts over the slab: c * 7919 stays below 8e7, within int; for c =
            // 10, 79190 % 65536 = 13654, that is j = 53, k = 86.
            const int64_t base = (c * 7919) % slab;
            for (int i = 0; i < side; ++i)
                out[i] = data[i * slab + base] * scale + translation;
            // Reading one value per column keeps each column's stores from being dropped as dead.
            benchmark::DoNotOptimize(out[c % side]);
        }
    }
    benchmark::DoNotOptimize(out[12345]);
    benchmark::ClobberMemory();
    return now() - start;
}

// Each branch reads the same voxels as the matching branch of plain_copy_seconds into the same
// buffer, so only the access path differs.
double hyperslab_seconds(Volume volume, Shape shape) {
    Real *out = out_buffer().data();
    double start = now();
    if (shape == WHOLE) {
        get_volume_value_hyperslab(volume, 0, 0, 0, 0, 0, side, side, side, 0, 0, out);
    } else if (shape == SLICES) {
        for (int i = 0; i < side; ++i)
            get_volume_value_hyperslab(volume, i, 0, 0, 0, 0, 1, side, side, 0, 0, out);
    } else {
        for (int c = 0; c < n_columns; ++c) {
            const int64_t base = (c * 7919) % slab;
            // The base offset splits back into the middle and fastest indices, and the count of
            // side along the first dimension takes the whole column.
            get_volume_value_hyperslab(volume, 0, (int)(base / side), (int)(base % side), 0, 0,
                                       side, 1, 1, 0, 0, out);
            benchmark::DoNotOptimize(out[c % side]);
        }
    }
    benchmark::DoNotOptimize(out[12345]);
    benchmark::ClobberMemory();
    return now() - start;
}

// ---- Transforms -----------------------------------------------------------------

const int n_transform_points = 100000;
// Inverses are costlier, so they run on fewer points; report divides by each side's count, so the
// ratio still compares per-point costs.
const int n_inverse_points = 10000;
const int n_landmarks = 100;

// 100,000 shared world points with coordinates in [-50, 50), seed 77; used by every transform
// benchmark, plain and candidate alike.
const std::vector<Real> &world_points() {
    static std::vector<Real> p;
    if (!p.empty()) return p;
    std::mt19937 random(77);
    std::uniform_real_distribution<Real> along(-50.0, 50.0);
    p.resize(3 * n_transform_points);
    for (Real &c : p)
        c = along(random);
    return p;
}

// Owns the landmark and weight storage; points and weights hold pointers to rows of those stores,
// so the stores must not be resized once the pointers are taken.
struct Spline {
    std::vector<Real> point_store, weight_store;
    std::vector<Real *> points, weights;
    General_transform transform;
};

Spline &spline() {
    static Spline s;
    if (!s.points.empty()) return s;
    std::mt19937 random(5);
    std::uniform_real_distribution<Real> box(-60.0, 60.0), small(-0.01, 0.01);
    s.point_store.resize(3 * n_landmarks);
    // n_landmarks + 4 rows of three: one kernel-weight row per landmark, a constant row, then
    // three rows of linear terms.
    s.weight_store.assign(3 * (n_landmarks + 4), 0.0);
    for (int p = 0; p < n_landmarks; ++p)
        for (int d = 0; d < 3; ++d) {
            s.point_store[3 * p + d] = box(random);
            s.weight_store[3 * p + d] = small(random);
        }
    // Row 100 adds 1.5 to every output and rows 101 to 103 form the identity, so the mapping is a
    // shift by 1.5 plus a small warp of weights within ±0.01.
    for (int d = 0; d < 3; ++d) {
        s.weight_store[3 * n_landmarks + d] = 1.5;
        s.weight_store[3 * (n_landmarks + 1 + d) + d] = 1.0;
    }
    for (int p = 0; p < n_landmarks; ++p)
        s.points.push_back(&s.point_store[3 * p]);
    for (int r = 0; r < n_landmarks + 4; ++r)
        s.weights.push_back(&s.weight_store[3 * r]);
    create_thin_plate_transform_real(&s.transform, 3, n_landmarks, s.points.data(),
                                     s.weights.data());
    return s;
}

// Kernel r per landmark, then the constant and linear rows; with the identity rows, ox = 1.5 + x +
// the kernel sum.
double plain_spline_seconds() {
    const Spline &s = spline();
    const Real *lm = s.point_store.data(), *w = s.weight_store.data();
    const std::vector<Real> &p = world_points();
    double start = now();
    Real sum = 0;
    for (int n = 0; n < n_transform_points; ++n) {
        const Real x = p[3 * n], y = p[3 * n + 1], z = p[3 * n + 2];
        Real ox = w[3 * n_landmarks], oy = w[3 * n_landmarks + 1], oz = w[3 * n_landmarks + 2];
        for (int l = 0; l < n_landmarks; ++l) {
            const Real dx = x - lm[3 * l], dy = y - lm[3 * l + 1], dz = z - lm[3 * l + 2];
            const Real r = std::sqrt(dx * dx + dy * dy + dz * dz);
            ox += r * w[3 * l];
            oy += r * w[3 * l + 1];
            oz += r * w[3 * l + 2];
        }
        // Linear rows: a[3 * row + column], row 0 multiplying x, row 1 y and row 2 z, column the
        // output coordinate.
        const Real *a = w + 3 * (n_landmarks + 1);
        ox += a[0] * x + a[3] * y + a[6] * z;
        oy += a[1] * x + a[4] * y + a[7] * z;
        oz += a[2] * x + a[5] * y + a[8] * z;
        sum += ox + oy + oz;
    }
    benchmark::DoNotOptimize(sum);
    return now() - start;
}

const int grid_side = 64;

struct Grid {
    Volume volume;
    General_transform transform;
};

// Dimensions (z, y, x, vector), 3 mm voxels centred on the origin, a smooth
// displacement of a few millimetres.
Grid &grid() {
    // The volume is stored last, so the null check passes only once the grid and its transform are
    // both built.
    static Grid g{nullptr, {}};
    if (g.volume != nullptr) return g;
    const char *const names[4] = {"zspace", "yspace", "xspace", "vector_dimension"};
    Volume v = create_volume(4, names, NC_FLOAT, FALSE, 0, 0);
    int sizes[4] = {grid_side, grid_side, grid_side, 3};
    // 64 voxels 3 mm apart from -94.5 put the last centre at -94.5 + 63 * 3 = 94.5; the vector
    // dimension is last and holds the three displacement components.
    Real separations[4] = {3, 3, 3, 1}, starts[4] = {-94.5, -94.5, -94.5, 0};
    set_volume_sizes(v, sizes);
    set_volume_separations(v, separations);
    set_volume_starts(v, starts);
    if (alloc_volume_data(v) != OK) abort();
    float *data = block_of<float>(v);
    for (int64_t i = 0; i < (int64_t)grid_side * grid_side * grid_side * 3; ++i)
        data[i] = (float)std::sin(0.001 * (Real)i) * 3.0f;
    create_grid_transform_no_copy(&g.transform, v);
    g.volume = v;
    return g;
}

double plain_grid_seconds() {
    Grid &g = grid();
    const float *data = block_of<float>(g.volume);
    const Transform &to_voxel =
        *get_inverse_linear_transform_ptr(get_voxel_to_world_transform(g.volume));
    const std::vector<Real> &p = world_points();
    // Element strides for the (z, y, x, vector) layout: 3 floats per x step, 192 per y step,
    // 12,288 per z step.
    const int64_t s2 = 3, s1 = 3 * grid_side, s0 = 3 * grid_side * grid_side;
    double start = now();
    Real sum = 0;
    for (int n = 0; n < n_transform_points; ++n) {
        Real vx, vy, vz; // voxel coordinates along x, y, z
        transform_point(&to_voxel, p[3 * n], p[3 * n + 1], p[3 * n + 2], &vx, &vy, &vz);
        // Points stay inside the cubic margin here (|world| <= 50).
        const int i = (int)vz, j = (int)vy, k = (int)vx;
        Real wz[4], wy[4], wx[4];
        catmull_rom(vz - i, wz);
        catmull_rom(vy - j, wy);
        catmull_rom(vx - k, wx);
        const float *c = data + (i - 1) * s0 + (j - 1) * s1 + (k - 1) * s2;
        Real d[3] = {0, 0, 0};
        for (int a = 0; a < 4; ++a)
            for (int b = 0; b < 4; ++b) {
                const Real wab = wz[a] * wy[b];
                const float *row = c + a * s0 + b * s1;
                for (int e = 0; e < 3; ++e)
                    d[e] += wab * (wx[0] * row[e] + wx[1] * row[s2 + e] + wx[2] * row[2 * s2 + e] +
                                   wx[3] * row[3 * s2 + e]);
            }
        // The figure is the world point plus its interpolated displacement.
        sum += p[3 * n] + d[0] + p[3 * n + 1] + d[1] + p[3 * n + 2] + d[2];
    }
    benchmark::DoNotOptimize(sum);
    return now() - start;
}

// Runs the first n_points shared points forward or, with inverse, through the inverse.
double general_seconds(const General_transform *transform, int n_points, bool inverse) {
    const std::vector<Real> &p = world_points();
    double start = now();
    Real sum = 0, x, y, z;
    for (int n = 0; n < n_points; ++n) {
        if (inverse)
            general_inverse_transform_point(transform, p[3 * n], p[3 * n + 1], p[3 * n + 2], &x, &y,
                                            &z);
        else
            general_transform_point(transform, p[3 * n], p[3 * n + 1], p[3 * n + 2], &x, &y, &z);
        sum += x + y + z;
    }
    benchmark::DoNotOptimize(sum);
    return now() - start;
}

// Built once on first call; the made flag stops the static transform being created again.
General_transform &linear() {
    static General_transform t;
    static bool made = false;
    if (!made) {
        Transform m;
        make_rotation_transform(0.3, 1, &m);
        create_linear_transform(&t, &m);
        made = true;
    }
    return t;
}

double plain_linear_seconds() {
    const Transform &m = *get_linear_transform_ptr(&linear());
    const std::vector<Real> &p = world_points();
    double start = now();
    Real sum = 0, x, y, z;
    for (int n = 0; n < n_transform_points; ++n) {
        transform_point(&m, p[3 * n], p[3 * n + 1], p[3 * n + 2], &x, &y, &z);
        sum += x + y + z;
    }
    benchmark::DoNotOptimize(sum);
    return now() - start;
}

// ---- Reporting ------------------------------------------------------------------

// Each iteration times the plain alternative and the candidate back to back,
// so the ratio compares runs under the same machine load. Per-point figures
// scale both to one point.
template <typename Plain, typename Candidate>
void report(benchmark::State &state, Plain plain, int plain_n, Candidate candidate,
            int candidate_n) {
    // Only the candidate's time goes to SetIterationTime, so the reported time is the candidate's;
    // the plain run is timed alongside to form the ratio.
    double plain_total = 0, measured = 0;
    for (auto _ : state) {
        plain_total += plain();
        double seconds = candidate();
        measured += seconds;
        state.SetIterationTime(seconds);
    }
    // Dividing by each side's item count lets sides of different sizes be compared; for the
    // inverse spline, plain covers 100,000 points and the candidate 10,000, each reduced to one
    // point.
    const double per_plain = plain_total / plain_n, per_candidate = measured / candidate_n;
    state.counters["ratio_to_plain"] = per_candidate / per_plain;
    // Per-item figures are averaged over iterations, while the ratio needs no such division since
    // both totals span the same iterations.
    state.counters["plain_ns_per_item"] = 1e9 * per_plain / (double)state.iterations();
    state.counters["ns_per_item"] = 1e9 * per_candidate / (double)state.iterations();
    state.counters["cores"] = std::thread::hardware_concurrency();
}

void BM_TrilinearFloat(benchmark::State &state) {
    Volume v = float_cube();
    report(
        state, [&] { return plain_trilinear_seconds<float>(v, 1.0, 0.0); }, n_linear,
        [&] { return evaluate_seconds(v, n_linear, 0, 0.0, side - 1.0); }, n_linear);
}
void BM_TrilinearByteRealRange(benchmark::State &state) {
    Volume v = byte_cube();
    report(
        state,
        [&] {
            // The plain loop reads the scale and translation set by set_volume_real_range, so both
            // sides produce real values.
            return plain_trilinear_seconds<unsigned char>(v, v->real_value_scale,
                                                          v->real_value_translation);
        },
        n_linear, [&] { return evaluate_seconds(v, n_linear, 0, 0.0, side - 1.0); }, n_linear);
}
void BM_CubicFloat(benchmark::State &state) {
    // Degree 2 runs the cubic evaluation on the same [1, 254) points as the plain tricubic.
    report(
        state, plain_tricubic_seconds, n_cubic,
        [] { return evaluate_seconds(float_cube(), n_cubic, 2, 1.0, side - 2.0); }, n_cubic);
}
void BM_HyperslabWholeFloat(benchmark::State &state) {
    report(
        state, [] { return plain_copy_seconds<float>(float_cube(), WHOLE); }, 1,
        [] { return hyperslab_seconds(float_cube(), WHOLE); }, 1);
}
void BM_HyperslabWholeByteRealRange(benchmark::State &state) {
    report(
        state, [] { return plain_copy_seconds<unsigned char>(byte_cube(), WHOLE); }, 1,
        [] { return hyperslab_seconds(byte_cube(), WHOLE); }, 1);
}
void BM_HyperslabSlicesFloat(benchmark::State &state) {
    // Counted per slice: 256 calls on each side.
    report(
        state, [] { return plain_copy_seconds<float>(float_cube(), SLICES); }, side,
        [] { return hyperslab_seconds(float_cube(), SLICES); }, side);
}
void BM_HyperslabColumnsFloat(benchmark::State &state) {
    report(
        state, [] { return plain_copy_seconds<float>(float_cube(), COLUMNS); }, n_columns,
        [] { return hyperslab_seconds(float_cube(), COLUMNS); }, n_columns);
}
void BM_LinearTransformPoint(benchmark::State &state) {
    report(
        state, plain_linear_seconds, n_transform_points,
        [] { return general_seconds(&linear(), n_transform_points, false); }, n_transform_points);
}
void BM_ThinPlateSpline(benchmark::State &state) {
    report(
        state, plain_spline_seconds, n_transform_points,
        [] { return general_seconds(&spline().transform, n_transform_points, false); },
        n_transform_points);
}
void BM_ThinPlateSplineInverse(benchmark::State &state) {
    report(
        state, plain_spline_seconds, n_transform_points,
        [] { return general_seconds(&spline().transform, n_inverse_points, true); },
        n_inverse_points);
}
void BM_GridTransform(benchmark::State &state) {
    report(
        state, plain_grid_seconds, n_transform_points,
        [] { return general_seconds(&grid().transform, n_transform_points, false); },
        n_transform_points);
}
void BM_GridTransformInverse(benchmark::State &state) {
    report(
        state, plain_grid_seconds, n_transform_points,
        [] { return general_seconds(&grid().transform, n_inverse_points, true); },
        n_inverse_points);
}

// UseManualTime makes Google Benchmark use the SetIterationTime values; the number of iterations
// is left to the library.
BENCHMARK(BM_TrilinearFloat)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrilinearByteRealRange)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CubicFloat)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HyperslabWholeFloat)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HyperslabWholeByteRealRange)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HyperslabSlicesFloat)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HyperslabColumnsFloat)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinearTransformPoint)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThinPlateSpline)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThinPlateSplineInverse)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridTransform)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridTransformInverse)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

// Supplies main, which runs every registered benchmark.
BENCHMARK_MAIN();
