// Our scan conversion of polygon sets and quadrilateral meshes: every voxel
// whose centre lies within a distance of one of their triangles. Each
// triangle visits only the voxels of its bounding box grown by that
// distance and not yet found by another; most of those fail a single test
// against its plane, the rest get the exact point-triangle distance. Large
// records are scanned by two threads, each over half the triangles.

#include "Volumes/scan_voxels.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <system_error>
#include <thread>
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

inline Real clamp01(Real t) {
    t = t < 0.0 ? 0.0 : t;
    return t > 1.0 ? 1.0 : t;
}

inline Real inverse_or_zero(Real value) {
    return value > 0.0 ? 1.0 / value : 0.0;
}

// Squared distance from w (relative to the segment's start) to the segment
// of direction e, inv_ee = 1 / (e . e) or 0 for a zero-length segment,
// which is its start.
inline Real segment_distance2(Real wx, Real wy, Real wz, const Real e[3], Real inv_ee) {
    Real t = clamp01((wx * e[0] + wy * e[1] + wz * e[2]) * inv_ee);
    Real dx = wx - t * e[0], dy = wy - t * e[1], dz = wz - t * e[2];
    return dx * dx + dy * dy + dz * dz;
}

inline Real min3(Real a, Real b, Real c) {
    Real m = a < b ? a : b;
    return m < c ? m : c;
}

inline Real max3(Real a, Real b, Real c) {
    Real m = a > b ? a : b;
    return m > c ? m : c;
}

// One triangle in world coordinates, with what the distance test reuses.
struct Triangle {
    Real a[3], e0[3], e1[3], e2[3]; // e0 = b - a, e1 = c - a, e2 = c - b
    Real normal[3], nn;             // normal = e0 x e1, nn = |normal|^2
    Real side0[3], side1[3], side2[3];
    Real inv_ee0, inv_ee1, inv_ee2;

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
        inv_ee0 = inverse_or_zero(dot(e0, e0));
        inv_ee1 = inverse_or_zero(dot(e1, e1));
        inv_ee2 = inverse_or_zero(dot(e2, e2));
    }

    bool degenerate() const { return !(nn > 0.0); }

    // Squared distance from p to the nearest side (or corner).
    Real boundary_distance2(const Real p[3]) const {
        Real wx = p[0] - a[0], wy = p[1] - a[1], wz = p[2] - a[2];
        Real s0 = segment_distance2(wx, wy, wz, e0, inv_ee0);
        Real s1 = segment_distance2(wx, wy, wz, e1, inv_ee1);
        Real s2 = segment_distance2(wx - e0[0], wy - e0[1], wz - e0[2], e2, inv_ee2);
        return min3(s0, s1, s2);
    }

    // TRUE when p lies within the distance whose square is d2 of a proper
    // triangle: beyond that height from its plane, no; projected inside,
    // yes; otherwise by the distance to a side the point is beyond (the
    // nearest point is on such a side or at one of its corners).
    bool within(const Real p[3], Real d2) const {
        Real wx = p[0] - a[0], wy = p[1] - a[1], wz = p[2] - a[2];
        Real height = normal[0] * wx + normal[1] * wy + normal[2] * wz;
        if (height * height > d2 * nn) return false;
        Real bx = wx - e0[0], by = wy - e0[1], bz = wz - e0[2];
        Real cx = wx - e1[0], cy = wy - e1[1], cz = wz - e1[2];
        bool in0 = side0[0] * wx + side0[1] * wy + side0[2] * wz >= 0.0;
        bool in1 = side1[0] * bx + side1[1] * by + side1[2] * bz >= 0.0;
        bool in2 = side2[0] * cx + side2[1] * cy + side2[2] * cz >= 0.0;
        if (in0 && in1 && in2) return true;
        return (!in0 && segment_distance2(wx, wy, wz, e0, inv_ee0) <= d2) ||
               (!in1 && segment_distance2(bx, by, bz, e2, inv_ee2) <= d2) ||
               (!in2 && segment_distance2(wx, wy, wz, e1, inv_ee1) <= d2);
    }
};

// Voxel ranges are widened by this much so that rounding in the mapping
// cannot drop a centre lying exactly at the distance; the test decides.
constexpr Real RANGE_SLACK = 1e-6;

// Above this many voxels in a record's box, labels are written as found
// instead of being gathered first (bits of scratch memory).
constexpr uint64_t MAX_MARKED_VOXELS = (uint64_t)1 << 30;

// Boxes of up to this many voxels have their candidates gathered first.
constexpr int64_t MAX_GATHERED = 64;

// The indices i with low <= i <= high in 0 .. size - 1 for finite low and
// high; FALSE when there are none. Clamped first, so the conversions stay
// small.
inline bool clipped_range(Real low, Real high, int64_t size, int64_t *first, int64_t *last) {
    Real top = (Real)size;
    low = low < -1.0 ? -1.0 : (low > top ? top : low);
    high = high < -1.0 ? -1.0 : (high > top ? top : high);
    int64_t f = (int64_t)low, l = (int64_t)high; // toward zero
    f += (Real)f < low;
    l -= (Real)l > high;
    f = f < 0 ? 0 : f;
    l = l > size - 1 ? size - 1 : l;
    *first = f;
    *last = l;
    return f <= l;
}

// The scan of one record's triangles. Voxels found are marked in a bitmap
// over the record's box and labelled at the end, in storage order:
// neighbouring triangles find the same voxels many times, and the bitmap,
// unlike the label volume, stays in cache.
class SurfaceScan {
  public:
    SurfaceScan(const scan_grid &grid, const Point *points, size_t n_points, Real max_distance)
        : grid_(grid), points_(points) {
        // A negative or NaN distance counts as 0.
        Real distance = max_distance > 0.0 ? max_distance : 0.0;
        d2_ = distance * distance;
        Real low[3], high[3];
        for (int c = 0; c < 3; ++c) {
            grow_[c] = distance * grid.reach[c] + RANGE_SLACK;
            low[c] = HUGE_VAL;
            high[c] = -HUGE_VAL;
        }
        for (size_t p = 0; p < n_points; ++p) {
            Real world[3], voxel[3];
            if (!map(p, world, voxel)) continue;
            for (int c = 0; c < 3; ++c) {
                low[c] = voxel[c] < low[c] ? voxel[c] : low[c];
                high[c] = voxel[c] > high[c] ? voxel[c] : high[c];
            }
        }
        // The box of every voxel the record can label.
        uint64_t n_voxels = 1;
        for (int c = 0; c < 3; ++c) {
            if (!scan_index_range(low[c] - grow_[c], high[c] + grow_[c], grid.sizes[c],
                                  &box_first_[c], &box_last_[c]))
                return;
            box_size_[c] = box_last_[c] - box_first_[c] + 1;
            n_voxels *= (uint64_t)box_size_[c]; // at most the volume's count
        }
        any_ = true;
        if (n_voxels <= MAX_MARKED_VOXELS) marks_.assign((size_t)((n_voxels + 63) / 64), 0);
    }

    // A scan of the same record with its own, empty bitmap: the box is
    // taken from the other, not worked out again.
    static std::unique_ptr<SurfaceScan> empty_like(const SurfaceScan &other) {
        std::unique_ptr<SurfaceScan> scan(new SurfaceScan(other.grid_, other.points_));
        scan->d2_ = other.d2_;
        for (int c = 0; c < 3; ++c) {
            scan->grow_[c] = other.grow_[c];
            scan->box_first_[c] = other.box_first_[c];
            scan->box_last_[c] = other.box_last_[c];
            scan->box_size_[c] = other.box_size_[c];
        }
        scan->any_ = other.any_;
        scan->marks_.assign(other.marks_.size(), 0);
        return scan;
    }

    bool anything_to_do() const { return any_; }

    // Whether found voxels are gathered in the bitmap (and so can be
    // found by parts of the record apart and merged).
    bool gathers() const { return !marks_.empty(); }

    // Adds the voxels another scan of the same record found.
    void merge(const SurfaceScan &other) {
        for (size_t word = 0; word < marks_.size(); ++word)
            marks_[word] |= other.marks_[word];
    }

    void triangle(size_t ia, size_t ib, size_t ic) {
        Real world[3][3], voxel[3][3];
        if (!map(ia, world[0], voxel[0]) || !map(ib, world[1], voxel[1]) ||
            !map(ic, world[2], voxel[2]))
            return;
        int64_t first[3], last[3];
        bool some = true;
        for (int c = 0; c < 3; ++c) {
            Real low = min3(voxel[0][c], voxel[1][c], voxel[2][c]) - grow_[c];
            Real high = max3(voxel[0][c], voxel[1][c], voxel[2][c]) + grow_[c];
            some &= clipped_range(low, high, grid_.sizes[c], &first[c], &last[c]);
        }
        if (!some) return;

        // Small boxes, the usual case: the centres not yet found are gathered
        // first, and a triangle whose box holds none is not set up at all.
        int64_t n_box =
            (last[0] - first[0] + 1) * (last[1] - first[1] + 1) * (last[2] - first[2] + 1);
        if (!marks_.empty() && n_box <= MAX_GATHERED) {
            int64_t gathered[MAX_GATHERED][3];
            int n = 0;
            int64_t index[3];
            for (index[2] = first[2]; index[2] <= last[2]; ++index[2])
                for (index[1] = first[1]; index[1] <= last[1]; ++index[1])
                    for (index[0] = first[0]; index[0] <= last[0]; ++index[0]) {
                        gathered[n][0] = index[0];
                        gathered[n][1] = index[1];
                        gathered[n][2] = index[2];
                        n += !marked(index);
                    }
            if (n == 0) return;
            Triangle triangle(world[0], world[1], world[2]);
            bool degenerate = triangle.degenerate();
            for (int g = 0; g < n; ++g) {
                Real centre[3];
                centre_of(gathered[g], centre);
                if (degenerate ? triangle.boundary_distance2(centre) <= d2_
                               : triangle.within(centre, d2_))
                    hit(gathered[g]);
            }
            return;
        }
        Triangle triangle(world[0], world[1], world[2]);
        if (triangle.degenerate())
            scan_box(triangle, first, last);
        else
            scan_rows(triangle, first, last);
    }

    // Labels the voxels marked.
    void finish() {
        for (size_t word = 0; word < marks_.size(); ++word) {
            for (uint64_t bits = marks_[word]; bits != 0; bits &= bits - 1) {
                uint64_t bit = (uint64_t)word * 64 + (uint64_t)__builtin_ctzll(bits);
                uint64_t x = bit % (uint64_t)box_size_[X_AXIS];
                uint64_t yz = bit / (uint64_t)box_size_[X_AXIS];
                uint64_t y = yz % (uint64_t)box_size_[Y_AXIS];
                uint64_t z = yz / (uint64_t)box_size_[Y_AXIS];
                set_scan_label(grid_, box_first_[X_AXIS] + (int64_t)x,
                               box_first_[Y_AXIS] + (int64_t)y, box_first_[Z_AXIS] + (int64_t)z);
            }
        }
        marks_.clear();
    }

  private:
    SurfaceScan(const scan_grid &grid, const Point *points) : grid_(grid), points_(points) {}

    // Tests every centre of the box against a degenerate triangle (a
    // segment or a point), by its sides alone.
    void scan_box(const Triangle &triangle, const int64_t first[3], const int64_t last[3]) {
        int64_t index[3];
        for (index[2] = first[2]; index[2] <= last[2]; ++index[2])
            for (index[1] = first[1]; index[1] <= last[1]; ++index[1])
                for (index[0] = first[0]; index[0] <= last[0]; ++index[0]) {
                    Real centre[3];
                    centre_of(index, centre);
                    if (triangle.boundary_distance2(centre) <= d2_) hit(index);
                }
    }

    // Tests the centres of the box not already found.
    void scan_rows(const Triangle &triangle, const int64_t first[3], const int64_t last[3]) {
        const Real(*m)[4] = grid_.to_world;
        for (int64_t z = first[Z_AXIS]; z <= last[Z_AXIS]; ++z) {
            for (int64_t y = first[Y_AXIS]; y <= last[Y_AXIS]; ++y) {
                Real row[3];
                for (int c = 0; c < 3; ++c)
                    row[c] = m[c][3] + m[c][1] * (Real)y + m[c][2] * (Real)z;
                uint64_t bit = marks_.empty() ? 0 : bit_of(first[X_AXIS], y, z);
                for (int64_t x = first[X_AXIS]; x <= last[X_AXIS]; ++x, ++bit) {
                    if (!marks_.empty() && (marks_[bit >> 6] >> (bit & 63) & 1)) continue;
                    Real centre[3];
                    for (int c = 0; c < 3; ++c)
                        centre[c] = row[c] + m[c][0] * (Real)x;
                    if (!triangle.within(centre, d2_)) continue;
                    if (marks_.empty())
                        set_scan_label(grid_, x, y, z);
                    else
                        marks_[bit >> 6] |= (uint64_t)1 << (bit & 63);
                }
            }
        }
    }

    void centre_of(const int64_t index[3], Real centre[3]) const {
        const Real(*m)[4] = grid_.to_world;
        for (int c = 0; c < 3; ++c)
            centre[c] = m[c][3] + m[c][0] * (Real)index[0] + m[c][1] * (Real)index[1] +
                        m[c][2] * (Real)index[2];
    }

    bool marked(const int64_t index[3]) const {
        if (marks_.empty()) return false;
        uint64_t bit = bit_of(index[0], index[1], index[2]);
        return marks_[bit >> 6] >> (bit & 63) & 1;
    }

    void hit(const int64_t index[3]) {
        if (marks_.empty()) {
            set_scan_label(grid_, index[0], index[1], index[2]);
            return;
        }
        uint64_t bit = bit_of(index[0], index[1], index[2]);
        marks_[bit >> 6] |= (uint64_t)1 << (bit & 63);
    }

    // World and voxel coordinates of point p; FALSE when not finite.
    bool map(size_t p, Real world[3], Real voxel[3]) const {
        const float *coords = points_[p].coords;
        world[0] = coords[0];
        world[1] = coords[1];
        world[2] = coords[2];
        return scan_world_to_voxel(grid_, world, voxel);
    }

    uint64_t bit_of(int64_t x, int64_t y, int64_t z) const {
        return ((uint64_t)(z - box_first_[Z_AXIS]) * (uint64_t)box_size_[Y_AXIS] +
                (uint64_t)(y - box_first_[Y_AXIS])) *
                   (uint64_t)box_size_[X_AXIS] +
               (uint64_t)(x - box_first_[X_AXIS]);
    }

    const scan_grid &grid_;
    const Point *points_;
    Real d2_, grow_[3];
    bool any_ = false;
    int64_t box_first_[3] = {0, 0, 0}, box_last_[3] = {0, 0, 0}, box_size_[3] = {0, 0, 0};
    std::vector<uint64_t> marks_;
};

// Below this many triangles per thread a record is scanned by one thread:
// starting a thread and merging a bitmap costs about as much as scanning a
// few thousand triangles.
int64_t min_triangles_per_thread = 16384;

// Scans triangles [0, n_triangles) of a record with visit(scan, first,
// end), which hands the triangles of that range to the scan. Large records
// are cut in two: the second half is scanned by a thread of its own into a
// bitmap of its own, and the two bitmaps are merged before the labels are
// written. The voxels found are those of every triangle whichever scan
// finds them, and the labels are written in storage order at the end, so
// the result and the order of the writes are those of one thread.
template <typename Visit>
void scan_triangles(const scan_grid &grid, const Point *points, size_t n_points, Real max_distance,
                    int64_t n_triangles, const Visit &visit) {
    SurfaceScan scan(grid, points, n_points, max_distance);
    if (!scan.anything_to_do()) return;
    int64_t half = n_triangles / 2;
    if (scan.gathers() && half >= min_triangles_per_thread &&
        std::thread::hardware_concurrency() >= 2) {
        std::unique_ptr<SurfaceScan> second = SurfaceScan::empty_like(scan);
        std::thread helper;
        try {
            helper = std::thread([&] { visit(*second, half, n_triangles); });
        } catch (const std::system_error &) {
            half = n_triangles; // no thread to be had: all here
        }
        visit(scan, 0, half);
        if (helper.joinable()) {
            helper.join();
            scan.merge(*second);
        }
    } else {
        visit(scan, 0, n_triangles);
    }
    scan.finish();
}

} // namespace

int64_t set_scan_min_triangles_per_thread(int64_t n_triangles) {
    int64_t previous = min_triangles_per_thread;
    min_triangles_per_thread = n_triangles > 0 ? n_triangles : 1;
    return previous;
}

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

    // Items are cut where their indices are: a polygon of k points gives
    // k - 2 triangles (one for a point or a segment), about one per index.
    const int *indices = polygons->indices;
    const int *end_indices = polygons->end_indices;
    int64_t n_indices = polygons->n_items > 0 ? end_indices[polygons->n_items - 1] : 0;
    auto visit = [&](SurfaceScan &scan, int64_t first_index, int64_t end_index) {
        // The items that begin in [first_index, end_index): the first is
        // the one after the last item ending at or before first_index.
        int item = 0;
        if (first_index > 0)
            item =
                (int)(std::lower_bound(end_indices, end_indices + polygons->n_items, first_index) -
                      end_indices) +
                1;
        int start = item > 0 ? end_indices[item - 1] : 0;
        for (; item < polygons->n_items && start < end_index; ++item) {
            int end = end_indices[item];
            // Polygons of one or two points are a point or a segment: the
            // triangle of their points repeated.
            if (end - start == 1) scan.triangle(indices[start], indices[start], indices[start]);
            if (end - start == 2)
                scan.triangle(indices[start], indices[start + 1], indices[start + 1]);
            for (int k = start + 1; k + 1 < end; ++k)
                scan.triangle(indices[start], indices[k], indices[k + 1]);
            start = end;
        }
    };
    scan_triangles(grid, polygons->points, (size_t)polygons->n_points, max_distance, n_indices,
                   visit);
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

    int64_t m = quadmesh->m, n = quadmesh->n;
    int64_t m_patches = quadmesh->m_closed ? m : m - 1;
    int64_t n_patches = quadmesh->n_closed ? n : n - 1;
    // Patches are numbered row by row, two triangles each.
    auto visit = [&](SurfaceScan &scan, int64_t first, int64_t end) {
        for (int64_t patch = first; patch < end; ++patch) {
            int64_t i = patch / n_patches, j = patch % n_patches;
            size_t corner[4] = {(size_t)(i * n + j), (size_t)(((i + 1) % m) * n + j),
                                (size_t)(((i + 1) % m) * n + (j + 1) % n),
                                (size_t)(i * n + (j + 1) % n)};
            scan.triangle(corner[0], corner[1], corner[2]);
            scan.triangle(corner[0], corner[2], corner[3]);
        }
    };
    scan_triangles(grid, quadmesh->points, (size_t)(m * n), max_distance,
                   m_patches > 0 && n_patches > 0 ? m_patches * n_patches : 0, visit);
}
