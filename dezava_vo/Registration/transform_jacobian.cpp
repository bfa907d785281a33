// transform_jacobian_volume: the local volume change of any transform on a
// volume's grid, what a morphometry study multiplies its tissue maps by.

#include <cmath>

#include "Prog_utils/messages.h"
#include "Prog_utils/shared_runs.h"
#include "Registration/register_affine.h"
#include "Registration/register_image.h"
#include "Registration/register_nonlinear.h"
#include "Volumes/volume_access.h"
#include "Volumes/voxel_to_world.h"

namespace {

// Transforms whose points may be carried from several threads: linear ones
// and grids over volumes in memory, alone or concatenated.
bool allows_threads(General_transform *transform) {
    // Decides whether transform_jacobian_volume may spread its slices over threads; every
    // transform type not listed here runs on one thread.
    switch (get_transform_type(transform)) {
    case LINEAR:
        return true;
    case GRID_TRANSFORM: {
        Volume grid = transform->displacement_volume;
        // A grid transform with no displacement volume runs on one thread.
        if (grid == nullptr) return false;
        (void)get_voxel_to_world_transform(grid);
        return !grid->is_cached_volume;
    }
    case CONCATENATED_TRANSFORM:
        // A concatenation allows threads only when each of its parts does, checked recursively, so
        // a single cached grid anywhere in the chain forces one thread.
        for (int p = 0; p < transform->n_transforms; ++p)
            if (!allows_threads(&transform->transforms[p])) return false;
        return true;
    default:
        return false;
    }
}

} // namespace

// Returns a new float volume with like's definition whose voxels hold det of the transform's
// derivative at each voxel's world point (above 1 where the transform expands), or null after a
// message for a missing transform, a volume that is not 3-D or not on a linear grid, or no memory.
Volume transform_jacobian_volume(General_transform *transform, Volume like, int n_threads) {
    const char *const caller = "transform_jacobian_volume()";
    if (transform == nullptr || like == nullptr || get_volume_n_dimensions(like) != 3 ||
        get_transform_type(get_voxel_to_world_transform(like)) != LINEAR) {
        print_error("%s: needs a transform and a 3-D volume on a linear grid.\n", caller);
        return nullptr;
    }
    register_image grid;
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(like, sizes);
    const affine_map to_world =
        affine_of_transform(*get_linear_transform_ptr(get_voxel_to_world_transform(like)));
    // grid.n is indexed by spatial axis (x, y, z), which need not be the order of the volume's
    // stored dimensions.
    for (int c = 0; c < 3; ++c)
        grid.n[c] = sizes[like->spatial_axes[c]];
    Volume out = copy_volume_definition(like, NC_FLOAT, FALSE, 0.0, 0.0);
    if (out == nullptr) return nullptr;
    alloc_volume_data(out);
    float *data = static_cast<float *>(get_volume_data_start(out));
    if (data == nullptr) {
        delete_volume(out);
        print_error("%s: no memory for the result.\n", caller);
        return nullptr;
    }
    // The stored data has its last dimension fastest, so strides[c] is the product of the sizes
    // after spatial axis c's dimension; with sizes {30, 20, 10} and spatial_axes {2, 1, 0},
    // strides come out {1, 10, 200}.
    int64_t strides[3];
    {
        int64_t stride = 1;
        for (int d = 2; d >= 0; --d) {
            for (int c = 0; c < 3; ++c)
                if (like->spatial_axes[c] == d) strides[c] = stride;
            stride *= sizes[d];
        }
    }
    if (!allows_threads(transform)) n_threads = 1;
    // Differences of half the finest voxel step.
    Real steps[3];
    // steps[c] is the length of column c of the voxel-to-world matrix, the world distance of one
    // voxel along axis c; 1 x 1 x 3 mm voxels give h = 0.5 mm.
    for (int c = 0; c < 3; ++c)
        steps[c] = std::sqrt(to_world.m[0][c] * to_world.m[0][c] + to_world.m[1][c] * to_world.m[1][c] +
                             to_world.m[2][c] * to_world.m[2][c]);
    const Real h = 0.5 * std::fmin(steps[0], std::fmin(steps[1], steps[2]));
    // Handles whole k slices in [first, end), writing only those voxels, so runs given to
    // different threads never share output.
    auto slices = [&](int64_t first, int64_t end) {
        for (int k = (int)first; k < (int)end; ++k)
            for (int j = 0; j < grid.n[1]; ++j)
                for (int i = 0; i < grid.n[0]; ++i) {
                    // The forward map found point by point may be found only
                    // roughly (a grid inverted by iteration), but its place
                    // barely matters; the derivative is taken of the inverse,
                    // whose map is a lookup, there: det D T(x) = 1 / det D
                    // T^-1(T(x)).
                    Real x[3], y[3], m[3][3];
                    for (int r = 0; r < 3; ++r)
                        x[r] = to_world.m[r][0] * i + to_world.m[r][1] * j +
                               to_world.m[r][2] * k + to_world.m[r][3];
                    general_transform_point(transform, x[0], x[1], x[2], &y[0], &y[1], &y[2]);
                    // Column a of m is the central difference of the inverse across y along world
                    // axis a, approximating D T^-1 at T(x).
                    for (int a = 0; a < 3; ++a) {
                        Real ends[2][3];
                        for (int side = 0; side < 2; ++side) {
                            Real p[3] = {y[0], y[1], y[2]};
                            p[a] += side == 0 ? -h : h;
                            general_inverse_transform_point(transform, p[0], p[1], p[2],
                                                            &ends[side][0], &ends[side][1],
                                                            &ends[side][2]);
                        }
                        for (int r = 0; r < 3; ++r)
                            m[r][a] = (ends[1][r] - ends[0][r]) / (2.0 * h);
                    }
                    const Real det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                                     m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                                     m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
                    // A zero determinant is stored as 0 rather than infinity; a uniform scale of 2
                    // gives m = 0.5 I, det 0.125 and a value of 8.
                    const Real value = det != 0.0 ? 1.0 / det : 0.0;
                    data[i * strides[0] + j * strides[1] + k * strides[2]] = (float)value;
                }
    };
    share_runs(grid.n[2], 1, n_threads, slices);
    float low = HUGE_VALF, high = -HUGE_VALF;
    for (int64_t v = 0; v < (int64_t)grid.n[0] * grid.n[1] * grid.n[2]; ++v) {
        low = std::fmin(low, data[v]);
        high = std::fmax(high, data[v]);
    }
    // A constant result, such as 1 everywhere from a rigid transform, would give an empty range,
    // so the top is raised to low + 1.
    set_volume_voxel_range(out, low, high > low ? high : low + 1.0f);
    set_volume_real_range(out, low, high > low ? high : low + 1.0f);
    return out;
}
