// Spatial geometry of volumes and their voxel-to-world transform: building
// it from starts, separations and direction cosines, and decomposing a
// linear transform back into them.

#include "Volumes/voxel_to_world.h"

#include <cmath>

#include "Geometry/gaussian_elimination.h"
#include "Prog_utils/messages.h"

namespace {

// True only for an index into the volume's current dimensions.
bool dimension_in_range(Volume volume, int axis) {
    return axis >= 0 && axis < get_volume_n_dimensions(volume);
}

// A dimension is spatial when any of the three world axes maps to it.
bool is_spatial_dimension(Volume volume, int axis) {
    for (int c = 0; c < N_DIMENSIONS; ++c)
        if (volume->spatial_axes[c] == axis) return true;
    return false;
}

Real dot(const Real a[3], const Real b[3]) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// All three components are computed before any is stored, so out may be the same array as a or b.
void cross(const Real a[3], const Real b[3], Real out[3]) {
    Real x = a[1] * b[2] - a[2] * b[1];
    Real y = a[2] * b[0] - a[0] * b[2];
    Real z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

// A vector of length 0 is divided by 1.
void normalize(Real v[3]) {
    Real length = std::sqrt(dot(v, v));
    if (length == 0.0) length = 1.0;
    for (int j = 0; j < 3; ++j)
        v[j] /= length;
}

// A direction perpendicular to dir, used to complete a single axis.
void perpendicular(const Real dir[3], Real out[3]) {
    // The dot product with dir is always 0. For example, (1,0,0) gives (0,-1,-1). The result is
    // zero for directions along (1,1,-1); the parallel check in compute_world_transform then
    // replaces the whole frame.
    out[0] = dir[1] + dir[2];
    out[1] = -dir[0] - dir[2];
    out[2] = dir[1] - dir[0];
}

// The dimension of world axis c, or -1 when it has none the tables can hold.
int axis_dimension(const int spatial_axes[N_DIMENSIONS], int c, int n_dimensions) {
    // The bound is chosen by the caller: MAX_DIMENSIONS when building, the volume's count when
    // decomposing.
    int d = spatial_axes[c];
    return d >= 0 && d < n_dimensions ? d : -1;
}

} // namespace

// Clears the up-to-date flag that rebuild_voxel_to_world_transform sets, so the stored transform
// no longer matches until it is rebuilt.
void set_volume_separations(Volume volume, const Real separations[]) {
    for (int d = 0; d < get_volume_n_dimensions(volume); ++d)
        volume->separations[d] = separations[d];
    volume->voxel_to_world_transform_uptodate = FALSE;
}

void get_volume_separations(Volume volume, Real separations[]) {
    for (int d = 0; d < get_volume_n_dimensions(volume); ++d)
        separations[d] = volume->separations[d];
}

void set_volume_starts(Volume volume, const Real starts[]) {
    for (int d = 0; d < get_volume_n_dimensions(volume); ++d)
        volume->starts[d] = starts[d];
    volume->voxel_to_world_transform_uptodate = FALSE;
}

void get_volume_starts(Volume volume, Real starts[]) {
    for (int d = 0; d < get_volume_n_dimensions(volume); ++d)
        starts[d] = volume->starts[d];
}

// The vector is stored as given, without normalising. Non-spatial dimensions ignore the call
// without a message.
void set_volume_direction_unit_cosine(Volume volume, int axis, const Real dir[]) {
    if (!dimension_in_range(volume, axis)) {
        print_error("set_volume_direction_cosine:  cannot set dir cosine for axis %d\n", axis);
        return;
    }
    if (!is_spatial_dimension(volume, axis)) return;
    for (int j = 0; j < N_DIMENSIONS; ++j)
        volume->direction_cosines[axis][j] = dir[j];
    volume->voxel_to_world_transform_uptodate = FALSE;
}

// A zero vector only warns and leaves the stored cosine unchanged. Any other vector is scaled to
// length 1 first.
void set_volume_direction_cosine(Volume volume, int axis, const Real dir[]) {
    Real unit[3] = {dir[0], dir[1], dir[2]};
    Real length_squared = dot(unit, unit);
    if (length_squared == 0.0) {
        print_error("Warning: zero length direction cosine in set_volume_direction_cosine()\n");
        return;
    }
    Real length = std::sqrt(length_squared);
    for (int j = 0; j < 3; ++j)
        unit[j] /= length;
    set_volume_direction_unit_cosine(volume, axis, unit);
}

// Non-spatial dimensions read as the zero vector.
void get_volume_direction_cosine(Volume volume, int axis, Real dir[]) {
    if (!dimension_in_range(volume, axis)) {
        print_error("get_volume_direction_cosine:  cannot get dir cosine for axis %d\n", axis);
        return;
    }
    bool spatial = is_spatial_dimension(volume, axis);
    for (int j = 0; j < N_DIMENSIONS; ++j)
        dir[j] = spatial ? volume->direction_cosines[axis][j] : 0.0;
}

// Column c of the matrix is dir[c] times separation[c], and the translation is the sum of dir[c]
// times start[c]. Starts are therefore measured along the cosines in world units, not in voxels. A
// world axis with no dimension gets separation 1 and start 0.
Status compute_world_transform(const int spatial_axes[N_DIMENSIONS], const Real separations[],
                               const Real direction_cosines[][N_DIMENSIONS], const Real starts[],
                               General_transform *world_transform) {
    Real dir[3][3] = {};
    Real separation[3], start[3];
    int present[3];
    int n_present = 0;
    for (int c = 0; c < N_DIMENSIONS; ++c) {
        int d = axis_dimension(spatial_axes, c, MAX_DIMENSIONS);
        if (d < 0) {
            separation[c] = 1.0;
            start[c] = 0.0;
            continue;
        }
        separation[c] = separations[d];
        start[c] = starts[d];
        for (int j = 0; j < 3; ++j)
            dir[c][j] = direction_cosines[d][j];
        present[n_present++] = c;
    }

    if (n_present == 0) {
        print_error("error compute_world_transform:  no axes.\n");
        return ERROR;
    }
    // A single axis is completed into a frame. With dir[a] = (1,0,0), dir[b] becomes (0,-1,-1) and
    // dir[e] is their cross product (0,1,-1); both are then scaled to length 1.
    if (n_present == 1) {
        int a = present[0], b = (a + 1) % 3, e = (a + 2) % 3;
        perpendicular(dir[a], dir[b]);
        cross(dir[a], dir[b], dir[e]);
        normalize(dir[b]);
        normalize(dir[e]);
    } else if (n_present == 2) {
        // The three indices add up to 3, so this is the one that is absent.
        int e = 3 - present[0] - present[1];
        cross(dir[present[0]], dir[present[1]], dir[e]);
        normalize(dir[e]);
    }

    // Parallel directions cannot span the space: fall back to the axes.
    for (int c = 0; c < 3; ++c) {
        Real normal[3];
        cross(dir[c], dir[(c + 1) % 3], normal);
        // Only consecutive pairs are tested, and any zero cross product discards all three given
        // cosines. A zero cosine, such as that of an absent axis left unfilled, also trips it.
        if (normal[0] == 0.0 && normal[1] == 0.0 && normal[2] == 0.0) {
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    dir[i][j] = i == j ? 1.0 : 0.0;
            break;
        }
    }

    Transform transform;
    make_identity_transform(&transform);
    // For separations (2,2,2), starts (10,0,0) and identity cosines, the diagonal is 2 and the
    // translation column is (10,0,0).
    for (int j = 0; j < 3; ++j) {
        Real translation = 0.0;
        for (int c = 0; c < 3; ++c) {
            Transform_elem(transform, j, c) = dir[c][j] * separation[c];
            translation += dir[c][j] * start[c];
        }
        Transform_elem(transform, j, 3) = translation;
    }
    create_linear_transform(world_transform, &transform);
    return OK;
}

// The new transform is built in fresh, and the old one is deleted only after that. If building
// fails, the identity made with a null matrix takes its place.
void rebuild_voxel_to_world_transform(Volume volume) {
    volume->voxel_to_world_transform_uptodate = TRUE;
    General_transform fresh;
    // A volume without spatial axes keeps a usable identity after the message.
    if (compute_world_transform(volume->spatial_axes, volume->separations,
                                volume->direction_cosines, volume->starts, &fresh) != OK)
        create_linear_transform(&fresh, nullptr);
    delete_general_transform(&volume->voxel_to_world_transform);
    volume->voxel_to_world_transform = fresh;
}

General_transform *get_voxel_to_world_transform(Volume volume) {
    voxel_to_world_detail::ensure_transform(volume);
    return &volume->voxel_to_world_transform;
}

// The struct is assigned, so the volume adopts the caller's transform in place of its own, which
// is deleted first.
void set_voxel_to_world_transform(Volume volume, General_transform *transform) {
    // Handed its own transform, the volume has nothing to give up.
    if (transform != &volume->voxel_to_world_transform) {
        delete_general_transform(&volume->voxel_to_world_transform);
        volume->voxel_to_world_transform = *transform;
    }
    volume->voxel_to_world_transform_uptodate = TRUE;

    // Current separations serve as both the signs and the output steps. This keeps each step's
    // sign, and it is why the conversion reads all signs before writing steps.
    if (get_transform_type(&volume->voxel_to_world_transform) == LINEAR)
        convert_transform_to_starts_and_steps(
            &volume->voxel_to_world_transform, get_volume_n_dimensions(volume), volume->separations,
            volume->spatial_axes, volume->starts, volume->separations, volume->direction_cosines);
}

void convert_transform_to_starts_and_steps(const General_transform *transform,
                                           int n_volume_dimensions, const Real step_signs[],
                                           const int spatial_axes[N_DIMENSIONS], Real starts[],
                                           Real steps[], Real dir_cosines[][N_DIMENSIONS]) {
    if (transform->type != LINEAR) {
        print_error("convert_transform_to_starts_and_steps(): non-linear transform found.\n");
        return;
    }
    // Whichever matrix inverse_flag selects is decomposed. A null one leaves every output
    // unwritten.
    const Transform *matrix =
        transform->inverse_flag ? transform->inverse_linear_transform : transform->linear_transform;
    if (matrix == nullptr) return;

    // Clamped so that the signs and dims tables cannot be overrun.
    int n = n_volume_dimensions < 0                ? 0
            : n_volume_dimensions > MAX_DIMENSIONS ? MAX_DIMENSIONS
                                                   : n_volume_dimensions;
    // The signs are read before anything is written: callers may pass the
    // same array as signs and steps.
    Real signs[MAX_DIMENSIONS];
    for (int d = 0; d < n; ++d)
        signs[d] = step_signs != nullptr ? step_signs[d] : 0.0;

    Real origin[3], axes[3][3];
    for (int j = 0; j < 3; ++j) {
        origin[j] = Transform_elem(*matrix, j, 3);
        for (int c = 0; c < 3; ++c)
            axes[c][j] = Transform_elem(*matrix, j, c);
    }

    // Non-spatial dimensions get step 1. Their cosines are not written.
    for (int d = 0; d < n; ++d)
        steps[d] = 1.0;
    for (int c = 0; c < N_DIMENSIONS; ++c) {
        int d = axis_dimension(spatial_axes, c, n);
        if (d < 0) continue;
        Real length_squared = dot(axes[c], axes[c]);
        // The step's size is the column's length, and its sign comes from step_signs or, without
        // them, from the diagonal element. For example, a column (0,-3,0) for y gives step -3 and
        // cosine (0,1,0).
        Real magnitude = length_squared <= 0.0 ? 1.0 : std::sqrt(length_squared);
        bool negative = step_signs != nullptr ? signs[d] < 0.0 : axes[c][c] < 0.0;
        steps[d] = negative ? -magnitude : magnitude;
        for (int j = 0; j < 3; ++j)
            dir_cosines[d][j] = axes[c][j] / steps[d];
    }

    for (int d = 0; d < n; ++d)
        starts[d] = 0.0;
    int dims[3];
    int n_axes = 0;
    // Dimensions are gathered in world-axis order, x first, with absent axes skipped.
    for (int c = 0; c < N_DIMENSIONS; ++c) {
        int d = axis_dimension(spatial_axes, c, n);
        if (d >= 0) dims[n_axes++] = d;
    }

    // The starts solve origin = sum of starts[w] dir_cosines[w], in the
    // least-squares sense for fewer than three axes.
    switch (n_axes) {
    case 1: {
        const Real *x = dir_cosines[dims[0]];
        Real xx = dot(x, x);
        // Projection onto the single cosine. A zero cosine leaves the start at 0.
        if (xx != 0.0) starts[dims[0]] = dot(origin, x) / xx;
        break;
    }
    case 2: {
        const Real *x = dir_cosines[dims[0]];
        const Real *y = dir_cosines[dims[1]];
        Real xx = dot(x, x), yy = dot(y, y), xy = dot(x, y);
        Real xo = dot(x, origin), yo = dot(y, origin);
        // Normal equations of the 2x2 least-squares fit. Parallel cosines make bottom zero, and
        // both starts stay 0.
        Real bottom = xx * yy - xy * xy;
        if (bottom != 0.0) {
            starts[dims[0]] = (xo * yy - xy * yo) / bottom;
            starts[dims[1]] = (yo * xx - xy * xo) / bottom;
        }
        break;
    }
    case 3: {
        Real rows[3][3];
        Real *coefs[3] = {rows[0], rows[1], rows[2]};
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                rows[j][k] = dir_cosines[dims[k]][j];
        Real solution[3];
        // If the system cannot be solved, all three starts stay 0.
        if (solve_linear_system(3, coefs, origin, solution))
            for (int k = 0; k < 3; ++k)
                starts[dims[k]] = solution[k];
        break;
    }
    // Reached when no world axis maps to a dimension. All starts stay 0.
    default:
        print_error("Invalid number of axes in convert_transform_origin_to_starts\n");
        break;
    }
}

// Chooses starts so that the given voxel maps to the given world point. The voxel's offset along
// each cosine is removed, and what is left is expressed in the cosine frame.
void set_volume_translation(Volume volume, const Real voxel[],
                            const Real world_space_voxel_maps_to[]) {
    int n = get_volume_n_dimensions(volume);
    Transform frame;
    make_identity_transform(&frame);
    Real origin[3] = {world_space_voxel_maps_to[0], world_space_voxel_maps_to[1],
                      world_space_voxel_maps_to[2]};
    int present[3];
    int n_present = 0;
    for (int c = 0; c < N_DIMENSIONS; ++c) {
        int d = axis_dimension(volume->spatial_axes, c, n);
        if (d < 0) continue;
        present[n_present++] = c;
        for (int j = 0; j < 3; ++j) {
            Transform_elem(frame, j, c) = volume->direction_cosines[d][j];
            origin[j] -= volume->direction_cosines[d][j] * volume->separations[d] * voxel[d];
        }
    }

    Real column[3][3];
    for (int c = 0; c < 3; ++c)
        for (int j = 0; j < 3; ++j)
            column[c][j] = Transform_elem(frame, j, c);
    if (n_present == 1) {
        int a = present[0];
        // The helper axis is any world axis other than a. Its direction comes from
        // perpendicular(), not from its stored cosine.
        int b = a == X_AXIS ? Y_AXIS : X_AXIS;
        perpendicular(column[a], column[b]);
        normalize(column[b]);
    }
    if (n_present == 1 || n_present == 2) {
        int e = Z_AXIS;
        // Finds the highest world axis with no dimension, which is the one the cross product
        // fills. With only x present, b is y and e is z; with only z present, b is x and e is y.
        while (e > X_AXIS && axis_dimension(volume->spatial_axes, e, n) >= 0)
            --e;
        cross(column[(e + 1) % 3], column[(e + 2) % 3], column[e]);
        normalize(column[e]);
    }
    for (int c = 0; c < 3; ++c)
        for (int j = 0; j < 3; ++j)
            Transform_elem(frame, j, c) = column[c][j];

    Transform inverse;
    compute_transform_inverse(&frame, &inverse);
    Real s[3];
    // Applying the inverse frame to the remaining origin gives the start along each axis, matching
    // the start-times-cosine translation of compute_world_transform.
    transform_point(&inverse, origin[0], origin[1], origin[2], &s[0], &s[1], &s[2]);

    // Only the spatial starts move; other dimensions keep theirs.
    Real starts[MAX_DIMENSIONS];
    get_volume_starts(volume, starts);
    // present[k] is a world axis, and spatial_axes maps it to its dimension. axis_dimension has
    // already checked that dimension.
    for (int k = 0; k < n_present; ++k)
        starts[volume->spatial_axes[present[k]]] = s[present[k]];
    set_volume_starts(volume, starts);
}

// Every voxel entry is zeroed, and world receives the image of voxel 0.
void get_volume_translation(Volume volume, Real voxel[], Real world[]) {
    for (int d = 0; d < get_volume_n_dimensions(volume); ++d)
        voxel[d] = 0.0;
    convert_voxel_to_world(volume, voxel, &world[0], &world[1], &world[2]);
}
