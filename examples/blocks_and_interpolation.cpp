// Writes and reads blocks of voxels in one call each, and evaluates the
// volume between voxel centres.
#include <cmath>
#include <cstdio>

#include <dezava_vo.h>

int main() {
    // Floats, so that real values are the stored values; z, y, x order.
    Volume volume = create_volume(3, nullptr, NC_FLOAT, FALSE, 0.0, 0.0);
    int sizes[] = {4, 5, 6};
    set_volume_sizes(volume, sizes);
    if (alloc_volume_data(volume) != OK) return 1;
    // The whole volume written as one block from an array of the caller's,
    // the last index fastest.
    Real all[4 * 5 * 6];
    for (int z = 0; z < 4; ++z)
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x) all[(z * 5 + y) * 6 + x] = 100.0 * z + 10.0 * y + x;
    if (set_volume_value_hyperslab(volume, 0, 0, 0, 0, 0, 4, 5, 6, 0, 0, all) != OK) return 1;

    // A block of 2 slices, 2 rows and 3 columns from voxel (1, 2, 3): 12
    // values, the last index fastest. The caller owns the array.
    Real block[2 * 2 * 3];
    if (get_volume_value_hyperslab(volume, 1, 2, 3, 0, 0, 2, 2, 3, 0, 0, block) != OK) return 1;
    printf("block: first %g, second %g, fourth %g, last %g\n", block[0], block[1], block[3],
           block[11]);

    // Linear interpolation (degrees of continuity 0) half way between the
    // voxels x 3 and x 4 of row (1, 2); points outside read 0.
    Real voxel[] = {1.0, 2.0, 3.5};
    Real linear;
    evaluate_volume(volume, voxel, nullptr, 0, FALSE, 0.0, &linear, nullptr, nullptr);
    // Nearest voxel (-1), and a point outside the volume.
    Real nearest, outside;
    Real near_voxel[] = {1.2, 2.4, 3.6};
    evaluate_volume(volume, near_voxel, nullptr, -1, FALSE, 0.0, &nearest, nullptr, nullptr);
    Real far_voxel[] = {1.0, 2.0, 40.0};
    evaluate_volume(volume, far_voxel, nullptr, 0, FALSE, -1.0, &outside, nullptr, nullptr);
    printf("linear at (1, 2, 3.5): %g, nearest at (1.2, 2.4, 3.6): %g, outside: %g\n", linear,
           nearest, outside);

    bool ok = block[0] == 123.0 && block[1] == 124.0 && block[3] == 133.0 && block[11] == 235.0 &&
              std::fabs(linear - 123.5) < 1e-9 && nearest == 124.0 && outside == -1.0;
    delete_volume(volume);
    return ok ? 0 : 1;
}
