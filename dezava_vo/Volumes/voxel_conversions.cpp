// Conversions of points, vectors and normals between voxel and world
// coordinates.

#include "Volumes/voxel_to_world.h"

#include "Prog_utils/messages.h"

// Only the first n_dimensions entries are cleared.
void voxel_to_world_detail::clear_voxel(int n_dimensions, Real voxel[]) {
    for (int d = 0; d < n_dimensions; ++d)
        voxel[d] = 0.0;
}

void reorder_voxel_to_xyz(Volume volume, const Real voxel[], Real xyz[N_DIMENSIONS]) {
    voxel_to_world_detail::pick_xyz(volume, voxel, xyz);
}

void reorder_xyz_to_voxel(Volume volume, const Real xyz[N_DIMENSIONS], Real voxel[]) {
    voxel_to_world_detail::place_xyz(volume, xyz, voxel);
}

// A volume that is not 3D gets a message, and the three outputs are left unwritten.
void convert_3D_voxel_to_world(Volume volume, Real voxel1, Real voxel2, Real voxel3, Real *x_world,
                               Real *y_world, Real *z_world) {
    if (get_volume_n_dimensions(volume) != 3) {
        print_error("convert_3D_voxel_to_world:  Volume must be 3D.\n");
        return;
    }
    Real voxel[3] = {voxel1, voxel2, voxel3};
    convert_voxel_to_world(volume, voxel, x_world, y_world, z_world);
}

// As above, a volume that is not 3D leaves voxel1..voxel3 unwritten.
void convert_3D_world_to_voxel(Volume volume, Real x_world, Real y_world, Real z_world,
                               Real *voxel1, Real *voxel2, Real *voxel3) {
    if (get_volume_n_dimensions(volume) != 3) {
        print_error("convert_3D_world_to_voxel:  Volume must be 3D.\n");
        return;
    }
    Real voxel[3];
    convert_world_to_voxel(volume, x_world, y_world, z_world, voxel);
    *voxel1 = voxel[0];
    *voxel2 = voxel[1];
    *voxel3 = voxel[2];
}

// The vector is the difference between the images of its tip and of voxel 0, so the translation
// cancels. With a scale of 2 and a shift of 10, the voxel vector (1,0,0) maps to 12 minus 10,
// which is 2.
void convert_voxel_vector_to_world(Volume volume, const Real voxel_vector[], Real *x_world,
                                   Real *y_world, Real *z_world) {
    const Real zero[MAX_DIMENSIONS] = {};
    Real x0, y0, z0, x1, y1, z1;
    convert_voxel_to_world(volume, voxel_vector, &x1, &y1, &z1);
    convert_voxel_to_world(volume, zero, &x0, &y0, &z0);
    *x_world = x1 - x0;
    *y_world = y1 - y0;
    *z_world = z1 - z0;
}

// The reverse: it subtracts the voxel image of the world origin. Only the volume's own dimensions
// are adjusted.
void convert_world_vector_to_voxel(Volume volume, Real x_world, Real y_world, Real z_world,
                                   Real voxel_vector[]) {
    Real origin[MAX_DIMENSIONS];
    convert_world_to_voxel(volume, x_world, y_world, z_world, voxel_vector);
    convert_world_to_voxel(volume, 0.0, 0.0, 0.0, origin);
    for (int d = 0; d < get_volume_n_dimensions(volume); ++d)
        voxel_vector[d] -= origin[d];
}

// A nonlinear transform is refused. A missing inverse returns quietly, and the outputs are left
// unwritten in both cases.
void convert_voxel_normal_vector_to_world(Volume volume, const Real voxel_vector[], Real *x_world,
                                          Real *y_world, Real *z_world) {
    voxel_to_world_detail::ensure_transform(volume);
    General_transform *transform = &volume->voxel_to_world_transform;
    if (get_transform_type(transform) != LINEAR) {
        handle_internal_error("Cannot get normal vector of nonlinear xforms.");
        return;
    }
    const Transform *inverse = get_inverse_linear_transform_ptr(transform);
    if (inverse == nullptr) return;

    // Normals map by the transposed inverse.
    Real v[N_DIMENSIONS], world[N_DIMENSIONS];
    reorder_voxel_to_xyz(volume, voxel_vector, v);
    // world[j] sums inverse(i,j) times v[i], so it is the transposed inverse. Only the 3x3 part is
    // read, so the translation does not affect normals.
    for (int j = 0; j < N_DIMENSIONS; ++j) {
        world[j] = 0.0;
        for (int i = 0; i < N_DIMENSIONS; ++i)
            world[j] += Transform_elem(*inverse, i, j) * v[i];
    }
    *x_world = world[0];
    *y_world = world[1];
    *z_world = world[2];
}
