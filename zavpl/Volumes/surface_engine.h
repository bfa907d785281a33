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
// 1. each row: one bit per point, set where the point is inside, and the
//    number of its u edges the surface crosses;
// 2. each row: its crossed v and w edges, and the triangles of the cubes
//    between it and its neighbours (its cube row), found 64 points at a
//    time from the bits, so uniform runs cost next to nothing;
// 3. prefix sums give every row the number of its first point and first
//    triangle, so the mesh is allocated once at its final size;
// 4. each row writes its points and its cube row's triangles, numbering
//    the points of other rows by counting crossings along their bits.
//
// Passes 1, 2 and 4 are run over pieces of dimension 0 on several threads;
// every row writes only its own part of the mesh, so the mesh is the same
// whatever the number of threads. The field is read in pass 1, and again
// only at the crossings in pass 4.
//
// A Field gives, for the box's points:
//   Field::Row row(i0, i1): a cheap handle on a row;
//   void inside_flags(row, i2, n, flags): flags[j] = 1 where point i2 + j is
//     inside (at or above the level), 0 where it is not, for j < n <= 64;
//   double crossing(row_a, i2_a, row_b, i2_b): where, from 0 at point a to 1
//     at point b, the surface crosses the edge between them (one inside, one
//     outside); in [0, 1].

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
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

// Crossed edges of each kind a row owns, and its cube row's triangles.
struct RowCounts {
    int64_t n_u, n_v, n_w, n_triangles;
};

// 64 flags of 0 or 1 as the bits of a word, flag j as bit j: each 8 flags
// multiplied into the top byte of a product (no two terms meet, so nothing
// carries).
inline uint64_t pack_flags(const unsigned char flags[64]) {
    uint64_t word = 0;
    for (int k = 0; k < 8; ++k) {
        uint64_t eight;
        std::memcpy(&eight, flags + 8 * k, 8);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        eight = __builtin_bswap64(eight);
#endif
        word |= ((eight * 0x0102040810204080ULL) >> 56) << (8 * k);
    }
    return word;
}

// Set bits of a word, inline on any processor (the builtin becomes a call
// where the processor's own count is not assumed).
inline int64_t count_bits(uint64_t x) {
    x = x - ((x >> 1) & 0x5555555555555555ULL);
    x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return (int64_t)((x * 0x0101010101010101ULL) >> 56);
}

inline int64_t bits_below(uint64_t word, int bit) {
    return count_bits(word & ((uint64_t(1) << bit) - 1));
}

template <class Field> class Engine {
  public:
    Engine(const Field &field, const surface_grid_struct &grid)
        : field_(field), grid_(grid), n0_(grid.size[0]), n1_(grid.size[1]), n2_(grid.size[2]),
          n_words_((grid.size[2] + 63) / 64), table_(get_marching_cubes_table()) {}

    Status run(polygons_struct *polygons) {
        if (n0_ < 2 || n1_ < 2 || n2_ < 2) return OK;
        const int64_t n_rows = n0_ * n1_;
        // Left as they come: pass 1 writes every word and every row's
        // counts, and the pages are first touched on the threads.
        bits_.reset(new uint64_t[(size_t)(n_rows * n_words_)]);
        counts_.reset(new RowCounts[(size_t)n_rows]);

        over_planes([this](int64_t i0) { find_bits(i0); });
        over_planes([this](int64_t i0) { count_plane(i0); });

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

        over_planes([this](int64_t i0) { write_plane(i0); });
        if (!grid_.linear) place_through_volume();
        return OK;
    }

  private:
    using Row = typename Field::Row;

    template <typename Work> void over_planes(const Work &work) {
        // Pieces of a few planes: small enough to share out a blob that
        // fills only part of the volume, large enough to cost little.
        int64_t piece = std::max<int64_t>(1, std::min<int64_t>(8, n0_ / 16));
        run_in_pieces(n0_, piece, 0, [&work](int64_t first, int64_t end) {
            for (int64_t i0 = first; i0 < end; ++i0)
                work(i0);
        });
    }

    int64_t row_number(int64_t i0, int64_t i1) const { return i0 * n1_ + i1; }

    Row row(int64_t i0, int64_t i1) const {
        return field_.row(grid_.first[0] + i0, grid_.first[1] + i1);
    }

    const uint64_t *bits(int64_t i0, int64_t i1) const {
        return &bits_[(size_t)(row_number(i0, i1) * n_words_)];
    }

    // Word w of a row's bits moved one point down: bit i is point i + 1.
    uint64_t next_points(const uint64_t *b, int64_t w) const {
        return (b[w] >> 1) | (w + 1 < n_words_ ? b[w + 1] << 63 : 0);
    }

    // Bits of word w that stand for an edge or a cube: points i < n2 - 1.
    uint64_t edge_mask(int64_t w) const {
        int64_t last = n2_ - 1 - 64 * w; // edges in this word
        return last >= 64 ? ~uint64_t(0) : last <= 0 ? 0 : (uint64_t(1) << last) - 1;
    }

    // The crossed u edges of a row in word w.
    uint64_t u_crossings(const uint64_t *b, int64_t w) const {
        return (b[w] ^ next_points(b, w)) & edge_mask(w);
    }

    // Pass 1.
    void find_bits(int64_t i0) {
        for (int64_t i1 = 0; i1 < n1_; ++i1) {
            Row r = row(i0, i1);
            uint64_t *b = &bits_[(size_t)(row_number(i0, i1) * n_words_)];
            for (int64_t w = 0; w < n_words_; ++w) {
                const int64_t first = 64 * w, n = std::min<int64_t>(64, n2_ - first);
                alignas(8) unsigned char flags[64] = {};
                field_.inside_flags(r, grid_.first[2] + first, n, flags);
                b[w] = pack_flags(flags);
            }
        }
        for (int64_t i1 = 0; i1 < n1_; ++i1) {
            const uint64_t *b = bits(i0, i1);
            int64_t n_u = 0;
            for (int64_t w = 0; w < n_words_; ++w)
                n_u += count_bits(u_crossings(b, w));
            counts_[row_number(i0, i1)] = RowCounts{n_u, 0, 0, 0};
        }
    }

    int64_t count_between(const uint64_t *a, const uint64_t *b) const {
        int64_t n = 0;
        for (int64_t w = 0; w < n_words_; ++w)
            n += count_bits(a[w] ^ b[w]);
        return n;
    }

    // The four rows of the cube row at (i0, i1), word by word: A (i0, i1),
    // B (i0, i1 + 1), C (i0 + 1, i1), D (i0 + 1, i1 + 1); each at the
    // cubes' lower points and (the "next" ones) at their upper points.
    struct CubeWord {
        uint64_t at[4], next[4];
        uint64_t cut; // cubes whose eight corners are not all alike
    };

    void cube_word(const uint64_t *const rows[4], int64_t w, CubeWord *c) const {
        uint64_t any = 0, all = ~uint64_t(0);
        for (int k = 0; k < 4; ++k) {
            c->at[k] = rows[k][w];
            c->next[k] = next_points(rows[k], w);
            any |= c->at[k] | c->next[k];
            all &= c->at[k] & c->next[k];
        }
        c->cut = any & ~all & edge_mask(w);
    }

    // Corner u + 2 v + 4 w of the table: rows A, B, C, D are (v, w) = (0, 0),
    // (1, 0), (0, 1), (1, 1); u picks the lower or the upper point.
    static int cube_case(const CubeWord &c, int bit) {
        int index = 0;
        for (int k = 0; k < 4; ++k)
            index |= ((int)((c.at[k] >> bit) & 1) << (2 * k)) |
                     ((int)((c.next[k] >> bit) & 1) << (2 * k + 1));
        return index;
    }

    void cube_rows(int64_t i0, int64_t i1, const uint64_t *rows[4]) const {
        for (int k = 0; k < 4; ++k)
            rows[k] = bits(i0 + (k >> 1), i1 + (k & 1));
    }

    // Pass 2.
    void count_plane(int64_t i0) {
        for (int64_t i1 = 0; i1 < n1_; ++i1) {
            RowCounts &counts = counts_[row_number(i0, i1)];
            if (i1 + 1 < n1_) counts.n_v = count_between(bits(i0, i1), bits(i0, i1 + 1));
            if (i0 + 1 < n0_) counts.n_w = count_between(bits(i0, i1), bits(i0 + 1, i1));
            if (i0 + 1 >= n0_ || i1 + 1 >= n1_) continue;
            const uint64_t *rows[4];
            cube_rows(i0, i1, rows);
            int64_t n_triangles = 0;
            for (int64_t w = 0; w < n_words_; ++w) {
                CubeWord c;
                cube_word(rows, w, &c);
                for (uint64_t cut = c.cut; cut != 0; cut &= cut - 1)
                    n_triangles += table_[cube_case(c, __builtin_ctzll(cut))].n_triangles;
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

    // The points on the edges between row (i0, i1) and row (j0, j1), one
    // step higher along dimension `axis`, numbered from `number`.
    int64_t put_points_between(int64_t i0, int64_t i1, int64_t j0, int64_t j1, int axis,
                               int64_t number) {
        const uint64_t *a = bits(i0, i1), *b = bits(j0, j1);
        Row ra = row(i0, i1), rb = row(j0, j1);
        for (int64_t w = 0; w < n_words_; ++w)
            for (uint64_t cross = a[w] ^ b[w]; cross != 0; cross &= cross - 1) {
                int64_t i2 = 64 * w + __builtin_ctzll(cross);
                Real t = field_.crossing(ra, grid_.first[2] + i2, rb, grid_.first[2] + i2);
                put_point(number++, i0 + (axis == 0 ? t : 0.0), i1 + (axis == 1 ? t : 0.0),
                          (Real)i2);
            }
        return number;
    }

    void write_points(int64_t i0, int64_t i1) {
        const RowCounts &counts = counts_[row_number(i0, i1)];
        int64_t number = point_base_[row_number(i0, i1)];
        const uint64_t *b = bits(i0, i1);
        Row r = row(i0, i1);
        for (int64_t w = 0; w < n_words_ && counts.n_u > 0; ++w)
            for (uint64_t cross = u_crossings(b, w); cross != 0; cross &= cross - 1) {
                int64_t i2 = 64 * w + __builtin_ctzll(cross);
                Real t = field_.crossing(r, grid_.first[2] + i2, r, grid_.first[2] + i2 + 1);
                put_point(number++, (Real)i0, (Real)i1, i2 + t);
            }
        if (counts.n_v > 0) number = put_points_between(i0, i1, i0, i1 + 1, 1, number);
        if (counts.n_w > 0) put_points_between(i0, i1, i0 + 1, i1, 0, number);
    }

    // The triangles of the cube row at (i0, i1). The number of the point on
    // an edge is its row's first number for that kind of edge plus the
    // crossings before it along the row: counted word by word (the totals
    // of the words passed) and within the word.
    void write_triangles(int64_t i0, int64_t i1) {
        if (i0 + 1 >= n0_ || i1 + 1 >= n1_) return;
        if (counts_[row_number(i0, i1)].n_triangles == 0) return;
        const uint64_t *rows[4];
        cube_rows(i0, i1, rows);
        const int64_t a = row_number(i0, i1), b = row_number(i0, i1 + 1),
                      c = row_number(i0 + 1, i1), d = row_number(i0 + 1, i1 + 1);
        const int64_t row_of[4] = {a, b, c, d};
        // u edges of A, B, C, D; v edges of A (to B) and C (to D); w edges
        // of A (to C) and B (to D): the first number of each.
        int64_t next_u[4], next_v[2], next_w[2];
        for (int k = 0; k < 4; ++k)
            next_u[k] = point_base_[row_of[k]];
        next_v[0] = point_base_[a] + counts_[a].n_u;
        next_v[1] = point_base_[c] + counts_[c].n_u;
        next_w[0] = point_base_[a] + counts_[a].n_u + counts_[a].n_v;
        next_w[1] = point_base_[b] + counts_[b].n_u + counts_[b].n_v;

        int64_t number = triangle_base_[a] * 3;
        for (int64_t w = 0; w < n_words_; ++w) {
            CubeWord cw;
            cube_word(rows, w, &cw);
            uint64_t u[4], v[2], ww[2];
            for (int k = 0; k < 4; ++k)
                u[k] = u_crossings(rows[k], w);
            v[0] = cw.at[0] ^ cw.at[1];
            v[1] = cw.at[2] ^ cw.at[3];
            ww[0] = cw.at[0] ^ cw.at[2];
            ww[1] = cw.at[1] ^ cw.at[3];
            for (uint64_t cut = cw.cut; cut != 0; cut &= cut - 1) {
                const int bit = __builtin_ctzll(cut);
                int edge_point[MARCHING_CUBES_N_EDGES];
                for (int k = 0; k < 4; ++k) // u edges v + 2 w: A 0, B 1, C 2, D 3
                    edge_point[k] = (int)(next_u[k] + bits_below(u[k], bit));
                for (int p = 0; p < 2; ++p) {
                    // v edges 4 + u + 2 w: A's 4, 5; C's 6, 7. w edges
                    // 8 + u + 2 v: A's 8, 9; B's 10, 11.
                    int64_t at_v = next_v[p] + bits_below(v[p], bit);
                    int64_t at_w = next_w[p] + bits_below(ww[p], bit);
                    edge_point[4 + 2 * p] = (int)at_v;
                    edge_point[5 + 2 * p] = (int)(at_v + ((v[p] >> bit) & 1));
                    edge_point[8 + 2 * p] = (int)at_w;
                    edge_point[9 + 2 * p] = (int)(at_w + ((ww[p] >> bit) & 1));
                }
                const marching_cubes_case_struct &cube = table_[cube_case(cw, bit)];
                for (int t = 0; t < cube.n_triangles; ++t) {
                    const signed char *e = &cube.edges[3 * t];
                    indices_[number] = edge_point[(int)e[0]];
                    indices_[number + 1] = edge_point[(int)e[grid_.flip ? 2 : 1]];
                    indices_[number + 2] = edge_point[(int)e[grid_.flip ? 1 : 2]];
                    number += 3;
                }
            }
            for (int k = 0; k < 4; ++k)
                next_u[k] += count_bits(u[k]);
            for (int p = 0; p < 2; ++p) {
                next_v[p] += count_bits(v[p]);
                next_w[p] += count_bits(ww[p]);
            }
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
    const int64_t n0_, n1_, n2_, n_words_;
    const marching_cubes_case_struct *table_;
    std::unique_ptr<uint64_t[]> bits_;
    std::unique_ptr<RowCounts[]> counts_;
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
