// Our scan conversion of polygon sets and quadrilateral meshes: every voxel
// whose centre lies within a distance of one of their triangles. Each
// triangle visits only the voxels of its bounding box grown by that
// distance, and most of those fail a single test against its plane.

#include "Volumes/scan_voxels.h"

#include <cmath>
#include <vector>

#include "Prog_utils/messages.h"
#include "Volumes/scan_grid.h"

namespace {

inline Real dot(const Real a[3], const Real b[3]) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

inline void cross(const Real a[3], const Real b[3], Real out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

inline void difference(const Real a[3], const Real b[3], Real out[3]) {
    for (int c = 0; c < 3; ++c)
        out[c] = a[c] - b[c];
}

// Squared distance from w (relative to the segment's start) to the segment
// of direction e, ee = e . e; a zero-length segment is its start.
inline Real segment_distance2(const Real w[3], const Real e[3], Real ee) {
    Real t = 0.0;
    if (ee > 0.0) {
        t = dot(w, e) / ee;
        t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    }
    Real d[3] = {w[0] - t * e[0], w[1] - t * e[1], w[2] - t * e[2]};
    return dot(d, d);
}

// One triangle in world coordinates, with what the distance test reuses.
struct Triangle {
    Real a[3], e0[3], e1[3], e2[3]; // e0 = b - a, e1 = c - a, e2 = c - b
    Real normal[3], nn;             // normal = e0 x e1, nn = |normal|^2
    Real side0[3], side1[3], side2[3];
    Real ee0, ee1, ee2;

    Triangle(const Real pa[3], const Real pb[3], const Real pc[3]) {
        for (int c = 0; c < 3; ++c) {
            a[c] = pa[c];
            e0[c] = pb[c] - pa[c];
            e1[c] = pc[c] - pa[c];
            e2[c] = pc[c] - pb[c];
        }
        cross(e0, e1, normal);
        nn = dot(normal, normal);
        // w . side_k >= 0 for all three sides: the point projects inside.
        cross(normal, e0, side0);
        cross(normal, e2, side1);
        Real minus_e1[3] = {-e1[0], -e1[1], -e1[2]};
        cross(normal, minus_e1, side2);
        ee0 = dot(e0, e0);
        ee1 = dot(e1, e1);
        ee2 = dot(e2, e2);
    }

    // TRUE when p lies within the distance whose square is d2. A
    // degenerate triangle (a segment or a point) is measured by its edges.
    bool within(const Real p[3], Real d2) const {
        Real w[3];
        difference(p, a, w);
        if (nn > 0.0) {
            Real height = dot(normal, w);
            if (height * height > d2 * nn) return false;
            Real wb[3] = {w[0] - e0[0], w[1] - e0[1], w[2] - e0[2]};
            Real wc[3] = {w[0] - e1[0], w[1] - e1[1], w[2] - e1[2]};
            if (dot(w, side0) >= 0.0 && dot(wb, side1) >= 0.0 && dot(wc, side2) >= 0.0) return true;
        }
        if (segment_distance2(w, e0, ee0) <= d2) return true;
        if (segment_distance2(w, e1, ee1) <= d2) return true;
        Real wb[3] = {w[0] - e0[0], w[1] - e0[1], w[2] - e0[2]};
        return segment_distance2(wb, e2, ee2) <= d2;
    }
};

// Points of a record in world and voxel coordinates, with whether both are
// finite.
struct ScanPoints {
    std::vector<Real> world, voxel;
    std::vector<char> finite;

    ScanPoints(const scan_grid &grid, const Point *points, size_t n_points)
        : world(3 * n_points), voxel(3 * n_points), finite(n_points) {
        for (size_t p = 0; p < n_points; ++p) {
            for (int c = 0; c < 3; ++c)
                world[3 * p + c] = points[p].coords[c];
            finite[p] = scan_world_to_voxel(grid, &world[3 * p], &voxel[3 * p]) ? 1 : 0;
        }
    }
};

// Voxel ranges are widened by this much so that rounding in the mapping
// cannot drop a centre lying exactly at the distance; the test decides.
constexpr Real RANGE_SLACK = 1e-6;

void scan_triangle(const scan_grid &grid, const ScanPoints &points, size_t ia, size_t ib, size_t ic,
                   Real distance) {
    if (!points.finite[ia] || !points.finite[ib] || !points.finite[ic]) return;
    const Real *va = &points.voxel[3 * ia], *vb = &points.voxel[3 * ib],
               *vc = &points.voxel[3 * ic];
    int64_t first[3], last[3];
    for (int c = 0; c < 3; ++c) {
        Real grow = distance * grid.reach[c] + RANGE_SLACK;
        Real low = std::fmin(va[c], std::fmin(vb[c], vc[c])) - grow;
        Real high = std::fmax(va[c], std::fmax(vb[c], vc[c])) + grow;
        if (!scan_index_range(low, high, grid.sizes[c], &first[c], &last[c])) return;
    }

    Triangle triangle(&points.world[3 * ia], &points.world[3 * ib], &points.world[3 * ic]);
    Real d2 = distance * distance;
    const Real(*m)[4] = grid.to_world;
    for (int64_t z = first[Z_AXIS]; z <= last[Z_AXIS]; ++z) {
        for (int64_t y = first[Y_AXIS]; y <= last[Y_AXIS]; ++y) {
            Real row[3];
            for (int c = 0; c < 3; ++c)
                row[c] = m[c][3] + m[c][1] * (Real)y + m[c][2] * (Real)z;
            for (int64_t x = first[X_AXIS]; x <= last[X_AXIS]; ++x) {
                Real centre[3];
                for (int c = 0; c < 3; ++c)
                    centre[c] = row[c] + m[c][0] * (Real)x;
                if (triangle.within(centre, d2)) set_scan_label(grid, x, y, z);
            }
        }
    }
}

// A negative or NaN distance counts as 0.
Real usable_distance(Real max_distance) {
    return max_distance > 0.0 ? max_distance : 0.0;
}

} // namespace

void scan_polygons_to_voxels(polygons_struct *polygons, Volume volume, Volume label_volume,
                             int label, Real max_distance) {
    const char *caller = "scan_polygons_to_voxels";
    if (polygons == nullptr) {
        print_error("%s: no polygons.\n", caller);
        return;
    }
    if (!check_scan_items(caller, polygons->n_points, polygons->points, polygons->n_items,
                          polygons->end_indices, polygons->indices))
        return;
    scan_grid grid;
    if (!start_scan_grid(caller, volume, label_volume, label, &grid) || grid.empty) return;

    Real distance = usable_distance(max_distance);
    ScanPoints points(grid, polygons->points, (size_t)polygons->n_points);
    const int *indices = polygons->indices;
    int start = 0;
    for (int item = 0; item < polygons->n_items; ++item) {
        int end = polygons->end_indices[item];
        int size = end - start;
        // Polygons of one or two points are a point or a segment: the
        // triangle of their points repeated.
        if (size == 1)
            scan_triangle(grid, points, indices[start], indices[start], indices[start], distance);
        if (size == 2)
            scan_triangle(grid, points, indices[start], indices[start + 1], indices[start + 1],
                          distance);
        for (int k = start + 1; k + 1 < end; ++k)
            scan_triangle(grid, points, indices[start], indices[k], indices[k + 1], distance);
        start = end;
    }
}

void scan_quadmesh_to_voxels(quadmesh_struct *quadmesh, Volume volume, Volume label_volume,
                             int label, Real max_distance) {
    const char *caller = "scan_quadmesh_to_voxels";
    if (quadmesh == nullptr) {
        print_error("%s: no quadmesh.\n", caller);
        return;
    }
    if (quadmesh->m < 1 || quadmesh->n < 1) {
        print_error("%s: a %d by %d mesh has no points.\n", caller, quadmesh->m, quadmesh->n);
        return;
    }
    if (quadmesh->points == nullptr) {
        print_error("%s: points missing.\n", caller);
        return;
    }
    scan_grid grid;
    if (!start_scan_grid(caller, volume, label_volume, label, &grid) || grid.empty) return;

    Real distance = usable_distance(max_distance);
    int64_t m = quadmesh->m, n = quadmesh->n;
    ScanPoints points(grid, quadmesh->points, (size_t)(m * n));
    int64_t m_patches = quadmesh->m_closed ? m : m - 1;
    int64_t n_patches = quadmesh->n_closed ? n : n - 1;
    for (int64_t i = 0; i < m_patches; ++i) {
        for (int64_t j = 0; j < n_patches; ++j) {
            size_t corner[4] = {(size_t)(i * n + j), (size_t)(((i + 1) % m) * n + j),
                                (size_t)(((i + 1) % m) * n + (j + 1) % n),
                                (size_t)(i * n + (j + 1) % n)};
            scan_triangle(grid, points, corner[0], corner[1], corner[2], distance);
            scan_triangle(grid, points, corner[0], corner[2], corner[3], distance);
        }
    }
}
