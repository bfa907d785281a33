/*
 * Compares the grids of two volumes and checks that a volume is in memory with typed voxels, or
 * that it has three spatial dimensions; failures print messages prefixed with the caller.
 * volume_grid_difference returns an empty string on a match, or else a short text for the first
 * difference found. check_same_grid turns that text into an error. The text helpers format
 * numbers, sizes and dimension names for those descriptions.
 */
#include "Volume_maths/volume_grids.h"

#include <cmath>

#include "Prog_utils/messages.h"
#include "Prog_utils/number_text.h"
#include "Prog_utils/shared_runs.h"
#include "Volumes/volume_access.h"
#include "Volumes/voxel_to_world.h"

namespace {

bool close_to(Real x, Real y) {
    // The tolerance is relative to 1 + |y|, so it acts as an absolute tolerance near zero. For
    // example, for y = 100 the allowed gap is 101 times VOLUME_GRID_TOLERANCE.
    return std::fabs(x - y) <= VOLUME_GRID_TOLERANCE * (1.0 + std::fabs(y));
}

std::string numbers_text(const Real *values, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) {
        if (i > 0) text += ' ';
        char number[NUMBER_TEXT_MAX];
        text.append(number, format_shortest(number, values[i]));
    }
    return text;
}

std::string sizes_text(Volume volume) {
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);
    std::string text;
    for (int d = 0; d < get_volume_n_dimensions(volume); ++d)
        text += (d > 0 ? " " : "") + std::to_string(sizes[d]);
    return text;
}

std::string names_text(Volume volume) {
    std::string text;
    for (int d = 0; d < get_volume_n_dimensions(volume); ++d) {
        const char *name = volume->dimension_names[d];
        text += (d > 0 ? "," : "") + std::string(name != nullptr ? name : "");
    }
    return text;
}

} // namespace

// Checks run in this order: names, sizes, step magnitudes, signed world direction of each axis,
// steps and starts of non-spatial axes, and world position of the first voxel. The first mismatch
// decides the text.
std::string volume_grid_difference(Volume a, Volume b) {
    const int n = get_volume_n_dimensions(a);
    if (n != get_volume_n_dimensions(b) || names_text(a) != names_text(b))
        return "dimensions " + names_text(a) + " against " + names_text(b);
    if (sizes_text(a) != sizes_text(b)) return "sizes " + sizes_text(a) + " against " + sizes_text(b);
    // The same grid is the same voxel-to-world mapping: a negative step
    // along a cosine is the positive step along the opposite cosine.
    Real va[MAX_DIMENSIONS], vb[MAX_DIMENSIONS], sa[MAX_DIMENSIONS], sb[MAX_DIMENSIONS];
    get_volume_separations(a, va);
    get_volume_separations(b, vb);
    get_volume_starts(a, sa);
    get_volume_starts(b, sb);
    // Only magnitudes here. A step of -2 along cosine (1, 0, 0) passes against a step of 2 along
    // (-1, 0, 0), and the direction loop then finds them equal.
    for (int d = 0; d < n; ++d)
        if (!close_to(std::fabs(va[d]), std::fabs(vb[d])))
            return "steps " + numbers_text(va, n) + " against " + numbers_text(vb, n);
    for (int d = 0; d < n; ++d) {
        Real ca[N_DIMENSIONS], cb[N_DIMENSIONS];
        get_volume_direction_cosine(a, d, ca);
        get_volume_direction_cosine(b, d, cb);
        bool spatial = false;
        for (int c = 0; c < N_DIMENSIONS; ++c) {
            // A dimension counts as spatial when either volume gives it a nonzero cosine
            // component.
            spatial = spatial || ca[c] != 0 || cb[c] != 0;
            // The axis's direction in the world (+ 0.0: no -0 in messages).
            ca[c] = (va[d] < 0 ? -ca[c] : ca[c]) + 0.0;
            cb[c] = (vb[d] < 0 ? -cb[c] : cb[c]) + 0.0;
        }
        for (int c = 0; c < N_DIMENSIONS; ++c)
            if (!close_to(ca[c], cb[c]))
                return "directions of " + std::string(a->dimension_names[d]) + " " +
                       numbers_text(ca, N_DIMENSIONS) + " against " +
                       numbers_text(cb, N_DIMENSIONS);
        // Other dimensions (time): their own steps and starts.
        if (!spatial && !close_to(va[d], vb[d]))
            return "steps " + numbers_text(va, n) + " against " + numbers_text(vb, n);
        if (!spatial && !close_to(sa[d], sb[d]))
            return "starts " + numbers_text(sa, n) + " against " + numbers_text(sb, n);
    }
    // Spatial starts are not compared one by one. Instead, the world position of voxel 0 is
    // compared, which covers starts and cosines together.
    const Real first[MAX_DIMENSIONS] = {0, 0, 0, 0, 0};
    Real wa[N_DIMENSIONS], wb[N_DIMENSIONS];
    convert_voxel_to_world(a, first, &wa[0], &wa[1], &wa[2]);
    convert_voxel_to_world(b, first, &wb[0], &wb[1], &wb[2]);
    for (int c = 0; c < N_DIMENSIONS; ++c)
        if (!close_to(wa[c], wb[c]))
            return "first voxels at " + numbers_text(wa, N_DIMENSIONS) + " against " +
                   numbers_text(wb, N_DIMENSIONS) + " mm";
    return "";
}

// The checks run in this order: present, not cached, has a data layout, has voxels, has a known
// type. The same message serves both a missing layout and a layout with zero voxels.
Status check_volume_in_memory(const char *caller, Volume volume, const char *what) {
    if (volume == nullptr) {
        print_error("%s: no %s was given.\n", caller, what);
        return ERROR;
    }
    if (volume->is_cached_volume) {
        print_error("%s: the %s is held in the block cache; read it whole into memory.\n", caller,
                    what);
        return ERROR;
    }
    volume_data_layout layout;
    if (!get_volume_data_layout(volume, &layout)) {
        print_error("%s: the %s has no voxels.\n", caller, what);
        return ERROR;
    }
    if (layout.n_voxels == 0) {
        print_error("%s: the %s has no voxels.\n", caller, what);
        return ERROR;
    }
    // Only types strictly between NO_DATA_TYPE and MAX_DATA_TYPE are accepted.
    if (layout.data_type <= NO_DATA_TYPE || layout.data_type >= MAX_DATA_TYPE) {
        print_error("%s: the %s's voxels have no known type.\n", caller, what);
        return ERROR;
    }
    return OK;
}

Status check_spatial_volume(const char *caller, Volume volume, const char *what) {
    if (check_volume_in_memory(caller, volume, what) != OK) return ERROR;
    if (get_volume_n_dimensions(volume) != 3 || volume->spatial_axes[0] < 0 ||
        volume->spatial_axes[1] < 0 || volume->spatial_axes[2] < 0) {
        print_error("%s: the %s must have three spatial dimensions (xspace, yspace, zspace), "
                    "not %d dimensions %s.\n",
                    caller, what, get_volume_n_dimensions(volume), names_text(volume).c_str());
        return ERROR;
    }
    return OK;
}

Status check_same_grid(const char *caller, Volume a, const char *what_a, Volume b,
                       const char *what_b) {
    const std::string why = volume_grid_difference(a, b);
    if (why.empty()) return OK;
    print_error("%s: the %s lies on another grid than the %s: %s.\n", caller, what_b, what_a,
                why.c_str());
    return ERROR;
}

// A count of 0 or less means every usable core.
int volume_pass_threads(int n_threads) {
    return n_threads > 0 ? n_threads : get_usable_n_cores();
}
