#ifndef DEZAVA_VO_VOXEL_TO_WORLD_H
#define DEZAVA_VO_VOXEL_TO_WORLD_H

// Where a volume's voxels sit in world space: per spatial dimension a
// separation, a start and a direction cosine, from which the volume builds
// its voxel-to-world transform when next used after a change; the
// conversions between voxel and world coordinates; positions along
// irregularly sampled and non-spatial dimensions.

#include "Volumes/volume.h"

// Geometry. Arrays hold one value per volume dimension.

// Setting marks the transform out of date.
void set_volume_separations(Volume volume, const Real separations[]);
void get_volume_separations(Volume volume, Real separations[]);
void set_volume_starts(Volume volume, const Real starts[]);
void get_volume_starts(Volume volume, Real starts[]);

// axis is a volume dimension. A spatial one stores dir as it is; a
// non-spatial one is left alone; out of range: message.
void set_volume_direction_unit_cosine(Volume volume, int axis, const Real dir[]);

// As above after normalising dir; a zero dir is refused with a warning.
void set_volume_direction_cosine(Volume volume, int axis, const Real dir[]);

// The cosine of a spatial dimension, (0, 0, 0) for a non-spatial one; out of
// range: message, dir untouched.
void get_volume_direction_cosine(Volume volume, int axis, Real dir[]);

// Moves the starts so that voxel maps to world_space_voxel_maps_to.
void set_volume_translation(Volume volume, const Real voxel[],
                            const Real world_space_voxel_maps_to[]);

// voxel becomes all zeros and world its world position.
void get_volume_translation(Volume volume, Real voxel[], Real world[]);

// The volume takes over the contents of transform (the caller must not
// delete it); a linear one also sets the starts, separations and direction
// cosines, keeping the signs of the current separations.
void set_voxel_to_world_transform(Volume volume, General_transform *transform);

// The volume's own transform, rebuilt first when out of date.
General_transform *get_voxel_to_world_transform(Volume volume);

// Builds the linear voxel-to-world transform (spatial voxel coordinates in
// x, y, z order) from the geometry of the dimensions spatial_axes names,
// completing the directions of absent axes. With no spatial axis: message,
// world_transform untouched and ERROR.
Status compute_world_transform(const int spatial_axes[N_DIMENSIONS], const Real separations[],
                               const Real direction_cosines[][N_DIMENSIONS], const Real starts[],
                               General_transform *world_transform);

// Decomposes a linear transform into starts, steps and direction cosines of
// n_volume_dimensions dimensions. Step d is negative when step_signs[d] is,
// or (without step_signs) when its axis column points backwards along its
// own axis.
void convert_transform_to_starts_and_steps(const General_transform *transform,
                                           int n_volume_dimensions, const Real step_signs[],
                                           const int spatial_axes[N_DIMENSIONS], Real starts[],
                                           Real steps[], Real dir_cosines[][N_DIMENSIONS]);

// Coordinate conversions; each rebuilds the transform first when needed.

// The spatial voxel coordinates in x, y, z order (0 for an absent axis), and
// back (all volume dimensions set, non-spatial ones 0).
void reorder_voxel_to_xyz(Volume volume, const Real voxel[], Real xyz[N_DIMENSIONS]);
void reorder_xyz_to_voxel(Volume volume, const Real xyz[N_DIMENSIONS], Real voxel[]);

// Rebuilds the transform from the geometry (the identity when the volume has
// no spatial axis) and marks it up to date; the conversions call it when the
// transform is out of date.
void rebuild_voxel_to_world_transform(Volume volume);

// The point conversions sit on inner loops (slice textures, resampling), so
// they are inline down to the matrix application.
namespace voxel_to_world_detail {

inline void ensure_transform(Volume volume) {
    if (__builtin_expect(!volume->voxel_to_world_transform_uptodate, 0))
        rebuild_voxel_to_world_transform(volume);
}

// The dimension of world axis c, or -1 when the volume has none.
inline int axis_dimension(Volume volume, int c) {
    int d = volume->spatial_axes[c];
    return d >= 0 && d < volume->array.n_dimensions ? d : -1;
}

inline void pick_xyz(Volume volume, const Real voxel[], Real xyz[N_DIMENSIONS]) {
    for (int c = 0; c < N_DIMENSIONS; ++c) {
        int d = axis_dimension(volume, c);
        xyz[c] = d >= 0 ? voxel[d] : 0.0;
    }
}

// Sets voxel[0 .. n_dimensions - 1] to 0.
void clear_voxel(int n_dimensions, Real voxel[]);

inline void place_xyz(Volume volume, const Real xyz[N_DIMENSIONS], Real voxel[]) {
    int x = axis_dimension(volume, X_AXIS), y = axis_dimension(volume, Y_AXIS),
        z = axis_dimension(volume, Z_AXIS);
    // Only dimensions that are not spatial need clearing; most volumes have
    // none, and a loop over them here would be vectorized for nothing.
    if ((x >= 0) + (y >= 0) + (z >= 0) != volume->array.n_dimensions)
        clear_voxel(volume->array.n_dimensions, voxel);
    if (x >= 0) voxel[x] = xyz[X_AXIS];
    if (y >= 0) voxel[y] = xyz[Y_AXIS];
    if (z >= 0) voxel[z] = xyz[Z_AXIS];
}

} // namespace voxel_to_world_detail

inline void convert_voxel_to_world(Volume volume, const Real voxel[], Real *x_world, Real *y_world,
                                   Real *z_world) {
    voxel_to_world_detail::ensure_transform(volume);
    Real xyz[N_DIMENSIONS];
    voxel_to_world_detail::pick_xyz(volume, voxel, xyz);
    general_transform_point(&volume->voxel_to_world_transform, xyz[0], xyz[1], xyz[2], x_world,
                            y_world, z_world);
}

inline void convert_world_to_voxel(Volume volume, Real x_world, Real y_world, Real z_world,
                                   Real voxel[]) {
    voxel_to_world_detail::ensure_transform(volume);
    Real xyz[N_DIMENSIONS];
    general_inverse_transform_point(&volume->voxel_to_world_transform, x_world, y_world, z_world,
                                    &xyz[0], &xyz[1], &xyz[2]);
    voxel_to_world_detail::place_xyz(volume, xyz, voxel);
}

// The same for 3-D volumes only; others: message, no output.
void convert_3D_voxel_to_world(Volume volume, Real voxel1, Real voxel2, Real voxel3, Real *x_world,
                               Real *y_world, Real *z_world);
void convert_3D_world_to_voxel(Volume volume, Real x_world, Real y_world, Real z_world,
                               Real *voxel1, Real *voxel2, Real *voxel3);

// Directions: the difference of the images of the vector and of the origin.
void convert_voxel_vector_to_world(Volume volume, const Real voxel_vector[], Real *x_world,
                                   Real *y_world, Real *z_world);
void convert_world_vector_to_voxel(Volume volume, Real x_world, Real y_world, Real z_world,
                                   Real voxel_vector[]);

// A normal in voxel space to world space (the transposed inverse matrix);
// linear transforms only.
void convert_voxel_normal_vector_to_world(Volume volume, const Real voxel_vector[], Real *x_world,
                                          Real *y_world, Real *z_world);

// Positions along one dimension, regular or irregular. A zero separation
// gives voxel 0.
Real nonspatial_voxel_to_world(Volume volume, int idim, int voxel);
int nonspatial_world_to_voxel(Volume volume, int idim, Real world);

// Irregularly sampled dimensions.

BOOLEAN is_volume_dimension_irregular(Volume volume, int idim);

// Store min(count, size of idim) values and return that number; a null array
// (or idim out of range) leaves none and returns 0.
int set_volume_irregular_starts(Volume volume, int idim, int count, const Real starts[]);
int set_volume_irregular_widths(Volume volume, int idim, int count, const Real widths[]);

// Copy at most count stored values and return how many were copied.
int get_volume_irregular_starts(Volume volume, int idim, int count, Real starts[]);
int get_volume_irregular_widths(Volume volume, int idim, int count, Real widths[]);

#endif
