// Copying the real values of a box of voxels into a caller's coefficient
// layout, for evaluations whose neighbourhood crosses the volume's edge.

#include "Volumes/evaluate_volume.h"

#include <algorithm>

#include "Volumes/evaluate_scratch.h"
#include "Volumes/hyperslab.h"

void extract_coefficients(Volume volume, const int start[], const int end[], Real coefs[],
                          const int64_t inc[]) {
    if (volume == nullptr || !volume_is_alloced(volume)) return;
    const int n_dims = get_volume_n_dimensions(volume);
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);

    // The part of the box inside the volume, read as one block.
    int lo[MAX_DIMENSIONS] = {0, 0, 0, 0, 0};
    int count[MAX_DIMENSIONS] = {1, 1, 1, 1, 1};
    int64_t step[MAX_DIMENSIONS] = {0, 0, 0, 0, 0};
    int64_t base = 0;
    int64_t total = 1;
    for (int d = 0; d < n_dims; ++d) {
        lo[d] = std::max(start[d], 0);
        const int hi = std::min(end[d], sizes[d]);
        if (hi <= lo[d]) return;
        count[d] = hi - lo[d];
        step[d] = inc[d];
        base += ((int64_t)lo[d] - start[d]) * inc[d];
        total *= count[d];
    }
    evaluate_scratch<1000> block;
    Real *values = block.get((size_t)total);
    if (values == nullptr) return;
    if (get_volume_value_hyperslab(volume, lo[0], lo[1], lo[2], lo[3], lo[4], count[0], count[1],
                                   count[2], count[3], count[4], values) != OK)
        return;

    const Real *from = values;
    for (int i0 = 0; i0 < count[0]; ++i0)
        for (int i1 = 0; i1 < count[1]; ++i1)
            for (int i2 = 0; i2 < count[2]; ++i2)
                for (int i3 = 0; i3 < count[3]; ++i3)
                    for (int i4 = 0; i4 < count[4]; ++i4)
                        coefs[base + i0 * step[0] + i1 * step[1] + i2 * step[2] + i3 * step[3] +
                              i4 * step[4]] = *from++;
}
