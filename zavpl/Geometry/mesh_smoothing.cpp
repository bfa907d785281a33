/*
 * Smooths a mesh's points in place by Taubin's method. Each pass moves every free point half way
 * towards the mean of its edge neighbours, then moves it back out by a factor of -0.53, which
 * limits the shrinking that plain averaging causes. EdgeNeighbours is built once: a compact list
 * of each point's distinct neighbours, with points on an open edge marked as fixed. step writes
 * one move into a second buffer and then swaps the two, so every point in a step reads the same
 * old positions.
 */
#include "Geometry/mesh_smoothing.h"

#include <algorithm>
#include <new>
#include <vector>

#include "Prog_utils/messages.h"

namespace {

const double shrink_factor = 0.5, inflate_factor = -0.53;

// Each point's neighbours along edges, once each, and whether the point is
// on an open edge (a neighbour met through one polygon only).
struct EdgeNeighbours {
    std::vector<int> first, neighbours;
    std::vector<char> fixed;

    explicit EdgeNeighbours(const polygons_struct *polygons) {
        const int n_points = polygons->n_points;
        // Every corner names its two polygon neighbours.
        std::vector<int> start(n_points + 1, 0);
        // This first pass only counts: each edge adds one to start at both of its ends, and the
        // prefix sum below turns the counts into offsets for the second pass.
        for_each_edge(polygons, [&](int a, int b) {
            ++start[a + 1];
            ++start[b + 1];
        });
        for (int p = 0; p < n_points; ++p)
            start[p + 1] += start[p];
        // fill is each point's next free slot, beginning at its offset.
        std::vector<int> raw(start[n_points]), fill(start.begin(), start.end() - 1);
        for_each_edge(polygons, [&](int a, int b) {
            raw[fill[a]++] = b;
            raw[fill[b]++] = a;
        });
        first.assign(n_points + 1, 0);
        fixed.assign(n_points, 0);
        for (int p = 0; p < n_points; ++p) {
            auto begin = raw.begin() + start[p], end = raw.begin() + start[p + 1];
            std::sort(begin, end);
            // After sorting, each run of equal values is one edge. A run of length 1 means only
            // one polygon uses that edge, so p lies on an open edge and is fixed; for example, raw
            // 3, 3, 5, 8, 8 keeps 3, 5 and 8 and fixes p because of 5.
            for (auto it = begin; it != end;) {
                auto same = std::find_if(it, end, [&](int q) { return q != *it; });
                if (same - it == 1) fixed[p] = 1;
                neighbours.push_back(*it);
                it = same;
            }
            first[p + 1] = (int)neighbours.size();
        }
    }

    template <typename Visit>
    static void for_each_edge(const polygons_struct *polygons, Visit visit) {
        int start = 0;
        for (int poly = 0; poly < polygons->n_items; ++poly) {
            int end = polygons->end_indices[poly];
            for (int k = start; k < end; ++k)
                visit(polygons->indices[k], polygons->indices[k + 1 < end ? k + 1 : start]);
            start = end;
        }
    }
};

void step(const EdgeNeighbours &mesh, double factor, std::vector<double> &from,
          std::vector<double> &to) {
    const int n_points = (int)mesh.fixed.size();
    for (int p = 0; p < n_points; ++p) {
        int begin = mesh.first[p], end = mesh.first[p + 1];
        for (int c = 0; c < 3; ++c)
            to[3 * p + c] = from[3 * p + c];
        // Fixed points, and points on no edge, are copied unmoved.
        if (mesh.fixed[p] || begin == end) continue;
        for (int c = 0; c < 3; ++c) {
            double sum = 0.0;
            for (int k = begin; k < end; ++k)
                sum += from[3 * mesh.neighbours[k] + c];
            // The point moves by factor times its offset from the mean; with factor 0.5, a point
            // at 0 whose neighbours average 2 moves to 1.
            to[3 * p + c] += factor * (sum / (end - begin) - from[3 * p + c]);
        }
    }
    from.swap(to);
}

} // namespace

void smooth_polygons_taubin(polygons_struct *polygons, int n_passes) {
    // With no passes, points or polygons the mesh is returned untouched.
    if (n_passes < 1 || polygons->n_points < 1 || polygons->n_items < 1) return;
    try {
        EdgeNeighbours mesh(polygons);
        const int n_points = polygons->n_points;
        std::vector<double> positions(3 * (size_t)n_points), work(3 * (size_t)n_points);
        for (int p = 0; p < n_points; ++p)
            for (int c = 0; c < 3; ++c)
                positions[3 * p + c] = polygons->points[p].coords[c];
        for (int pass = 0; pass < n_passes; ++pass) {
            step(mesh, shrink_factor, positions, work);
            step(mesh, inflate_factor, positions, work);
        }
        // Positions are written back only when no allocation failed, so an out-of-memory error
        // leaves the mesh unsmoothed.
        for (int p = 0; p < n_points; ++p)
            for (int c = 0; c < 3; ++c)
                polygons->points[p].coords[c] = (float)positions[3 * p + c];
    } catch (const std::bad_alloc &) {
        print_error("smooth_polygons_taubin: not enough memory; the mesh is not smoothed.\n");
    }
}
