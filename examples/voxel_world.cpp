// Voxel and world coordinates of a volume stored z, y, x, and the matrix of
// its voxel-to-world transform, which takes x, y, z.
#include <cmath>
#include <cstdio>

#include <dezava_vo.h>

static bool near(Real a, Real b) {
    return std::fabs(a - b) < 1e-9;
}

int main() {
    const char *names[] = {"zspace", "yspace", "xspace"};
    Volume volume = create_volume(3, names, NC_BYTE, FALSE, 0.0, 255.0);
    int sizes[] = {10, 20, 30};
    set_volume_sizes(volume, sizes);
    // In the volume's dimension order: z, y, x.
    Real separations[] = {3.0, 2.0, 1.5};
    Real starts[] = {-10.0, -20.0, -30.0};
    set_volume_separations(volume, separations);
    set_volume_starts(volume, starts);

    // Voxel coordinates are given in the volume's order: z 1, y 2, x 3.
    Real voxel[] = {1.0, 2.0, 3.0};
    Real x, y, z;
    convert_voxel_to_world(volume, voxel, &x, &y, &z);
    printf("voxel (z 1, y 2, x 3) is at world (%g, %g, %g)\n", x, y, z);

    // The transform's matrix takes voxel coordinates in x, y, z order...
    General_transform *to_world = get_voxel_to_world_transform(volume); // the volume's own
    Transform *matrix = get_linear_transform_ptr(to_world);
    Real wx, wy, wz;
    transform_point(matrix, 3.0, 2.0, 1.0, &wx, &wy, &wz);
    printf("matrix applied to (3, 2, 1): (%g, %g, %g)\n", wx, wy, wz);
    // ...so applied to the indices in the volume's order it gives another point.
    Real bx, by, bz;
    transform_point(matrix, 1.0, 2.0, 3.0, &bx, &by, &bz);
    printf("matrix applied to (1, 2, 3): (%g, %g, %g), not that voxel\n", bx, by, bz);

    // And back: world to voxel coordinates, in the volume's order again.
    Real back[MAX_DIMENSIONS];
    convert_world_to_voxel(volume, x, y, z, back);
    printf("world (%g, %g, %g) is voxel (%g, %g, %g)\n", x, y, z, back[0], back[1], back[2]);

    bool ok = near(x, -25.5) && near(y, -16.0) && near(z, -7.0) && near(wx, x) && near(wy, y) &&
              near(wz, z) && near(bx, -28.5) && near(by, -16.0) && near(bz, -1.0) &&
              near(back[0], 1.0) && near(back[1], 2.0) && near(back[2], 3.0);
    delete_volume(volume);
    return ok ? 0 : 1;
}
