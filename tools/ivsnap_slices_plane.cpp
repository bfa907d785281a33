#include "ivsnap_slices_plane.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// The layout of a volume held in memory, which the library's own
// evaluation reads it by.
#include "Volumes/volume_access.h"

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

namespace {

// The library's evaluation at one voxel position: any degree, any volume.
struct LibraryEvaluation {
    Volume volume;
    int degrees_continuity;

    Real operator()(const Real voxel[]) const {
        Real value = 0;
        evaluate_volume(volume, voxel, nullptr, degrees_continuity, TRUE, 0.0, &value, nullptr,
                        nullptr);
        return value;
    }
};

// Linear interpolation of a 3-D volume held in memory, written out in the
// very arithmetic of the library's trilinear evaluation (same corners, same
// order of operations), so that the values are the same bit for bit; it
// saves the call and its dispatch at each of a million points. Positions
// on or beyond the last voxel, which take the library's edge rules, go to
// the library.
template <typename T> struct LinearInMemory {
    Volume volume;
    const T *data;
    int64_t s0, s1;
    Real x_end, y_end, z_end; // sizes - 1

    Real operator()(const Real voxel[]) const {
        const Real x = voxel[0], y = voxel[1], z = voxel[2];
        if (!(x >= 0.0 && x < x_end && y >= 0.0 && y < y_end && z >= 0.0 && z < z_end))
            return LibraryEvaluation{volume, 0}(voxel);
        const int i = (int)x, j = (int)y, k = (int)z;
        const Real u = x - i, v = y - j, w = z - k;
        const T *c = data + ((int64_t)i * s0 + (int64_t)j * s1 + k);
        const Real c00 = (Real)c[0] + u * ((Real)c[s0] - (Real)c[0]);
        const Real c01 = (Real)c[1] + u * ((Real)c[s0 + 1] - (Real)c[1]);
        const Real c10 = (Real)c[s1] + u * ((Real)c[s0 + s1] - (Real)c[s1]);
        const Real c11 = (Real)c[s1 + 1] + u * ((Real)c[s0 + s1 + 1] - (Real)c[s1 + 1]);
        const Real c0 = c00 + v * (c10 - c00);
        const Real c1 = c01 + v * (c11 - c01);
        return convert_voxel_to_value(volume, c0 + w * (c1 - c0));
    }
};

// Walks the grid: voxel positions step by fixed amounts across and down it,
// since the mapping is linear.
template <typename Evaluate>
void sample_grid(Volume volume, const SliceGrid &grid, const Evaluate &evaluate,
                 SliceSamples *samples) {
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);
    size_t n = (size_t)grid.nh * grid.nv;
    samples->values.assign(n, NAN);

    double corner[3], across[3], down[3];
    grid.world(0, 0, corner);
    grid.world(1, 0, across);
    grid.world(0, 1, down);
    Real v0[MAX_DIMENSIONS], vh[MAX_DIMENSIONS], vv[MAX_DIMENSIONS];
    convert_world_to_voxel(volume, corner[0], corner[1], corner[2], v0);
    convert_world_to_voxel(volume, across[0], across[1], across[2], vh);
    convert_world_to_voxel(volume, down[0], down[1], down[2], vv);

    // Steps and bounds worked out once: each position is still v0 + i * (vh -
    // v0) + r * (vv - v0), summed in that order.
    double across_step[3], down_step[3], upper[3], last[3];
    for (int d = 0; d < 3; ++d) {
        across_step[d] = vh[d] - v0[d];
        down_step[d] = vv[d] - v0[d];
        upper[d] = sizes[d] - 0.5;
        last[d] = (double)(sizes[d] - 1);
    }
    for (int r = 0; r < grid.nv; ++r) {
        double down_part[3];
        for (int d = 0; d < 3; ++d)
            down_part[d] = r * down_step[d];
        float *row = &samples->values[(size_t)r * grid.nh];
        for (int i = 0; i < grid.nh; ++i) {
            Real voxel[MAX_DIMENSIONS] = {0, 0, 0, 0, 0};
            bool inside = true;
            for (int d = 0; d < 3; ++d) {
                double at = v0[d] + i * across_step[d] + down_part[d];
                if (!(at >= -0.5 && at < upper[d])) inside = false;
                // The outer half voxel shows the edge voxel rather than a
                // blend with nothing.
                voxel[d] = std::clamp(at, 0.0, last[d]);
            }
            if (inside) row[i] = (float)evaluate(voxel);
        }
    }
}

template <typename T>
void sample_linear(Volume volume, const volume_data_layout &layout, const SliceGrid &grid,
                   SliceSamples *samples) {
    const int *sizes = volume->array.sizes;
    LinearInMemory<T> evaluate{volume,
                               static_cast<const T *>(layout.start),
                               layout.strides[0],
                               layout.strides[1],
                               (Real)(sizes[0] - 1),
                               (Real)(sizes[1] - 1),
                               (Real)(sizes[2] - 1)};
    sample_grid(volume, grid, evaluate, samples);
}

// The linear path for the storage types the library's own trilinear path
// reads directly; false for any other volume.
bool sample_linear_in_memory(Volume volume, const SliceGrid &grid, SliceSamples *samples) {
    volume_data_layout layout;
    if (get_volume_n_dimensions(volume) != 3 || !get_volume_data_layout(volume, &layout))
        return false;
    const int *sizes = volume->array.sizes;
    // The library's path assumes rows packed one after the other.
    if (layout.strides[2] != 1 || layout.strides[1] != sizes[2] ||
        layout.strides[0] != (int64_t)sizes[1] * sizes[2])
        return false;
    switch (layout.data_type) {
    case UNSIGNED_BYTE:
        sample_linear<unsigned char>(volume, layout, grid, samples);
        return true;
    case SIGNED_BYTE:
        sample_linear<signed char>(volume, layout, grid, samples);
        return true;
    case UNSIGNED_SHORT:
        sample_linear<unsigned short>(volume, layout, grid, samples);
        return true;
    case SIGNED_SHORT:
        sample_linear<short>(volume, layout, grid, samples);
        return true;
    case UNSIGNED_INT:
        sample_linear<uint32_t>(volume, layout, grid, samples);
        return true;
    case SIGNED_INT:
        sample_linear<int32_t>(volume, layout, grid, samples);
        return true;
    case FLOAT:
        sample_linear<float>(volume, layout, grid, samples);
        return true;
    case DOUBLE:
        sample_linear<double>(volume, layout, grid, samples);
        return true;
    default:
        return false;
    }
}

} // namespace

VoxelBox grid_voxel_box(Volume volume, const SliceGrid &grid, int degrees_continuity) {
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);
    // The mapping is linear: the grid's corners bound its voxel positions.
    double lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (int corner = 0; corner < 4; ++corner) {
        double world[3];
        grid.world((corner & 1) ? grid.nh - 1 : 0, (corner & 2) ? grid.nv - 1 : 0, world);
        Real voxel[MAX_DIMENSIONS];
        convert_world_to_voxel(volume, world[0], world[1], world[2], voxel);
        for (int d = 0; d < 3; ++d) {
            lo[d] = std::min(lo[d], (double)voxel[d]);
            hi[d] = std::max(hi[d], (double)voxel[d]);
        }
    }
    // Nearest and linear look at the voxels either side of a position, the
    // cubic one more on each side, or two more below at its edge rule; the
    // slack covers the rounding by which sampling steps across the grid
    // differ from the corners worked out here.
    const int extra = degrees_continuity > 0 ? 2 : 0;
    const double slack = 1e-6;
    VoxelBox box;
    for (int d = 0; d < 3; ++d) {
        box.lo[d] = 0;
        box.hi[d] = sizes[d] - 1;
        // A NaN or far position keeps the whole dimension.
        if (std::isfinite(lo[d]) && std::isfinite(hi[d]) && lo[d] > -1e9 && hi[d] < 1e9) {
            box.lo[d] = std::max(box.lo[d], (int)std::floor(lo[d] - slack) - extra);
            box.hi[d] = std::min(box.hi[d], (int)std::floor(hi[d] + slack) + 1 + extra);
        }
    }
    return box;
}

void sample_slice(Volume volume, const SliceGrid &grid, int degrees_continuity, bool general,
                  SliceSamples *samples) {
    if (!general && degrees_continuity == 0 && sample_linear_in_memory(volume, grid, samples))
        return;
    sample_grid(volume, grid, LibraryEvaluation{volume, degrees_continuity}, samples);
}
