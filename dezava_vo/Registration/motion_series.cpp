// The reference's levels made once, each frame aligned onto them.

#include "Registration/motion_series.h"

#include <cmath>
#include <memory>

#include "Prog_utils/messages.h"
#include "Registration/register_costs.h"
#include "Registration/register_image.h"
#include "Registration/register_level.h"
#include "Registration/register_model.h"
#include "Registration/register_pyramid.h"
#include "Registration/register_samples.h"
#include "Registration/register_volumes.h"

namespace {

const char *const caller = "align_frames()";
// The iteration limit given to optimise_level at each level.
const int max_iterations = 200;
// A level with fewer samples is skipped in align_frame; too few at the finest level rejects the
// reference.
const int64_t fewest_samples = 16;

// The levels of the run: twice the voxels' finest step, then 1.4 times it,
// which keeps every voxel but blurs them a little (sigma about half a
// voxel): the costs' trilinear interpolation is then nearly exact, and
// small rotations come out unbiased. Small motions need no coarser start.
struct reference_levels {
    int n_levels = 0;
    Real steps[2] = {0, 0};
    register_image full;
    register_image copies[2];
    // These point at full or at copies inside this same struct, so it must stay where
    // prepare_reference filled it; align_frames keeps it on the heap.
    const register_image *images[2] = {nullptr, nullptr};
    register_samples samples[2];
    Real centre[3] = {0, 0, 0}; // the grid's centre index, in world
};

Status prepare_reference(Volume reference, const motion_options &o, int n_threads,
                         reference_levels *r) {
    if (image_of_volume(reference, n_threads, &r->full) != OK) {
        print_error("%s: the reference's grid is singular.\n", caller);
        return ERROR;
    }
    // The negated test also rejects a NaN range.
    if (!(r->full.high > r->full.low)) {
        print_error("%s: the reference is constant; there is nothing to align to.\n", caller);
        return ERROR;
    }
    Real step[3];
    r->full.steps(step);
    // Example: steps 3, 3 and 3.5 give finest 3 and levels of step 6 and 4.2.
    const Real finest = std::min(step[0], std::min(step[1], step[2]));
    // The middle index (n - 1) / 2 along each axis: 64 voxels give 31.5.
    r->full.world_of((r->full.n[0] - 1) / 2.0, (r->full.n[1] - 1) / 2.0,
                     (r->full.n[2] - 1) / 2.0, r->centre);
    r->n_levels = 2;
    r->steps[0] = 2.0 * finest;
    r->steps[1] = 1.4 * finest;
    for (int l = 0; l < r->n_levels; ++l) {
        // When the level's step needs no new image, the full image is used without a copy.
        if (level_is_image(r->full, r->steps[l])) {
            r->images[l] = &r->full;
        } else {
            make_level_image(r->full, r->steps[l], n_threads, &r->copies[l]);
            r->images[l] = &r->copies[l];
        }
        choose_samples(*r->images[l], r->centre, o.max_samples, 1, &r->samples[l]);
    }
    // Only the finest level is checked here; a coarser level with too few samples is skipped
    // later.
    if (r->samples[r->n_levels - 1].n < fewest_samples) {
        print_error("%s: the reference is too small to align to.\n", caller);
        return ERROR;
    }
    return OK;
}

// The map from reference world minus the centre to frame world, found
// coarse to fine from the identity.
bool align_frame(const reference_levels &r, Volume frame, const motion_options &o, int n_threads,
                 affine_map *map) {
    register_image full, copy;
    if (image_of_volume(frame, n_threads, &full) != OK) return false;
    *map = identity_affine();
    for (int row = 0; row < 3; ++row)
        map->m[row][3] = r.centre[row];
    const Real finest = r.steps[r.n_levels - 1];
    for (int l = 0; l < r.n_levels; ++l) {
        const register_image *source = &full;
        // Each frame level is built at the same step as the reference level it is compared with.
        if (!level_is_image(full, r.steps[l])) {
            make_level_image(full, r.steps[l], n_threads, &copy);
            source = &copy;
        }
        // A skipped level passes the map on to the next level unchanged.
        if (r.samples[l].n < fewest_samples) continue;
        register_cost_function cost(REGISTER_NORMALISED_CORRELATION, 32, r.samples[l], *source,
                                    n_threads);
        // The tolerance grows with the step: level 0 has ratio 2 / 1.4, about 1.43, so the default
        // 0.0005 becomes about 0.000714; the finest level keeps 0.0005.
        const register_level level{source, &r.samples[l], &cost, std::max(r.steps[l], finest),
                                   o.tolerance * std::max(1.0, r.steps[l] / finest)};
        const level_outcome outcome = optimise_level(
            level, make_register_model(REGISTER_RIGID, *map, r.samples[l].radius), max_iterations);
        // A non-finite cost is reported as a frame that cannot be aligned.
        if (!std::isfinite(outcome.cost)) return false;
        *map = outcome.map;
    }
    return true;
}

} // namespace

void set_default_motion_options(motion_options *options) {
    options->n_threads = 0;
    options->max_samples = 0;
    options->tolerance = 0.0005;
}

void set_framewise_displacement(std::vector<motion_parameters> *params) {
    for (size_t f = 0; f < params->size(); ++f) {
        motion_parameters &p = (*params)[f];
        p.framewise_displacement = 0.0;
        // The first frame has nothing before it and keeps 0.
        if (f == 0) continue;
        const motion_parameters &before = (*params)[f - 1];
        // Example: translations differing by 0.1 on one axis and a rotation difference of 0.01 on
        // another give 0.1 + 0.01 * MOTION_HEAD_RADIUS.
        for (int a = 0; a < 3; ++a)
            p.framewise_displacement +=
                std::fabs(p.translations[a] - before.translations[a]) +
                MOTION_HEAD_RADIUS * std::fabs(p.rotations[a] - before.rotations[a]);
    }
}

Status align_frames(Volume reference, const std::vector<Volume> &frames,
                    const motion_options *options, std::vector<motion_parameters> *params,
                    std::vector<Transform> *transforms) {
    motion_options defaults;
    set_default_motion_options(&defaults);
    const motion_options &o = options != nullptr ? *options : defaults;
    const int n_threads = o.n_threads > 0 ? o.n_threads : get_usable_n_cores();
    auto r = std::make_unique<reference_levels>();
    if (prepare_reference(reference, o, n_threads, r.get()) != OK) return ERROR;
    // Every frame's parameters are reset first; transforms are filled only when the caller asks
    // for them.
    params->assign(frames.size(), motion_parameters{});
    if (transforms != nullptr) transforms->assign(frames.size(), Transform{});
    // acos(-1) is pi, so this is pi / 180, the factor that turns degrees into radians.
    const Real degrees = std::acos(-1.0) / 180.0;
    for (size_t f = 0; f < frames.size(); ++f) {
        affine_map map;
        // The first frame that fails ends the call, leaving the parameters of earlier frames in
        // params.
        if (!align_frame(*r, frames[f], o, n_threads, &map)) {
            print_error("%s: frame %zu cannot be aligned to the reference (a constant frame, or "
                        "one that does not overlap it).\n",
                        caller, f);
            return ERROR;
        }
        // map carries reference world minus the centre to frame world; the
        // result goes the other way, from frame world to reference world.
        affine_map shift = identity_affine(), result;
        // shift subtracts the centre; after it, map carries reference world to frame world, and
        // inverting that gives frame world to reference world.
        for (int row = 0; row < 3; ++row)
            shift.m[row][3] = -r->centre[row];
        if (!invert_affine(compose_affine(map, shift), &result)) {
            print_error("%s: the transform of frame %zu is singular.\n", caller, f);
            return ERROR;
        }
        const Transform linear = transform_of_affine(result);
        Real scales[3], shears[3];
        motion_parameters &p = (*params)[f];
        // The scales and shears are discarded, as the alignment model is rigid.
        decompose_register_transform(&linear, r->centre, p.translations, p.rotations, scales,
                                     shears);
        for (Real &angle : p.rotations)
            angle *= degrees;
        if (transforms != nullptr) (*transforms)[f] = linear;
    }
    // Filled only once every frame has its parameters, since each value uses the frame before.
    set_framewise_displacement(params);
    return OK;
}
