/*
 * Finds the connected pieces of a polygon mesh with disjoint sets over its points, so that
 * polygons sharing any point end up under one root. count_polygons_pieces counts the distinct
 * roots of non-empty polygons. keep_largest_polygons_piece tallies the polygons of each root and
 * picks the largest. It then builds new arrays for the kept polygons and points, and swaps them
 * into the mesh only after every allocation has succeeded. A bad_alloc raised by the working
 * vectors is caught and reported, and the mesh is left as it was.
 */
#include "Geometry/mesh_components.h"

#include <new>
#include <vector>

#include "Numerical/disjoint_sets.h"
#include "Objects/polygons.h"
#include "Prog_utils/alloc.h"
#include "Prog_utils/messages.h"

namespace {

// The points joined along every polygon.
class PointPieces {
  public:
    // Joining each point to the polygon's first point is enough, because the sets are transitive:
    // polygon 4, 7, 9 takes the joins 4-7 and 4-9.
    explicit PointPieces(const polygons_struct *polygons) : sets_(polygons->n_points) {
        int start = 0;
        for (int poly = 0; poly < polygons->n_items; ++poly) {
            int end = polygons->end_indices[poly];
            for (int k = start + 1; k < end; ++k)
                sets_.join(polygons->indices[start], polygons->indices[k]);
            start = end;
        }
    }

    int root(int p) { return sets_.root(p); }

  private:
    DisjointSets<int> sets_;
};

// end_indices holds running ends, so polygon poly occupies indices from this start up to, but not
// including, end_indices[poly].
int polygon_start(const polygons_struct *polygons, int poly) {
    return poly == 0 ? 0 : polygons->end_indices[poly - 1];
}

} // namespace

int count_polygons_pieces(const polygons_struct *polygons) try {
    PointPieces pieces(polygons);
    std::vector<char> counted(polygons->n_points, 0);
    int n = 0;
    for (int poly = 0; poly < polygons->n_items; ++poly) {
        // An empty polygon has no point to take a root from, so it is skipped; a mesh of only
        // empty polygons gives 0.
        if (polygon_start(polygons, poly) == polygons->end_indices[poly]) continue;
        // A root is a point index below n_points, so counted covers every root.
        int r = pieces.root(polygons->indices[polygon_start(polygons, poly)]);
        if (!counted[r]) {
            counted[r] = 1;
            ++n;
        }
    }
    return n;
} catch (const std::bad_alloc &) {
    print_error("count_polygons_pieces: not enough memory.\n");
    return 0;
}

void keep_largest_polygons_piece(polygons_struct *polygons) try {
    const int n_items = polygons->n_items, n_points = polygons->n_points;
    PointPieces pieces(polygons);
    // piece_of stays -1 for empty polygons, so they match no piece and are dropped from any
    // rebuilt mesh. size is indexed by root point.
    std::vector<int> piece_of(n_items, -1), size(n_points, 0);
    int best = -1;
    for (int poly = 0; poly < n_items; ++poly) {
        int start = polygon_start(polygons, poly);
        if (start == polygons->end_indices[poly]) continue;
        int r = pieces.root(polygons->indices[start]);
        piece_of[poly] = r;
        ++size[r];
    }
    // In polygon order, so that of equal pieces the first one wins.
    for (int poly = 0; poly < n_items; ++poly)
        if (piece_of[poly] >= 0 && (best < 0 || size[piece_of[poly]] > size[best]))
            best = piece_of[poly];
    // best is -1 only when there are no polygons or all of them are empty; then nothing changes.
    // Otherwise, with pieces of 3, 5 and 5 polygons met in that order, the first 5 wins, since
    // only a strictly larger size replaces best.
    if (best < 0) return;

    // Which polygons and points stay, and their new numbers.
    std::vector<int> new_point(n_points, -1);
    int kept_items = 0, kept_indices = 0, kept_points = 0;
    for (int poly = 0; poly < n_items; ++poly) {
        if (piece_of[poly] != best) continue;
        ++kept_items;
        for (int k = polygon_start(polygons, poly); k < polygons->end_indices[poly]; ++k) {
            ++kept_indices;
            // 0 only marks a point as kept here. The new numbers are handed out afterwards in
            // point order, so kept points keep their relative order.
            new_point[polygons->indices[k]] = 0;
        }
    }
    // When every polygon and every point stays, the mesh is left untouched. A single piece that
    // has unused points, or empty polygons, is still rebuilt, which drops them.
    if (kept_items == n_items) {
        bool all_points = true;
        for (int p = 0; p < n_points; ++p)
            all_points = all_points && new_point[p] == 0;
        if (all_points) return;
    }
    // For example, kept points 2, 5 and 6 of 7 become 0, 1 and 2; the others stay at -1.
    for (int p = 0; p < n_points; ++p)
        if (new_point[p] == 0) new_point[p] = kept_points++;

    Point *points = nullptr;
    Vector *normals = nullptr;
    int *end_indices = nullptr, *indices = nullptr;
    Smallest_int *visibilities = nullptr;
    Colour *colours = nullptr;
    // Each optional array is allocated only when the mesh has one. Per-item colours are sized by
    // polygons and per-vertex colours by points.
    ALLOC(points, kept_points);
    if (polygons->normals != nullptr) ALLOC(normals, kept_points);
    ALLOC(end_indices, kept_items);
    ALLOC(indices, kept_indices);
    if (polygons->visibilities != nullptr) ALLOC(visibilities, kept_items);
    const Colour_flags flag = polygons->colour_flag;
    if (flag == PER_ITEM_COLOURS) ALLOC(colours, kept_items);
    if (flag == PER_VERTEX_COLOURS) ALLOC(colours, kept_points);
    // If any allocation failed, the new blocks are freed before the mesh is touched, so the old
    // arrays remain in place.
    if (points == nullptr || end_indices == nullptr || indices == nullptr ||
        (polygons->normals != nullptr && normals == nullptr) ||
        (polygons->visibilities != nullptr && visibilities == nullptr) ||
        ((flag == PER_ITEM_COLOURS || flag == PER_VERTEX_COLOURS) && colours == nullptr)) {
        for (void *block : {(void *)points, (void *)normals, (void *)end_indices, (void *)indices,
                            (void *)visibilities, (void *)colours})
            if (block != nullptr) free_memory_1d(&block, __FILE__, __LINE__);
        return; // the allocation layer said why; the mesh stays whole
    }

    for (int p = 0; p < n_points; ++p) {
        if (new_point[p] < 0) continue;
        points[new_point[p]] = polygons->points[p];
        if (normals != nullptr) normals[new_point[p]] = polygons->normals[p];
        if (flag == PER_VERTEX_COLOURS) colours[new_point[p]] = polygons->colours[p];
    }
    int item = 0, index = 0;
    for (int poly = 0; poly < n_items; ++poly) {
        if (piece_of[poly] != best) continue;
        for (int k = polygon_start(polygons, poly); k < polygons->end_indices[poly]; ++k)
            indices[index++] = new_point[polygons->indices[k]];
        end_indices[item] = index;
        if (visibilities != nullptr) visibilities[item] = polygons->visibilities[poly];
        if (flag == PER_ITEM_COLOURS) colours[item] = polygons->colours[poly];
        ++item;
    }

    // The neighbour array refers to the old polygon numbers, so it is discarded before the old
    // arrays are replaced.
    free_polygon_neighbours(polygons);
    if (polygons->points != nullptr) FREE(polygons->points);
    if (polygons->normals != nullptr) FREE(polygons->normals);
    if (polygons->end_indices != nullptr) FREE(polygons->end_indices);
    if (polygons->indices != nullptr) FREE(polygons->indices);
    if (polygons->visibilities != nullptr) FREE(polygons->visibilities);
    if (flag == PER_ITEM_COLOURS || flag == PER_VERTEX_COLOURS) FREE(polygons->colours);
    polygons->points = points;
    polygons->normals = normals;
    polygons->end_indices = end_indices;
    polygons->indices = indices;
    polygons->visibilities = visibilities;
    // When the colour flag is neither per-item nor per-vertex, the existing colours array was not
    // freed and stays in place.
    if (colours != nullptr) polygons->colours = colours;
    polygons->n_points = kept_points;
    polygons->n_items = kept_items;
} catch (const std::bad_alloc &) {
    print_error("keep_largest_polygons_piece: not enough memory; the mesh is kept whole.\n");
}
