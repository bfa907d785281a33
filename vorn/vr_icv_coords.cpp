// ICV coordinates to variable coordinates under dimension conversion.

#include <algorithm>
#include <cstdint>

#include "vr_icv_dimconv.h"
#include "vr_log.h"

namespace {

// Image dimension of variable dimension vardim, or -1.
int image_index(const vr_icv_type *icvp, int vardim) {
    int last_image = icvp->var_ndims - 1 - (icvp->var_is_vector ? 1 : 0);
    int i = last_image - vardim;
    return i >= 0 && i < icvp->user_num_imgdims ? i : -1;
}

int64_t presented_size(const vr_icv_type *icvp, int i) {
    return icvp->user_dim_size[i] >= 1 ? icvp->user_dim_size[i] : icvp->var_dim_size[i];
}

// The stored pixels behind presented pixels [s, s + k - 1] of image
// dimension i (k > 0), in stored order, before clipping to the variable.
// Enlarged groups are found by floor division, so that a region starting
// inside a group keeps the group's stored pixel and so does its last one.
bool stored_span(const vr_icv_type *icvp, int i, int64_t s, int64_t k, int64_t *first,
                 int64_t *count) {
    int64_t m = icvp->var_dim_size[i], scale = icvp->derv_dim_scale[i];
    int64_t c = s - icvp->derv_dim_off[i];
    if (icvp->derv_dim_grow[i]) {
        *first = VR_floor_div(c, scale);
        *count = VR_floor_div(c + k - 1, scale) - *first + 1;
    } else if (__builtin_mul_overflow(c, scale, first) || __builtin_mul_overflow(k, scale, count)) {
        return false;
    }
    // Presented order runs from the last stored pixel when flipped.
    if (icvp->derv_dim_flip[i]) *first = m - *first - *count;
    return true;
}

} // namespace

int VR_icv_coords_tovar(vr_icv_type *icvp, const long icv_start[], const long icv_count[],
                        long var_start[], long var_count[]) {
    VR_ENTRY("VR_icv_coords_tovar");
    int ndims = icvp->var_ndims;
    bool averaged = icvp->var_is_vector && icvp->user_do_scalar;
    int icv_ndims = ndims - (averaged ? 1 : 0);
    for (int d = 0; d < icv_ndims; d++) {
        var_start[d] = icv_start[d];
        var_count[d] = icv_count[d];
    }
    if (!icvp->do_dimconvert) VR_RETURN(VR_NOERROR);

    // Dimensions other than image dimensions keep their coordinates; the
    // caller checks them against the variable.
    for (int d = 0; d < icv_ndims; d++) {
        int i = image_index(icvp, d);
        if (i < 0) continue;
        int64_t s = icv_start[d], k = icv_count[d], n = presented_size(icvp, i);
        if (s < 0 || k < 0 || s > n || k > n - s) {
            vrlog_message(VR_MSG_ICVCOORDS);
            VR_RETURN_ERROR(VR_ERROR);
        }
        int64_t m = icvp->var_dim_size[i], first = 0, count = 0;
        if (k > 0 && !stored_span(icvp, i, s, k, &first, &count)) {
            vrlog_message(VR_MSG_ICVCOORDS);
            VR_RETURN_ERROR(VR_ERROR);
        }
        // Only the stored part is read or written; the rest is margin.
        int64_t last = std::min(first + count - 1, m - 1);
        first = std::min(std::max<int64_t>(first, 0), m);
        var_start[d] = first;
        var_count[d] = last >= first ? last - first + 1 : 0;
    }
    if (averaged) {
        var_start[ndims - 1] = 0;
        var_count[ndims - 1] = icvp->var_vector_size;
    }
    VR_RETURN(VR_NOERROR);
}

long VR_icv_nearest_stored(const vr_icv_type *icvp, int vardim, long icv_coord) {
    int i = icvp->do_dimconvert ? image_index(icvp, vardim) : -1;
    if (i < 0) return icv_coord;
    int64_t m = icvp->var_dim_size[i], scale = icvp->derv_dim_scale[i];
    int64_t c = icv_coord - icvp->derv_dim_off[i];
    int64_t t = icvp->derv_dim_grow[i] ? VR_floor_div(c, scale) : c * scale;
    t = std::min(std::max<int64_t>(t, 0), std::max<int64_t>(m - 1, 0));
    return icvp->derv_dim_flip[i] && m > 0 ? m - 1 - t : t;
}
