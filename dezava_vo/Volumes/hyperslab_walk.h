#ifndef DEZAVA_VO_HYPERSLAB_WALK_H
#define DEZAVA_VO_HYPERSLAB_WALK_H

// Inside the library: what the hyperslab readers and writers share. The
// check of a block against its volume, the plan of a block in memory (its
// first element and the dimensions walked, those of count 1 dropped), one
// walker over a planned block with a loop nest per walked-dimension count,
// the choice of the element type by storage type, and the voxel-by-voxel
// order used for cached volumes.

#include <cstdint>

#include "Prog_utils/basic.h"
#include "Volumes/data_types.h"
#include "Volumes/volume.h"

// For the per-element operations of the walker: inlined into its innermost
// loop even where the compiler's size limits would keep them out, since the
// loop vectorises only with them inside.
#define DEZAVA_VO_ELEMENT_OP __attribute__((always_inline))

namespace hyperslab_detail {

// The block lies inside the volume; n_expected is the dimension count a
// caller's form is for, or 0 for any. Prints why not, naming caller.
bool block_is_valid(const char *caller, Volume volume, int n_expected, const int starts[],
                    const int counts[]);

// Number of voxels of a block of n_dims dimensions.
int64_t block_size(int n_dims, const int counts[]);

// A valid block of a volume whose voxels are in memory.
struct block_plan {
    void *first;                   // element at the block's start
    Data_types data_type;          // storage type of the elements
    int n_walked;                  // dimensions of count 2 or more
    int64_t steps[MAX_DIMENSIONS]; // their strides in elements, slowest first
    int counts[MAX_DIMENSIONS];    // and their counts
};

// TRUE and the plan for an in-memory volume; FALSE for a cached one.
bool plan_block(Volume volume, const int starts[], const int counts[], block_plan *plan);

// Calls visit(v0, .., v4, k) for voxel k of a valid block in row-major order;
// dimensions beyond the volume's count as one at index 0.
template <typename Visit>
void for_each_block_voxel(Volume volume, const int starts[], const int counts[], Visit visit) {
    const int n_dims = get_volume_n_dimensions(volume);
    int s[MAX_DIMENSIONS] = {0, 0, 0, 0, 0};
    int n[MAX_DIMENSIONS] = {1, 1, 1, 1, 1};
    for (int d = 0; d < n_dims; ++d) {
        s[d] = starts[d];
        n[d] = counts[d];
    }
    int64_t k = 0;
    for (int i0 = s[0]; i0 < s[0] + n[0]; ++i0)
        for (int i1 = s[1]; i1 < s[1] + n[1]; ++i1)
            for (int i2 = s[2]; i2 < s[2] + n[2]; ++i2)
                for (int i3 = s[3]; i3 < s[3] + n[3]; ++i3)
                    for (int i4 = s[4]; i4 < s[4] + n[4]; ++i4)
                        visit(i0, i1, i2, i3, i4, k++);
}

// Walks M dimensions, slowest first, calling op(element, k) for the k-th
// element in row-major order. The innermost dimension is a plain loop so
// that unit steps stream and vectorise once op is inlined.
template <int M, typename T, typename Op>
inline void walk(T *p, const int64_t steps[], const int counts[], int64_t &k, const Op &op) {
    if constexpr (M == 0) {
        (void)steps, (void)counts;
        op(*p, k++);
    } else if constexpr (M == 1) {
        const int64_t step = steps[0];
        const int64_t n = counts[0];
        const int64_t base = k;
        // A local copy: byte stores may alias anything in memory, and would
        // otherwise make the loop reload the operation's state every time.
        const Op local = op;
        if (step == 1) {
            for (int64_t i = 0; i < n; ++i)
                local(p[i], base + i);
        } else {
            for (int64_t i = 0; i < n; ++i)
                local(p[i * step], base + i);
        }
        k += n;
    } else {
        const int64_t step = steps[0];
        for (int64_t i = 0; i < counts[0]; ++i)
            walk<M - 1>(p + i * step, steps + 1, counts + 1, k, op);
    }
}

// The walk of a planned block with its walked-dimension count chosen once.
template <typename T, typename Op>
void walk_block(T *first, int n_walked, const int64_t steps[], const int counts[], const Op &op) {
    int64_t k = 0;
    switch (n_walked) {
    case 0:
        walk<0>(first, steps, counts, k, op);
        break;
    case 1:
        walk<1>(first, steps, counts, k, op);
        break;
    case 2:
        walk<2>(first, steps, counts, k, op);
        break;
    case 3:
        walk<3>(first, steps, counts, k, op);
        break;
    case 4:
        walk<4>(first, steps, counts, k, op);
        break;
    case 5:
        walk<5>(first, steps, counts, k, op);
        break;
    default:
        break;
    }
}

// Calls f(T{}) with T the element type of data_type; FALSE for a type
// without elements.
template <typename F> bool with_storage_type(Data_types data_type, F &&f) {
    switch (data_type) {
    case UNSIGNED_BYTE:
        f((unsigned char)0);
        return true;
    case SIGNED_BYTE:
        f((signed char)0);
        return true;
    case UNSIGNED_SHORT:
        f((unsigned short)0);
        return true;
    case SIGNED_SHORT:
        f((short)0);
        return true;
    case UNSIGNED_INT:
        f((uint32_t)0);
        return true;
    case SIGNED_INT:
        f((int32_t)0);
        return true;
    case FLOAT:
        f((float)0);
        return true;
    case DOUBLE:
        f((double)0);
        return true;
    default:
        return false;
    }
}

} // namespace hyperslab_detail

#endif
