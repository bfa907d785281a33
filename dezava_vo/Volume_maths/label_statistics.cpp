/*
 * Computes, per label, the voxel count, volume in mm³, mean, standard deviation, minimum, maximum,
 * median and world centroid of a data volume's real values, optionally within a mask.
 * compute_label_statistics checks the volumes, carries the labels onto the data's grid if allowed,
 * cuts the rows into slabs that threads gather through label_slabs, joins the slab sums into one
 * total per label in slab order, takes the medians in parallel, then fills one row per label.
 * compute_frame_label_statistics repeats this per frame of a series, fixing the first frame's
 * labels for the rest. Rows come from ALLOC and are freed with delete_label_statistics.
 */
#include "Volume_maths/label_statistics.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <new>
#include <vector>

#include "Prog_utils/alloc.h"
#include "Prog_utils/messages.h"
#include "Prog_utils/shared_runs.h"
#include "Volume_maths/label_slabs.h"
#include "Volume_maths/volume_frames.h"
#include "Volume_maths/volume_grids.h"
#include "Volumes/hyperslab.h"
#include "Volumes/resample_volume.h"
#include "Volumes/voxel_to_world.h"

using namespace label_slabs;

namespace {

const char *const caller = "compute_label_statistics";

// About this many voxels a slab: small enough that two threads share even
// a small volume, large enough that a slab meets few labels.
constexpr int64_t slab_voxels = 32768;

// Whether the real values are floats exactly, so the median's copies can
// be half the size.
bool real_values_are_floats(Volume volume) {
    // The values fit a float exactly only when no scaling applies (range unset, or scale 1 and
    // translation 0) and the stored type is neither a 32-bit integer nor a double, whose values a
    // float's mantissa cannot all hold.
    const Data_types type = get_volume_data_type(volume);
    const bool identity = !volume->real_range_set || (volume->real_value_scale == 1.0 &&
                                                      volume->real_value_translation == 0.0);
    return identity && type != UNSIGNED_INT && type != SIGNED_INT && type != DOUBLE;
}

// A label volume on the data's grid, carried there when allowed; null
// after a message when it lies elsewhere and may not be carried.
Volume labels_on_grid(Volume data, Volume labels, bool resample, bool *made) {
    *made = false;
    // An empty difference means the grids match, so the caller's volume is returned as is and
    // *made stays false, telling the caller not to delete it.
    const std::string why = volume_grid_difference(data, labels);
    if (why.empty()) return labels;
    if (!resample) {
        print_error("%s: the label volume lies on another grid than the data: %s.\n", caller,
                    why.c_str());
        return nullptr;
    }
    resample_options options;
    set_default_resample_options(&options);
    // The carried volume is new; *made reports that the caller owns it and must delete it.
    Volume carried = resample_volume(labels, nullptr, data, -1, 0.0, &options);
    if (carried == nullptr)
        print_error("%s: the label volume could not be carried onto the data's grid.\n", caller);
    *made = carried != nullptr;
    return carried;
}

// The mask must share the data's grid exactly, while the labels need only be spatial here, since
// they may still be carried onto the grid.
Status check_volumes(Volume data, Volume labels, Volume mask) {
    if (check_spatial_volume(caller, data, "data volume") != OK) return ERROR;
    if (labels != nullptr && check_spatial_volume(caller, labels, "label volume") != OK)
        return ERROR;
    if (mask != nullptr) {
        if (check_spatial_volume(caller, mask, "mask") != OK) return ERROR;
        if (check_same_grid(caller, data, "data", mask, "mask") != OK) return ERROR;
    }
    return OK;
}

// Sums every slab's labels into one total per label, slab by slab.
bool join_slabs(std::vector<slab_result> &slabs, std::map<int64_t, label_total> *totals) {
    // operator[] creates a zeroed total at a label's first slab; walking slabs in order keeps each
    // total's value lists in slab order. The stored pointers point into slabs, so slabs must not
    // be resized while totals is used.
    for (slab_result &slab : slabs)
        for (size_t s = 0; s < slab.sums.size(); ++s)
            (*totals)[slab.sums[s].label].join(slab.sums[s], &slab.values[s]);
    return true;
}

struct median_work {
    std::vector<label_total *> totals;
    std::vector<Real> medians;
    bool as_float;
};

// Each index is written by one run only, so threads with disjoint ranges share no element.
void take_medians(void *data, int64_t first, int64_t end, int) {
    median_work *work = static_cast<median_work *>(data);
    for (int64_t i = first; i < end; ++i)
        work->medians[i] = median_of(*work->totals[i], work->as_float);
}

// A null total stands for a wanted label that no voxel carries: counts 0 and every statistic NaN.
// The standard deviation divides by n, not n − 1; the centroid is the mean voxel index turned into
// world coordinates, e.g. voxels at k = 2 and 4 give k = 3.
void fill_row(Volume data, int64_t label, const label_total *total, Real median,
              Real voxel_volume, label_statistics_row *row) {
    const Real nan = std::nan("");
    row->label = label;
    row->n_voxels = total != nullptr ? total->n_voxels : 0;
    row->volume_mm3 = (Real)row->n_voxels * voxel_volume;
    row->n_values = total != nullptr ? total->n_values : 0;
    const bool values = row->n_values > 0;
    row->mean = values ? total->mean : nan;
    row->std_dev = values ? std::sqrt(total->deviations / (Real)total->n_values) : nan;
    row->minimum = values ? total->minimum : nan;
    row->maximum = values ? total->maximum : nan;
    row->median = values ? median : nan;
    for (int c = 0; c < N_DIMENSIONS; ++c)
        row->centroid[c] = nan;
    if (row->n_voxels > 0) {
        // Only the three spatial indices are set; any further dimension stays at 0.
        Real voxel[MAX_DIMENSIONS] = {0, 0, 0, 0, 0};
        for (int d = 0; d < 3; ++d)
            voxel[d] = (Real)total->index_sums[d] / (Real)total->n_voxels;
        convert_voxel_to_world(data, voxel, &row->centroid[0], &row->centroid[1],
                               &row->centroid[2]);
    }
}

// The pass, the joined totals and the rows.
Status gather(const label_pass &pass, const label_statistics_options &options, int64_t *n_rows,
              label_statistics_row **rows) {
    // Sized before the pass so each thread writes only its own slabs' elements.
    std::vector<slab_result> slabs((size_t)pass.n_slabs);
    struct slab_job {
        const label_pass *pass;
        std::vector<slab_result> *slabs;
    } job{&pass, &slabs};
    run_shared_runs(pass.n_slabs, 1, volume_pass_threads(options.n_threads), nullptr,
                    [](void *data, int64_t first, int64_t end, int) {
                        slab_job *j = static_cast<slab_job *>(data);
                        gather_slabs(*j->pass, first, end, *j->slabs);
                    },
                    &job);
    // Slabs are checked in order, so the bad label reported is the one met first in slab order.
    int64_t n_in_mask = 0;
    for (const slab_result &slab : slabs) {
        if (slab.out_of_memory) {
            print_error("%s: not enough memory for the values of the labels.\n", caller);
            return ERROR;
        }
        if (slab.bad_label) {
            print_error("%s: the label volume holds %.17g, which is not a whole number: labels "
                        "are whole numbers.\n",
                        caller, slab.first_bad_label);
            return ERROR;
        }
        n_in_mask += slab.n_in_mask;
    }
    // An empty mask is an error only when a mask is given; without one n_in_mask is not needed.
    if (pass.mask != nullptr && n_in_mask == 0) {
        print_error("%s: the mask selects no voxel.\n", caller);
        return ERROR;
    }

    std::map<int64_t, label_total> totals;
    join_slabs(slabs, &totals);
    std::vector<int64_t> order;
    // Wanted labels give rows in the caller's order, including labels no voxel carries; otherwise
    // every label met, in rising order as the map keeps them.
    if (options.wanted_labels != nullptr)
        order.assign(options.wanted_labels, options.wanted_labels + options.n_wanted_labels);
    else
        for (const auto &entry : totals)
            order.push_back(entry.first);

    median_work medians;
    medians.as_float = pass.values_as_float;
    // Pointers into map entries stay valid, since std::map never moves its nodes.
    for (auto &entry : totals)
        medians.totals.push_back(&entry.second);
    medians.medians.resize(medians.totals.size());
    run_shared_runs((int64_t)medians.totals.size(), 1, volume_pass_threads(options.n_threads),
                    nullptr, take_medians, &medians);
    std::map<int64_t, Real> median_of_label;
    size_t t = 0;
    // The medians come back in the same map order as the pointers were taken, so a second walk
    // pairs each label with its median.
    for (const auto &entry : totals)
        median_of_label[entry.first] = medians.medians[t++];

    *n_rows = (int64_t)order.size();
    // No rows is a success with *rows left null.
    if (order.empty()) return OK;
    ALLOC(*rows, order.size());
    if (*rows == nullptr) {
        *n_rows = 0;
        return ERROR;
    }
    const Real voxel_volume = get_volume_voxel_volume(pass.data);
    for (size_t r = 0; r < order.size(); ++r) {
        auto found = totals.find(order[r]);
        const bool present = found != totals.end();
        fill_row(pass.data, order[r], present ? &found->second : nullptr,
                 present ? median_of_label[order[r]] : 0.0, voxel_volume, &(*rows)[r]);
    }
    return OK;
}

} // namespace

void set_default_label_statistics_options(label_statistics_options *options) {
    options->include_background = FALSE;
    options->resample_labels = FALSE;
    options->wanted_labels = nullptr;
    options->n_wanted_labels = 0;
    options->n_threads = 0;
}

// The absolute determinant of the three axis vectors (direction cosine times step), so oblique and
// flipped axes still give the cell's volume; e.g. aligned axes with steps 1, 2 and −3 give 6. An
// axis with d < 0 adds a zero row, giving 0.
Real get_volume_voxel_volume(Volume volume) {
    Real steps[MAX_DIMENSIONS], axes[N_DIMENSIONS][N_DIMENSIONS];
    get_volume_separations(volume, steps);
    for (int c = 0; c < N_DIMENSIONS; ++c) {
        const int d = volume->spatial_axes[c];
        Real cosine[N_DIMENSIONS] = {0, 0, 0};
        if (d >= 0) get_volume_direction_cosine(volume, d, cosine);
        for (int k = 0; k < N_DIMENSIONS; ++k)
            axes[c][k] = d >= 0 ? cosine[k] * steps[d] : 0.0;
    }
    const Real det = axes[0][0] * (axes[1][1] * axes[2][2] - axes[1][2] * axes[2][1]) -
                     axes[0][1] * (axes[1][0] * axes[2][2] - axes[1][2] * axes[2][0]) +
                     axes[0][2] * (axes[1][0] * axes[2][1] - axes[1][1] * axes[2][0]);
    return std::fabs(det);
}

// The outputs are cleared first, so every failure leaves null rows and a count of 0.
Status compute_label_statistics(Volume data, Volume labels, Volume mask,
                                const label_statistics_options *options, int64_t *n_rows,
                                label_statistics_row **rows) {
    *n_rows = 0;
    *rows = nullptr;
    label_statistics_options defaults;
    set_default_label_statistics_options(&defaults);
    if (options == nullptr) options = &defaults;
    // A negative count, or a positive count without a list, is refused before any volume is
    // touched.
    if (options->n_wanted_labels < 0 ||
        (options->n_wanted_labels > 0 && options->wanted_labels == nullptr)) {
        print_error("%s: the wanted labels are not given.\n", caller);
        return ERROR;
    }
    if (check_volumes(data, labels, mask) != OK) return ERROR;
    bool made = false;
    // on_grid is either the caller's labels or a carried copy; only the copy (made) is deleted at
    // the end.
    Volume on_grid = labels;
    if (labels != nullptr) {
        on_grid = labels_on_grid(data, labels, options->resample_labels != FALSE, &made);
        if (on_grid == nullptr) return ERROR;
    }
    check_real_conversion_lookup();

    Status status = ERROR;
    try {
        label_pass pass;
        pass.data = data;
        pass.labels = on_grid;
        pass.mask = mask;
        // Without labels every voxel carries label 0, which is then wanted.
        pass.include_background = options->include_background || labels == nullptr;
        if (options->wanted_labels != nullptr) {
            pass.wanted.assign(options->wanted_labels,
                               options->wanted_labels + options->n_wanted_labels);
            // Sorted for the binary search in the pass; the rows still follow the caller's order,
            // taken from options in gather.
            std::sort(pass.wanted.begin(), pass.wanted.end());
        }
        pass.values_as_float = real_values_are_floats(data);
        get_volume_sizes(data, pass.sizes);
        const int64_t n_rows_of_volume = (int64_t)pass.sizes[0] * pass.sizes[1];
        // About 32768 voxels a slab: rows of 256 voxels give 128 rows a slab, and 1000 rows then
        // make 8 slabs, rounding up; a row longer than 32768 still gets one slab to itself.
        pass.rows_per_slab = std::max<int64_t>(1, slab_voxels / pass.sizes[2]);
        pass.n_slabs = (n_rows_of_volume + pass.rows_per_slab - 1) / pass.rows_per_slab;
        status = gather(pass, *options, n_rows, rows);
    } catch (const std::bad_alloc &) {
        print_error("%s: not enough memory.\n", caller);
        status = ERROR;
    }
    if (made) delete_volume(on_grid);
    // On failure any rows are freed and both outputs reset, whichever step failed.
    if (status != OK && *rows != nullptr) delete_label_statistics(*rows);
    if (status != OK) *rows = nullptr, *n_rows = 0;
    return status;
}

void delete_label_statistics(label_statistics_row *rows) {
    if (rows != nullptr) FREE(rows);
}

// Rows come frame by frame, n_rows_per_frame each; a volume without further dimensions counts as
// one frame.
Status compute_frame_label_statistics(Volume data, Volume labels, Volume mask,
                                      const label_statistics_options *options, int64_t *n_frames,
                                      int64_t *n_rows_per_frame, label_statistics_row **rows) {
    *n_frames = 0;
    *n_rows_per_frame = 0;
    *rows = nullptr;
    volume_frames frames;
    if (get_volume_frames(caller, data, "data volume", &frames) != OK) return ERROR;
    if (frames.n_others == 0) {
        Status status = compute_label_statistics(data, labels, mask, options, n_rows_per_frame, rows);
        if (status == OK) *n_frames = 1;
        return status;
    }
    label_statistics_options frame_options;
    set_default_label_statistics_options(&frame_options);
    // A copy, so the wanted labels and resampling can change for later frames without touching the
    // caller's options.
    if (options != nullptr) frame_options = *options;
    std::vector<label_statistics_row> all;
    std::vector<int64_t> first_labels;
    Volume carried = nullptr; // the labels on the frames' grid, carried once
    Status status = OK;
    try {
        for (int f = 0; f < frames.n_frames && status == OK; ++f) {
            Volume frame = copy_volume_frame(data, frames, f);
            if (frame == nullptr) {
                status = ERROR;
                break;
            }
            // Labels are carried only once, onto the first frame's grid, which every frame shares.
            if (f == 0 && labels != nullptr && frame_options.resample_labels) {
                bool made = false;
                carried = labels_on_grid(frame, labels, true, &made);
                if (carried == nullptr) status = ERROR;
                // Labels already on the grid were not copied, so carried goes back to null: the
                // caller's labels are used and never deleted.
                if (!made) carried = nullptr;
            }
            int64_t n = 0;
            label_statistics_row *frame_rows = nullptr;
            if (status == OK)
                status = compute_label_statistics(frame, carried != nullptr ? carried : labels,
                                                  mask, &frame_options, &n, &frame_rows);
            delete_volume(frame);
            if (status != OK) break;
            if (f == 0) {
                // Every later frame gives rows for the same labels.
                for (int64_t r = 0; r < n; ++r)
                    first_labels.push_back(frame_rows[r].label);
                *n_rows_per_frame = n;
                // Later frames ask for exactly the first frame's labels, so every frame has the
                // same rows in the same order; resampling stops since carried is reused.
                frame_options.wanted_labels = first_labels.data();
                frame_options.n_wanted_labels = (int64_t)first_labels.size();
                frame_options.resample_labels = FALSE;
            }
            all.insert(all.end(), frame_rows, frame_rows + n);
            delete_label_statistics(frame_rows);
            // With no rows the loop ends early, yet n_frames below still reports every frame, each
            // with 0 rows.
            if (n == 0) break; // no label in any frame: nothing more to gather
        }
    } catch (const std::bad_alloc &) {
        print_error("%s: not enough memory.\n", caller);
        status = ERROR;
    }
    if (carried != nullptr) delete_volume(carried);
    if (status != OK) {
        *n_rows_per_frame = 0;
        return ERROR;
    }
    *n_frames = frames.n_frames;
    if (all.empty()) return OK;
    ALLOC(*rows, all.size());
    if (*rows == nullptr) {
        *n_frames = *n_rows_per_frame = 0;
        return ERROR;
    }
    std::copy(all.begin(), all.end(), *rows);
    return OK;
}
