// register_volumes: the checks, the start, and the pyramid's levels from
// coarse to fine, each starting from the map the one before found.

#include "Registration/register_volumes.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "Prog_utils/messages.h"
#include "Prog_utils/shared_runs.h"
#include "Prog_utils/thread_pool.h"
#include "Registration/register_image.h"
#include "Registration/register_level.h"
#include "Registration/register_nonlinear.h"
#include "Registration/register_pyramid.h"
#include "Registration/register_search.h"
#include "Volumes/voxel_to_world.h"

// Fills every field. Zero levels leave the steps to default_levels, and zero threads take every
// usable core.
void set_default_register_options(register_options *options) {
    options->model = REGISTER_AFFINE;
    options->cost = REGISTER_NORMALISED_MUTUAL_INFORMATION;
    options->n_levels = 0;
    for (Real &step : options->level_steps)
        step = 0.0;
    options->init = REGISTER_INIT_CENTRES;
    make_identity_transform(&options->initial);
    options->target_mask = nullptr;
    options->source_mask = nullptr;
    options->n_bins = 32;
    options->max_samples = 50000;
    options->seed = 1;
    options->search_degrees = 30.0;
    options->tolerance = 0.01;
    options->max_iterations = 200;
    options->n_threads = 0;
    options->show_progress = FALSE;
    options->max_scale = 2.0;
}

namespace {

// The coarsest default level, and the fewest samples a level works with.
const Real coarsest_default_step = 8.0;
// Below this count a coarse level is skipped and the finest level is an error.
const int64_t fewest_samples = 16;
// Steps a start of the search is refined for.
const int search_iterations = 30;

// All 16 entries are tested, including the bottom row.
bool is_finite_transform(const Transform &t) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!std::isfinite(t.m[c][r])) return false;
    return true;
}

// Checks run in order and stop at the first failure, which is printed. The negated conditions
// below also reject NaN, since every comparison with NaN is false.
Status check_options(const register_options &o) {
    if (o.model < REGISTER_TRANSLATION || o.model > REGISTER_AFFINE) {
        print_error("model %d is not translation (0), rigid (1), similarity (2) or affine "
                    "(3).\n",
                    (int)o.model);
        return ERROR;
    }
    if (o.cost < REGISTER_NORMALISED_CORRELATION || o.cost > REGISTER_NORMALISED_MUTUAL_INFORMATION) {
        print_error("cost %d is not normalised correlation (0), the correlation ratio (1) or "
                    "normalised mutual information (2).\n",
                    (int)o.cost);
        return ERROR;
    }
    if (o.n_levels < 0 || o.n_levels > REGISTER_MAX_LEVELS) {
        print_error("%d levels; give 1 to %d, or 0 for the default.\n", o.n_levels,
                    REGISTER_MAX_LEVELS);
        return ERROR;
    }
    for (int l = 0; l < o.n_levels; ++l)
        if (!(std::isfinite(o.level_steps[l]) && o.level_steps[l] > 0.0)) {
            print_error("level %d has a step of %g mm; steps must be positive.\n", l + 1, o.level_steps[l]);
            return ERROR;
        }
    if (o.init < REGISTER_INIT_NONE || o.init > REGISTER_INIT_TRANSFORM) {
        print_error("init %d is not none (0), centres (1) or a transform (2).\n", (int)o.init);
        return ERROR;
    }
    Transform inverse;
    // The inverse is computed only to find out whether the initial transform is singular; it is
    // then dropped.
    if (o.init == REGISTER_INIT_TRANSFORM &&
        (!is_finite_transform(o.initial) || !compute_transform_inverse(&o.initial, &inverse))) {
        print_error("the initial transform is singular or not finite.\n");
        return ERROR;
    }
    if (o.n_bins < 4 || o.n_bins > 256) {
        print_error("%d histogram bins; give 4 to 256.\n", o.n_bins);
        return ERROR;
    }
    if (o.max_samples < 0) {
        print_error("max_samples is %lld; give 0 (every voxel) or more.\n", (long long)o.max_samples);
        return ERROR;
    }
    if (!(std::isfinite(o.search_degrees) && o.search_degrees >= 0.0 && o.search_degrees <= 90.0)) {
        print_error("a search of %g degrees; give 0 (none) to 90.\n", o.search_degrees);
        return ERROR;
    }
    if (!(std::isfinite(o.tolerance) && o.tolerance > 0.0) || o.max_iterations < 1) {
        print_error("the tolerance (%g mm) must be positive and max_iterations (%d) 1 or "
                    "more.\n",
                    o.tolerance, o.max_iterations);
        return ERROR;
    }
    // A max_scale of 0 turns off check_register_result in register_volumes.
    if (!(std::isfinite(o.max_scale) && (o.max_scale == 0.0 || o.max_scale >= 1.0))) {
        print_error("max_scale is %g; give 1 or more, or 0 to accept any result.\n",
                    o.max_scale);
        return ERROR;
    }
    if (o.n_threads < 0) {
        print_error("%d threads; give 0 (every core) or more.\n", o.n_threads);
        return ERROR;
    }
    return OK;
}

// A volume the registration can read: 3-D with x, y and z (a mask needs
// only that), for source and target 2 voxels or more along each (a slab of
// a few slices is common; the pyramid leaves short axes as they are).
Status check_volume(Volume volume, const char *what, bool is_mask) {
    if (volume == nullptr || !volume_is_alloced(volume)) {
        print_error("the %s has no voxels.\n", what);
        return ERROR;
    }
    const int n_dims = get_volume_n_dimensions(volume);
    bool spatial = n_dims == 3;
    for (int c = 0; c < 3 && spatial; ++c)
        spatial = volume->spatial_axes[c] >= 0 && volume->spatial_axes[c] < n_dims;
    if (!spatial) {
        print_error("the %s is not a 3-D volume with x, y and z (it has %d dimensions).\n",
                    what, n_dims);
        return ERROR;
    }
    if (get_transform_type(get_voxel_to_world_transform(volume)) != LINEAR) {
        print_error("the %s's voxels do not lie on a linear grid.\n", what);
        return ERROR;
    }
    // A mask is only sampled at the voxels of an image, so any size along an axis will do.
    if (is_mask) return OK;
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);
    const char *names[3] = {"x", "y", "z"};
    for (int c = 0; c < 3; ++c) {
        const int size = sizes[volume->spatial_axes[c]];
        if (size < 2) {
            print_error("the %s has %d voxel%s along %s; registration needs 2 or more along "
                        "each of x, y and z.\n",
                        what, size, size == 1 ? "" : "s", names[c]);
            return ERROR;
        }
    }
    return OK;
}

// The default levels: 8 mm halved while above the finest step, then the
// finest step itself; but no level so coarse that the smaller field of view
// spans fewer than 12 of its steps along an axis (its few samples would
// make the search a lottery).
int default_levels(Real finest, Real smallest_extent, Real steps[REGISTER_MAX_LEVELS]) {
    // For a finest step of 1 mm and a smallest extent of 200 mm, the steps are 8, 4, 2 and 1. With
    // 60 mm, 8 is dropped (96 > 60), giving 4, 2 and 1. For a finest step of 3 mm, 4 is not above
    // 4.5, so the steps are 8 and 3. The loop stops one short of the maximum so the finest step
    // always fits.
    int n = 0;
    for (Real step = coarsest_default_step; step > finest * 1.5 && n < REGISTER_MAX_LEVELS - 1;
         step /= 2.0)
        if (step * 12.0 <= smallest_extent) steps[n++] = step;
    steps[n++] = finest;
    return n;
}

// The smallest extent of an image's field of view along its axes, in mm.
Real smallest_extent(const register_image &image) {
    Real steps[3];
    image.steps(steps);
    // Extent is step times voxel count. 2 mm voxels by 40 give 80 mm.
    return std::min({steps[0] * image.n[0], steps[1] * image.n[1], steps[2] * image.n[2]});
}

Real finest_step(const register_image &image) {
    Real steps[3];
    image.steps(steps);
    return std::min({steps[0], steps[1], steps[2]});
}

// The intensity-weighted centre of an image inside its mask, the weights
// the values above the image's least; slices summed apart (threads share
// them) and then in their order.
void centre_of_mass(const register_image &image, int n_threads, Real centre[3]) {
    // Four sums per slice: the weighted i, j and k, and the weight itself. Each slice has its own
    // four, so threads never write to the same sum.
    std::vector<Real> sums((size_t)image.n[2] * 4, 0.0);
    auto add_slices = [&](int64_t first, int64_t end) {
        for (int k = (int)first; k < (int)end; ++k) {
            Real *sum = sums.data() + 4 * k;
            for (int j = 0; j < image.n[1]; ++j) {
                Real row_weight = 0.0, row_i = 0.0;
                for (int i = 0; i < image.n[0]; ++i) {
                    const int64_t v = image.index(i, j, k);
                    if (!image.mask.empty() && image.mask[(size_t)v] == 0) continue;
                    // Subtracting the least value leaves the weights non-negative and gives the
                    // least voxels no weight at all.
                    const Real w = image.values[(size_t)v] - image.low;
                    row_weight += w;
                    row_i += w * i;
                }
                sum[0] += row_i;
                // j and k are fixed along a row, so the row's total weight is multiplied once
                // instead of once per voxel.
                sum[1] += row_weight * j;
                sum[2] += row_weight * k;
                sum[3] += row_weight;
            }
        }
    };
    share_runs(image.n[2], 1, n_threads, add_slices);
    Real total[4] = {0, 0, 0, 0};
    // Slices are totalled in k order after the threads finish, so the order of additions, and the
    // result, do not depend on the number of threads.
    for (int k = 0; k < image.n[2]; ++k)
        for (int c = 0; c < 4; ++c)
            total[c] += sums[(size_t)(4 * k + c)];
    // world_of takes fractional voxel coordinates, so the centre need not fall on a voxel.
    image.world_of(total[0] / total[3], total[1] / total[3], total[2] / total[3], centre);
}

void field_centre(const register_image &image, Real centre[3]) {
    // With 4 voxels along an axis the centre is at 1.5, midway between voxels 1 and 2.
    image.world_of((image.n[0] - 1) / 2.0, (image.n[1] - 1) / 2.0, (image.n[2] - 1) / 2.0, centre);
}

// The map from target world minus centre to source world where the first
// level starts.
affine_map starting_map(const register_options &o, const Real centre[3],
                        const Real source_centre[3]) {
    // Adding the target's centre undoes the shift of the samples, so this map leaves each point
    // where it lies in the target's world (the none start).
    affine_map shift = identity_affine();
    for (int r = 0; r < 3; ++r)
        shift.m[r][3] = centre[r];
    if (o.init == REGISTER_INIT_CENTRES) {
        // With centres, the origin of the samples, which is the target's centre of mass, is sent
        // to the source's centre of mass.
        for (int r = 0; r < 3; ++r)
            shift.m[r][3] = source_centre[r];
        return shift;
    }
    if (o.init == REGISTER_INIT_TRANSFORM) {
        affine_map back;
        // The initial transform goes from source to target, so its inverse, applied after the
        // shift, takes the samples to the source.
        invert_affine(affine_of_transform(o.initial), &back);
        return compose_affine(back, shift);
    }
    return shift;
}

// A level's images: the prepared ones themselves where the level keeps them
// as they are, else blurred and subsampled copies.
struct level_images {
    // The copies are filled only when the level blurs and subsamples. The pointers may point into
    // this object, so a copied level_images would point into the old one.
    register_image source_copy, target_copy;
    const register_image *source = nullptr, *target = nullptr;
    register_samples samples;

    level_images(const register_image &full_source, const register_image &full_target, Real step,
                 int n_threads) {
        source = level_of(full_source, step, n_threads, &source_copy);
        target = level_of(full_target, step, n_threads, &target_copy);
    }
    static const register_image *level_of(const register_image &image, Real step, int n_threads,
                                          register_image *copy) {
        if (level_is_image(image, step)) return &image;
        make_level_image(image, step, n_threads, copy);
        return copy;
    }
};

// What register_volumes reads and works out before the levels.
struct prepared {
    // A few whole images, so register_volumes keeps it on the heap.
    register_image source, target;
    Real centre[3];        // the samples' origin: the target's centre of mass
    Real source_centre[3]; // the source's
    int n_levels;
    Real steps[REGISTER_MAX_LEVELS];
};

Status prepare(Volume source, Volume target, const register_options &o, int n_threads,
               prepared *p) {
    // Options and volumes are checked before anything is read from them, and the masks only when
    // given.
    if (check_options(o) != OK || check_volume(source, "source", false) != OK ||
        check_volume(target, "target", false) != OK ||
        (o.source_mask != nullptr && check_volume(o.source_mask, "source mask", true) != OK) ||
        (o.target_mask != nullptr && check_volume(o.target_mask, "target mask", true) != OK))
        return ERROR;
    if (image_of_volume(source, n_threads, &p->source) != OK ||
        image_of_volume(target, n_threads, &p->target) != OK) {
        print_error("the volumes' grids are singular.\n");
        return ERROR;
    }
    // A mask that keeps no voxel of its image is refused, as the count returned is zero.
    if (o.target_mask != nullptr && set_image_mask(&p->target, o.target_mask, n_threads) == 0) {
        print_error("the target mask holds no voxel of the target.\n");
        return ERROR;
    }
    if (o.source_mask != nullptr && set_image_mask(&p->source, o.source_mask, n_threads) == 0) {
        print_error("the source mask holds no voxel of the source.\n");
        return ERROR;
    }
    const struct {
        const register_image &image;
        const char *name;
    } images[2] = {{p->source, "source"}, {p->target, "target"}};
    // An image whose values are all the same gives no histogram or correlation to align by.
    for (const auto &im : images)
        if (!(im.image.high > im.image.low)) {
            print_error("the %s is constant (every voxel%s holds %g); there is nothing to "
                        "align.\n",
                        im.name, im.image.mask.empty() ? "" : " in its mask",
                        im.image.low);
            return ERROR;
        }
    centre_of_mass(p->target, n_threads, p->centre);
    centre_of_mass(p->source, n_threads, p->source_centre);
    // Given steps are used as given, in their order. Default levels use the coarser of the two
    // finest steps and the smaller of the two extents, so both images are sampled well enough.
    if (o.n_levels > 0) {
        p->n_levels = o.n_levels;
        std::copy(o.level_steps, o.level_steps + o.n_levels, p->steps);
    } else {
        p->n_levels = default_levels(
            std::max(finest_step(p->source), finest_step(p->target)),
            std::min(smallest_extent(p->source), smallest_extent(p->target)), p->steps);
    }
    return OK;
}

void fill_report(const prepared &p, const Transform &result, register_report *report) {
    // The decomposition is taken about the centre of the target's grid, not its centre of mass.
    field_centre(p.target, report->centre);
    decompose_register_transform(&result, report->centre, report->translations,
                                 report->rotations, report->scales, report->shears);
}

// The target samples of a level that map (sample point to source world)
// carries inside the source.
int64_t overlap_of(const register_level &level, const affine_map &map) {
    // Only the top three rows of the source's world-to-voxel matrix are copied. Composed with map,
    // it takes sample points straight to source voxels, and the cost is evaluated without a
    // gradient just to count the samples inside.
    affine_map to_voxel;
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 4; ++c)
            to_voxel.m[row][c] = level.source->to_voxel[row][c];
    int64_t inside = 0;
    level.cost->evaluate(compose_affine(to_voxel, map), nullptr, &inside);
    return inside;
}

// The finest level's cost and overlap where the registration started and
// where it ended, for the checks of the result.
void measure_start_and_end(const register_level &level, const affine_map &start,
                           const affine_map &end, register_report *r) {
    affine_map to_voxel;
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 4; ++c)
            to_voxel.m[row][c] = level.source->to_voxel[row][c];
    // The finest level always has at least fewest_samples samples (register_volumes returns an
    // error otherwise), so these fractions never divide by zero.
    const Real n = (Real)level.samples->n;
    int64_t inside = 0;
    r->start_cost = level.cost->evaluate(compose_affine(to_voxel, start), nullptr, &inside);
    r->start_overlap = inside / n;
    level.cost->evaluate(compose_affine(to_voxel, end), nullptr, &inside);
    r->final_overlap = inside / n;
}

} // namespace

Status register_volumes(Volume source, Volume target, const register_options *options,
                        General_transform *transform, register_report *report) {
    register_options defaults;
    set_default_register_options(&defaults);
    // With no options given, the defaults are used.
    const register_options &o = options != nullptr ? *options : defaults;
    // The nonlinear model takes a path of its own and skips everything below.
    if (o.model == REGISTER_NONLINEAR)
        return register_volumes_nonlinear(source, target, &o, nullptr, transform, nullptr, report,
                                          nullptr);
    register_report r{};
    r.n_threads = o.n_threads > 0 ? o.n_threads : get_usable_n_cores();
    auto p = std::make_unique<prepared>();
    if (prepare(source, target, o, r.n_threads, p.get()) != OK) return ERROR;
    r.n_levels = p->n_levels;
    const Real finest = p->steps[p->n_levels - 1];
    const affine_map start = starting_map(o, p->centre, p->source_centre);
    affine_map map = start;
    // With no angle to search, or a model that cannot turn, the search counts as already done.
    bool searched = o.search_degrees <= 0.0 || o.model == REGISTER_TRANSLATION;
    bool started = false;
    // One set of threads for every step of every level.
    thread_pool pool(r.n_threads);

    for (int l = 0; l < p->n_levels; ++l) {
        const Real step = p->steps[l];
        r.level_steps[l] = step;
        level_images images(p->source, p->target, step, r.n_threads);
        // The same seed is used at every level, so each level's subset is repeatable.
        choose_samples(*images.target, p->centre, o.max_samples, o.seed, &images.samples);
        r.n_samples[l] = images.samples.n;
        // A coarse level whose mask kept too few voxels is passed over.
        if (images.samples.n < fewest_samples && l < p->n_levels - 1) continue;
        if (images.samples.n < fewest_samples) {
            print_error("only %lld target voxels to sample; the target (or its mask) is too "
                        "small.\n",
                        (long long)images.samples.n);
            return ERROR;
        }
        register_cost_function cost(o.cost, o.n_bins, images.samples, *images.source, r.n_threads,
                                    &pool);
        // The tolerance grows with the level's step: 0.01 mm at a finest step of 1 mm becomes 0.08
        // mm at 8 mm. Levels finer than the finest step still use the finest.
        const register_level level{images.source, &images.samples, &cost,
                                   std::max(step, finest),
                                   o.tolerance * std::max(1.0, step / finest)};
        // The start is checked for overlap once, at the first level that is run.
        if (!started) {
            affine_map to_voxel;
            for (int row = 0; row < 3; ++row)
                for (int c = 0; c < 4; ++c)
                    to_voxel.m[row][c] = images.source->to_voxel[row][c];
            int64_t inside = 0;
            cost.evaluate(compose_affine(to_voxel, map), nullptr, &inside);
            if (inside < cost.minimum_inside()) {
                print_error("the source and target do not overlap where the registration "
                            "starts (%lld of %lld target samples fall inside the source%s).\n",
                            (long long)inside, (long long)images.samples.n,
                            o.source_mask != nullptr ? " and its mask" : "");
                return ERROR;
            }
            started = true;
        }
        // The search runs once, at the coarsest level with enough samples, and later levels refine
        // its result.
        if (!searched) {
            // From the centres of mass, the volumes as they lie are a second
            // guess (a contrast with a bright background moves a centre).
            // It is tried only where it overlaps as much, near enough: with
            // few samples inside, a cost can look good by chance.
            register_options as_they_lie = o;
            as_they_lie.init = REGISTER_INIT_NONE;
            const affine_map other = starting_map(as_they_lie, p->centre, p->source_centre);
            // With 10000 samples inside from the centres, the as-they-lie start needs at least
            // 5000 inside to be searched too.
            const bool try_other = o.init == REGISTER_INIT_CENTRES &&
                                   overlap_of(level, other) >= 0.5 * overlap_of(level, map);
            const level_outcome found =
                search_rotations(level, map, o.model, o.search_degrees, search_iterations,
                                 try_other ? &other : nullptr);
            // A cost that is not finite keeps the map from before, so a failed level never throws
            // away earlier work.
            if (std::isfinite(found.cost)) map = found.map;
            r.iterations[l] += found.n_iterations;
            searched = true;
        }
        const level_outcome outcome = optimise_level(
            level, make_register_model(o.model, map, images.samples.radius), o.max_iterations);
        if (std::isfinite(outcome.cost)) map = outcome.map;
        r.iterations[l] += outcome.n_iterations;
        r.evaluations[l] = (int)cost.n_evaluations();
        r.level_costs[l] = outcome.cost;
        r.final_cost = outcome.cost;
        // The start and end are compared on the finest level's samples and cost, the same ones
        // final_cost came from.
        if (l == p->n_levels - 1) measure_start_and_end(level, start, map, &r);
        if (o.show_progress)
            print("Registration level %d of %d (%g mm): %lld samples, %d steps, cost %.6g\n", l + 1,
                  p->n_levels, step, (long long)images.samples.n, r.iterations[l], outcome.cost);
    }

    // map carries target world minus the centre to source world; the result
    // goes the other way, from source world to target world.
    affine_map shift = identity_affine(), result;
    // The shift takes target world to target world minus the centre, map then takes it on to
    // source world, and the inverse runs from source to target.
    for (int row = 0; row < 3; ++row)
        shift.m[row][3] = -p->centre[row];
    if (!invert_affine(compose_affine(map, shift), &result)) {
        print_error("the transform found is singular.\n");
        return ERROR;
    }
    const Transform linear = transform_of_affine(result);
    fill_report(*p, linear, &r);
    // The transform and the report are written only after the checks pass, so on any error both
    // are left untouched.
    if (o.max_scale > 0.0 && check_register_result(&r, o.max_scale) != OK) return ERROR;
    create_linear_transform(transform, &linear);
    if (report != nullptr) *report = r;
    return OK;
}

Status check_register_result(const register_report *report, Real max_scale) {
    const register_report &r = *report;
    const char *axes = "xyz";
    for (int c = 0; c < 3; ++c)
        if (!(r.scales[c] <= max_scale && r.scales[c] >= 1.0 / max_scale)) {
            print_error("the registration failed: the transform found scales %c by %.3g, outside "
                        "%.3g to %.3g (scales %.3g %.3g %.3g).\n",
                        axes[c], r.scales[c], 1.0 / max_scale, max_scale, r.scales[0],
                        r.scales[1], r.scales[2]);
            return ERROR;
        }
    // A start with 90% of the samples inside fails if it ends below 45%.
    if (r.final_overlap < 0.5 * r.start_overlap) {
        print_error("the registration failed: the share of the target's samples inside the "
                    "source fell from %.0f%% at the start to %.0f%%.\n",
                    100.0 * r.start_overlap, 100.0 * r.final_overlap);
        return ERROR;
    }
    // A little slack: the coarser levels end where their own costs are least.
    if (!(r.final_cost <= r.start_cost + 1e-3)) {
        print_error("the registration failed: its cost ended at %.6g, worse than the %.6g where "
                    "it started.\n",
                    r.final_cost, r.start_cost);
        return ERROR;
    }
    return OK;
}
