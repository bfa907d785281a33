#include "Geometry/polygon_normals_threads.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "Geometry/point_geometry.h"
#include "Objects/polygon_normals.h"
#include "Prog_utils/alloc.h"
#include "Prog_utils/messages.h"
#include "Volumes/parallel_pieces.h"

namespace {

int polygon_start(const polygons_struct *polygons, int poly) {
    return poly == 0 ? 0 : polygons->end_indices[poly - 1];
}

// What each corner adds to its point's normal (three floats per entry of
// indices, zero for polygons that add nothing): computed as
// compute_polygon_normals computes it.
void corner_contributions(const polygons_struct *polygons, int64_t first, int64_t end,
                          float contribution[], std::atomic<int> *n_bad) {
    for (int poly = (int)first; poly < (int)end; ++poly) {
        const int start = polygon_start(polygons, poly), size = polygons->end_indices[poly] - start;
        bool valid = true;
        for (int k = start; k < start + size; ++k)
            valid = valid && polygons->indices[k] >= 0 && polygons->indices[k] < polygons->n_points;
        if (!valid) ++*n_bad;
        Vector normal = {{0.0f, 0.0f, 0.0f}};
        if (valid && size > 0) {
            compute_polygon_normal(polygons, poly, &normal);
            Real x = Vector_x(normal), y = Vector_y(normal), z = Vector_z(normal);
            Real length = std::sqrt(x * x + y * y + z * z);
            if (length != 0.0) fill_Vector(normal, x / length, y / length, z / length);
        }
        const bool adds = valid && size > 0 && !null_Vector(&normal);
        const int *vertices = &polygons->indices[start];
        for (int k = 0; k < size; ++k) {
            float *out = &contribution[3 * (size_t)(start + k)];
            Real weight = 0.0;
            if (adds)
                weight = get_angle_between_points(
                    &polygons->points[vertices[(k + size - 1) % size]],
                    &polygons->points[vertices[k]], &polygons->points[vertices[(k + 1) % size]]);
            for (int c = 0; c < 3; ++c)
                out[c] = adds ? (float)(normal.coords[c] * weight) : 0.0f;
        }
    }
}

} // namespace

void compute_polygon_normals_on_threads(polygons_struct *polygons) {
    const int n_points = polygons->n_points;
    if (n_points <= 0) return;
    if (polygons->normals == nullptr) {
        ALLOC(polygons->normals, n_points);
        if (polygons->normals == nullptr) return;
    }
    const int n_indices = polygons->n_items > 0 ? polygons->end_indices[polygons->n_items - 1] : 0;
    try {
        // Every entry is written before it is read: no need to clear them.
        std::unique_ptr<float[]> contribution(new float[3 * (size_t)n_indices]);
        std::atomic<int> n_bad{0};
        run_in_pieces(polygons->n_items, 4096, 0, [&](int64_t first, int64_t end) {
            corner_contributions(polygons, first, end, contribution.get(), &n_bad);
        });

        // The corners of each point: counted, placed in any order by the
        // threads, then put in the order of indices point by point below.
        std::vector<int> first(n_points + 1, 0);
        std::unique_ptr<int[]> corners(new int[(size_t)n_indices]);
        auto valid_point = [&](int k) {
            int v = polygons->indices[k];
            return v >= 0 && v < n_points ? v : -1;
        };
        run_in_pieces(n_indices, 65536, 0, [&](int64_t begin, int64_t end) {
            for (int64_t k = begin; k < end; ++k)
                if (int v = valid_point((int)k); v >= 0)
                    __atomic_fetch_add(&first[v + 1], 1, __ATOMIC_RELAXED);
        });
        for (int v = 0; v < n_points; ++v)
            first[v + 1] += first[v];
        std::vector<int> fill(first.begin(), first.end() - 1);
        run_in_pieces(n_indices, 65536, 0, [&](int64_t begin, int64_t end) {
            for (int64_t k = begin; k < end; ++k)
                if (int v = valid_point((int)k); v >= 0)
                    corners[__atomic_fetch_add(&fill[v], 1, __ATOMIC_RELAXED)] = (int)k;
        });

        Vector *normals = polygons->normals;
        run_in_pieces(n_points, 16384, 0, [&](int64_t begin, int64_t end) {
            for (int64_t v = begin; v < end; ++v) {
                // Summed in polygon order, as compute_polygon_normals sums.
                std::sort(&corners[first[v]], &corners[first[v + 1]]);
                float sum[3] = {0.0f, 0.0f, 0.0f};
                for (int i = first[v]; i < first[v + 1]; ++i)
                    for (int c = 0; c < 3; ++c)
                        sum[c] += contribution[3 * (size_t)corners[i] + c];
                Real x = sum[0], y = sum[1], z = sum[2];
                Real length = std::sqrt(x * x + y * y + z * z);
                if (length != 0.0) {
                    Real scale = 1.0 / length;
                    fill_Vector(normals[v], x * scale, y * scale, z * scale);
                } else {
                    fill_Vector(normals[v], x, y, z);
                }
            }
        });
        if (n_bad > 0)
            print_error("compute_polygon_normals: %d polygons with point indices out of range "
                        "were skipped.\n",
                        n_bad.load());
    } catch (const std::bad_alloc &) {
        compute_polygon_normals(polygons); // the plain way needs no extra memory
    }
}
