// resample_volume: checks, the plan, and the rows of the result shared among
// threads, straight from a source in memory or band by band through the
// blocks of a cached one.

#include "Volumes/resample_volume.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "Numerical/interpolating_splines.h"
#include "Prog_utils/alloc.h"
#include "Prog_utils/messages.h"
#include "Prog_utils/progress.h"
#include "Prog_utils/shared_runs.h"
#include "Volumes/resample_internal.h"
#include "Volumes/resample_output.h"
#include "Volumes/volume_access.h"
#include "Volumes/voxel_to_world.h"

void set_default_resample_options(resample_options *options) {
    options->use_transform_as_given = FALSE;
    options->nc_data_type = NC_NAT;
    options->signed_flag = FALSE;
    options->real_min = 0.0;
    options->real_max = -1.0;
    options->use_linear_at_edge = TRUE;
    options->n_threads = 0;
    options->lattice_step = 0;
    options->show_progress = FALSE;
    options->statistics = nullptr;
    options->output_filename = nullptr;
}

namespace {

const char *const progress_title = "Resampling";

// Points outside the library's own code (user functions) or read through a
// cache cannot be carried from several threads; neither can anything that
// allocates while the allocation checker, which is not thread-safe, is on.
// Grids have their displacement volume's mapping brought up to date here.
bool transform_allows_threads(General_transform *transform) {
    if (transform == nullptr) return true;
    switch (get_transform_type(transform)) {
    case LINEAR:
        return true;
    case THIN_PLATE_SPLINE:
        return !alloc_checking_enabled();
    case GRID_TRANSFORM: {
        Volume grid = transform->displacement_volume;
        if (grid == nullptr) return false;
        (void)get_voxel_to_world_transform(grid);
        return !grid->is_cached_volume;
    }
    case CONCATENATED_TRANSFORM: {
        bool allowed = true;
        for (int n = 0; n < get_n_concated_transforms(transform); ++n)
            allowed = transform_allows_threads(get_nth_general_transform(transform, n)) && allowed;
        return allowed;
    }
    default:
        return false;
    }
}

void fetch_spline_tables(resample_detail::spline_tables *tables) {
    Real rows[4][4];
    Real *pointers[4] = {rows[0], rows[1], rows[2], rows[3]};
    get_linear_spline_coefs(pointers);
    for (int r = 0; r < 2; ++r)
        for (int m = 0; m < 2; ++m)
            tables->linear[r * 2 + m] = rows[r][m];
    get_quadratic_spline_coefs(pointers);
    for (int r = 0; r < 3; ++r)
        for (int m = 0; m < 3; ++m)
            tables->quadratic[r * 3 + m] = rows[r][m];
    get_cubic_spline_coefs(pointers);
    for (int r = 0; r < 4; ++r)
        for (int m = 0; m < 4; ++m)
            tables->cubic[r * 4 + m] = rows[r][m];
}

// The source's value mapping, or the copying of stored voxels when the
// nearest voxel goes into the source's own type and mapping.
void plan_values(resample_plan *plan) {
    Volume source = plan->source, output = plan->output;
    plan->copy_voxels = plan->degrees == -1 &&
                        get_volume_data_type(source) == get_volume_data_type(output) &&
                        source->real_range_set == output->real_range_set &&
                        (!source->real_range_set ||
                         (source->real_value_scale == output->real_value_scale &&
                          source->real_value_translation == output->real_value_translation));
    if (plan->copy_voxels) {
        Real voxel = convert_value_to_voxel(output, plan->fill_value);
        const Data_types type = get_volume_data_type(output);
        if (type != FLOAT && type != DOUBLE)
            voxel =
                std::fmin(std::fmax(std::floor(voxel + 0.5), output->voxel_min), output->voxel_max);
        plan->fill_voxel = voxel;
        plan->mapping = resample_detail::value_mapping{false, 1.0, 0.0, voxel};
    } else {
        plan->mapping = resample_detail::value_mapping{
            source->real_range_set != FALSE, source->real_value_scale,
            source->real_value_translation, convert_value_to_voxel(source, plan->fill_value)};
    }
    fetch_spline_tables(&plan->tables);
}

void plan_frames(resample_plan *plan) {
    Volume source = plan->source;
    plan->n_frame_dims = 0;
    plan->n_frames = 1;
    for (int d = 0; d < get_volume_n_dimensions(source); ++d) {
        const int *dims = plan->source_axes.dims;
        if (d == dims[0] || d == dims[1] || d == dims[2]) continue;
        plan->frame_dims[plan->n_frame_dims] = d;
        plan->frame_sizes[plan->n_frame_dims] = source->array.sizes[d];
        plan->n_frames *= source->array.sizes[d];
        ++plan->n_frame_dims;
    }
}

// The first voxel of a volume in memory and the strides of its spatial and
// frame dimensions; false for a cached volume.
bool strides_of(Volume volume, const resample_plan *plan, const resample_axes &axes,
                const void **data, int64_t spatial[3], int64_t frames[MAX_DIMENSIONS]) {
    volume_data_layout layout;
    if (!get_volume_data_layout(volume, &layout)) return false;
    *data = layout.start;
    for (int k = 0; k < 3; ++k)
        spatial[k] = layout.strides[axes.dims[k]];
    for (int f = 0; f < plan->n_frame_dims; ++f)
        frames[f] = layout.strides[plan->frame_dims[f]];
    return true;
}

// Where the source's and the result's voxels are, for the rows.
void plan_job(const resample_plan *plan, resample_row_job *job, std::mutex *store_lock) {
    *job = resample_row_job{};
    job->plan = plan;
    job->store_lock = store_lock;
    strides_of(plan->source, plan, plan->source_axes, &job->source_data, job->source_strides,
               job->source_frame_strides);
    const void *output = nullptr;
    if (strides_of(plan->output, plan, plan->output_axes, &output, job->output_strides,
                   job->output_frame_strides))
        job->output_data = const_cast<void *>(output);
}

// The in-memory path takes the result in tiles of whole runs of rows: the
// points of neighbouring rows and planes of a tile lie near each other in
// the source, so its voxels are still in the cache when the next row reads
// them, whatever the transform turns.
const int tile_rows[2] = {8, 8};
const int tile_run = 64;

// What the threads share, and each thread's scratch: positions and values of
// one run of a row, and the range of the values it stored.
struct row_work {
    const resample_plan *plan;
    const resample_row_job *job;
    const resample_lattice *lattice; // null: exact
    const Real *band_positions;      // the band's positions, cached sources
    int64_t band_first_row;
    std::vector<std::vector<Real>> positions, values;
    std::vector<std::array<Real, 2>> ranges;
    bool track_ranges; // a real-valued result whose range follows its values

    Real *range_of(int thread) { return track_ranges ? ranges[(size_t)thread].data() : nullptr; }

    int row_length() const { return plan->output_axes.sizes[2]; }
    void row_indexes(int64_t row, int *a, int *b) const {
        *a = (int)(row / plan->output_axes.sizes[1]);
        *b = (int)(row % plan->output_axes.sizes[1]);
    }
    void carry(int a, int b, int c0, int n, Real positions_out[]) const {
        if (lattice != nullptr)
            lattice->row_positions(a, b, c0, n, positions_out);
        else
            compute_row_positions(plan, a, b, c0, n, positions_out);
    }
    // Tiles along each spatial dimension of the result.
    int64_t tiles(int k) const {
        const int size = k < 2 ? tile_rows[k] : tile_run;
        return (plan->output_axes.sizes[k] + size - 1) / size;
    }
};

void fill_tiles(void *data, int64_t first, int64_t last, int thread) {
    row_work *work = static_cast<row_work *>(data);
    Real *positions = work->positions[(size_t)thread].data();
    Real *values = work->values[(size_t)thread].data();
    const int *sizes = work->plan->output_axes.sizes;
    const int64_t n_b = work->tiles(1), n_c = work->tiles(2);
    for (int64_t tile = first; tile < last; ++tile) {
        const int a0 = (int)(tile / (n_b * n_c)) * tile_rows[0];
        const int b0 = (int)(tile / n_c % n_b) * tile_rows[1];
        const int c0 = (int)(tile % n_c) * tile_run;
        const int n = std::min(tile_run, sizes[2] - c0);
        for (int a = a0; a < std::min(a0 + tile_rows[0], sizes[0]); ++a)
            for (int b = b0; b < std::min(b0 + tile_rows[1], sizes[1]); ++b) {
                work->carry(a, b, c0, n, positions);
                resample_row(work->job, a, b, c0, n, positions, values, work->range_of(thread));
            }
    }
}

// Whole rows of a band whose positions are carried already.
void fill_band_rows(void *data, int64_t first, int64_t last, int thread) {
    row_work *work = static_cast<row_work *>(data);
    Real *values = work->values[(size_t)thread].data();
    const int length = work->row_length();
    for (int64_t row = work->band_first_row + first; row < work->band_first_row + last; ++row) {
        int a, b;
        work->row_indexes(row, &a, &b);
        const Real *at = work->band_positions + (row - work->band_first_row) * 3 * length;
        resample_row(work->job, a, b, 0, length, at, values, work->range_of(thread));
    }
}

void carry_band_rows(void *data, int64_t first, int64_t last, int) {
    row_work *work = static_cast<row_work *>(data);
    const int length = work->row_length();
    for (int64_t row = work->band_first_row + first; row < work->band_first_row + last; ++row) {
        int a, b;
        work->row_indexes(row, &a, &b);
        work->carry(a, b, 0, length,
                    const_cast<Real *>(work->band_positions) +
                        (row - work->band_first_row) * 3 * length);
    }
}

// Rows a run of a thread takes: about a thousand points, so threads share
// out small grids too.
int rows_per_run(int row_length) {
    return std::max(1, 1024 / std::max(row_length, 1));
}

// A cached source, band by band: the band's points are carried (threads
// share the rows), the blocks they read gathered (one thread: the cache is
// not for concurrent use), then the rows filled (threads again).
Status run_cached(row_work *work, int n_threads, bool report, int64_t *n_blocks_read) {
    const resample_plan *plan = work->plan;
    const int64_t n_rows = (int64_t)plan->output_axes.sizes[0] * plan->output_axes.sizes[1];
    const int length = work->row_length();
    const int64_t rows_per_band = std::max<int64_t>(1, 65536 / std::max(length, 1));
    std::vector<Real> band((size_t)(rows_per_band * 3 * length));
    work->band_positions = band.data();
    resample_block_window window(plan->source, plan);
    resample_row_job job = *work->job;
    job.blocks = window.table();
    work->job = &job;

    const int64_t n_bands = (n_rows + rows_per_band - 1) / rows_per_band;
    progress_struct progress;
    report = report && n_bands <= INT32_MAX;
    if (report) initialize_progress_report(&progress, FALSE, (int)n_bands, progress_title);
    Status status = OK;
    for (int64_t first = 0; first < n_rows && status == OK; first += rows_per_band) {
        const int64_t count = std::min(rows_per_band, n_rows - first);
        work->band_first_row = first;
        const int per_run = rows_per_run(length);
        run_shared_runs(count, per_run, n_threads, nullptr, carry_band_rows, work);
        status = window.gather(band.data(), count * length);
        if (status == OK) run_shared_runs(count, per_run, n_threads, nullptr, fill_band_rows, work);
        if (report) update_progress_report(&progress, (int)(first / rows_per_band + 1));
    }
    if (report) terminate_progress_report(&progress);
    *n_blocks_read = window.n_blocks_read();
    return status;
}

// A real-valued result's range: the source's widened to the values stored.
void set_real_result_range(Volume source, Volume output, const row_work &work) {
    Real low, high;
    get_volume_real_range(source, &low, &high);
    for (const auto &range : work.ranges) {
        if (range[0] < low) low = range[0];
        if (range[1] > high) high = range[1];
    }
    set_volume_voxel_range(output, low, high);
}

Status check_source(Volume source, int degrees_continuity, resample_axes *axes) {
    if (source == nullptr || !volume_is_alloced(source)) {
        print_error("resample_volume(): the source volume has no voxels.\n");
        return ERROR;
    }
    if (!get_resample_axes(source, axes)) {
        print_error("resample_volume(): the source has %d dimensions without all of x, y and z; "
                    "a transform needs all three.\n",
                    get_volume_n_dimensions(source));
        return ERROR;
    }
    for (int k = 0; k < 3; ++k)
        if (axes->sizes[k] < 1) {
            print_error("resample_volume(): the source has a spatial size of %d.\n",
                        axes->sizes[k]);
            return ERROR;
        }
    if (degrees_continuity < -1 || degrees_continuity > 2) {
        print_error("resample_volume(): degrees_continuity %d is not -1 (nearest voxel), 0 "
                    "(linear), 1 (quadratic) or 2 (cubic).\n",
                    degrees_continuity);
        return ERROR;
    }
    if (is_an_rgb_volume(source) && degrees_continuity != -1) {
        print_error("resample_volume(): colour volumes take the nearest voxel only.\n");
        return ERROR;
    }
    return OK;
}

} // namespace

Volume resample_volume(Volume source, General_transform *transform, Volume target_grid,
                       int degrees_continuity, Real fill_value, const resample_options *options) {
    resample_options defaults;
    set_default_resample_options(&defaults);
    if (options == nullptr) options = &defaults;

    resample_plan plan{};
    resample_axes grid_axes;
    resample_type_choice choice;
    if (check_source(source, degrees_continuity, &plan.source_axes) != OK ||
        check_resample_grid(target_grid, &grid_axes) != OK ||
        choose_resample_type(source, fill_value, options, &choice) != OK)
        return nullptr;

    plan.source = source;
    plan.degrees = degrees_continuity;
    plan.use_linear_at_edge = options->use_linear_at_edge;
    plan.fill_value = fill_value;
    plan.transform = transform;
    plan.carry_back_through_inverse = !options->use_transform_as_given;
    plan.lattice_step = options->lattice_step;
    plan.output = create_resample_output(source, plan.source_axes, target_grid, grid_axes,
                                         transform != nullptr, choice, options->output_filename);
    if (plan.output == nullptr) return nullptr;
    get_resample_axes(plan.output, &plan.output_axes);
    plan_frames(&plan);
    plan_values(&plan);
    if (plan_linear_positions(&plan, &plan.linear) != OK) {
        delete_volume(plan.output);
        return nullptr;
    }

    int n_threads = options->n_threads > 0 ? options->n_threads : get_usable_n_cores();
    if (!plan.linear && !transform_allows_threads(transform)) n_threads = 1;

    resample_lattice lattice;
    const bool use_lattice = !plan.linear && plan.lattice_step > 1;
    if (use_lattice && lattice.build(&plan, n_threads) != OK) {
        delete_volume(plan.output);
        return nullptr;
    }

    std::mutex store_lock;
    resample_row_job job;
    plan_job(&plan, &job, &store_lock);
    const Data_types type = get_volume_data_type(plan.output);
    const bool real_result = (type == FLOAT || type == DOUBLE) && !choice.explicit_range;
    row_work work{&plan, &job,       use_lattice ? &lattice : nullptr, nullptr, 0, {}, {},
                  {},    real_result};
    const int length = plan.output_axes.sizes[2];
    work.positions.assign((size_t)n_threads,
                          std::vector<Real>((size_t)std::min(length, tile_run) * 3));
    work.values.assign((size_t)n_threads, std::vector<Real>((size_t)length));
    work.ranges.assign((size_t)n_threads, {NAN, NAN});

    int64_t n_blocks_read = 0;
    const bool report = options->show_progress != FALSE;
    if (job.source_data != nullptr) {
        const int64_t n_tiles = work.tiles(0) * work.tiles(1) * work.tiles(2);
        run_shared_runs(n_tiles, 1, n_threads, report ? progress_title : nullptr, fill_tiles,
                        &work);
    } else if (run_cached(&work, n_threads, report, &n_blocks_read) != OK) {
        delete_volume(plan.output);
        return nullptr;
    }

    if (real_result) set_real_result_range(source, plan.output, work);

    if (options->statistics != nullptr) {
        options->statistics->n_threads = n_threads;
        options->statistics->linear_path = plan.linear;
        options->statistics->n_source_blocks_read = n_blocks_read;
    }
    return plan.output;
}
