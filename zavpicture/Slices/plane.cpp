#include "Slices/plane.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Slices/linear.h"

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

// Walks the grid, evaluating each sample inside the volume; the outer half
// voxel shows the edge voxel rather than a blend with nothing.
template <typename Evaluate>
void sample_grid(Volume volume, const SliceGrid &grid, const Evaluate &evaluate,
                 SliceSamples *samples) {
    samples->fill_nan();
    GridWalk walk(volume, grid);
    for (int r = 0; r < grid.nv; ++r) {
        double down_part[3];
        for (int d = 0; d < 3; ++d)
            down_part[d] = r * walk.down[d];
        float *row = &samples->values[(size_t)r * grid.nh];
        for (int i = 0; i < grid.nh; ++i) {
            Real voxel[MAX_DIMENSIONS] = {0, 0, 0, 0, 0};
            bool inside = true;
            for (int d = 0; d < 3; ++d) {
                double at = walk.start[d] + i * walk.across[d] + down_part[d];
                if (!(at >= -0.5 && at < walk.upper[d])) inside = false;
                voxel[d] = std::clamp(at, 0.0, walk.last[d]);
            }
            if (inside) row[i] = (float)evaluate(voxel);
        }
    }
}

} // namespace

GridWalk::GridWalk(Volume volume, const SliceGrid &grid) {
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);
    double corner[3], right[3], below[3];
    grid.world(0, 0, corner);
    grid.world(1, 0, right);
    grid.world(0, 1, below);
    Real v0[MAX_DIMENSIONS], vh[MAX_DIMENSIONS], vv[MAX_DIMENSIONS];
    convert_world_to_voxel(volume, corner[0], corner[1], corner[2], v0);
    convert_world_to_voxel(volume, right[0], right[1], right[2], vh);
    convert_world_to_voxel(volume, below[0], below[1], below[2], vv);
    for (int d = 0; d < 3; ++d) {
        start[d] = v0[d];
        across[d] = vh[d] - v0[d];
        down[d] = vv[d] - v0[d];
        upper[d] = sizes[d] - 0.5;
        last[d] = (double)(sizes[d] - 1);
    }
}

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

std::vector<SliceSamples> lay_out_samples(const std::vector<SliceGrid> &grids,
                                          LargeBuffer *memory) {
    std::vector<SliceSamples> samples(grids.size());
    size_t total = 0;
    for (size_t k = 0; k < grids.size(); ++k) {
        samples[k].count = (size_t)grids[k].nh * grids[k].nv;
        if (__builtin_add_overflow(total, samples[k].count, &total)) throw std::bad_alloc();
    }
    size_t bytes;
    if (__builtin_mul_overflow(total, sizeof(float), &bytes)) throw std::bad_alloc();
    *memory = LargeBuffer(bytes);
    float *next = reinterpret_cast<float *>(memory->data());
    for (SliceSamples &slice : samples) {
        slice.values = next;
        next += slice.count;
    }
    return samples;
}

void sample_nearest(Volume volume, const SliceGrid &grid, std::vector<double> *values) {
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);
    values->assign((size_t)grid.nh * grid.nv, NAN);
    for (int r = 0; r < grid.nv; ++r) {
        for (int i = 0; i < grid.nh; ++i) {
            double world[3];
            grid.world(i, r, world);
            Real voxel[MAX_DIMENSIONS] = {0, 0, 0, 0, 0};
            convert_world_to_voxel(volume, world[0], world[1], world[2], voxel);
            bool inside = true;
            for (int d = 0; d < 3; ++d)
                if (!(voxel[d] >= -0.5 && voxel[d] < sizes[d] - 0.5)) inside = false;
            if (!inside) continue;
            Real value = 0;
            evaluate_volume(volume, voxel, nullptr, -1, FALSE, 0.0, &value, nullptr, nullptr);
            (*values)[(size_t)r * grid.nh + i] = value;
        }
    }
}
