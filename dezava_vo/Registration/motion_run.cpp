// Motion correction from a 4-D run to a 4-D run.

#include "Registration/motion_run.h"

#include <memory>

#include "Prog_utils/messages.h"
#include "Prog_utils/shared_runs.h"
#include "Volume_maths/run_frames.h"
#include "Volumes/resample_volume.h"

namespace {

// The name put before every error message here.
const char *const caller = "correct_run_motion()";

// Deletes the frames it holds.
struct frame_list {
    std::vector<Volume> volumes;
    // Runs on every return from correct_run_motion, the early error returns included, freeing each
    // frame made so far.
    ~frame_list() {
        for (Volume v : volumes)
            if (v != nullptr) delete_volume(v);
    }
};

// Frame f carried through its transform onto its own grid.
Volume resampled_frame(Volume frame, const Transform &transform, bool bspline, int n_threads) {
    General_transform general;
    create_linear_transform(&general, &transform);
    resample_options options;
    set_default_resample_options(&options);
    options.n_threads = n_threads;
    // Otherwise the interpolation of the default options is kept.
    if (bspline) options.interpolation = PREFILTERED_BSPLINES;
    // The frame is passed as both source and target grid, so the result lies on the frame's own
    // grid.
    Volume result = resample_volume(frame, &general, frame, bspline ? 2 : 0, 0.0, &options);
    delete_general_transform(&general);
    return result;
}

} // namespace

void set_default_motion_run_options(motion_run_options *options) {
    options->reference = MOTION_REFERENCE_MEAN;
    options->reference_index = 0;
    options->bspline = true;
    set_default_motion_options(&options->alignment);
}

Status correct_run_motion(Volume run, const motion_run_options *options, Volume *corrected,
                          std::vector<motion_parameters> *params) {
    motion_run_options defaults;
    set_default_motion_run_options(&defaults);
    // A null options pointer means the defaults.
    const motion_run_options &o = options != nullptr ? *options : defaults;
    run_layout layout;
    const std::string why = run_layout_of(run, &layout);
    if (!why.empty()) {
        print_error("%s: %s.\n", caller, why.c_str());
        return ERROR;
    }
    // MOTION_REFERENCE_FIRST and MOTION_REFERENCE_MEAN both keep frame 0 for the first pass.
    int reference_index = 0;
    if (o.reference == MOTION_REFERENCE_INDEX) {
        reference_index = o.reference_index;
        if (reference_index < 0 || reference_index >= layout.n_volumes) {
            print_error("%s: the reference volume %d is not in the run (0 to %lld).\n", caller,
                        reference_index, (long long)layout.n_volumes - 1);
            return ERROR;
        }
    }
    // A thread count of 0 or less means every usable core.
    const int n_threads = o.alignment.n_threads > 0 ? o.alignment.n_threads : get_usable_n_cores();
    frame_list frames;
    for (int t = 0; t < layout.n_volumes; ++t) {
        // Pushed before the null check, so frame_list frees every earlier frame on this return.
        frames.volumes.push_back(run_frame(run, layout, t));
        if (frames.volumes.back() == nullptr) return ERROR;
    }
    std::vector<Transform> transforms;
    // First pass: every frame aligned onto the chosen frame, filling params and transforms.
    if (align_frames(frames.volumes[reference_index], frames.volumes, &o.alignment, params,
                     &transforms) != OK)
        return ERROR;
    if (o.reference == MOTION_REFERENCE_MEAN) {
        // The mean of the frames after the first pass is the reference of
        // the second: no one frame's noise or motion shapes it.
        std::vector<double> mean(static_cast<size_t>(layout.n_voxels), 0.0);
        for (int t = 0; t < layout.n_volumes; ++t) {
            // Frames for the mean are resampled with the non-B-spline path, whatever o.bspline
            // says.
            Volume moved = resampled_frame(frames.volumes[t], transforms[t], false, n_threads);
            if (moved == nullptr) return ERROR;
            int sizes[MAX_DIMENSIONS];
            get_volume_sizes(moved, sizes);
            size_t at = 0;
            for (int i = 0; i < sizes[0]; ++i)
                for (int j = 0; j < sizes[1]; ++j)
                    for (int k = 0; k < sizes[2]; ++k)
                        mean[at++] += get_volume_real_value(moved, i, j, k, 0, 0);
            delete_volume(moved);
        }
        for (double &m : mean)
            m /= static_cast<double>(layout.n_volumes);
        // The mean reference is deleted through delete_volume on every return from here on.
        std::unique_ptr<volume_struct, void (*)(Volume)> reference(map_volume(run, layout, mean),
                                                                   delete_volume);
        if (reference == nullptr ||
            align_frames(reference.get(), frames.volumes, &o.alignment, params, &transforms) != OK)
            return ERROR;
    }
    // A float volume on the run's definition, which receives every resampled frame.
    Volume out = copy_volume_definition(run, NC_FLOAT, TRUE, 0.0, 0.0);
    if (out == nullptr) return ERROR;
    Real low = 0.0, high = 0.0;
    for (int t = 0; t < layout.n_volumes; ++t) {
        Volume moved = resampled_frame(frames.volumes[t], transforms[t], o.bspline, n_threads);
        if (moved == nullptr) {
            // out is freed on this path; the frames are freed by frame_list.
            delete_volume(out);
            return ERROR;
        }
        Real frame_low, frame_high;
        get_volume_real_range(moved, &frame_low, &frame_high);
        // The running range over frames so far: ranges [0, 90] then [-5, 80] give [-5, 90].
        low = t == 0 ? frame_low : std::min(low, frame_low);
        high = t == 0 ? frame_high : std::max(high, frame_high);
        // The range is widened before each frame is written, so it covers every frame stored so
        // far.
        set_volume_voxel_range(out, low, high);
        set_volume_real_range(out, low, high);
        set_run_frame(out, layout, t, moved);
        delete_volume(moved);
    }
    *corrected = out;
    return OK;
}
