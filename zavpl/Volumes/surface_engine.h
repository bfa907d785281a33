#ifndef ZAVPL_SURFACE_ENGINE_H
#define ZAVPL_SURFACE_ENGINE_H

// Inside the library: the passes that draw the surface between the inside
// and the outside points of a field sampled on a box of a volume's voxel
// grid, by marching cubes (Geometry/marching_cubes_table.h).
//
// The grid is walked in rows: a row is the points (i0, i1, i2) with i2
// running along the box. A row owns the surface points on the edges that
// leave its points towards higher indices: along the row (u edges), to the
// next row in dimension 1 (v edges), to the next row in dimension 0 (w
// edges), numbered in that order and along the row. The passes are:
//
// 1. each row: where its inside/outside changes along it (the part outside
//    that span is uniform, so later passes skip it), and its u edges;
// 2. each row: its v and w edges, and the triangles of the cubes between it
//    and its neighbours (its cube row);
// 3. prefix sums give every row the number of its first point and first
//    triangle, so the mesh is allocated once at its final size;
// 4. each row writes its points and its cube row's triangles, finding the
//    numbers of the points of other rows by counting along them as it goes.
//
// Passes 1, 2 and 4 are run over pieces of dimension 0 on several threads;
// every row writes only its own part of the mesh, so the mesh is the same
// whatever the number of threads.
//
// A Field gives, for the box's points:
//   Field::Row row(i0, i1): a cheap handle on a row;
//   bool inside(row, i2): whether the point is inside (at or above the level);
//   double crossing(row_a, i2_a, row_b, i2_b): where, from 0 at point a to 1
//     at point b, the surface crosses the edge between them (one inside, one
//     outside); in [0, 1].

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "Geometry/colour_pack.h"
#include "Geometry/marching_cubes_table.h"
#include "Objects/polygons.h"
#include "Prog_utils/messages.h"
#include "Volumes/parallel_pieces.h"
#include "Volumes/volume.h"
#include "Volumes/voxel_to_world.h"

// The box of points the field covers, in the volume's index space, and how
// index coordinates become world coordinates.
struct surface_grid_struct {
    int64_t first[3]; // first point along dimensions 0, 1, 2
    int64_t size[3];  // number of points along each
    // world = origin + sum over d of index[d] * axis[d], when linear.
    BOOLEAN linear;
    Real origin[3];
    Real axis[3][3];
    // Otherwise each point goes through the volume's own mapping.
    Volume volume;
    // Reverse every triangle's winding.
    BOOLEAN flip;
};

namespace surface_engine_detail {

// Where a row's inside/outside changes: points 0 .. left_end (relative to
// the box) are `first`, points right_start .. size - 1 are `last`, the span
// between varies. A uniform row has left_end = size - 1, right_start = size.
struct RowSpan {
    int64_t left_end, right_start;
    bool first, last;
};

struct RowCounts {
    int64_t n_u = 0, n_v = 0, n_w = 0, n_triangles = 0;
};

// The span of points, common to several rows, outside which all of them
// are uniform: [low, high] (empty when high = low - 1).
inline void common_span(const RowSpan *rows[], int n_rows, int64_t *low, int64_t *high) {
    int64_t l = rows[0]->left_end, h = rows[0]->right_start;
    for (int r = 1; r < n_rows; ++r) {
        l = std::min(l, rows[r]->left_end);
        h = std::max(h, rows[r]->right_start);
    }
    *low = l + 1;
    *high = h - 1;
}

// Bits 0..3 of a nibble (rows A, B, C, D at one point) spread to the cube
// corners 0, 2, 4, 6.
inline int spread_nibble(int nibble) {
    return (nibble & 1) | ((nibble & 2) << 1) | ((nibble & 4) << 2) | ((nibble & 8) << 3);
}

template <class Field> class Engine {
  public:
    Engine(const Field &field, const surface_grid_struct &grid)
        : field_(field), grid_(grid), n0_(grid.size[0]), n1_(grid.size[1]), n2_(grid.size[2]),
          table_(get_marching_cubes_table()) {}

    Status run(polygons_struct *polygons) {
        if (n0_ < 2 || n1_ < 2 || n2_ < 2) return OK;
        const int64_t n_rows = n0_ * n1_;
        spans_.assign((size_t)n_rows, RowSpan{});
        counts_.assign((size_t)n_rows, RowCounts{});

        over_planes(n0_, [this](int64_t i0) { find_spans(i0); });
        over_planes(n0_, [this](int64_t i0) { count_plane(i0); });

        point_base_.assign((size_t)n_rows, 0);
        triangle_base_.assign((size_t)n_rows, 0);
        int64_t n_points = 0, n_triangles = 0;
        for (int64_t r = 0; r < n_rows; ++r) {
            point_base_[r] = n_points;
            triangle_base_[r] = n_triangles;
            n_points += counts_[r].n_u + counts_[r].n_v + counts_[r].n_w;
            n_triangles += counts_[r].n_triangles;
        }
        if (n_triangles == 0) return OK;
        if (n_points > INT_MAX || n_triangles > INT_MAX / 3) {
            print_error("The surface has %lld points and %lld triangles, more than a polygons "
                        "object holds.\n",
                        (long long)n_points, (long long)n_triangles);
            return ERROR;
        }
        delete_polygons(polygons);
        initialize_polygons_with_size(polygons, make_Colour(255, 255, 255), nullptr, (int)n_points,
                                      (int)n_triangles, 3);
        if (polygons->n_points != n_points) return ERROR; // it said why
        points_ = polygons->points;
        indices_ = polygons->indices;
        if (!grid_.linear) index_points_.resize((size_t)n_points * 3);

        over_planes(n0_, [this](int64_t i0) { write_plane(i0); });
        if (!grid_.linear) place_through_volume();
        return OK;
    }

  private:
    using Row = typename Field::Row;

    template <typename Work> void over_planes(int64_t n, const Work &work) {
        // Pieces of a few planes: small enough to share out a blob that
        // fills only part of the volume, large enough to cost little.
        int64_t piece = std::max<int64_t>(1, std::min<int64_t>(8, n / 16));
        run_in_pieces(n, piece, 0, [&work](int64_t first, int64_t end) {
            for (int64_t i0 = first; i0 < end; ++i0)
                work(i0);
        });
    }

    int64_t row_number(int64_t i0, int64_t i1) const { return i0 * n1_ + i1; }

    Row row(int64_t i0, int64_t i1) const {
        return field_.row(grid_.first[0] + i0, grid_.first[1] + i1);
    }

    bool inside(const Row &r, int64_t i2) const { return field_.inside(r, grid_.first[2] + i2); }

    // Flag of point i2 of a row, from its span where it is uniform.
    bool flag_at(const Row &r, const RowSpan &s, int64_t i2) const {
        if (i2 <= s.left_end) return s.first;
        if (i2 >= s.right_start) return s.last;
        return inside(r, i2);
    }

    // Pass 1.
    void find_spans(int64_t i0) {
        for (int64_t i1 = 0; i1 < n1_; ++i1) {
            Row r = row(i0, i1);
            RowSpan s;
            bool previous = inside(r, 0);
            s.first = previous;
            s.left_end = n2_ - 1;
            s.right_start = n2_;
            int64_t n_u = 0;
            for (int64_t i2 = 1; i2 < n2_; ++i2) {
                bool now = inside(r, i2);
                if (now != previous) {
                    if (n_u == 0) s.left_end = i2 - 1;
                    s.right_start = i2;
                    ++n_u;
                    previous = now;
                }
            }
            s.last = previous;
            spans_[row_number(i0, i1)] = s;
            counts_[row_number(i0, i1)].n_u = n_u;
        }
    }

    // Crossing edges between two rows, point by point.
    int64_t count_between(int64_t a0, int64_t a1, int64_t b0, int64_t b1) const {
        const RowSpan &sa = spans_[row_number(a0, a1)], &sb = spans_[row_number(b0, b1)];
        const RowSpan *both[2] = {&sa, &sb};
        int64_t low, high;
        common_span(both, 2, &low, &high);
        int64_t n = (sa.first != sb.first ? low : 0) + (sa.last != sb.last ? n2_ - 1 - high : 0);
        Row ra = row(a0, a1), rb = row(b0, b1);
        for (int64_t i2 = low; i2 <= high; ++i2)
            n += inside(ra, i2) != inside(rb, i2);
        return n;
    }

    // The case of the cubes of a cube row between points low and high, with
    // the four rows' flags uniform outside [low, high]: the walk from cube
    // `from` to cube `to` inclusive.
    struct CubeRow {
        Row rows[4]; // A (i0, i1), B (i0, i1 + 1), C (i0 + 1, i1), D (i0 + 1, i1 + 1)
        const RowSpan *spans[4];
        int64_t from, to;
    };

    // The cube row starting at row (i0, i1), or false when none of its cubes
    // is cut.
    bool cube_row(int64_t i0, int64_t i1, CubeRow *c) const {
        for (int k = 0; k < 4; ++k) {
            int64_t j0 = i0 + (k >> 1), j1 = i1 + (k & 1);
            c->rows[k] = row(j0, j1);
            c->spans[k] = &spans_[row_number(j0, j1)];
        }
        int64_t low, high;
        common_span(c->spans, 4, &low, &high);
        bool left_cut = false, right_cut = false;
        for (int k = 1; k < 4; ++k) {
            left_cut = left_cut || c->spans[k]->first != c->spans[0]->first;
            right_cut = right_cut || c->spans[k]->last != c->spans[0]->last;
        }
        // Cube c joins points c and c + 1.
        c->from = left_cut ? 0 : std::max<int64_t>(low - 1, 0);
        c->to = right_cut ? n2_ - 2 : std::min<int64_t>(high, n2_ - 2);
        return c->from <= c->to;
    }

    int nibble_at(const CubeRow &c, int64_t i2) const {
        int nibble = 0;
        for (int k = 0; k < 4; ++k)
            nibble |= (int)flag_at(c.rows[k], *c.spans[k], i2) << k;
        return nibble;
    }

    // Pass 2.
    void count_plane(int64_t i0) {
        for (int64_t i1 = 0; i1 < n1_; ++i1) {
            RowCounts &counts = counts_[row_number(i0, i1)];
            if (i1 + 1 < n1_) counts.n_v = count_between(i0, i1, i0, i1 + 1);
            if (i0 + 1 < n0_) counts.n_w = count_between(i0, i1, i0 + 1, i1);
            CubeRow c;
            if (i0 + 1 >= n0_ || i1 + 1 >= n1_ || !cube_row(i0, i1, &c)) continue;
            int low = spread_nibble(nibble_at(c, c.from));
            int64_t n_triangles = 0;
            for (int64_t i2 = c.from; i2 <= c.to; ++i2) {
                int high = spread_nibble(nibble_at(c, i2 + 1));
                n_triangles += table_[low | (high << 1)].n_triangles;
                low = high;
            }
            counts.n_triangles = n_triangles;
        }
    }

    // Pass 4: a point at index coordinates (i0, i1, i2) of the box.
    void put_point(int64_t number, Real i0, Real i1, Real i2) {
        Real index[3] = {grid_.first[0] + i0, grid_.first[1] + i1, grid_.first[2] + i2};
        if (!grid_.linear) {
            for (int d = 0; d < 3; ++d)
                index_points_[(size_t)number * 3 + d] = index[d];
            return;
        }
        for (int c = 0; c < 3; ++c) {
            Real world = grid_.origin[c];
            for (int d = 0; d < 3; ++d)
                world += index[d] * grid_.axis[d][c];
            points_[number].coords[c] = (float)world;
        }
    }

    // The points on the edges between row (i0, i1) and row (j0, j1) (one
    // step higher in dimension `axis`), numbered from `number`.
    int64_t put_points_between(int64_t i0, int64_t i1, int64_t j0, int64_t j1, int axis,
                               int64_t number) {
        const RowSpan &sa = spans_[row_number(i0, i1)], &sb = spans_[row_number(j0, j1)];
        Row ra = row(i0, i1), rb = row(j0, j1);
        for (int64_t i2 = 0; i2 < n2_; ++i2) {
            if (flag_at(ra, sa, i2) == flag_at(rb, sb, i2)) continue;
            Real t = field_.crossing(ra, grid_.first[2] + i2, rb, grid_.first[2] + i2);
            put_point(number++, i0 + (axis == 0 ? t : 0.0), i1 + (axis == 1 ? t : 0.0), (Real)i2);
        }
        return number;
    }

    void write_points(int64_t i0, int64_t i1) {
        const RowSpan &s = spans_[row_number(i0, i1)];
        const RowCounts &counts = counts_[row_number(i0, i1)];
        int64_t number = point_base_[row_number(i0, i1)];
        Row r = row(i0, i1);
        if (counts.n_u > 0) {
            bool previous = s.first;
            for (int64_t i2 = s.left_end; i2 < s.right_start; ++i2) {
                bool now = flag_at(r, s, i2 + 1);
                if (now == previous) continue;
                Real t = field_.crossing(r, grid_.first[2] + i2, r, grid_.first[2] + i2 + 1);
                put_point(number++, (Real)i0, (Real)i1, i2 + t);
                previous = now;
            }
        }
        // Uniform rows pairs are walked whole only when they differ, and
        // then every point is a crossing; the counts say which to walk.
        if (counts.n_v > 0) number = put_points_between(i0, i1, i0, i1 + 1, 1, number);
        if (counts.n_w > 0) put_points_between(i0, i1, i0 + 1, i1, 0, number);
    }

    // The point numbers of a cube row's edges as the walk goes along it:
    // for the u edges of rows A to D the next crossing's number; for the v
    // edges of rows A and C, and the w edges of rows A and B, the number of
    // the next crossing at or after the current cube.
    void write_triangles(int64_t i0, int64_t i1) {
        CubeRow c;
        if (i0 + 1 >= n0_ || i1 + 1 >= n1_ || !cube_row(i0, i1, &c)) return;
        // No crossing lies before cube `from`: the four rows are uniform
        // there, and agree unless `from` is 0.
        int64_t next_u[4], next_v[2], next_w[2];
        for (int k = 0; k < 4; ++k)
            next_u[k] = point_base_[row_number(i0 + (k >> 1), i1 + (k & 1))];
        const int64_t a = row_number(i0, i1), cc = row_number(i0 + 1, i1),
                      b = row_number(i0, i1 + 1);
        next_v[0] = point_base_[a] + counts_[a].n_u;
        next_v[1] = point_base_[cc] + counts_[cc].n_u;
        next_w[0] = point_base_[a] + counts_[a].n_u + counts_[a].n_v;
        next_w[1] = point_base_[b] + counts_[b].n_u + counts_[b].n_v;
        // v edges join rows A-B and C-D; w edges A-C and B-D.
        const int v_pairs[2][2] = {{0, 1}, {2, 3}}, w_pairs[2][2] = {{0, 2}, {1, 3}};

        int64_t number = triangle_base_[a] * 3;
        int low_nibble = nibble_at(c, c.from);
        for (int64_t i2 = c.from; i2 <= c.to; ++i2) {
            int high_nibble = nibble_at(c, i2 + 1);
            int edge_point[MARCHING_CUBES_N_EDGES];
            for (int k = 0; k < 4; ++k) // u edges: 0 A, 1 B, 2 C, 3 D
                if (((low_nibble ^ high_nibble) >> k) & 1) edge_point[k] = (int)next_u[k]++;
            for (int p = 0; p < 2; ++p) {
                int low_v = ((low_nibble >> v_pairs[p][0]) ^ (low_nibble >> v_pairs[p][1])) & 1;
                // v edges 4 + u + 2 w: row A's are 4, 5; row C's 6, 7.
                edge_point[4 + 2 * p] = (int)next_v[p];
                edge_point[5 + 2 * p] = (int)(next_v[p] + low_v);
                next_v[p] += low_v;
                int low_w = ((low_nibble >> w_pairs[p][0]) ^ (low_nibble >> w_pairs[p][1])) & 1;
                // w edges 8 + u + 2 v: row A's are 8, 9; row B's 10, 11.
                edge_point[8 + 2 * p] = (int)next_w[p];
                edge_point[9 + 2 * p] = (int)(next_w[p] + low_w);
                next_w[p] += low_w;
            }
            const marching_cubes_case_struct &cube =
                table_[spread_nibble(low_nibble) | (spread_nibble(high_nibble) << 1)];
            for (int t = 0; t < cube.n_triangles; ++t) {
                const signed char *e = &cube.edges[3 * t];
                indices_[number] = edge_point[(int)e[0]];
                indices_[number + 1] = edge_point[(int)e[grid_.flip ? 2 : 1]];
                indices_[number + 2] = edge_point[(int)e[grid_.flip ? 1 : 2]];
                number += 3;
            }
            low_nibble = high_nibble;
        }
    }

    void write_plane(int64_t i0) {
        for (int64_t i1 = 0; i1 < n1_; ++i1) {
            write_points(i0, i1);
            write_triangles(i0, i1);
        }
    }

    // Non-linear mappings are not known to be safe on several threads.
    void place_through_volume() {
        for (size_t p = 0; p < index_points_.size() / 3; ++p) {
            Real voxel[MAX_DIMENSIONS] = {index_points_[3 * p], index_points_[3 * p + 1],
                                          index_points_[3 * p + 2], 0.0, 0.0};
            Real x, y, z;
            convert_voxel_to_world(grid_.volume, voxel, &x, &y, &z);
            fill_Point(points_[p], x, y, z);
        }
    }

    const Field &field_;
    const surface_grid_struct &grid_;
    const int64_t n0_, n1_, n2_;
    const marching_cubes_case_struct *table_;
    std::vector<RowSpan> spans_;
    std::vector<RowCounts> counts_;
    std::vector<int64_t> point_base_, triangle_base_;
    std::vector<Real> index_points_;
    Point *points_ = nullptr;
    int *indices_ = nullptr;
};

} // namespace surface_engine_detail

// Draws the surface of field over grid into polygons, an initialised empty
// mesh, which stays empty when nothing is cut. ERROR after a message when
// the mesh would not fit a polygons object or cannot be allocated.
template <class Field>
Status draw_field_surface(const Field &field, const surface_grid_struct &grid,
                          polygons_struct *polygons) {
    surface_engine_detail::Engine<Field> engine(field, grid);
    return engine.run(polygons);
}

#endif
