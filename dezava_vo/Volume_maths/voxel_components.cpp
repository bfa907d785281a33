// The pieces are found on runs of in-voxels along the rows: each run is
// joined with the runs it overlaps in the row before (same plane) and in
// the same row of the plane before, so the sets hold runs, not voxels.

#include "Volume_maths/voxel_components.h"

#include <new>
#include <vector>

#include "Numerical/disjoint_sets.h"
#include "Prog_utils/messages.h"
#include "Volume_maths/volume_grids.h"
#include "Volumes/hyperslab.h"

namespace {

const char *const caller = "keep_largest_voxel_piece";

struct voxel_run {
    int start, end; // [start, end) along the row
};

// Runs of each row (rows in order; row r's runs are runs[first[r] ..
// first[r + 1])).
struct row_runs {
    std::vector<voxel_run> runs;
    std::vector<int64_t> first;
};

bool in(Real value) {
    return value != 0.0 && value == value;
}

row_runs find_runs(Volume volume, const int sizes[3]) {
    row_runs found;
    const int64_t n_rows = (int64_t)sizes[0] * sizes[1];
    found.first.reserve(n_rows + 1);
    std::vector<Real> row(sizes[2]);
    for (int64_t r = 0; r < n_rows; ++r) {
        found.first.push_back((int64_t)found.runs.size());
        get_volume_value_hyperslab(volume, (int)(r / sizes[1]), (int)(r % sizes[1]), 0, 0, 0, 1, 1,
                                   sizes[2], 0, 0, row.data());
        for (int k = 0; k < sizes[2];) {
            if (!in(row[k])) {
                ++k;
                continue;
            }
            const int start = k;
            while (k < sizes[2] && in(row[k]))
                ++k;
            found.runs.push_back({start, k});
        }
    }
    found.first.push_back((int64_t)found.runs.size());
    return found;
}

// Joins the runs of row a with the overlapping runs of row b.
void join_rows(const row_runs &r, int64_t a, int64_t b, DisjointSets<int64_t> &sets) {
    int64_t i = r.first[a], j = r.first[b];
    while (i < r.first[a + 1] && j < r.first[b + 1]) {
        const voxel_run &x = r.runs[i], &y = r.runs[j];
        if (x.start < y.end && y.start < x.end) sets.join(i, j);
        if (x.end < y.end)
            ++i;
        else
            ++j;
    }
}

void clear_run(Volume volume, int64_t row, int n1, const voxel_run &run) {
    for (int k = run.start; k < run.end; ++k)
        set_volume_real_value(volume, (int)(row / n1), (int)(row % n1), k, 0, 0, 0.0);
}

} // namespace

Status keep_largest_voxel_piece(Volume volume, int64_t *n_pieces) {
    if (n_pieces != nullptr) *n_pieces = 0;
    if (check_volume_in_memory(caller, volume, "volume") != OK) return ERROR;
    if (get_volume_n_dimensions(volume) != 3) {
        print_error("%s: the volume must have three dimensions, not %d.\n", caller,
                    get_volume_n_dimensions(volume));
        return ERROR;
    }
    try {
        int sizes[MAX_DIMENSIONS];
        get_volume_sizes(volume, sizes);
        const row_runs r = find_runs(volume, sizes);
        const int64_t n_rows = (int64_t)sizes[0] * sizes[1];
        DisjointSets<int64_t> sets(r.runs.size());
        for (int64_t row = 0; row < n_rows; ++row) {
            if (row % sizes[1] > 0) join_rows(r, row, row - 1, sets);
            if (row >= sizes[1]) join_rows(r, row, row - sizes[1], sets);
        }
        // Voxels per piece, at its root (the piece's first run).
        std::vector<int64_t> size(r.runs.size(), 0);
        int64_t pieces = 0, best = -1;
        for (size_t i = 0; i < r.runs.size(); ++i) {
            const int64_t root = sets.root((int64_t)i);
            if (root == (int64_t)i) ++pieces;
            size[root] += r.runs[i].end - r.runs[i].start;
        }
        for (size_t i = 0; i < r.runs.size(); ++i)
            if (sets.root((int64_t)i) == (int64_t)i && (best < 0 || size[i] > size[best]))
                best = (int64_t)i;
        for (int64_t row = 0; row < n_rows; ++row)
            for (int64_t i = r.first[row]; i < r.first[row + 1]; ++i)
                if (sets.root(i) != best) clear_run(volume, row, sizes[1], r.runs[i]);
        if (n_pieces != nullptr) *n_pieces = pieces;
        return OK;
    } catch (const std::bad_alloc &) {
        print_error("%s: not enough memory.\n", caller);
        return ERROR;
    }
}
