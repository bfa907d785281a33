// B-spline coefficients of a volume: its real values copied frame by frame
// into a block of doubles (with the edge voxels continued for the nearest
// boundary), prefiltered along each spatial dimension with threads sharing
// the lines, then evaluated point by point.

#include "Volumes/bspline_volume.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Numerical/bspline_filter.h"
#include "Prog_utils/alloc.h"
#include "Prog_utils/messages.h"
#include "Prog_utils/shared_runs.h"
#include "Prog_utils/size_limits.h"
#include "Volumes/hyperslab.h"

namespace {

const char *const caller = "create_bspline_volume()";

// Coefficients the nearest boundary continues beyond each edge before
// filtering: far enough that the mirrored ends of the padded line no longer
// reach the volume (the cubic pole's 12th power is about 1e-7).
const int nearest_pad = 12;

// Coordinates this close outside the grid of voxel centres count as on its
// edge: positions carried through a matrix agree with exact ones to 1e-9.
const Real edge_tolerance = 1e-7;

// One frame's real values into its padded block.
Status copy_frame(Volume volume, const bspline_volume_struct *b, int64_t frame, double *block) {
    int start[MAX_DIMENSIONS] = {0, 0, 0, 0, 0}, count[MAX_DIMENSIONS] = {1, 1, 1, 1, 1};
    for (int f = b->n_frame_dims - 1; f >= 0; --f) {
        start[b->frame_dims[f]] = (int)(frame % b->frame_sizes[f]);
        frame /= b->frame_sizes[f];
    }
    const int *dims = b->spatial_dims;
    count[dims[1]] = b->sizes[1];
    count[dims[2]] = b->sizes[2];
    const int64_t p1 = b->padded_sizes[1], p2 = b->padded_sizes[2], pad = b->pad;
    std::vector<Real> plane((size_t)b->sizes[1] * (size_t)b->sizes[2]);
    for (int i = 0; i < b->sizes[0]; ++i) {
        start[dims[0]] = i;
        if (get_volume_value_hyperslab(volume, start[0], start[1], start[2], start[3], start[4],
                                       count[0], count[1], count[2], count[3], count[4],
                                       plane.data()) != OK)
            return ERROR;
        for (int j = 0; j < b->sizes[1]; ++j)
            std::memcpy(block + ((i + pad) * p1 + j + pad) * p2 + pad,
                        plane.data() + (size_t)j * (size_t)b->sizes[2],
                        sizeof(double) * (size_t)b->sizes[2]);
    }
    return OK;
}

// The edge values continued outwards along each dimension in turn, so the
// corners take the corner voxels.
void continue_edges(const bspline_volume_struct *b, double *block) {
    const int64_t pad = b->pad;
    if (pad == 0) return;
    int64_t sizes[3], strides[3];
    for (int d = 0; d < 3; ++d)
        sizes[d] = b->padded_sizes[d];
    strides[2] = 1;
    strides[1] = sizes[2];
    strides[0] = sizes[1] * sizes[2];
    for (int d = 0; d < 3; ++d) {
        const int64_t n = b->sizes[d];
        // Every line along d: the other two indexes over their whole
        // padded range.
        const int a = d == 0 ? 1 : 0, c = d == 2 ? 1 : 2;
        for (int64_t i = 0; i < sizes[a]; ++i)
            for (int64_t k = 0; k < sizes[c]; ++k) {
                double *line = block + i * strides[a] + k * strides[c];
                const double low = line[pad * strides[d]], high = line[(pad + n - 1) * strides[d]];
                for (int64_t e = 0; e < pad; ++e) {
                    line[e * strides[d]] = low;
                    line[(pad + n + e) * strides[d]] = high;
                }
            }
    }
}

// The lines of one dimension of a frame, shared out as runs of columns.
struct filter_job {
    int order;
    Bspline_ends ends;
    double *block;
    int64_t outer, n, inner, columns_per_run, runs_per_outer;
};

const int64_t columns_per_run = 256;

void filter_runs(void *data, int64_t first, int64_t end, int) {
    const filter_job *job = static_cast<const filter_job *>(data);
    for (int64_t run = first; run < end; ++run) {
        const int64_t o = run / job->runs_per_outer;
        const int64_t column = run % job->runs_per_outer * job->columns_per_run;
        bspline_prefilter_lines(job->order, job->ends, job->block + o * job->n * job->inner, 1,
                                job->n, job->inner, column,
                                std::min(job->inner, column + job->columns_per_run));
    }
}

void prefilter_frame(const bspline_volume_struct *b, double *block, int n_threads) {
    int64_t sizes[3] = {b->padded_sizes[0], b->padded_sizes[1], b->padded_sizes[2]};
    // The padded lines of the nearest boundary are filtered as scipy.ndimage
    // filters its own padded ones: reflected ends.
    const Bspline_ends ends =
        b->boundary == BSPLINE_NEAREST ? BSPLINE_REFLECT_ENDS : BSPLINE_MIRROR_ENDS;
    for (int d = 0; d < 3; ++d) {
        filter_job job;
        job.order = b->order;
        job.ends = ends;
        job.block = block;
        job.outer = d == 0 ? 1 : d == 1 ? sizes[0] : sizes[0] * sizes[1];
        job.n = sizes[d];
        job.inner = d == 0 ? sizes[1] * sizes[2] : d == 1 ? sizes[2] : 1;
        // Contiguous lines (the last dimension) go a row of outer indexes
        // at a time instead.
        job.columns_per_run = job.inner == 1 ? 1 : columns_per_run;
        job.runs_per_outer = (job.inner + job.columns_per_run - 1) / job.columns_per_run;
        run_shared_runs(job.outer * job.runs_per_outer, job.inner == 1 ? 64 : 1, n_threads, nullptr,
                        filter_runs, &job);
    }
}

// An index beyond 0 .. n - 1 mirrored back about the end coefficients.
inline int64_t mirrored(int64_t i, int64_t n) {
    if (n == 1) return 0;
    const int64_t period = 2 * n - 2;
    i = std::llabs(i) % period;
    return i >= n ? period - i : i;
}

} // namespace

Status create_bspline_volume(Volume volume, int order, Bspline_boundaries boundary, int n_threads,
                             bspline_volume_struct *bspline) {
    *bspline = bspline_volume_struct{};
    if (order < 0 || order > 3) {
        print_error("%s: B-splines of order %d; 0 to 3 are made.\n", caller, order);
        return ERROR;
    }
    if (boundary != BSPLINE_CONSTANT && boundary != BSPLINE_NEAREST) {
        print_error("%s: unknown boundary %d.\n", caller, (int)boundary);
        return ERROR;
    }
    if (volume == nullptr || !volume_is_alloced(volume)) {
        print_error("%s: the volume has no voxels.\n", caller);
        return ERROR;
    }
    bspline_volume_struct b{};
    b.order = order;
    b.boundary = boundary;
    b.pad = boundary == BSPLINE_NEAREST && order > 1 ? nearest_pad : 0;
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);
    int n_spatial = 0;
    b.n_frames = 1;
    for (int d = 0; d < get_volume_n_dimensions(volume); ++d) {
        bool spatial = false;
        for (int c = 0; c < 3; ++c)
            spatial = spatial || volume->spatial_axes[c] == d;
        if (spatial && n_spatial < 3) {
            b.spatial_dims[n_spatial] = d;
            b.sizes[n_spatial] = sizes[d];
            b.padded_sizes[n_spatial] = sizes[d] + 2 * b.pad;
            ++n_spatial;
        } else {
            b.frame_dims[b.n_frame_dims] = d;
            b.frame_sizes[b.n_frame_dims++] = sizes[d];
            b.n_frames *= sizes[d];
        }
    }
    if (n_spatial < 3) {
        print_error("%s: the volume needs x, y and z dimensions.\n", caller);
        return ERROR;
    }
    const int64_t counts[4] = {b.n_frames, b.padded_sizes[0], b.padded_sizes[1], b.padded_sizes[2]};
    const uint64_t n_bytes = size_product(4, counts, sizeof(double));
    const std::string what = "the B-spline coefficients of the volume (" +
                             std::to_string(counts[0]) + " x " + std::to_string(counts[1]) + " x " +
                             std::to_string(counts[2]) + " x " + std::to_string(counts[3]) +
                             " doubles)";
    if (check_size_fits(what.c_str(), n_bytes, nullptr) != OK) return ERROR;
    b.frame_stride = counts[1] * counts[2] * counts[3];
    ALLOC(b.coefficients, (size_t)(b.n_frames * b.frame_stride));
    if (b.coefficients == nullptr) return ERROR;
    if (n_threads < 1) n_threads = get_usable_n_cores();
    for (int64_t frame = 0; frame < b.n_frames; ++frame) {
        double *block = b.coefficients + frame * b.frame_stride;
        if (copy_frame(volume, &b, frame, block) != OK) {
            print_error("%s: cannot read the volume's values.\n", caller);
            FREE(b.coefficients);
            return ERROR;
        }
        continue_edges(&b, block);
        prefilter_frame(&b, block, n_threads);
    }
    *bspline = b;
    return OK;
}

void delete_bspline_volume(bspline_volume_struct *bspline) {
    if (bspline->coefficients != nullptr) FREE(bspline->coefficients);
    *bspline = bspline_volume_struct{};
}

Real evaluate_bspline_volume(const bspline_volume_struct *b, int64_t frame, const Real position[3],
                             Real fill_value) {
    const int order = b->order, taps = order + 1;
    Real weights[3][4];
    int64_t start[3];
    bool inside = true;
    for (int d = 0; d < 3; ++d) {
        Real x = position[d];
        const Real last = b->sizes[d] - 1;
        if (b->boundary == BSPLINE_CONSTANT) {
            if (!(x >= -edge_tolerance && x <= last + edge_tolerance)) return fill_value;
            x = std::min(std::max(x, 0.0), last);
        } else {
            if (std::isnan(x)) return fill_value;
            x = std::min(std::max(x + b->pad, 0.0), (Real)(b->padded_sizes[d] - 1));
        }
        start[d] = bspline_weights(order, x, weights[d]);
        inside = inside && start[d] >= 0 && start[d] + order < b->padded_sizes[d];
    }
    const int64_t s1 = b->padded_sizes[2], s0 = b->padded_sizes[1] * s1;
    const double *c = b->coefficients + frame * b->frame_stride;
    int64_t index[3][4];
    for (int d = 0; d < 3; ++d)
        for (int t = 0; t < taps; ++t)
            index[d][t] = inside ? start[d] + t : mirrored(start[d] + t, b->padded_sizes[d]);
    Real value = 0.0;
    for (int a = 0; a < taps; ++a) {
        Real plane = 0.0;
        for (int e = 0; e < taps; ++e) {
            const double *row = c + index[0][a] * s0 + index[1][e] * s1;
            Real line = 0.0;
            for (int t = 0; t < taps; ++t)
                line += weights[2][t] * row[index[2][t]];
            plane += weights[1][e] * line;
        }
        value += weights[0][a] * plane;
    }
    return value;
}
