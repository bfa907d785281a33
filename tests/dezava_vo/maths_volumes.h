#ifndef TARVEX_TEST_MATHS_VOLUMES_H
#define TARVEX_TEST_MATHS_VOLUMES_H

// Small 3-D volumes for the tests of label statistics, smoothing and voxel
// arithmetic: values from a function of the voxel, on a grid of given
// steps, starts and (optionally) a turn.

#include <cmath>
#include <functional>

#include <dezava_vo.h>

#include "owned_volume.h"

namespace tarvex_test {

struct MathsGrid {
    int sizes[3] = {6, 5, 4}; // dimensions zspace, yspace, xspace
    Real steps[3] = {1.0, 1.0, 1.0};
    Real starts[3] = {0.0, 0.0, 0.0};
    // Turn of the x and y axes about z, in radians (an oblique grid).
    Real turn = 0.0;
};

inline Volume make_maths_volume(const MathsGrid &grid, nc_type type, BOOLEAN is_signed,
                                const std::function<Real(int, int, int)> &value) {
    Volume volume = create_volume(3, nullptr, type, is_signed, 0.0, 0.0);
    set_volume_sizes(volume, grid.sizes);
    set_volume_separations(volume, grid.steps);
    set_volume_starts(volume, grid.starts);
    const Real c = std::cos(grid.turn), s = std::sin(grid.turn);
    const Real x_axis[3] = {c, s, 0.0}, y_axis[3] = {-s, c, 0.0}, z_axis[3] = {0.0, 0.0, 1.0};
    set_volume_direction_unit_cosine(volume, 0, z_axis);
    set_volume_direction_unit_cosine(volume, 1, y_axis);
    set_volume_direction_unit_cosine(volume, 2, x_axis);
    alloc_volume_data(volume);
    for (int i = 0; i < grid.sizes[0]; ++i)
        for (int j = 0; j < grid.sizes[1]; ++j)
            for (int k = 0; k < grid.sizes[2]; ++k)
                set_volume_real_value(volume, i, j, k, 0, 0, value(i, j, k));
    return volume;
}

} // namespace tarvex_test

#endif
