// One row of the result: the source interpolated at the row's positions,
// frame by frame, and the values stored in the result's type.

#include <cmath>
#include <cstdint>
#include <mutex>

#include "Volumes/resample_internal.h"
#include "Volumes/resample_kernels.h"
#include "Volumes/volume_access.h"

using namespace resample_detail;

namespace {

// The offsets of frame f's first voxel in the source and in the result, in
// elements, when both are in memory (0 otherwise).
void frame_offsets(const resample_plan *plan, const resample_row_job *job, int64_t frame,
                   int64_t *source_offset, int64_t *output_offset, int index[MAX_DIMENSIONS]) {
    *source_offset = 0;
    *output_offset = 0;
    // Splits the flat frame number into one index per frame dimension, last dimension fastest;
    // with frame_sizes {2,3}, frame 4 gives index[1]=1, then frame 1 gives index[0]=1. plan_job
    // zero-fills the job, so a cached volume's frame strides stay 0 and its offset comes out 0.
    for (int f = plan->n_frame_dims - 1; f >= 0; --f) {
        index[f] = (int)(frame % plan->frame_sizes[f]);
        frame /= plan->frame_sizes[f];
        *source_offset += index[f] * job->source_frame_strides[f];
        *output_offset += index[f] * job->output_frame_strides[f];
    }
}

// The values of a frame at the n positions, one loop per degree.
template <class Reader, class Mapping>
void interpolate_with(const resample_plan *plan, const Reader &reader, const Mapping &mapping,
                      int n, const Real positions[], Real values[]) {
    const int *sizes = plan->source_axes.sizes;
    // Copied voxels never pass through a mapping, so their fill must already be a stored voxel;
    // otherwise the fill is in real units.
    const Real fill = plan->copy_voxels ? plan->fill_voxel : plan->fill_value;
    // Degree 0 is linear, -1 the nearest voxel, and 1 or 2 a quadratic or cubic spline; the linear
    // sampler also takes the highest index on each axis.
    if (plan->degrees == 0) {
        const Real last[3] = {(Real)(sizes[0] - 1), (Real)(sizes[1] - 1), (Real)(sizes[2] - 1)};
        for (int c = 0; c < n; ++c)
            values[c] =
                sample_linear(reader, sizes, last, positions + 3 * (int64_t)c, mapping, fill);
    } else if (plan->degrees == -1) {
        for (int c = 0; c < n; ++c)
            values[c] = sample_nearest(reader, sizes, positions + 3 * (int64_t)c, mapping, fill);
    } else {
        for (int c = 0; c < n; ++c)
            values[c] = sample_spline(reader, sizes, positions + 3 * (int64_t)c, plan->degrees,
                                      plan->use_linear_at_edge, plan->tables, mapping, fill);
    }
}

template <class Reader>
void interpolate(const resample_plan *plan, const Reader &reader, int n, const Real positions[],
                 Real values[]) {
    // A source with a real range has its stored voxels turned to real values by scale and
    // translation; one without a real range is read as stored.
    const value_mapping &m = plan->mapping;
    if (m.mapped)
        interpolate_with(plan, reader, scaled_values{m.scale, m.translation, m.fill_voxel}, n,
                         positions, values);
    else
        interpolate_with(plan, reader, stored_values{m.fill_voxel}, n, positions, values);
}

template <typename T>
void interpolate_in_memory(const resample_plan *plan, const resample_row_job *job,
                           int64_t source_offset, int n, const Real positions[], Real values[]) {
    // The reader starts at the frame's first voxel and steps by the source's spatial strides,
    // counted in elements of T.
    const memory_reader<T> reader{static_cast<const T *>(job->source_data) + source_offset,
                                  job->source_strides[0], job->source_strides[1],
                                  job->source_strides[2]};
    interpolate(plan, reader, n, positions, values);
}

void interpolate_frame(const resample_plan *plan, const resample_row_job *job, int64_t frame,
                       int64_t source_offset, int n, const Real positions[], Real values[]) {
    // A B-spline volume in the plan takes precedence over every other path; it is evaluated by
    // frame number, so source_offset plays no part.
    if (plan->bspline != nullptr) {
        for (int c = 0; c < n; ++c)
            values[c] = evaluate_bspline_volume(plan->bspline, frame, positions + 3 * (int64_t)c,
                                                plan->fill_value);
        return;
    }
    // A cached source has no data pointer, so each voxel is looked up in the block table that
    // run_cached gathers for the band, together with the frame.
    if (job->source_data == nullptr) {
        const resample_block_table *table = job->blocks;
        auto get = [table, frame](int i, int j, int k) {
            return get_resample_block_voxel(table, frame, i, j, k);
        };
        interpolate(plan, function_reader<decltype(get)>{get}, n, positions, values);
        return;
    }
    switch (get_volume_data_type(plan->source)) {
#define DEZAVA_VO_RESAMPLE_TYPE(TYPE, T)                                                           \
    case TYPE:                                                                                     \
        interpolate_in_memory<T>(plan, job, source_offset, n, positions, values);                  \
        break;
        DEZAVA_VO_RESAMPLE_TYPE(UNSIGNED_BYTE, unsigned char)
        DEZAVA_VO_RESAMPLE_TYPE(SIGNED_BYTE, signed char)
        DEZAVA_VO_RESAMPLE_TYPE(UNSIGNED_SHORT, unsigned short)
        DEZAVA_VO_RESAMPLE_TYPE(SIGNED_SHORT, short)
        DEZAVA_VO_RESAMPLE_TYPE(UNSIGNED_INT, uint32_t)
        DEZAVA_VO_RESAMPLE_TYPE(SIGNED_INT, int32_t)
        DEZAVA_VO_RESAMPLE_TYPE(FLOAT, float)
        DEZAVA_VO_RESAMPLE_TYPE(DOUBLE, double)
    default:
        for (int c = 0; c < n; ++c)
            values[c] = 0.0;
        break;
    }
}

// A value as the result stores it: the real value to a voxel value, whole
// and within the voxel range for integer types (as set_volume_real_value,
// then limited); copied voxels as they are.
struct store_rule {
    // True when values are already voxels in the result's own type and mapping (plan_values), so
    // they are stored unchanged.
    bool copy;
    // Any result type other than FLOAT or DOUBLE.
    bool integer;
    // The result has a real range, so real values must be mapped back to voxels.
    bool mapped;
    Real scale, translation, voxel_min, voxel_max;

    Real voxel(Real value) const {
        if (copy) return value;
        Real v = value;
        // A zero scale yields voxel_min rather than a division by zero; with scale 0.5 and
        // translation 10, the value 12 becomes (12-10)/0.5 = 4.
        if (mapped) v = scale == 0.0 ? voxel_min : (v - translation) / scale;
        if (!integer) return v;
        // Rounds halves upwards: 3.5 becomes 4 and -2.5 becomes -2.
        v = std::floor(v + 0.5);
        // Clamps to the voxel range, so with voxel_max 255 a rounded 300 is stored as 255.
        return v < voxel_min ? voxel_min : v > voxel_max ? voxel_max : v;
    }
};

store_rule store_rule_of(const resample_plan *plan) {
    Volume out = plan->output;
    const Data_types type = get_volume_data_type(out);
    return store_rule{plan->copy_voxels != FALSE,
                      type != FLOAT && type != DOUBLE,
                      out->real_range_set != FALSE,
                      out->real_value_scale,
                      out->real_value_translation,
                      out->voxel_min,
                      out->voxel_max};
}

// The tests are negated so that a bound still NaN (resample_volume starts each thread at {NAN,
// NAN}) takes the first finite value; with v=3 both bounds become 3. Infinite and NaN values are
// skipped.
void track_range(const Real values[], int n, Real range[2]) {
    for (int c = 0; c < n; ++c) {
        const Real v = values[c];
        if (!std::isfinite(v)) continue;
        if (!(v >= range[0])) range[0] = v;
        if (!(v <= range[1])) range[1] = v;
    }
}

template <typename T>
void store_in_memory(const store_rule &rule, T *first, int64_t stride, int n, const Real values[]) {
    using volume_access_detail::to_storage;
    // Real values into a real type, or copied voxels: as they are.
    if (rule.copy || (!rule.integer && !rule.mapped)) {
        // The stride is the result's element step along the row's dimension, so c walks along one
        // row.
        for (int c = 0; c < n; ++c)
            first[c * stride] = to_storage<T>(values[c]);
        return;
    }
    for (int c = 0; c < n; ++c)
        first[c * stride] = to_storage<T>(rule.voxel(values[c]));
}

void store_row(const resample_plan *plan, const resample_row_job *job, int a, int b, int c0,
               int64_t output_offset, const int frame_index[], int n, const Real values[]) {
    // The rule is rebuilt for every frame from the result's current type and mapping.
    const store_rule rule = store_rule_of(plan);
    if (job->output_data != nullptr) {
        const int64_t *s = job->output_strides;
        // The element offset of the row's first voxel: the frame offset plus a, b and c0 times the
        // three spatial strides.
        const int64_t first =
            output_offset + (int64_t)a * s[0] + (int64_t)b * s[1] + (int64_t)c0 * s[2];
        switch (get_volume_data_type(plan->output)) {
#define DEZAVA_VO_RESAMPLE_STORE(TYPE, T)                                                          \
    case TYPE:                                                                                     \
        store_in_memory(rule, static_cast<T *>(job->output_data) + first, s[2], n, values);        \
        break;
            DEZAVA_VO_RESAMPLE_STORE(UNSIGNED_BYTE, unsigned char)
            DEZAVA_VO_RESAMPLE_STORE(SIGNED_BYTE, signed char)
            DEZAVA_VO_RESAMPLE_STORE(UNSIGNED_SHORT, unsigned short)
            DEZAVA_VO_RESAMPLE_STORE(SIGNED_SHORT, short)
            DEZAVA_VO_RESAMPLE_STORE(UNSIGNED_INT, uint32_t)
            DEZAVA_VO_RESAMPLE_STORE(SIGNED_INT, int32_t)
            DEZAVA_VO_RESAMPLE_STORE(FLOAT, float)
            DEZAVA_VO_RESAMPLE_STORE(DOUBLE, double)
        default:
            break;
        }
        return;
    }
    // A cached result: one writer at a time, voxel by voxel.
    int index[MAX_DIMENSIONS] = {0, 0, 0, 0, 0};
    // A cached result is written through full five-index voxel addresses; frame indexes from
    // frame_offsets go to their own dimensions, and output_axes.dims maps spatial axis k to its
    // volume dimension.
    for (int f = 0; f < plan->n_frame_dims; ++f)
        index[plan->frame_dims[f]] = frame_index[f];
    const int *dims = plan->output_axes.dims;
    index[dims[0]] = a;
    index[dims[1]] = b;
    // One mutex, shared through the job by every thread, is held for the whole row, so writes into
    // the cached result never overlap. Here every value passes through rule.voxel, which leaves
    // unmapped real values as they are.
    std::lock_guard<std::mutex> hold(*job->store_lock);
    for (int c = 0; c < n; ++c) {
        index[dims[2]] = c0 + c;
        set_volume_voxel_value(plan->output, index[0], index[1], index[2], index[3], index[4],
                               rule.voxel(values[c]));
    }
}

} // namespace

// The positions depend only on the row, so they are reused for every frame. values is scratch
// space: each frame overwrites it after storing the frame before, and after the return it holds
// only the last frame. A null value_range skips range tracking.
void resample_row(const resample_row_job *job, int a, int b, int c0, int n, const Real positions[],
                  Real values[], Real value_range[2]) {
    const resample_plan *plan = job->plan;
    for (int64_t frame = 0; frame < plan->n_frames; ++frame) {
        int64_t source_offset, output_offset;
        int index[MAX_DIMENSIONS] = {0, 0, 0, 0, 0};
        frame_offsets(plan, job, frame, &source_offset, &output_offset, index);
        // Interpolation must finish before track_range and store_row read values, and both must
        // finish before the next frame overwrites it.
        interpolate_frame(plan, job, frame, source_offset, n, positions, values);
        if (value_range != nullptr) track_range(values, n, value_range);
        store_row(plan, job, a, b, c0, output_offset, index, n, values);
    }
}
