// Smoothing in three separable passes over a float copy of the volume, in
// two sweeps over memory: plane by plane, the values read, then smoothed
// along the rows (each row padded with its edge values) and along the
// columns while the plane is in the cache; then across the planes. Each
// pass writes back in place from a scratch copy of the lines it reads.

#include "Volume_maths/gaussian_smoothing.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>
#include <vector>

#include "Prog_utils/messages.h"
#include "Prog_utils/shared_runs.h"
#include "Volume_maths/result_volumes.h"
#include "Volume_maths/volume_frames.h"
#include "Volume_maths/volume_grids.h"
#include "Volumes/hyperslab.h"
#include "Volumes/volume_access.h"
#include "Volumes/voxel_to_world.h"

namespace {

const char *const caller = "smooth_volume";

// FWHM = this * sigma.
const Real fwhm_per_sigma = 2.0 * std::sqrt(2.0 * std::log(2.0));

struct kernel {
    int radius = 0;
    std::vector<float> weights;
};

struct smoothing_pass {
    float *values;  // the volume's real values, smoothed in place
    float *weights; // 1 where a value is, 0 where NaN was; null without NaN
    int64_t sizes[3];
    kernel kernels[3]; // per array dimension
    int n_threads;
    // Rows of a plane taken together across the planes: a scratch copy of
    // about a megabyte.
    int64_t row_run;
};

// out[i] = sum over k of w[k] in[i + k stride], for n outputs.
inline void weighted_sum(const kernel &kern, const float *const *lines, int64_t n, float *out) {
    const int taps = 2 * kern.radius + 1;
    for (int64_t i = 0; i < n; ++i)
        out[i] = kern.weights[0] * lines[0][i];
    for (int k = 1; k < taps; ++k) {
        const float w = kern.weights[k];
        const float *line = lines[k];
        for (int64_t i = 0; i < n; ++i)
            out[i] += w * line[i];
    }
}

// Along the rows (the last dimension) of planes [first, end).
void smooth_rows(const smoothing_pass &pass, float *field, int64_t first, int64_t end) {
    const kernel &kern = pass.kernels[2];
    const int64_t n = pass.sizes[2], r = kern.radius;
    std::vector<float> padded(n + 2 * r), out(n);
    std::vector<const float *> lines(2 * r + 1);
    for (int k = 0; k <= 2 * r; ++k)
        lines[k] = padded.data() + k;
    for (int64_t row = first * pass.sizes[1]; row < end * pass.sizes[1]; ++row) {
        float *values = field + row * n;
        std::fill(padded.begin(), padded.begin() + r, values[0]);
        std::copy(values, values + n, padded.begin() + r);
        std::fill(padded.begin() + r + n, padded.end(), values[n - 1]);
        weighted_sum(kern, lines.data(), n, out.data());
        std::copy(out.begin(), out.end(), values);
    }
}

// Along lines of `count` rows `stride` apart, the rows starting at each
// of the given row starts: each line is copied out, then summed back in.
void smooth_lines(const kernel &kern, float *first_row, int64_t count, int64_t stride,
                  int64_t row_length, std::vector<float> &scratch) {
    const int r = kern.radius;
    scratch.resize((size_t)(count * row_length));
    for (int64_t i = 0; i < count; ++i)
        std::copy(first_row + i * stride, first_row + i * stride + row_length,
                  scratch.begin() + i * row_length);
    std::vector<const float *> lines(2 * r + 1);
    for (int64_t i = 0; i < count; ++i) {
        for (int k = -r; k <= r; ++k) {
            const int64_t at = std::min(std::max(i + k, (int64_t)0), count - 1);
            lines[k + r] = scratch.data() + at * row_length;
        }
        weighted_sum(kern, lines.data(), row_length, first_row + i * stride);
    }
}

// Along the columns (the middle dimension) of planes [first, end).
void smooth_columns(const smoothing_pass &pass, float *field, int64_t first, int64_t end) {
    std::vector<float> scratch;
    const int64_t plane = pass.sizes[1] * pass.sizes[2];
    for (int64_t p = first; p < end; ++p)
        smooth_lines(pass.kernels[1], field + p * plane, pass.sizes[1], pass.sizes[2],
                     pass.sizes[2], scratch);
}

// Across the planes (the first dimension), for the runs of rows [first
// row_run, end row_run) of each plane: a run of rows is one contiguous
// line in each plane, so the lines are copied out in long pieces.
void smooth_planes(const smoothing_pass &pass, float *field, int64_t first, int64_t end) {
    std::vector<float> scratch;
    const int64_t plane = pass.sizes[1] * pass.sizes[2];
    for (int64_t run = first; run < end; ++run) {
        const int64_t row = run * pass.row_run;
        const int64_t rows = std::min(pass.row_run, pass.sizes[1] - row);
        smooth_lines(pass.kernels[0], field + row * pass.sizes[2], pass.sizes[0], plane,
                     rows * pass.sizes[2], scratch);
    }
}

// Whether a float or double volume holds NaN (integers cannot).
bool holds_nan(Volume volume) {
    volume_data_layout layout;
    if (!get_volume_data_layout(volume, &layout)) return false;
    if (layout.data_type == FLOAT) {
        const float *v = static_cast<const float *>(layout.start);
        for (uint64_t i = 0; i < layout.n_voxels; ++i)
            if (std::isnan(v[i])) return true;
    } else if (layout.data_type == DOUBLE) {
        const double *v = static_cast<const double *>(layout.start);
        for (uint64_t i = 0; i < layout.n_voxels; ++i)
            if (std::isnan(v[i])) return true;
    }
    return false;
}

struct pass_job {
    const smoothing_pass *pass;
    Volume volume;
    char *was_nan; // null without NaN
    std::atomic<bool> out_of_memory{false};
};

// The first sweep, plane by plane while each is in the cache: the real
// values read as floats (NaN as 0 of weight 0), then along the rows, then
// along the columns.
void read_and_smooth_planes(void *data, int64_t first, int64_t end, int) {
    pass_job *job = static_cast<pass_job *>(data);
    const smoothing_pass &pass = *job->pass;
    const int64_t plane = pass.sizes[1] * pass.sizes[2];
    try {
        std::vector<Real> values(plane);
        for (int64_t p = first; p < end; ++p) {
            get_volume_value_hyperslab(job->volume, (int)p, 0, 0, 0, 0, 1, (int)pass.sizes[1],
                                       (int)pass.sizes[2], 0, 0, values.data());
            float *out = pass.values + p * plane;
            for (int64_t i = 0; i < plane; ++i)
                out[i] = (float)values[i];
            if (job->was_nan != nullptr) {
                for (int64_t i = 0; i < plane; ++i) {
                    const bool nan = std::isnan(values[i]);
                    job->was_nan[p * plane + i] = nan;
                    pass.weights[p * plane + i] = nan ? 0.0f : 1.0f;
                    if (nan) out[i] = 0.0f;
                }
            }
            for (float *field : {pass.values, pass.weights}) {
                if (field == nullptr) continue;
                if (pass.kernels[2].radius > 0) smooth_rows(pass, field, p, p + 1);
                if (pass.kernels[1].radius > 0) smooth_columns(pass, field, p, p + 1);
            }
        }
    } catch (const std::bad_alloc &) {
        job->out_of_memory = true;
    }
}

// The second sweep: across the planes, by rows of a plane.
void smooth_across_planes(void *data, int64_t first, int64_t end, int) {
    pass_job *job = static_cast<pass_job *>(data);
    const smoothing_pass &pass = *job->pass;
    try {
        for (float *field : {pass.values, pass.weights})
            if (field != nullptr && pass.kernels[0].radius > 0)
                smooth_planes(pass, field, first, end);
    } catch (const std::bad_alloc &) {
        job->out_of_memory = true;
    }
}

bool check_arguments(const Real fwhm_mm[N_DIMENSIONS], Real truncate) {
    for (int c = 0; c < N_DIMENSIONS; ++c)
        if (!(fwhm_mm[c] > 0.0) || !std::isfinite(fwhm_mm[c])) {
            print_error("%s: the FWHM must be a number of mm above 0, not %g.\n", caller,
                        fwhm_mm[c]);
            return false;
        }
    if (!(truncate > 0.0) || !std::isfinite(truncate)) {
        print_error("%s: the truncation must be a number of sigmas above 0, not %g.\n", caller,
                    truncate);
        return false;
    }
    return true;
}

bool set_kernels(Volume volume, const Real fwhm_mm[N_DIMENSIONS], Real truncate,
                 smoothing_pass *pass) {
    Real steps[MAX_DIMENSIONS];
    get_volume_separations(volume, steps);
    for (int c = 0; c < N_DIMENSIONS; ++c) {
        const int d = volume->spatial_axes[c];
        const Real sigma = fwhm_mm[c] / fwhm_per_sigma / std::fabs(steps[d]);
        if (!std::isfinite(sigma) || sigma * truncate > 1e6) {
            print_error("%s: the kernel along %s would be %g voxels wide.\n", caller,
                        volume->dimension_names[d], 2 * sigma * truncate);
            return false;
        }
        kernel &kern = pass->kernels[d];
        kern.radius = gaussian_kernel_radius(sigma, truncate);
        std::vector<Real> weights(2 * kern.radius + 1);
        gaussian_kernel_weights(sigma, kern.radius, weights.data());
        kern.weights.assign(weights.begin(), weights.end());
    }
    return true;
}

// Divides by the weights that remain; NaN where a NaN was or no weight
// remains.
void normalise(const smoothing_pass &pass, const std::vector<char> &was_nan) {
    for (size_t i = 0; i < was_nan.size(); ++i) {
        const float w = pass.weights[i];
        pass.values[i] = !was_nan[i] && w > 0.0f ? pass.values[i] / w : NAN;
    }
}

} // namespace

void set_default_smoothing_options(smoothing_options *options) {
    options->truncate = 4.0;
    options->n_threads = 0;
}

int gaussian_kernel_radius(Real sigma, Real truncate) {
    return (int)(truncate * sigma + 0.5);
}

void gaussian_kernel_weights(Real sigma, int radius, Real weights[]) {
    Real total = 0.0;
    for (int x = -radius; x <= radius; ++x) {
        weights[x + radius] = std::exp(-0.5 / (sigma * sigma) * (Real)x * (Real)x);
        total += weights[x + radius];
    }
    for (int x = 0; x <= 2 * radius; ++x)
        weights[x] /= total;
}

namespace {

// The smoothing of a volume of three spatial dimensions.
Volume smooth_spatial_volume(Volume volume, const Real fwhm_mm[N_DIMENSIONS],
                             const smoothing_options *options) {
    smoothing_pass pass;
    if (!set_kernels(volume, fwhm_mm, options->truncate, &pass)) return nullptr;
    Volume result = create_result_volume(caller, volume, NC_FLOAT, TRUE);
    if (result == nullptr) return nullptr;
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);
    for (int d = 0; d < 3; ++d)
        pass.sizes[d] = sizes[d];
    pass.n_threads = volume_pass_threads(options->n_threads);
    pass.row_run = std::max<int64_t>(1, (1 << 18) / (pass.sizes[0] * pass.sizes[2]));
    pass.values = static_cast<float *>(get_volume_data_start(result));
    pass.weights = nullptr;
    const uint64_t n = (uint64_t)pass.sizes[0] * pass.sizes[1] * pass.sizes[2];

    check_real_conversion_lookup();
    std::vector<float> weights;
    std::vector<char> was_nan;
    pass_job job;
    job.pass = &pass;
    job.volume = volume;
    job.was_nan = nullptr;
    try {
        if (holds_nan(volume)) {
            // Values and their weights smoothed alike: NaN voxels weigh 0.
            weights.resize(n);
            was_nan.resize(n);
            pass.weights = weights.data();
            job.was_nan = was_nan.data();
        }
    } catch (const std::bad_alloc &) {
        job.out_of_memory = true;
    }
    if (!job.out_of_memory)
        run_shared_runs(pass.sizes[0], 1, pass.n_threads, nullptr, read_and_smooth_planes, &job);
    if (!job.out_of_memory)
        run_shared_runs((pass.sizes[1] + pass.row_run - 1) / pass.row_run, 1, pass.n_threads,
                        nullptr, smooth_across_planes, &job);
    if (job.out_of_memory) {
        print_error("%s: not enough memory.\n", caller);
        delete_volume(result);
        return nullptr;
    }
    if (pass.weights != nullptr) normalise(pass, was_nan);
    set_result_voxel_range(result);
    return result;
}

} // namespace

Volume smooth_volume(Volume volume, const Real fwhm_mm[N_DIMENSIONS],
                     const smoothing_options *options) {
    smoothing_options defaults;
    set_default_smoothing_options(&defaults);
    if (options == nullptr) options = &defaults;
    volume_frames frames;
    if (get_volume_frames(caller, volume, "volume", &frames) != OK) return nullptr;
    if (!check_arguments(fwhm_mm, options->truncate)) return nullptr;
    if (frames.n_others == 0) return smooth_spatial_volume(volume, fwhm_mm, options);

    // A series: each frame smoothed in space alone, into its place.
    Volume result = create_result_volume(caller, volume, NC_FLOAT, TRUE);
    if (result == nullptr) return nullptr;
    for (int f = 0; f < frames.n_frames; ++f) {
        Volume frame = copy_volume_frame(volume, frames, f);
        Volume smoothed = frame != nullptr ? smooth_spatial_volume(frame, fwhm_mm, options)
                                           : nullptr;
        if (frame != nullptr) delete_volume(frame);
        if (smoothed == nullptr) {
            delete_volume(result);
            return nullptr;
        }
        put_volume_frame(result, frames, f, smoothed);
        delete_volume(smoothed);
    }
    set_result_voxel_range(result);
    return result;
}
