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

Real angle_of_cosine(Real c) {
    if (c >= 1.0) return 0.0;
    if (c > -1.0) return std::acos(c);
    return M_PI; // the value get_angle_between_points gives
}

// The unit direction from a to b, as get_angle_between_points works it out:
// the difference in single precision, divided by its length in double.
void unit_direction(const float *a, const float *b, float d[3]) {
    Real length2 = 0.0;
    for (int c = 0; c < 3; ++c) {
        d[c] = b[c] - a[c];
        length2 += (Real)d[c] * (Real)d[c];
    }
    if (length2 == 0.0) return;
    Real length = std::sqrt(length2);
    for (int c = 0; c < 3; ++c)
        d[c] = (float)(d[c] / length);
}

Real dot(const float a[3], const float b[3]) {
    Real sum = 0.0;
    for (int c = 0; c < 3; ++c)
        sum += (Real)a[c] * (Real)b[c];
    return sum;
}

// A triangle's corners, with the arithmetic of compute_polygon_normal,
// its normalisation and get_angle_between_points done in line: a
// direction from b to a is the exact negation of the one from a to b, so
// three directions serve the six the corners use, to the same bits.
void triangle_contributions(const Point *points, const int v[3], float out[9]) {
    const float *p0 = points[v[0]].coords, *p1 = points[v[1]].coords, *p2 = points[v[2]].coords;
    Real e1[3], e2[3];
    for (int c = 0; c < 3; ++c) {
        e1[c] = (Real)p1[c] - (Real)p0[c];
        e2[c] = (Real)p2[c] - (Real)p0[c];
    }
    Vector normal;
    fill_Vector(normal, e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                e1[0] * e2[1] - e1[1] * e2[0]);
    for (int pass = 0; pass < 2; ++pass) {
        Real x = Vector_x(normal), y = Vector_y(normal), z = Vector_z(normal);
        Real length = std::sqrt(x * x + y * y + z * z);
        if (length == 0.0) break;
        if (pass == 0) {
            float scale = (float)(1.0 / length); // find_polygon_normal
            for (int c = 0; c < 3; ++c)
                normal.coords[c] *= scale;
        } else {
            fill_Vector(normal, x / length, y / length, z / length); // and once more
        }
    }
    if (null_Vector(&normal)) {
        for (int k = 0; k < 9; ++k)
            out[k] = 0.0f;
        return;
    }
    float u01[3], u12[3], u02[3];
    unit_direction(p0, p1, u01);
    unit_direction(p1, p2, u12);
    unit_direction(p0, p2, u02);
    const Real weights[3] = {angle_of_cosine(dot(u02, u01)), angle_of_cosine(-dot(u01, u12)),
                             angle_of_cosine(dot(u12, u02))};
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 3; ++c)
            out[3 * k + c] = (float)(normal.coords[c] * weights[k]);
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
        if (valid && size == 3) {
            triangle_contributions(polygons->points, &polygons->indices[start],
                                   &contribution[3 * (size_t)start]);
            continue;
        }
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
