/*
 * Builds a byte mask of the voxels whose real value lies in a closed range, with threads sharing
 * out the volume's rows. threshold_volume checks its input, makes the mask with
 * create_result_volume, and hands one threshold_job to run_shared_runs. Each worker reads whole
 * rows of the fastest dimension and writes 0 or 1 straight into the mask's flat data. An optional
 * pass then keeps only the largest connected piece.
 */
#include "Volume_maths/threshold_mask.h"

#include <cmath>
#include <vector>

#include "Prog_utils/messages.h"
#include "Prog_utils/shared_runs.h"
#include "Volume_maths/result_volumes.h"
#include "Volume_maths/volume_grids.h"
#include "Volume_maths/voxel_components.h"
#include "Volumes/hyperslab.h"
#include "Volumes/volume_access.h"

namespace {

const char *const caller = "threshold_volume";

struct threshold_job {
    Volume volume;
    unsigned char *mask;
    int sizes[MAX_DIMENSIONS];
    Real low, high;
};

// Work item r is the row at i = r / sizes[1] and j = r % sizes[1], so items are numbered i-major
// and the offset r * sizes[2] matches the mask's flat order. For example, with sizes 10, 20, 30, r
// = 45 is i 2, j 5, written from offset 1350. A NaN fails both comparisons and gives 0.
void threshold_rows(void *data, int64_t first, int64_t end, int) {
    const threshold_job &job = *static_cast<threshold_job *>(data);
    std::vector<Real> row(job.sizes[2]);
    for (int64_t r = first; r < end; ++r) {
        get_volume_value_hyperslab(job.volume, (int)(r / job.sizes[1]), (int)(r % job.sizes[1]),
                                   0, 0, 0, 1, 1, job.sizes[2], 0, 0, row.data());
        unsigned char *out = job.mask + r * job.sizes[2];
        for (int k = 0; k < job.sizes[2]; ++k)
            out[k] = row[k] >= job.low && row[k] <= job.high ? 1 : 0;
    }
}

} // namespace

Volume threshold_volume(Volume volume, Real low, Real high, BOOLEAN largest_piece_only,
                        int n_threads) {
    if (check_volume_in_memory(caller, volume, "volume") != OK) return nullptr;
    if (get_volume_n_dimensions(volume) != 3) {
        print_error("%s: the volume must have three dimensions, not %d.\n", caller,
                    get_volume_n_dimensions(volume));
        return nullptr;
    }
    if (std::isnan(low) || std::isnan(high) || low > high) {
        print_error("%s: the range %g to %g holds no value.\n", caller, low, high);
        return nullptr;
    }
    Volume mask = create_result_volume(caller, volume, NC_BYTE, FALSE);
    if (mask == nullptr) return nullptr;
    threshold_job job;
    job.volume = volume;
    job.mask = static_cast<unsigned char *>(get_volume_data_start(mask));
    get_volume_sizes(volume, job.sizes);
    job.low = low;
    job.high = high;
    check_real_conversion_lookup();
    // The item count is sizes[0] * sizes[1], one per row, computed in 64 bits.
    run_shared_runs((int64_t)job.sizes[0] * job.sizes[1], 64, volume_pass_threads(n_threads),
                    nullptr, threshold_rows, &job);
    if (largest_piece_only && keep_largest_voxel_piece(mask, nullptr) != OK) {
        delete_volume(mask);
        return nullptr;
    }
    // The range is set last, so it is 0 to 1 even after the largest-piece pass has rewritten the
    // mask.
    set_volume_voxel_range(mask, 0.0, 1.0);
    return mask;
}
