// One pass numbers the pieces of each sign (Volume_maths/voxel_clusters.h),
// a second sums each piece's voxels in the grid's order; the rows are then
// sorted and the small pieces left out.

#include "Volume_maths/cluster_table.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "Prog_utils/alloc.h"
#include "Prog_utils/messages.h"
#include "Volume_maths/result_volumes.h"
#include "Volume_maths/volume_grids.h"
#include "Volume_maths/voxel_clusters.h"
#include "Volumes/hyperslab.h"
#include "Volumes/voxel_to_world.h"

namespace {

// The caller's name appears in every message here and is passed to the grid checks and to
// create_result_volume.
const char *const caller = "compute_cluster_table";

// The running totals for one piece are gathered in a single pass over the grid. peak_index is the
// flat index (i0 * s1 + i1) * s2 + i2. A peak_index of -1 appears only before a piece's first
// voxel.
struct cluster_sums {
    int64_t n_voxels = 0;
    Real peak = 0;
    int64_t peak_index = -1;
    Real weight = 0;           // sum of the values
    Real weighted[3] = {0, 0, 0}; // sums of value times voxel index
    Real plain[3] = {0, 0, 0};    // sums of voxel index
};

bool check_arguments(Volume map, Volume labels, const cluster_table_options *options) {
    if (check_spatial_volume(caller, map, "map") != OK) return false;
    if (labels != nullptr && (check_spatial_volume(caller, labels, "label volume") != OK ||
                              check_same_grid(caller, map, "map", labels, "label volume") != OK))
        return false;
    // A NaN threshold would make every comparison in add_pieces false and so select no voxel,
    // which is why it is refused here.
    if (std::isnan(options->threshold)) {
        print_error("%s: the threshold must be a number, not NaN.\n", caller);
        return false;
    }
    if (options->min_size < 0) {
        print_error("%s: min_size must be 0 or more, not %lld.\n", caller,
                    (long long)options->min_size);
        return false;
    }
    // These are the neighbourhoods of face, face and edge, and face, edge and corner neighbours
    // that label_voxel_clusters is asked for.
    if (options->connectivity != 6 && options->connectivity != 18 &&
        options->connectivity != 26) {
        print_error("%s: the connectivity must be 6, 18 or 26, not %d.\n", caller,
                    options->connectivity);
        return false;
    }
    return true;
}

std::vector<Real> values_of(Volume volume, const int sizes[3]) {
    // The whole grid is read into one flat array, in the order that add_pieces and fill_row decode
    // indices from.
    std::vector<Real> values((size_t)sizes[0] * sizes[1] * sizes[2]);
    get_volume_value_hyperslab_3d(volume, 0, 0, 0, sizes[0], sizes[1], sizes[2], values.data());
    return values;
}

// Adds the pieces of the voxels where sign * value > threshold to sums,
// and their numbers (offset by the pieces already there) to numbers.
void add_pieces(const std::vector<Real> &values, const int64_t sizes[3], Real sign,
                const cluster_table_options &options, std::vector<int32_t> &numbers,
                std::vector<cluster_sums> &sums) {
    const size_t n = values.size();
    std::vector<uint8_t> mask(n);
    for (size_t i = 0; i < n; ++i)
        mask[i] = sign * values[i] > options.threshold; // false for NaN
    std::vector<int32_t> pieces(n);
    // label_voxel_clusters numbers the pieces from 1 to n_pieces and gives 0 to voxels outside the
    // mask, which the loop below relies on.
    const int64_t n_pieces =
        label_voxel_clusters(mask.data(), sizes, options.connectivity, pieces.data());
    // In a second, negative pass, offset is the number of positive pieces, so negative pieces are
    // numbered after them and their sums are appended.
    const size_t offset = sums.size();
    sums.resize(offset + (size_t)n_pieces);
    for (size_t i = 0; i < n; ++i) {
        if (pieces[i] == 0) continue;
        numbers[i] = (int32_t)(offset + (size_t)pieces[i]);
        cluster_sums &s = sums[offset + (size_t)pieces[i] - 1];
        const Real v = values[i];
        // Because the test is strict, the first voxel in grid order keeps a tied peak. With sign
        // -1, the most negative value wins.
        if (s.n_voxels == 0 || sign * v > sign * s.peak) s.peak = v, s.peak_index = (int64_t)i;
        ++s.n_voxels;
        s.weight += v;
        // Decoding a flat index: with sizes {4,5,6}, i = 47 gives 47 / 30 = 1, (47 / 6) % 5 = 2
        // and 47 % 6 = 5, so (1,2,5), which is 30 + 12 + 5 = 47.
        const int64_t index[3] = {(int64_t)i / (sizes[1] * sizes[2]),
                                  ((int64_t)i / sizes[2]) % sizes[1], (int64_t)i % sizes[2]};
        for (int d = 0; d < 3; ++d) {
            s.weighted[d] += v * (Real)index[d];
            s.plain[d] += (Real)index[d];
        }
    }
}

// The volume of a voxel in mm^3: the determinant of its three steps in the
// world.
Real voxel_volume_of(Volume volume) {
    // Each step is the world position of a unit voxel along one axis minus the world position of
    // voxel 0. Steps of 2, 2 and 3 mm along orthogonal axes give 12 mm^3. The absolute value
    // removes the sign of a mirrored axis.
    Real origin[3], step[3][3];
    const Real zero[MAX_DIMENSIONS] = {0, 0, 0, 0, 0};
    convert_voxel_to_world(volume, zero, &origin[0], &origin[1], &origin[2]);
    for (int d = 0; d < 3; ++d) {
        Real voxel[MAX_DIMENSIONS] = {0, 0, 0, 0, 0};
        voxel[d] = 1;
        convert_voxel_to_world(volume, voxel, &step[d][0], &step[d][1], &step[d][2]);
        for (int c = 0; c < 3; ++c)
            step[d][c] -= origin[c];
    }
    return std::fabs(step[0][0] * (step[1][1] * step[2][2] - step[1][2] * step[2][1]) -
                     step[0][1] * (step[1][0] * step[2][2] - step[1][2] * step[2][0]) +
                     step[0][2] * (step[1][0] * step[2][1] - step[1][1] * step[2][0]));
}

void fill_row(Volume map, Volume labels, const cluster_sums &s, const int64_t sizes[3],
              Real voxel_volume, cluster_table_row *row) {
    row->n_voxels = s.n_voxels;
    row->volume_mm3 = (Real)s.n_voxels * voxel_volume;
    row->peak_value = s.peak;
    // The peak index is decoded in the same way as in add_pieces.
    row->peak_voxel[0] = (int)(s.peak_index / (sizes[1] * sizes[2]));
    row->peak_voxel[1] = (int)((s.peak_index / sizes[2]) % sizes[1]);
    row->peak_voxel[2] = (int)(s.peak_index % sizes[2]);
    Real voxel[MAX_DIMENSIONS] = {0, 0, 0, 0, 0};
    for (int d = 0; d < 3; ++d)
        voxel[d] = row->peak_voxel[d];
    convert_voxel_to_world(map, voxel, &row->peak_world[0], &row->peak_world[1],
                           &row->peak_world[2]);
    // Weighted by the values; a cluster whose values sum to 0 (possible
    // only below a negative threshold) by its voxels alone.
    for (int d = 0; d < 3; ++d)
        voxel[d] = s.weight != 0 ? s.weighted[d] / s.weight : s.plain[d] / (Real)s.n_voxels;
    convert_voxel_to_world(map, voxel, &row->centre_world[0], &row->centre_world[1],
                           &row->centre_world[2]);
    row->peak_label = 0;
    if (labels != nullptr) {
        const Real label = get_volume_real_value(labels, row->peak_voxel[0], row->peak_voxel[1],
                                                 row->peak_voxel[2], 0, 0);
        // The label is rounded to the nearest integer. NaN or infinite labels give 0, the same as
        // having no label volume.
        row->peak_label = std::isfinite(label) ? (int64_t)std::llround(label) : 0;
    }
}

Status write_cluster_map(Volume map, const std::vector<int32_t> &numbers,
                         const std::vector<int64_t> &row_of_piece, const int sizes[3],
                         Volume *cluster_map) {
    // The result volume takes map's grid and stores ints.
    Volume result = create_result_volume(caller, map, NC_INT, TRUE);
    if (result == nullptr) return ERROR;
    std::vector<Real> values(numbers.size());
    for (size_t i = 0; i < numbers.size(); ++i)
        values[i] = numbers[i] == 0 ? 0.0 : (Real)row_of_piece[(size_t)numbers[i] - 1];
    set_volume_value_hyperslab(result, 0, 0, 0, 0, 0, sizes[0], sizes[1], sizes[2], 0, 0,
                               values.data());
    // The voxel range is set after the values are written.
    set_result_voxel_range(result);
    *cluster_map = result;
    return OK;
}

} // namespace

void set_default_cluster_table_options(cluster_table_options *options) {
    options->threshold = 0;
    options->two_sided = FALSE;
    options->min_size = 0;
    options->connectivity = 26;
}

Status compute_cluster_table(Volume map, Volume labels, const cluster_table_options *options,
                             int64_t *n_rows, cluster_table_row **rows, Volume *cluster_map) {
    *n_rows = 0;
    *rows = nullptr;
    // The outputs are cleared first, so every ERROR return leaves them empty, apart from a cluster
    // map that is already built when a later step fails.
    if (cluster_map != nullptr) *cluster_map = nullptr;
    if (!check_arguments(map, labels, options)) return ERROR;
    try {
        int int_sizes[MAX_DIMENSIONS];
        get_volume_sizes(map, int_sizes);
        const int64_t sizes[3] = {int_sizes[0], int_sizes[1], int_sizes[2]};
        const std::vector<Real> values = values_of(map, int_sizes);
        std::vector<int32_t> numbers(values.size(), 0);
        std::vector<cluster_sums> sums;
        add_pieces(values, sizes, 1.0, *options, numbers, sums);
        // The negative pass reuses numbers and sums, so one table and one map hold clusters of
        // both signs.
        if (options->two_sided) add_pieces(values, sizes, -1.0, *options, numbers, sums);

        std::vector<int64_t> kept;
        for (size_t p = 0; p < sums.size(); ++p)
            if (sums[p].n_voxels >= options->min_size) kept.push_back((int64_t)p);
        // The order is more voxels first, then larger absolute peak, then the peak earlier in grid
        // order.
        std::sort(kept.begin(), kept.end(), [&](int64_t a, int64_t b) {
            const cluster_sums &x = sums[a], &y = sums[b];
            if (x.n_voxels != y.n_voxels) return x.n_voxels > y.n_voxels;
            if (std::fabs(x.peak) != std::fabs(y.peak)) return std::fabs(x.peak) > std::fabs(y.peak);
            return x.peak_index < y.peak_index;
        });
        // Each piece's row number from 1; 0 for those left out.
        std::vector<int64_t> row_of_piece(sums.size(), 0);
        for (size_t r = 0; r < kept.size(); ++r)
            row_of_piece[kept[r]] = (int64_t)r + 1;
        // The map is written before the rows, so it exists even when no cluster is kept.
        if (cluster_map != nullptr &&
            write_cluster_map(map, numbers, row_of_piece, int_sizes, cluster_map) != OK)
            return ERROR;
        if (kept.empty()) return OK;
        const Real voxel_volume = voxel_volume_of(map);
        ALLOC(*rows, kept.size());
        for (size_t r = 0; r < kept.size(); ++r)
            fill_row(map, labels, sums[kept[r]], sizes, voxel_volume, &(*rows)[r]);
        *n_rows = (int64_t)kept.size();
        return OK;
    } catch (const std::bad_alloc &) {
        // A map created before the allocation failure is deleted, so nothing is returned half
        // built.
        if (cluster_map != nullptr && *cluster_map != nullptr) {
            delete_volume(*cluster_map);
            *cluster_map = nullptr;
        }
        print_error("%s: not enough memory.\n", caller);
        return ERROR;
    }
}

void delete_cluster_table(cluster_table_row *rows) {
    // A null pointer, as returned for an empty table, is accepted and does nothing.
    if (rows != nullptr) FREE(rows);
}
