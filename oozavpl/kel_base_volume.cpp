// Voxel and world coordinate conversions of the base volume.

#include "kel_base_volume.h"

#include <algorithm>

Real *kelBaseVolume::convertVoxelToWorld(const Real voxel[]) {
    if (volume == nullptr) {
        print_error("kelBaseVolume::convertVoxelToWorld: no volume.\n");
        return nullptr;
    }
    Real *world = new Real[N_DIMENSIONS];
    convert_voxel_to_world(volume, voxel, &world[X_AXIS], &world[Y_AXIS], &world[Z_AXIS]);
    return world;
}

Real *kelBaseVolume::convertWorldToVoxel(Real xWorld, Real yWorld, Real zWorld) {
    if (volume == nullptr) {
        print_error("kelBaseVolume::convertWorldToVoxel: no volume.\n");
        return nullptr;
    }
    // The conversion writes one entry per volume dimension; callers index
    // at least x, y and z.
    int n_entries = std::max((int)N_DIMENSIONS, get_volume_n_dimensions(volume));
    Real *voxel = new Real[n_entries]();
    convert_world_to_voxel(volume, xWorld, yWorld, zWorld, voxel);
    return voxel;
}
