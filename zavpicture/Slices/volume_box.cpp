/*
 * Derives slicing geometry from a volume through the library's voxel and world conversions.
 * volume_box maps the eight outer corners to world coordinates to get a box aligned with the world
 * axes, and takes the smallest nonzero separation as the step. why_not_sliceable rejects volumes
 * whose dimensions or slice sizes a picture cannot take. world_point_in_volume tests a point
 * against the same outer faces as the box.
 */
#include "Slices/volume_box.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// The most voxels a slice through the volume may hold (16384 by 16384): a
// picture never shows more, and beyond it a header of impossible sizes
// would have the slices read for hours or their buffers fail.
const int64_t MAX_SLICE_VOXELS = int64_t(1) << 28;

} // namespace

VolumeBox volume_box(Volume volume) {
    VolumeBox box;
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);
    for (int c = 0; c < 3; ++c) {
        box.lo[c] = INFINITY;
        box.hi[c] = -INFINITY;
    }
    // Corners sit at -0.5 and size - 0.5 in voxel coordinates, the outer faces of the end voxels,
    // and bit d of corner picks the end on dimension d. With an oblique transform, the box
    // encloses the rotated volume.
    for (int corner = 0; corner < 8; ++corner) {
        Real voxel[MAX_DIMENSIONS] = {0, 0, 0, 0, 0};
        for (int d = 0; d < 3; ++d)
            voxel[d] = (corner >> d & 1) ? sizes[d] - 0.5 : -0.5;
        Real world[3];
        convert_voxel_to_world(volume, voxel, &world[0], &world[1], &world[2]);
        for (int c = 0; c < 3; ++c) {
            box.lo[c] = std::min(box.lo[c], (double)world[c]);
            box.hi[c] = std::max(box.hi[c], (double)world[c]);
        }
    }
    Real separations[MAX_DIMENSIONS];
    get_volume_separations(volume, separations);
    box.step = INFINITY;
    for (int d = 0; d < 3; ++d)
        if (separations[d] != 0.0) box.step = std::min(box.step, std::fabs(separations[d]));
    // When every separation is zero, the step stays infinite and is set to 1.
    if (!std::isfinite(box.step)) box.step = 1.0;
    return box;
}

std::string why_not_sliceable(Volume volume, const std::string &name) {
    const int n_dimensions = get_volume_n_dimensions(volume);
    int spatial = 0;
    for (int d = 0; d < n_dimensions; ++d)
        spatial += volume->spatial_axes[0] == d || volume->spatial_axes[1] == d ||
                   volume->spatial_axes[2] == d;
    if (spatial < 3) return name + " has fewer than three spatial dimensions";
    if (n_dimensions != 3)
        return name + " has " + std::to_string(n_dimensions) +
               " dimensions; a picture shows a volume of its three spatial ones";
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);
    for (int d = 0; d < 3; ++d) {
        // Each slice plane holds the other two dimensions. For sizes 20000, 20000 and 10, the
        // check at d = 2 gives 400000000, which is above 268435456.
        int a = sizes[(d + 1) % 3], b = sizes[(d + 2) % 3];
        if (int64_t(a) * b > MAX_SLICE_VOXELS)
            return name + " has slices of " + std::to_string(a) + " by " + std::to_string(b) +
                   " voxels, more than the " + std::to_string(MAX_SLICE_VOXELS) +
                   " a picture reads";
    }
    return "";
}

bool world_point_in_volume(Volume volume, const double world[3]) {
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);
    Real voxel[MAX_DIMENSIONS];
    convert_world_to_voxel(volume, world[0], world[1], world[2], voxel);
    for (int d = 0; d < 3; ++d)
        if (!(voxel[d] >= -0.5 && voxel[d] <= sizes[d] - 0.5)) return false;
    return true;
}
