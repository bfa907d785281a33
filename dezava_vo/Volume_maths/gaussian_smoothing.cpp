// Smoothing in three separable passes over a float copy of the volume:
// along the rows (each row padded with its edge values), along the columns
// of each plane, and across the planes. Each pass writes back in place
// from a scratch copy of the lines it reads.

#include "Volume_maths/gaussian_smoothing.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>
#include <vector>

#include "Prog_utils/messages.h"
#include "Prog_utils/shared_runs.h"
#include "Volume_maths/result_volumes.h"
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

// Across the planes (the first dimension), for rows [first, end) of each
// plane.
void smooth_planes(const smoothing_pass &pass, float *field, int64_t first, int64_t end) {
    std::vector<float> scratch;
    const int64_t plane = pass.sizes[1] * pass.sizes[2];
    for (int64_t row = first; row < end; ++row)
        smooth_lines(pass.kernels[0], field + row * pass.sizes[2], pass.sizes[0], plane,
                     pass.sizes[2], scratch);
}

struct pass_job {
    const smoothing_pass *pass;
    int axis;
    std::atomic<bool> out_of_memory{false};
};

void run_axis(void *data, int64_t first, int64_t end, int) {
    pass_job *job = static_cast<pass_job *>(data);
    const smoothing_pass &pass = *job->pass;
    try {
        for (float *field : {pass.values, pass.weights}) {
            if (field == nullptr) continue;
            if (job->axis == 2)
                smooth_rows(pass, field, first, end);
            else if (job->axis == 1)
                smooth_columns(pass, field, first, end);
            else
                smooth_planes(pass, field, first, end);
        }
    } catch (const std::bad_alloc &) {
        job->out_of_memory = true;
    }
}

bool smooth_axis(const smoothing_pass &pass, int axis) {
    if (pass.kernels[axis].radius == 0) return true;
    pass_job job;
    job.pass = &pass;
    job.axis = axis;
    // Rows and columns go by planes, the planes' pass by rows of a plane.
    const int64_t n_items = axis == 0 ? pass.sizes[1] : pass.sizes[0];
    run_shared_runs(n_items, 1, pass.n_threads, nullptr, run_axis, &job);
    return !job.out_of_memory;
}

// Reads the real values of planes [first, end) as floats; NaN counts in
// has_nan.
struct read_job {
    Volume volume;
    float *values;
    int64_t sizes[3];
    std::atomic<bool> has_nan{false};
};

void read_planes(void *data, int64_t first, int64_t end, int) {
    read_job *job = static_cast<read_job *>(data);
    const int64_t plane = job->sizes[1] * job->sizes[2];
    std::vector<Real> row(job->sizes[2]);
    bool nan = false;
    for (int64_t p = first; p < end; ++p)
        for (int64_t j = 0; j < job->sizes[1]; ++j) {
            get_volume_value_hyperslab(job->volume, (int)p, (int)j, 0, 0, 0, 1, 1,
                                       (int)job->sizes[2], 0, 0, row.data());
            float *out = job->values + p * plane + j * job->sizes[2];
            for (int64_t k = 0; k < job->sizes[2]; ++k) {
                out[k] = (float)row[k];
                nan = nan || std::isnan(row[k]);
            }
        }
    if (nan) job->has_nan = true;
}

bool check_arguments(Volume volume, const Real fwhm_mm[N_DIMENSIONS], Real truncate) {
    if (check_spatial_volume(caller, volume, "volume") != OK) return false;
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

Volume smooth_volume(Volume volume, const Real fwhm_mm[N_DIMENSIONS],
                     const smoothing_options *options) {
    smoothing_options defaults;
    set_default_smoothing_options(&defaults);
    if (options == nullptr) options = &defaults;
    if (!check_arguments(volume, fwhm_mm, options->truncate)) return nullptr;
    smoothing_pass pass;
    if (!set_kernels(volume, fwhm_mm, options->truncate, &pass)) return nullptr;
    Volume result = create_result_volume(caller, volume, NC_FLOAT, TRUE);
    if (result == nullptr) return nullptr;
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);
    for (int d = 0; d < 3; ++d)
        pass.sizes[d] = sizes[d];
    pass.n_threads = volume_pass_threads(options->n_threads);
    pass.values = static_cast<float *>(get_volume_data_start(result));
    pass.weights = nullptr;
    const uint64_t n = (uint64_t)pass.sizes[0] * pass.sizes[1] * pass.sizes[2];

    check_real_conversion_lookup();
    read_job reading;
    reading.volume = volume;
    reading.values = pass.values;
    for (int d = 0; d < 3; ++d)
        reading.sizes[d] = pass.sizes[d];
    run_shared_runs(pass.sizes[0], 1, pass.n_threads, nullptr, read_planes, &reading);

    std::vector<float> weights;
    std::vector<char> was_nan;
    bool done = true;
    try {
        if (reading.has_nan) {
            // Values and their weights smoothed alike: NaN voxels weigh 0.
            weights.resize(n);
            was_nan.resize(n);
            for (uint64_t i = 0; i < n; ++i) {
                was_nan[i] = std::isnan(pass.values[i]);
                weights[i] = was_nan[i] ? 0.0f : 1.0f;
                if (was_nan[i]) pass.values[i] = 0.0f;
            }
            pass.weights = weights.data();
        }
        for (int axis = 2; axis >= 0 && done; --axis)
            done = smooth_axis(pass, axis);
    } catch (const std::bad_alloc &) {
        done = false;
    }
    if (!done) {
        print_error("%s: not enough memory.\n", caller);
        delete_volume(result);
        return nullptr;
    }
    if (pass.weights != nullptr) normalise(pass, was_nan);
    set_result_voxel_range(result);
    return result;
}
