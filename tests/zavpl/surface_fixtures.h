#ifndef TARVEX_TEST_SURFACE_FIXTURES_H
#define TARVEX_TEST_SURFACE_FIXTURES_H

// Volumes made from functions of world position, and what the tests of
// surfaces drawn out of volumes check of a mesh: closed and consistently
// wound, a manifold at every point, its Euler characteristic, area and
// enclosed volume.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include <zavpl.h>

namespace surface_test {

// The geometry of a 3-D volume: dimension names slowest first, and per
// dimension its separation, start and direction cosine.
struct Grid {
    const char *names[3] = {"zspace", "yspace", "xspace"};
    int sizes[3] = {8, 8, 8};
    Real separations[3] = {1.0, 1.0, 1.0};
    Real starts[3] = {0.0, 0.0, 0.0};
    Real cosines[3][3] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
};

// A volume of the grid holding f(world position) in each voxel, stored as
// nc_type (real range 0..255 mapped onto the bytes for NC_BYTE).
inline Volume volume_of(const Grid &grid, const std::function<Real(Real, Real, Real)> &f,
                        nc_type type = NC_FLOAT) {
    const char *names[3] = {grid.names[0], grid.names[1], grid.names[2]};
    Volume volume = create_volume(3, const_cast<char **>(names), type, FALSE, 0.0, 0.0);
    set_volume_sizes(volume, grid.sizes);
    set_volume_separations(volume, grid.separations);
    set_volume_starts(volume, grid.starts);
    for (int d = 0; d < 3; ++d)
        set_volume_direction_cosine(volume, d, grid.cosines[d]);
    EXPECT_EQ(alloc_volume_data(volume), OK);
    if (type != NC_FLOAT && type != NC_DOUBLE)
        set_volume_real_range(volume, get_volume_voxel_min(volume), get_volume_voxel_max(volume));
    for (int i = 0; i < grid.sizes[0]; ++i)
        for (int j = 0; j < grid.sizes[1]; ++j)
            for (int k = 0; k < grid.sizes[2]; ++k) {
                Real voxel[MAX_DIMENSIONS] = {(Real)i, (Real)j, (Real)k, 0, 0}, x, y, z;
                convert_voxel_to_world(volume, voxel, &x, &y, &z);
                set_volume_real_value(volume, i, j, k, 0, 0, f(x, y, z));
            }
    return volume;
}

// A volume holding values[(i * n1 + j) * n2 + k] at voxel (i, j, k), on the
// unit grid.
inline Volume volume_of_values(const int sizes[3], const std::vector<Real> &values) {
    Volume volume = create_volume(3, nullptr, NC_FLOAT, FALSE, 0.0, 0.0);
    set_volume_sizes(volume, sizes);
    EXPECT_EQ(alloc_volume_data(volume), OK);
    size_t n = 0;
    for (int i = 0; i < sizes[0]; ++i)
        for (int j = 0; j < sizes[1]; ++j)
            for (int k = 0; k < sizes[2]; ++k)
                set_volume_real_value(volume, i, j, k, 0, 0, values[n++]);
    return volume;
}

inline std::vector<std::pair<int, int>> directed_edges(const polygons_struct &p) {
    std::vector<std::pair<int, int>> edges;
    int start = 0;
    for (int poly = 0; poly < p.n_items; ++poly) {
        int end = p.end_indices[poly];
        for (int k = start; k < end; ++k)
            edges.push_back({p.indices[k], p.indices[k + 1 < end ? k + 1 : start]});
        start = end;
    }
    return edges;
}

// Every edge used by exactly two polygons, once in each direction, and no
// polygon repeating a point.
inline ::testing::AssertionResult closed_and_consistent(const polygons_struct &p) {
    std::map<std::pair<int, int>, int> count;
    for (auto e : directed_edges(p)) {
        if (e.first == e.second)
            return ::testing::AssertionFailure() << "a polygon repeats a point";
        ++count[e];
    }
    for (auto &[e, n] : count) {
        if (n != 1)
            return ::testing::AssertionFailure()
                   << "edge " << e.first << "-" << e.second << " runs " << n << " times one way";
        if (count.find({e.second, e.first}) == count.end())
            return ::testing::AssertionFailure()
                   << "edge " << e.first << "-" << e.second << " has no polygon on its other side";
    }
    return ::testing::AssertionSuccess();
}

// The polygons around every point form one fan closing on itself (checked
// on a closed mesh): the edges opposite each point chain into one cycle.
inline ::testing::AssertionResult manifold_points(const polygons_struct &p) {
    std::vector<std::map<int, int>> link(p.n_points);
    for (int t = 0; t < p.n_items; ++t) {
        const int *v = &p.indices[3 * t];
        for (int k = 0; k < 3; ++k)
            link[v[k]][v[(k + 1) % 3]] = v[(k + 2) % 3];
    }
    for (int point = 0; point < p.n_points; ++point) {
        if (link[point].empty()) continue;
        size_t steps = 0;
        int start = link[point].begin()->first, at = start;
        do {
            auto next = link[point].find(at);
            if (next == link[point].end())
                return ::testing::AssertionFailure() << "point " << point << " has an open fan";
            at = next->second;
            ++steps;
        } while (at != start && steps <= link[point].size());
        if (steps != link[point].size())
            return ::testing::AssertionFailure()
                   << "point " << point << " joins " << link[point].size()
                   << " triangles in more than one fan";
    }
    return ::testing::AssertionSuccess();
}

// V - E + F over the points polygons use.
inline int euler_characteristic(const polygons_struct &p) {
    std::set<int> used(p.indices, p.indices + (p.n_items > 0 ? p.end_indices[p.n_items - 1] : 0));
    std::set<std::pair<int, int>> edges;
    for (auto e : directed_edges(p))
        edges.insert({std::min(e.first, e.second), std::max(e.first, e.second)});
    return (int)used.size() - (int)edges.size() + p.n_items;
}

inline Real triangle_area(const Point &a, const Point &b, const Point &c) {
    Real u[3], v[3];
    for (int k = 0; k < 3; ++k) {
        u[k] = b.coords[k] - a.coords[k];
        v[k] = c.coords[k] - a.coords[k];
    }
    Real x = u[1] * v[2] - u[2] * v[1], y = u[2] * v[0] - u[0] * v[2],
         z = u[0] * v[1] - u[1] * v[0];
    return 0.5 * std::sqrt(x * x + y * y + z * z);
}

inline Real surface_area(const polygons_struct &p) {
    Real area = 0.0;
    for (int t = 0; t < p.n_items; ++t)
        area += triangle_area(p.points[p.indices[3 * t]], p.points[p.indices[3 * t + 1]],
                              p.points[p.indices[3 * t + 2]]);
    return area;
}

// The volume a closed triangle mesh encloses: positive when its normals
// point outwards.
inline Real enclosed_volume(const polygons_struct &p) {
    Real volume = 0.0;
    for (int t = 0; t < p.n_items; ++t) {
        const float *a = p.points[p.indices[3 * t]].coords,
                    *b = p.points[p.indices[3 * t + 1]].coords,
                    *c = p.points[p.indices[3 * t + 2]].coords;
        volume += (Real)a[0] * ((Real)b[1] * c[2] - (Real)b[2] * c[1]) -
                  (Real)a[1] * ((Real)b[0] * c[2] - (Real)b[2] * c[0]) +
                  (Real)a[2] * ((Real)b[0] * c[1] - (Real)b[1] * c[0]);
    }
    return volume / 6.0;
}

// A mesh deleted at the end of the scope.
struct Mesh {
    polygons_struct p;
    Mesh() { initialize_polygons(&p, make_Colour(255, 255, 255), nullptr); }
    ~Mesh() { delete_polygons(&p); }
    // The mesh emptied, for functions that initialise the mesh they fill.
    polygons_struct *out() {
        delete_polygons(&p);
        return &p;
    }
    Mesh(const Mesh &) = delete;
    Mesh &operator=(const Mesh &) = delete;
};

// Deletes a volume at the end of the scope.
struct OwnedVolume {
    Volume v;
    explicit OwnedVolume(Volume volume) : v(volume) {}
    ~OwnedVolume() {
        if (v != nullptr) delete_volume(v);
    }
    OwnedVolume(const OwnedVolume &) = delete;
    OwnedVolume &operator=(const OwnedVolume &) = delete;
};

// A voxel-to-world mapping that is not linear, for create_user_transform:
// x and z swapped (a mirror), y bowed along x; and its inverse.
inline void bend(void *, Real x, Real y, Real z, Real *wx, Real *wy, Real *wz) {
    *wx = z;
    *wy = y + 0.01 * x * x;
    *wz = x;
}

inline void unbend(void *, Real x, Real y, Real z, Real *vx, Real *vy, Real *vz) {
    *vx = z;
    *vy = y - 0.01 * z * z;
    *vz = x;
}

// Sets the threads of the passes for a scope.
struct ScopedThreads {
    int previous;
    explicit ScopedThreads(int n) : previous(set_parallel_pieces_n_threads(n)) {}
    ~ScopedThreads() { set_parallel_pieces_n_threads(previous); }
};

} // namespace surface_test

#endif
