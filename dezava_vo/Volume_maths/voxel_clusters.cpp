// The pieces are found on runs of mask voxels along the rows: each run is
// joined with the runs it touches in the rows before it (the row before in
// its plane, and up to three rows of the plane before), so the sets hold
// runs, not voxels. Diagonal neighbours are runs that touch once one of
// them is widened by a voxel at each end.

#include "Volume_maths/voxel_clusters.h"

#include <vector>

#include "Numerical/disjoint_sets.h"

namespace {

struct voxel_run {
    int64_t start, end; // [start, end) along the row
};

struct row_runs {
    std::vector<voxel_run> runs;
    std::vector<int64_t> first; // row r's runs: runs[first[r] .. first[r + 1])
};

row_runs find_runs(const uint8_t *mask, int64_t n_rows, int64_t row_length) {
    row_runs found;
    found.first.reserve((size_t)n_rows + 1);
    for (int64_t r = 0; r < n_rows; ++r) {
        found.first.push_back((int64_t)found.runs.size());
        const uint8_t *row = mask + r * row_length;
        for (int64_t k = 0; k < row_length;) {
            if (row[k] == 0) {
                ++k;
                continue;
            }
            const int64_t start = k;
            while (k < row_length && row[k] != 0)
                ++k;
            found.runs.push_back({start, k});
        }
    }
    found.first.push_back((int64_t)found.runs.size());
    return found;
}

// Joins the runs of row a with those of row b that overlap them once b's
// are widened by widen voxels at each end.
void join_rows(const row_runs &r, int64_t a, int64_t b, int64_t widen,
               DisjointSets<int64_t> &sets) {
    int64_t i = r.first[a], j = r.first[b];
    while (i < r.first[a + 1] && j < r.first[b + 1]) {
        const voxel_run &x = r.runs[i], &y = r.runs[j];
        if (x.start < y.end + widen && y.start - widen < x.end) sets.join(i, j);
        if (x.end < y.end + widen)
            ++i;
        else
            ++j;
    }
}

// A neighbouring row before this one: its offsets in the plane and across
// planes, and how far runs reach along the row to touch.
struct row_neighbour {
    int d_row, d_plane, widen;
};

} // namespace

int64_t label_voxel_clusters(const uint8_t *mask, const int64_t sizes[3], int connectivity,
                             int32_t *labels) {
    std::vector<row_neighbour> neighbours;
    if (connectivity == 6)
        neighbours = {{-1, 0, 0}, {0, -1, 0}};
    else if (connectivity == 18)
        neighbours = {{-1, 0, 1}, {0, -1, 1}, {-1, -1, 0}, {1, -1, 0}};
    else if (connectivity == 26)
        neighbours = {{-1, 0, 1}, {0, -1, 1}, {-1, -1, 1}, {1, -1, 1}};
    else
        return -1;
    const int64_t n_planes = sizes[0], n_rows_per_plane = sizes[1], row_length = sizes[2];
    const int64_t n_rows = n_planes * n_rows_per_plane;
    const row_runs r = find_runs(mask, n_rows, row_length);
    DisjointSets<int64_t> sets(r.runs.size());
    for (int64_t row = 0; row < n_rows; ++row) {
        const int64_t plane = row / n_rows_per_plane, in_plane = row % n_rows_per_plane;
        for (const row_neighbour &n : neighbours) {
            const int64_t other_plane = plane + n.d_plane, other_row = in_plane + n.d_row;
            if (other_plane < 0 || other_row < 0 || other_row >= n_rows_per_plane) continue;
            join_rows(r, row, other_plane * n_rows_per_plane + other_row, n.widen, sets);
        }
    }
    // A set's root is its lowest run, the first in the grid's order, so
    // numbering roots as they come numbers pieces by their first voxel.
    std::vector<int32_t> number(r.runs.size(), 0);
    int64_t n_pieces = 0;
    for (int64_t row = 0; row < n_rows; ++row) {
        int32_t *out = labels + row * row_length;
        int64_t k = 0;
        for (int64_t i = r.first[row]; i < r.first[row + 1]; ++i) {
            const int64_t root = sets.root(i);
            if (root == i) number[i] = (int32_t)++n_pieces;
            for (; k < r.runs[i].start; ++k)
                out[k] = 0;
            for (; k < r.runs[i].end; ++k)
                out[k] = number[root];
        }
        for (; k < row_length; ++k)
            out[k] = 0;
    }
    return n_pieces;
}
