// Volumes as plain float images for the registration, and their masks.

#include "Registration/register_image.h"

#include <algorithm>
#include <cmath>

#include "Geometry/general_transform.h"
#include "Prog_utils/messages.h"
#include "Registration/register_affine.h"
#include "Volumes/voxel_to_world.h"

// Each column c of the linear part of to_world is the world move of one voxel step along dimension
// c, so its length is that step. For example, a column (0, 2, 0) gives a step of 2 mm.
void register_image::steps(Real step[3]) const {
    for (int c = 0; c < 3; ++c)
        step[c] = std::sqrt(to_world[0][c] * to_world[0][c] + to_world[1][c] * to_world[1][c] +
                            to_world[2][c] * to_world[2][c]);
}

namespace {

// The volume dimensions of x, y and z; FALSE when one is missing.
bool spatial_dimensions(Volume volume, int dims[3]) {
    // spatial_axes maps x, y and z to the volume's own dimensions. A negative entry, or one past
    // the volume's dimension count, makes the result FALSE.
    for (int c = 0; c < 3; ++c) {
        dims[c] = volume->spatial_axes[c];
        if (dims[c] < 0 || dims[c] >= get_volume_n_dimensions(volume)) return false;
    }
    return true;
}

// The least and largest value of each slice (of the voxels inside the mask
// when there is one; NaN for none), then of them all, in slice order.
struct slice_ranges {
    // NaN marks a slice that has taken no value yet.
    std::vector<Real> low, high;
    explicit slice_ranges(int n_slices) : low((size_t)n_slices, NAN), high((size_t)n_slices, NAN) {}
    // The first value of a slice sets both ends. After that, lo <= hi holds, so one value can move
    // at most one end.
    void take(int k, float value) {
        Real &lo = low[(size_t)k], &hi = high[(size_t)k];
        if (std::isnan(lo))
            lo = hi = value;
        else if (value < lo)
            lo = value;
        else if (value > hi)
            hi = value;
    }
    // The range is taken over the slices that took any value. For example, slice lows {NaN, 2, -1}
    // give a low of -1. With no such slice, both ends become 0.
    void store(register_image *image) const {
        bool any = false;
        for (size_t k = 0; k < low.size(); ++k) {
            if (std::isnan(low[k])) continue;
            image->low = any ? std::min(image->low, low[k]) : low[k];
            image->high = any ? std::max(image->high, high[k]) : high[k];
            any = true;
        }
        if (!any) image->low = image->high = 0.0;
    }
};

} // namespace

Status image_of_volume(Volume volume, int n_threads, register_image *image) {
    int dims[3];
    // When an axis is missing, this returns before the image is touched.
    if (!spatial_dimensions(volume, dims)) return ERROR;
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);
    for (int c = 0; c < 3; ++c)
        image->n[c] = sizes[dims[c]];

    // The volume's voxel-to-world transform takes voxel coordinates in x, y,
    // z order, as the image holds them.
    General_transform *v2w = get_voxel_to_world_transform(volume);
    if (get_transform_type(v2w) != LINEAR) return ERROR;
    const affine_map to_world = affine_of_transform(*get_linear_transform_ptr(v2w));
    affine_map to_voxel;
    if (!invert_affine(to_world, &to_voxel)) return ERROR;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            image->to_world[r][c] = to_world.m[r][c];
            image->to_voxel[r][c] = to_voxel.m[r][c];
        }

    // The allocator leaves new floats unset, and the runs below write every voxel. Clearing the
    // mask makes the image read as unmasked.
    image->values.resize((size_t)image->n_voxels());
    image->mask.clear();
    // Ranges are kept per slice, and each slice belongs to a single run, so threads never update
    // the same entry.
    slice_ranges ranges(image->n[2]);
    auto copy_slices = [&](int64_t first, int64_t end) {
        // v is indexed in the volume's dimension order, and dims places i, j and k there. Entries
        // no axis maps to stay 0.
        int v[MAX_DIMENSIONS] = {0, 0, 0, 0, 0};
        for (int k = (int)first; k < (int)end; ++k) {
            v[dims[2]] = k;
            // With i fastest, the writes walk slice k's run of values in order.
            float *out = image->values.data() + image->index(0, 0, k);
            for (int j = 0; j < image->n[1]; ++j) {
                v[dims[1]] = j;
                for (int i = 0; i < image->n[0]; ++i) {
                    v[dims[0]] = i;
                    const Real value = get_volume_real_value(volume, v[0], v[1], v[2], v[3], v[4]);
                    *out = std::isfinite(value) ? (float)value : 0.0f;
                    ranges.take(k, *out++);
                }
            }
        }
    };
    // The cache is not for concurrent use.
    share_runs(image->n[2], 1, volume->is_cached_volume ? 1 : n_threads, copy_slices);
    // The image's range is the range of every stored value.
    ranges.store(image);
    return OK;
}

// The mask is zeroed first. Any early return therefore leaves every voxel outside and reports 0.
int64_t set_image_mask(register_image *image, Volume mask, int n_threads) {
    int dims[3], sizes[MAX_DIMENSIONS];
    image->mask.assign((size_t)image->n_voxels(), 0);
    if (!spatial_dimensions(mask, dims)) return 0;
    get_volume_sizes(mask, sizes);
    General_transform *v2w = get_voxel_to_world_transform(mask);
    if (get_transform_type(v2w) != LINEAR) return 0;
    affine_map to_mask;
    // to_mask takes mask world to mask voxel.
    if (!invert_affine(affine_of_transform(*get_linear_transform_ptr(v2w)), &to_mask)) return 0;
    // Image voxel to mask voxel, in one map.
    affine_map image_to_world;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            image_to_world.m[r][c] = image->to_world[r][c];
    const affine_map to = compose_affine(to_mask, image_to_world);

    // The counts are kept per slice, for the same reason as the ranges.
    std::vector<int64_t> inside((size_t)image->n[2], 0);
    slice_ranges ranges(image->n[2]);
    auto mask_slices = [&](int64_t first, int64_t end) {
        int v[MAX_DIMENSIONS] = {0, 0, 0, 0, 0};
        for (int k = (int)first; k < (int)end; ++k)
            for (int j = 0; j < image->n[1]; ++j)
                for (int i = 0; i < image->n[0]; ++i) {
                    const Real p[3] = {(Real)i, (Real)j, (Real)k};
                    Real q[3];
                    apply_affine(to, p, q);
                    bool in = true;
                    for (int c = 0; c < 3 && in; ++c) {
                        // floor(q + 0.5) rounds to the nearest voxel. For example, -0.4 gives 0
                        // (inside) and -0.6 gives -1 (outside).
                        const Real nearest = std::floor(q[c] + 0.5);
                        in = nearest >= 0 && nearest < sizes[dims[c]];
                        if (in) v[dims[c]] = (int)nearest;
                    }
                    // A mask voxel of 0.5 or more counts as inside.
                    if (in && get_volume_real_value(mask, v[0], v[1], v[2], v[3], v[4]) >= 0.5) {
                        const int64_t voxel = image->index(i, j, k);
                        image->mask[(size_t)voxel] = 1;
                        // The range now covers only the voxels inside. store replaces low and
                        // high, and sets them to 0 when no voxel is inside.
                        ranges.take(k, image->values[(size_t)voxel]);
                        ++inside[(size_t)k];
                    }
                }
    };
    share_runs(image->n[2], 1, mask->is_cached_volume ? 1 : n_threads, mask_slices);
    ranges.store(image);
    int64_t n_inside = 0;
    for (int64_t count : inside)
        n_inside += count;
    return n_inside;
}
