// Blocks of a volume into flat arrays of doubles. In memory the block is
// walked from its first element with 64-bit strides, dimensions of count 1
// dropped; a cached volume is read one voxel at a time through the cache.

#include "Volumes/hyperslab.h"

#include <cstdint>

#include "Prog_utils/messages.h"
#include "Volumes/hyperslab_walk.h"
#include "Volumes/volume_access.h"
#include "Volumes/voxel_block_read.h"

namespace hyperslab_detail {

// Checks in order: null volume, dimension count, allocation, then each dimension. Only the first
// n_dims entries of starts and counts are read, and the count check comes before that loop, so the
// fixed-dimension forms may pass shorter arrays.
bool block_is_valid(const char *caller, Volume volume, int n_expected, const int starts[],
                    const int counts[]) {
    if (volume == nullptr) {
        print_error("%s(): null volume.\n", caller);
        return false;
    }
    const int n_dims = get_volume_n_dimensions(volume);
    // n_expected 0 is how the five-argument forms accept a volume of any dimension count.
    if (n_expected != 0 && n_dims != n_expected) {
        print_error("%s(): the volume has %d dimensions, not %d.\n", caller, n_dims, n_expected);
        return false;
    }
    if (!volume_is_alloced(volume)) {
        print_error("%s(): the volume's voxels are not allocated.\n", caller);
        return false;
    }
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);
    for (int d = 0; d < n_dims; ++d) {
        if (counts[d] < 0) {
            print_error("%s(): negative count %d in dimension %d.\n", caller, counts[d], d);
            return false;
        }
        // The sum is taken in 64 bits so a start near INT_MAX cannot wrap. For start 8, count 3
        // and size 10 the sum is 11, so the block is refused as voxels 8 to 10; a count of 0 at
        // start 10 gives 10 and passes.
        if (starts[d] < 0 || (int64_t)starts[d] + counts[d] > sizes[d]) {
            print_error("%s(): voxels %d to %lld of dimension %d are outside the volume "
                        "(size %d).\n",
                        caller, starts[d], (long long)starts[d] + counts[d] - 1, d, sizes[d]);
            return false;
        }
    }
    return true;
}

// The product of the counts, 0 when any count is 0; counts {4,5,6} give 120. 64 bits keep large
// blocks from overflowing int.
int64_t block_size(int n_dims, const int counts[]) {
    int64_t total = 1;
    for (int d = 0; d < n_dims; ++d)
        total *= counts[d];
    return total;
}

bool plan_block(Volume volume, const int starts[], const int counts[], block_plan *plan) {
    volume_data_layout layout;
    // No layout means the voxels are not in one array in memory, so the caller falls back to the
    // cache.
    if (!get_volume_data_layout(volume, &layout)) return false;
    int64_t offset = 0;
    plan->n_walked = 0;
    for (int d = 0; d < layout.n_dimensions; ++d) {
        offset += (int64_t)starts[d] * layout.strides[d];
        // Dimensions of count 1 only move the start; counts {1,5,1} leave one walked dimension
        // with step 20 and count 5.
        if (counts[d] >= 2) {
            plan->steps[plan->n_walked] = layout.strides[d];
            plan->counts[plan->n_walked] = counts[d];
            ++plan->n_walked;
        }
    }
    plan->first = static_cast<char *>(layout.start) + offset * (int64_t)layout.type_size;
    plan->data_type = layout.data_type;
    return true;
}

} // namespace hyperslab_detail

namespace {

using hyperslab_detail::block_is_valid;

// One voxel at a time in row-major order; the block is valid.
void read_voxel_by_voxel(Volume volume, const int starts[], const int counts[], Real values[]) {
    // k is the voxel's row-major position in the block and so its index in values.
    hyperslab_detail::for_each_block_voxel(
        volume, starts, counts, [&](int i0, int i1, int i2, int i3, int i4, int64_t k) {
            values[k] = get_volume_voxel_value(volume, i0, i1, i2, i3, i4);
        });
}

// The voxel or value form for a valid block, chosen once: the array in
// memory, or the cache voxel by voxel.
void read_block(Volume volume, const int starts[], const int counts[], Real values[],
                bool as_values) {
    const int n_dims = get_volume_n_dimensions(volume);
    const int64_t total = hyperslab_detail::block_size(n_dims, counts);
    // An empty block returns before planning, since a dimension of count 0 is dropped from the
    // plan, which would then read one element.
    if (total == 0) return;

    hyperslab_detail::block_plan plan;
    if (!hyperslab_detail::plan_block(volume, starts, counts, &plan)) {
        // Cached volume: raw voxels are read through the cache, then mapped in place when values
        // are wanted.
        read_voxel_by_voxel(volume, starts, counts, values);
        if (as_values) convert_voxels_to_values(volume, total, values, values);
        return;
    }
    // In memory the mapping is applied during the single typed pass; with no real range set the
    // voxels are returned as they are, so both forms agree.
    voxel_value_mapping mapping{volume->real_value_scale, volume->real_value_translation};
    const bool mapped = as_values && volume->real_range_set;
    read_voxel_block(plan.data_type, plan.first, plan.n_walked, plan.steps, plan.counts, values,
                     mapped ? &mapping : nullptr);
}

Status checked_read(const char *caller, Volume volume, int n_expected, const int starts[],
                    const int counts[], Real values[], bool as_values) {
    // Validation comes first, so a refused block leaves the output array untouched.
    if (!block_is_valid(caller, volume, n_expected, starts, counts)) return ERROR;
    read_block(volume, starts, counts, values, as_values);
    return OK;
}

} // namespace

// Passing 0 accepts any dimension count; entries past the volume's count are not read.
Status get_volume_voxel_hyperslab(Volume volume, int v0, int v1, int v2, int v3, int v4, int n0,
                                  int n1, int n2, int n3, int n4, Real voxels[]) {
    const int starts[MAX_DIMENSIONS] = {v0, v1, v2, v3, v4};
    const int counts[MAX_DIMENSIONS] = {n0, n1, n2, n3, n4};
    return checked_read("get_volume_voxel_hyperslab", volume, 0, starts, counts, voxels, false);
}

Status get_volume_value_hyperslab(Volume volume, int v0, int v1, int v2, int v3, int v4, int n0,
                                  int n1, int n2, int n3, int n4, Real values[]) {
    const int starts[MAX_DIMENSIONS] = {v0, v1, v2, v3, v4};
    const int counts[MAX_DIMENSIONS] = {n0, n1, n2, n3, n4};
    return checked_read("get_volume_value_hyperslab", volume, 0, starts, counts, values, true);
}

// The fixed forms demand exactly that many dimensions, which is what lets them pass one-entry
// arrays.
Status get_volume_voxel_hyperslab_1d(Volume volume, int v0, int n0, Real values[]) {
    const int starts[1] = {v0}, counts[1] = {n0};
    return checked_read("get_volume_voxel_hyperslab_1d", volume, 1, starts, counts, values, false);
}

Status get_volume_voxel_hyperslab_2d(Volume volume, int v0, int v1, int n0, int n1, Real values[]) {
    const int starts[2] = {v0, v1}, counts[2] = {n0, n1};
    return checked_read("get_volume_voxel_hyperslab_2d", volume, 2, starts, counts, values, false);
}

Status get_volume_voxel_hyperslab_3d(Volume volume, int v0, int v1, int v2, int n0, int n1, int n2,
                                     Real values[]) {
    const int starts[3] = {v0, v1, v2}, counts[3] = {n0, n1, n2};
    return checked_read("get_volume_voxel_hyperslab_3d", volume, 3, starts, counts, values, false);
}

Status get_volume_voxel_hyperslab_4d(Volume volume, int v0, int v1, int v2, int v3, int n0, int n1,
                                     int n2, int n3, Real values[]) {
    const int starts[4] = {v0, v1, v2, v3}, counts[4] = {n0, n1, n2, n3};
    return checked_read("get_volume_voxel_hyperslab_4d", volume, 4, starts, counts, values, false);
}

Status get_volume_voxel_hyperslab_5d(Volume volume, int v0, int v1, int v2, int v3, int v4, int n0,
                                     int n1, int n2, int n3, int n4, Real values[]) {
    const int starts[5] = {v0, v1, v2, v3, v4}, counts[5] = {n0, n1, n2, n3, n4};
    return checked_read("get_volume_voxel_hyperslab_5d", volume, 5, starts, counts, values, false);
}

Status get_volume_value_hyperslab_1d(Volume volume, int v0, int n0, Real values[]) {
    const int starts[1] = {v0}, counts[1] = {n0};
    return checked_read("get_volume_value_hyperslab_1d", volume, 1, starts, counts, values, true);
}

Status get_volume_value_hyperslab_2d(Volume volume, int v0, int v1, int n0, int n1, Real values[]) {
    const int starts[2] = {v0, v1}, counts[2] = {n0, n1};
    return checked_read("get_volume_value_hyperslab_2d", volume, 2, starts, counts, values, true);
}

Status get_volume_value_hyperslab_3d(Volume volume, int v0, int v1, int v2, int n0, int n1, int n2,
                                     Real values[]) {
    const int starts[3] = {v0, v1, v2}, counts[3] = {n0, n1, n2};
    return checked_read("get_volume_value_hyperslab_3d", volume, 3, starts, counts, values, true);
}

Status get_volume_value_hyperslab_4d(Volume volume, int v0, int v1, int v2, int v3, int n0, int n1,
                                     int n2, int n3, Real values[]) {
    const int starts[4] = {v0, v1, v2, v3}, counts[4] = {n0, n1, n2, n3};
    return checked_read("get_volume_value_hyperslab_4d", volume, 4, starts, counts, values, true);
}

Status get_volume_value_hyperslab_5d(Volume volume, int v0, int v1, int v2, int v3, int v4, int n0,
                                     int n1, int n2, int n3, int n4, Real values[]) {
    const int starts[5] = {v0, v1, v2, v3, v4}, counts[5] = {n0, n1, n2, n3, n4};
    return checked_read("get_volume_value_hyperslab_5d", volume, 5, starts, counts, values, true);
}

Status slow_get_volume_voxel_hyperslab(Volume volume, int v0, int v1, int v2, int v3, int v4,
                                       int n0, int n1, int n2, int n3, int n4, Real values[]) {
    const int starts[MAX_DIMENSIONS] = {v0, v1, v2, v3, v4};
    const int counts[MAX_DIMENSIONS] = {n0, n1, n2, n3, n4};
    // Checked like the fast forms but always read through get_volume_voxel_value, with no value
    // mapping.
    if (!block_is_valid("slow_get_volume_voxel_hyperslab", volume, 0, starts, counts)) return ERROR;
    read_voxel_by_voxel(volume, starts, counts, values);
    return OK;
}
