// register_volumes_nonlinear: the checks, the linear start, the source
// carried onto the target's grid, the levels from coarse to fine, and the
// two fields written out as grid transforms.

#include "Registration/register_nonlinear.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "Prog_utils/messages.h"
#include "Prog_utils/shared_runs.h"
#include "Registration/deformation_field.h"
#include "Registration/deformation_inverse.h"
#include "Registration/deformation_regularisation.h"
#include "Registration/deformation_similarity.h"
#include "Registration/nonlinear_output.h"
#include "Registration/register_image.h"
#include "Registration/register_pyramid.h"
#include "Volumes/voxel_to_world.h"

void set_default_nonlinear_options(nonlinear_options *options) {
    options->cost = NONLINEAR_CROSS_CORRELATION;
    options->radius = 2;
    options->n_levels = 3;
    const int defaults[3] = {100, 70, 40};
    for (int l = 0; l < REGISTER_MAX_LEVELS; ++l)
        options->iterations[l] = l < 3 ? defaults[l] : 0;
    options->fluid = 3.0;
    options->elastic = 0.5;
    options->step = 0.25;
    options->n_threads = 0;
    options->show_progress = FALSE;
}

namespace {

const char *const caller = "register_volumes_nonlinear()";
// Steps of the inverse's fixed-point iteration after each update (it starts
// from the inverse before, so few are needed), and at the end.
const int inverse_steps = 8, final_inverse_steps = 50;
// An update is shrunk until its own map has a Jacobian of at least this.
const Real least_update_jacobian = 0.5;
// A level stops when ten steps raised the similarity by less than this
// share of it.
const Real level_tolerance = 1e-4;
// The fewest voxels along an axis a level works with (but the last).
const int min_level_voxels = 8;

Status check_options(const nonlinear_options &o) {
    if (o.cost != NONLINEAR_CROSS_CORRELATION && o.cost != NONLINEAR_MEAN_SQUARES) {
        print_error("%s: cost %d is not cross-correlation (0) or mean squares (1).\n", caller,
                    (int)o.cost);
        return ERROR;
    }
    if (o.radius < 1 || o.radius > 8) {
        print_error("%s: a correlation radius of %d voxels; give 1 to 8.\n", caller, o.radius);
        return ERROR;
    }
    if (o.n_levels < 1 || o.n_levels > REGISTER_MAX_LEVELS) {
        print_error("%s: %d levels; give 1 to %d.\n", caller, o.n_levels, REGISTER_MAX_LEVELS);
        return ERROR;
    }
    for (int l = 0; l < o.n_levels; ++l)
        if (o.iterations[l] < 0 || o.iterations[l] > 100000) {
            print_error("%s: %d iterations at level %d; give 0 to 100000.\n", caller,
                        o.iterations[l], l + 1);
            return ERROR;
        }
    if (!(std::isfinite(o.fluid) && o.fluid >= 0.0 && o.fluid <= 50.0) ||
        !(std::isfinite(o.elastic) && o.elastic >= 0.0 && o.elastic <= 50.0)) {
        print_error("%s: the fluid (%g) and elastic (%g) blurs must be 0 to 50 voxels.\n", caller,
                    o.fluid, o.elastic);
        return ERROR;
    }
    if (!(std::isfinite(o.step) && o.step > 0.0 && o.step <= 2.0)) {
        print_error("%s: a step of %g voxels; give more than 0, up to 2.\n", caller, o.step);
        return ERROR;
    }
    if (o.n_threads < 0) {
        print_error("%s: %d threads; give 0 (every core) or more.\n", caller, o.n_threads);
        return ERROR;
    }
    return OK;
}

// A volume the registration can read: 3-D with x, y and z on a linear grid,
// 4 voxels or more along each.
Status check_volume(Volume volume, const char *what) {
    if (volume == nullptr || !volume_is_alloced(volume)) {
        print_error("%s: the %s has no voxels.\n", caller, what);
        return ERROR;
    }
    const int n_dims = get_volume_n_dimensions(volume);
    bool spatial = n_dims == 3;
    for (int c = 0; c < 3 && spatial; ++c)
        spatial = volume->spatial_axes[c] >= 0 && volume->spatial_axes[c] < n_dims;
    if (!spatial) {
        print_error("%s: the %s is not a 3-D volume with x, y and z (it has %d dimensions).\n",
                    caller, what, n_dims);
        return ERROR;
    }
    if (get_transform_type(get_voxel_to_world_transform(volume)) != LINEAR) {
        print_error("%s: the %s's voxels do not lie on a linear grid.\n", caller, what);
        return ERROR;
    }
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);
    for (int c = 0; c < 3; ++c)
        if (sizes[volume->spatial_axes[c]] < 4) {
            print_error("%s: the %s has %d voxel%s along %c; registration needs 4 or more along "
                        "each of x, y and z.\n",
                        caller, what, sizes[volume->spatial_axes[c]],
                        sizes[volume->spatial_axes[c]] == 1 ? "" : "s", "xyz"[c]);
            return ERROR;
        }
    return OK;
}

// The values of an image scaled to [0, 1] by its range, so the
// similarity's thresholds mean the same for any scanner's numbers.
void scale_to_unit(register_image *image) {
    const double low = image->low, span = image->high - image->low;
    for (float &v : image->values)
        v = (float)((v - low) / span);
    image->low = 0.0;
    image->high = 1.0;
}

// The source carried onto the target's grid through source_to_target
// (linear), trilinearly; outside the source, its least value.
void source_on_target_grid(const register_image &source, const register_image &target,
                           const Transform &source_to_target, int n_threads,
                           register_image *out) {
    Transform back;
    compute_transform_inverse(&source_to_target, &back);
    // target voxel -> target world -> source world -> source voxel, as one map.
    Real m[3][4];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            Real world_col[4];
            for (int q = 0; q < 3; ++q)
                world_col[q] = target.to_world[q][c];
            world_col[3] = c == 3 ? 1.0 : 0.0;
            Real src_world[3];
            for (int q = 0; q < 3; ++q)
                src_world[q] = Transform_elem(back, q, 0) * world_col[0] +
                               Transform_elem(back, q, 1) * world_col[1] +
                               Transform_elem(back, q, 2) * world_col[2] +
                               Transform_elem(back, q, 3) * world_col[3];
            m[r][c] = source.to_voxel[r][0] * src_world[0] + source.to_voxel[r][1] * src_world[1] +
                      source.to_voxel[r][2] * src_world[2] +
                      (c == 3 ? source.to_voxel[r][3] : 0.0);
        }
    for (int a = 0; a < 3; ++a)
        out->n[a] = target.n[a];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            out->to_world[r][c] = target.to_world[r][c];
            out->to_voxel[r][c] = target.to_voxel[r][c];
        }
    out->values.resize((size_t)target.n_voxels());
    out->mask.clear();
    out->low = source.low;
    out->high = source.high;
    auto slices = [&](int64_t first, int64_t end) {
        for (int k = (int)first; k < (int)end; ++k)
            for (int j = 0; j < target.n[1]; ++j)
                for (int i = 0; i < target.n[0]; ++i) {
                    Real p[3], value;
                    for (int r = 0; r < 3; ++r)
                        p[r] = m[r][0] * i + m[r][1] * j + m[r][2] * k + m[r][3];
                    if (!interpolate_image(source, p[0], p[1], p[2], &value, nullptr))
                        value = source.low;
                    out->values[(size_t)target.index(i, j, k)] = (float)value;
                }
    };
    share_runs(target.n[2], 1, n_threads, slices);
}

// One level's images: the full ones where the level keeps them.
const register_image *level_image(const register_image &image, Real step, int n_threads,
                                  register_image *copy) {
    if (level_is_image(image, step)) return &image;
    make_level_image(image, step, n_threads, copy);
    return copy;
}

// The four deformations of the symmetric scheme, on one level's grid, in
// its voxel units: the target's voxel y lies at y + to_middle_t(y) in the
// middle space, and the middle point m at m + from_middle_t(m) in the
// target; the same for the source (on the target's grid).
struct symmetric_fields {
    deformation_field to_middle_t, from_middle_t, to_middle_s, from_middle_s;
    deformation_field *all[4] = {&to_middle_t, &from_middle_t, &to_middle_s, &from_middle_s};
};

// The fields moved from the grid of `from` onto the grid of `to`.
void regrid_all(const register_image &from, const register_image &to, int n_threads,
                symmetric_fields *fields) {
    // new voxel -> world -> old voxel, and old voxel vectors into new ones.
    Real to_old[3][4], vectors[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            Real s = c == 3 ? from.to_voxel[r][3] : 0.0;
            for (int q = 0; q < 3; ++q)
                s += from.to_voxel[r][q] * to.to_world[q][c];
            to_old[r][c] = s;
        }
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            Real s = 0.0;
            for (int q = 0; q < 3; ++q)
                s += to.to_voxel[r][q] * from.to_world[q][c];
            vectors[r][c] = s;
        }
    for (deformation_field *f : fields->all) {
        deformation_field moved;
        regrid_field(*f, to_old, vectors, to.n, n_threads, &moved);
        *f = std::move(moved);
    }
}

// Steps at one level; the similarity at its end. Each update moves its
// image's content by at most step_length voxels; a step that lowers the
// similarity halves that length (the level has overshot), and the level
// ends when it is a sixteenth of the start, or when ten steps gained
// almost nothing.
Real run_level(const nonlinear_options &o, const register_image &target,
               const register_image &source, int n_threads, symmetric_fields *f, int *steps) {
    image_values target_middle, source_middle;
    deformation_field force_t, force_s, composed;
    std::vector<Real> history;
    Real similarity = 0.0, step_length = o.step;
    const int limit = *steps;
    *steps = 0;
    for (int step = 0; step < limit; ++step) {
        warp_image(target, f->from_middle_t, n_threads, &target_middle);
        warp_image(source, f->from_middle_s, n_threads, &source_middle);
        similarity = similarity_forces(o.cost, o.radius, target.n, target_middle, source_middle,
                                       n_threads, &force_t, &force_s);
        history.push_back(similarity);
        const size_t h = history.size();
        if (h > 1 && history[h - 1] < history[h - 2]) step_length *= 0.5;
        if (step_length < o.step / 16.0) break;
        if (h > 10 && history[h - 1] - history[h - 11] <
                          level_tolerance * std::max(std::fabs(history[h - 1]), 1e-6))
            break;
        ++*steps;
        const struct {
            deformation_field *force, *to_middle, *from_middle;
        } sides[2] = {{&force_t, &f->to_middle_t, &f->from_middle_t},
                      {&force_s, &f->to_middle_s, &f->from_middle_s}};
        for (const auto &side : sides) {
            smooth_field(side.force, o.fluid, n_threads);
            if (limit_update(side.force, step_length, least_update_jacobian, n_threads) == 0.0)
                continue;
            compose_fields(*side.to_middle, *side.force, n_threads, &composed);
            std::swap(side.to_middle->d, composed.d);
            smooth_field(side.to_middle, o.elastic, n_threads);
            invert_field(*side.to_middle, inverse_steps, 1e-3, n_threads, side.from_middle);
        }
    }
    return similarity;
}

// The linear part: the options' initial transform, or the affine found.
Status linear_part(Volume source, Volume target, const register_options *linear,
                   Transform *result, register_report *linear_report) {
    register_options o;
    if (linear != nullptr)
        o = *linear;
    else
        set_default_register_options(&o);
    if (o.init == REGISTER_INIT_TRANSFORM) {
        Transform inverse;
        if (!compute_transform_inverse(&o.initial, &inverse)) {
            print_error("%s: the initial transform is singular.\n", caller);
            return ERROR;
        }
        *result = o.initial;
        return OK;
    }
    o.model = REGISTER_AFFINE;
    General_transform found;
    if (register_volumes(source, target, &o, &found, linear_report) != OK) return ERROR;
    *result = *get_linear_transform_ptr(&found);
    delete_general_transform(&found);
    return OK;
}

} // namespace

Status register_volumes_nonlinear(Volume source, Volume target, const register_options *linear,
                                  const nonlinear_options *options, General_transform *transform,
                                  General_transform *inverse, register_report *linear_report,
                                  nonlinear_report *report) {
    nonlinear_options defaults;
    set_default_nonlinear_options(&defaults);
    const nonlinear_options &o = options != nullptr ? *options : defaults;
    nonlinear_report r{};
    r.n_threads = o.n_threads > 0 ? o.n_threads : get_usable_n_cores();
    const int n_threads = r.n_threads;
    if (check_options(o) != OK || check_volume(source, "source") != OK ||
        check_volume(target, "target") != OK)
        return ERROR;
    auto t = std::make_unique<register_image>();
    auto s0 = std::make_unique<register_image>();
    if (image_of_volume(target, n_threads, t.get()) != OK ||
        image_of_volume(source, n_threads, s0.get()) != OK) {
        print_error("%s: the volumes' grids are singular.\n", caller);
        return ERROR;
    }
    const struct {
        const register_image &image;
        const char *name;
    } images[2] = {{*s0, "source"}, {*t, "target"}};
    for (const auto &im : images)
        if (!(im.image.high > im.image.low)) {
            print_error("%s: the %s is constant (every finite voxel holds %g); there is nothing "
                        "to align.\n",
                        caller, im.name, im.image.low);
            return ERROR;
        }
    Transform linear_map;
    if (linear_part(source, target, linear, &linear_map, linear_report) != OK) return ERROR;

    auto s = std::make_unique<register_image>();
    source_on_target_grid(*s0, *t, linear_map, n_threads, s.get());
    s0.reset();
    scale_to_unit(t.get());
    scale_to_unit(s.get());

    // The levels: the target's grid subsampled by 2^(levels - 1 - l).
    Real finest[3];
    t->steps(finest);
    const Real finest_step = std::min({finest[0], finest[1], finest[2]});
    symmetric_fields fields;
    register_image previous_grid;
    bool started = false;
    r.n_levels = o.n_levels;
    for (int l = 0; l < o.n_levels; ++l) {
        const Real step = finest_step * std::ldexp(1.0, o.n_levels - 1 - l);
        int level_factors[3];
        get_level_factors(*t, step, level_factors);
        // A level of fewer than 8 voxels along an axis is too coarse to
        // bend meaningfully: small images start at a finer level.
        bool too_coarse = false;
        for (int a = 0; a < 3; ++a)
            too_coarse = too_coarse || t->n[a] / level_factors[a] < min_level_voxels;
        if (too_coarse && l < o.n_levels - 1) continue;
        register_image target_copy, source_copy;
        const register_image *tl = level_image(*t, step, n_threads, &target_copy);
        const register_image *sl = level_image(*s, step, n_threads, &source_copy);
        if (!started)
            for (deformation_field *f : fields.all)
                f->reset(tl->n);
        else
            regrid_all(previous_grid, *tl, n_threads, &fields);
        started = true;
        int steps = o.iterations[l];
        r.similarity[l] = run_level(o, *tl, *sl, n_threads, &fields, &steps);
        r.iterations[l] = steps;
        previous_grid.n[0] = tl->n[0];
        previous_grid.n[1] = tl->n[1];
        previous_grid.n[2] = tl->n[2];
        for (int q = 0; q < 3; ++q)
            for (int c = 0; c < 4; ++c) {
                previous_grid.to_world[q][c] = tl->to_world[q][c];
                previous_grid.to_voxel[q][c] = tl->to_voxel[q][c];
            }
        if (o.show_progress)
            print("Deformation level %d of %d (%dx%dx%d voxels): %d steps, similarity %.6g\n",
                  l + 1, o.n_levels, tl->n[0], tl->n[1], tl->n[2], steps, r.similarity[l]);
    }
    // The finest level may not be the target's own grid (a grid too small
    // to halve keeps its voxels, but a user's levels might not end at 1).
    regrid_all(previous_grid, *t, n_threads, &fields);
    invert_field(fields.to_middle_t, final_inverse_steps, 1e-4, n_threads, &fields.from_middle_t);
    invert_field(fields.to_middle_s, final_inverse_steps, 1e-4, n_threads, &fields.from_middle_s);

    // Target voxel -> middle -> source (on the target's grid), and back.
    deformation_field back, forward;
    compose_fields(fields.to_middle_t, fields.from_middle_s, n_threads, &back);
    compose_fields(fields.to_middle_s, fields.from_middle_t, n_threads, &forward);
    r.least_jacobian = least_jacobian(forward, n_threads);
    r.inverse_error = field_inverse_error(*t, forward, back, n_threads);

    if (make_nonlinear_transform(*t, linear_map, back, forward, transform, inverse) != OK)
        return ERROR;
    if (report != nullptr) *report = r;
    return OK;
}
