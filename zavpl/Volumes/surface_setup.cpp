/*
 * Checks a volume and the surface options, fills the grid that places index coordinates in world
 * space and picks the triangle winding, finishes a drawn mesh, and copies a volume's values as
 * Reals. start_surface_grid runs before the engine draws, and finish_surface runs on the mesh it
 * drew. The grid's origin and axes come from world positions at index 0 and at one step along each
 * dimension. The winding comes from the sign of the frame's orientation.
 */
#include "Volumes/surface_setup.h"

#include <cmath>
#include <new>
#include <string>

#include "Geometry/mesh_components.h"
#include "Geometry/mesh_smoothing.h"
#include "Geometry/polygon_normals_threads.h"
#include "Prog_utils/messages.h"
#include "Prog_utils/size_limits.h"
#include "Volumes/hyperslab.h"
#include "Volumes/voxel_to_world.h"

namespace {

// World position of index coordinates (i0, i1, i2).
void world_of(Volume volume, Real i0, Real i1, Real i2, Real world[3]) {
    Real voxel[MAX_DIMENSIONS] = {i0, i1, i2, 0.0, 0.0};
    convert_voxel_to_world(volume, voxel, &world[0], &world[1], &world[2]);
}

// The world steps of one index along each dimension, taken around the
// volume's centre so that a non-linear mapping gives its local orientation.
void axes_at_centre(Volume volume, const int sizes[3], Real axis[3][3]) {
    // The centre of a dimension of size 10 is 4.5, so the samples at 4.0 and 5.0 span exactly one
    // index step around it.
    Real centre[3] = {(sizes[0] - 1) / 2.0, (sizes[1] - 1) / 2.0, (sizes[2] - 1) / 2.0};
    for (int d = 0; d < 3; ++d) {
        Real low[3] = {centre[0], centre[1], centre[2]},
             high[3] = {centre[0], centre[1], centre[2]};
        low[d] -= 0.5;
        high[d] += 0.5;
        Real a[3], b[3];
        world_of(volume, low[0], low[1], low[2], a);
        world_of(volume, high[0], high[1], high[2], b);
        for (int c = 0; c < 3; ++c)
            axis[d][c] = b[c] - a[c];
    }
}

// The triple product a · (b × c); its sign tells whether the three vectors form a right- or a
// left-handed frame.
Real determinant(const Real a[3], const Real b[3], const Real c[3]) {
    return a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
           a[2] * (b[0] * c[1] - b[1] * c[0]);
}

} // namespace

surface_options_struct surface_options_or_defaults(const surface_options_struct *options) {
    surface_options_struct result;
    initialize_surface_options(&result);
    // Given options are copied whole; the defaults are used only for null.
    return options != nullptr ? *options : result;
}

BOOLEAN start_surface_grid(const char *caller, Volume volume, const surface_options_struct *options,
                           surface_grid_struct *grid) {
    if (volume == nullptr) {
        print_error("%s: no volume.\n", caller);
        return FALSE;
    }
    // All three of x, y and z must map to some dimension; a volume missing any of them is refused.
    if (get_volume_n_dimensions(volume) != 3 || volume->spatial_axes[X_AXIS] < 0 ||
        volume->spatial_axes[Y_AXIS] < 0 || volume->spatial_axes[Z_AXIS] < 0) {
        print_error("%s: the volume must have three dimensions, xspace, yspace and zspace.\n",
                    caller);
        return FALSE;
    }
    if (!volume_is_alloced(volume)) {
        print_error("%s: the volume has no voxels.\n", caller);
        return FALSE;
    }
    // Null options pass this check, since the defaults are used for them later.
    if (options != nullptr && options->n_smoothing_passes < 0) {
        print_error("%s: the number of smoothing passes, %d, is negative.\n", caller,
                    options->n_smoothing_passes);
        return FALSE;
    }
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);
    for (int d = 0; d < 3; ++d) {
        grid->first[d] = 0;
        grid->size[d] = sizes[d];
    }
    grid->volume = volume;
    General_transform *transform = get_voxel_to_world_transform(volume);
    // With a linear mapping the engine works out world points from origin and axis on its threads;
    // otherwise each point goes through the volume afterwards.
    grid->linear = get_transform_type(transform) == LINEAR;
    Real zero[3];
    world_of(volume, 0.0, 0.0, 0.0, zero);
    for (int c = 0; c < 3; ++c)
        grid->origin[c] = zero[c];
    for (int d = 0; d < 3; ++d) {
        Real step[3];
        // The booleans become 1.0 or 0.0, so for d = 1 this is the world position of index (0, 1,
        // 0).
        world_of(volume, d == 0, d == 1, d == 2, step);
        for (int c = 0; c < 3; ++c)
            grid->axis[d][c] = step[c] - zero[c];
    }
    // A non-linear mapping's steps at index 0 may not show its orientation, so it is sampled at
    // the centre instead.
    Real local[3][3];
    if (grid->linear) {
        for (int d = 0; d < 3; ++d)
            for (int c = 0; c < 3; ++c)
                local[d][c] = grid->axis[d][c];
    } else {
        axes_at_centre(volume, sizes, local);
    }
    // The table winds its triangles for the frame of the cube's u, v, w:
    // dimensions 2, 1 and 0.
    bool mirrored = determinant(local[2], local[1], local[0]) < 0.0;
    bool below = options != nullptr && options->enclose_below;
    // The two reversals cancel: a mirrored mapping with enclose_below keeps the table's winding,
    // and either one alone flips it.
    grid->flip = mirrored != below;
    return TRUE;
}

void finish_surface(polygons_struct *polygons, const surface_options_struct &options) {
    // An empty mesh is left untouched.
    if (polygons->n_items == 0) return;
    if (options.largest_piece_only) keep_largest_polygons_piece(polygons);
    if (options.n_smoothing_passes > 0)
        smooth_polygons_taubin(polygons, options.n_smoothing_passes);
    compute_polygon_normals_on_threads(polygons);
}

std::vector<Real> copy_real_values(const char *caller, Volume volume) {
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);
    // Plane i0 begins at plane * i0 in the copy, with i2 varying fastest within it.
    const size_t plane = (size_t)sizes[1] * (size_t)sizes[2];
    std::vector<Real> values;
    const int64_t counts[3] = {sizes[0], sizes[1], sizes[2]};
    const std::string what = std::string(caller) + ": a copy of the volume's " +
                             std::to_string(sizes[0]) + " x " + std::to_string(sizes[1]) + " x " +
                             std::to_string(sizes[2]) + " values as doubles";
    // The byte count is checked before resizing; when it does not fit, the vector is returned
    // empty.
    if (check_size_fits(what.c_str(), size_product(3, counts, sizeof(Real)), nullptr) != OK)
        return values;
    try {
        values.resize(plane * (size_t)sizes[0]);
    } catch (const std::bad_alloc &) {
        print_error("%s: no memory for a copy of the volume's values.\n", caller);
        return values;
    }
    // Each hyperslab read takes one plane: start (i0, 0, 0), counts (1, sizes[1], sizes[2]).
    for (int i0 = 0; i0 < sizes[0]; ++i0)
        if (get_volume_value_hyperslab(volume, i0, 0, 0, 0, 0, 1, sizes[1], sizes[2], 0, 0,
                                       &values[plane * (size_t)i0]) != OK) {
            // A failed read empties the whole copy, so callers see the same empty result as for
            // any other failure.
            values.clear();
            break;
        }
    return values;
}
