// Volumes as plain float images for the registration, and their masks.

#include "Registration/register_image.h"

#include <cmath>

#include "Geometry/general_transform.h"
#include "Prog_utils/messages.h"
#include "Registration/register_affine.h"
#include "Volumes/voxel_to_world.h"

void register_image::steps(Real step[3]) const {
    for (int c = 0; c < 3; ++c)
        step[c] = std::sqrt(to_world[0][c] * to_world[0][c] + to_world[1][c] * to_world[1][c] +
                            to_world[2][c] * to_world[2][c]);
}

namespace {

// The volume dimensions of x, y and z; FALSE when one is missing.
bool spatial_dimensions(Volume volume, int dims[3]) {
    for (int c = 0; c < 3; ++c) {
        dims[c] = volume->spatial_axes[c];
        if (dims[c] < 0 || dims[c] >= get_volume_n_dimensions(volume)) return false;
    }
    return true;
}

} // namespace

Status image_of_volume(Volume volume, register_image *image) {
    int dims[3];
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

    image->values.assign((size_t)image->n_voxels(), 0.0f);
    image->mask.clear();
    int v[MAX_DIMENSIONS] = {0, 0, 0, 0, 0};
    float *out = image->values.data();
    for (int k = 0; k < image->n[2]; ++k) {
        v[dims[2]] = k;
        for (int j = 0; j < image->n[1]; ++j) {
            v[dims[1]] = j;
            for (int i = 0; i < image->n[0]; ++i) {
                v[dims[0]] = i;
                const Real value = get_volume_real_value(volume, v[0], v[1], v[2], v[3], v[4]);
                *out++ = std::isfinite(value) ? (float)value : 0.0f;
            }
        }
    }
    return OK;
}

int64_t set_image_mask(register_image *image, Volume mask) {
    int dims[3], sizes[MAX_DIMENSIONS];
    image->mask.assign((size_t)image->n_voxels(), 0);
    if (!spatial_dimensions(mask, dims)) return 0;
    get_volume_sizes(mask, sizes);
    General_transform *v2w = get_voxel_to_world_transform(mask);
    if (get_transform_type(v2w) != LINEAR) return 0;
    affine_map to_mask;
    if (!invert_affine(affine_of_transform(*get_linear_transform_ptr(v2w)), &to_mask)) return 0;
    // Image voxel to mask voxel, in one map.
    affine_map image_to_world;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            image_to_world.m[r][c] = image->to_world[r][c];
    const affine_map to = compose_affine(to_mask, image_to_world);

    int64_t n_inside = 0;
    int v[MAX_DIMENSIONS] = {0, 0, 0, 0, 0};
    for (int k = 0; k < image->n[2]; ++k)
        for (int j = 0; j < image->n[1]; ++j)
            for (int i = 0; i < image->n[0]; ++i) {
                const Real p[3] = {(Real)i, (Real)j, (Real)k};
                Real q[3];
                apply_affine(to, p, q);
                bool inside = true;
                for (int c = 0; c < 3 && inside; ++c) {
                    const Real nearest = std::floor(q[c] + 0.5);
                    inside = nearest >= 0 && nearest < sizes[dims[c]];
                    if (inside) v[dims[c]] = (int)nearest;
                }
                if (inside && get_volume_real_value(mask, v[0], v[1], v[2], v[3], v[4]) >= 0.5) {
                    image->mask[(size_t)image->index(i, j, k)] = 1;
                    ++n_inside;
                }
            }
    return n_inside;
}

BOOLEAN get_image_range(const register_image &image, Real *low, Real *high) {
    bool any = false;
    float lo = 0.0f, hi = 0.0f;
    const bool masked = !image.mask.empty();
    for (size_t v = 0; v < image.values.size(); ++v) {
        if (masked && image.mask[v] == 0) continue;
        const float value = image.values[v];
        if (!any) {
            lo = hi = value;
            any = true;
        } else if (value < lo) {
            lo = value;
        } else if (value > hi) {
            hi = value;
        }
    }
    *low = lo;
    *high = hi;
    return any ? TRUE : FALSE;
}
