#include "ivsnap_slices_plane.h"

#include <algorithm>
#include <cmath>

void SliceGrid::world(int i, int r, double point[3]) const {
    point[axis] = position;
    point[h_axis] = h_lo + (i + 0.5) * step;
    point[v_axis] = v_lo + (nv - 1 - r + 0.5) * step;
}

SliceGrid make_slice_grid(int axis, double position, const double lo[3], const double hi[3],
                          double step) {
    SliceGrid grid;
    grid.axis = axis;
    grid.position = position;
    grid.h_axis = axis == 0 ? 1 : 0;
    grid.v_axis = axis == 2 ? 1 : 2;
    grid.step = step;
    // A box a hair wider than a whole number of steps keeps that number.
    auto count = [&](int c) { return std::max(1, (int)std::ceil((hi[c] - lo[c]) / step - 1e-6)); };
    grid.nh = count(grid.h_axis);
    grid.nv = count(grid.v_axis);
    // Whole steps a little wider than the box are centred on it.
    grid.h_lo = (lo[grid.h_axis] + hi[grid.h_axis] - grid.nh * step) / 2;
    grid.v_lo = (lo[grid.v_axis] + hi[grid.v_axis] - grid.nv * step) / 2;
    return grid;
}

void sample_slice(Volume volume, const SliceGrid &grid, int degrees_continuity,
                  SliceSamples *samples) {
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);
    size_t n = (size_t)grid.nh * grid.nv;
    samples->values.assign(n, NAN);

    // The mapping is linear, so voxel positions step by fixed amounts
    // across and down the grid.
    double corner[3], across[3], down[3];
    grid.world(0, 0, corner);
    grid.world(1, 0, across);
    grid.world(0, 1, down);
    Real v0[MAX_DIMENSIONS], vh[MAX_DIMENSIONS], vv[MAX_DIMENSIONS];
    convert_world_to_voxel(volume, corner[0], corner[1], corner[2], v0);
    convert_world_to_voxel(volume, across[0], across[1], across[2], vh);
    convert_world_to_voxel(volume, down[0], down[1], down[2], vv);

    for (int r = 0; r < grid.nv; ++r) {
        for (int i = 0; i < grid.nh; ++i) {
            Real voxel[MAX_DIMENSIONS] = {0, 0, 0, 0, 0};
            bool inside = true;
            for (int d = 0; d < 3; ++d) {
                double at = v0[d] + i * (vh[d] - v0[d]) + r * (vv[d] - v0[d]);
                if (!(at >= -0.5 && at < sizes[d] - 0.5)) inside = false;
                // The outer half voxel shows the edge voxel rather than a
                // blend with nothing.
                voxel[d] = std::clamp(at, 0.0, (double)(sizes[d] - 1));
            }
            if (!inside) continue;
            size_t at = (size_t)r * grid.nh + i;
            Real value = 0;
            evaluate_volume(volume, voxel, nullptr, degrees_continuity, TRUE, 0.0, &value, nullptr,
                            nullptr);
            samples->values[at] = (float)value;
        }
    }
}
