// Smoothing of displacement fields and the limit on an update's size.

#include "Registration/deformation_regularisation.h"

#include <algorithm>
#include <cmath>

namespace {

std::vector<double> gaussian_kernel(Real sigma) {
    // The radius covers three sigma and is at least 1: sigma 0.5 gives ceil(1.5) = 2, so 5
    // weights.
    const int radius = std::max(1, (int)std::ceil(3.0 * sigma));
    std::vector<double> kernel((size_t)(2 * radius + 1));
    double total = 0.0;
    for (int t = -radius; t <= radius; ++t)
        total += kernel[(size_t)(t + radius)] = std::exp(-0.5 * t * t / (sigma * sigma));
    // Weights are divided by their sum, so a constant field stays constant after the blur.
    for (double &w : kernel)
        w /= total;
    return kernel;
}

// One axis of the separable blur, every line of the field along it.
void smooth_axis(deformation_field *f, int axis, const std::vector<double> &kernel,
                 int n_threads) {
    const int *n = f->n;
    const int length = n[axis];
    const int radius = (int)(kernel.size() / 2);
    // The step between neighbouring voxels along axis; each voxel holds three floats, hence 3 *
    // start and 3 * t * stride below.
    const int64_t stride = axis == 0 ? 1 : axis == 1 ? (int64_t)n[0] : (int64_t)n[0] * n[1];
    // Threads split the lines by outer, the axis that is neither this one nor the fastest of the
    // other two.
    const int outer = axis == 2 ? n[1] : n[2];
    const int inner = axis == 0 ? n[1] : n[0];
    auto lines = [&](int64_t first, int64_t end) {
        // Each line is copied first, because the writes below overwrite values that later outputs
        // on the same line still read.
        std::vector<float> line((size_t)(3 * length));
        for (int64_t o = first; o < end; ++o)
            for (int in = 0; in < inner; ++in) {
                int64_t start;
                if (axis == 0)
                    start = ((int64_t)o * n[1] + in) * n[0];
                else if (axis == 1)
                    start = (int64_t)o * n[0] * n[1] + in;
                else
                    start = (int64_t)o * n[0] + in;
                float *p = f->d.data() + 3 * start;
                for (int t = 0; t < length; ++t)
                    for (int e = 0; e < 3; ++e)
                        line[(size_t)(3 * t + e)] = p[3 * t * stride + e];
                for (int t = 0; t < length; ++t) {
                    double s[3] = {0.0, 0.0, 0.0};
                    for (int q = -radius; q <= radius; ++q) {
                        // Clamping the index repeats the end voxel beyond each edge.
                        const int at = std::min(std::max(t + q, 0), length - 1);
                        const double w = kernel[(size_t)(q + radius)];
                        for (int e = 0; e < 3; ++e)
                            s[e] += w * line[(size_t)(3 * at + e)];
                    }
                    for (int e = 0; e < 3; ++e)
                        p[3 * t * stride + e] = (float)s[e];
                }
            }
    };
    share_runs(outer, 1, n_threads, lines);
}

} // namespace

void smooth_field(deformation_field *field, Real sigma, int n_threads) {
    // Also returns for a NaN sigma, since the comparison is then false.
    if (!(sigma > 0.0)) return;
    const std::vector<double> kernel = gaussian_kernel(sigma);
    for (int axis = 0; axis < 3; ++axis)
        if (field->n[axis] > 1) smooth_axis(field, axis, kernel, n_threads);
}

Real limit_update(deformation_field *update, Real longest, Real least, int n_threads) {
    double largest = 0.0;
    for (size_t v = 0; v < update->d.size(); v += 3) {
        const double x = update->d[v], y = update->d[v + 1], z = update->d[v + 2];
        largest = std::max(largest, x * x + y * y + z * z);
    }
    // An all-zero or empty update is left as it is.
    if (!(largest > 0.0)) return 0.0;
    // Example: longest 2 with a largest vector of 4 voxels gives scale 0.5, every component
    // halved.
    Real scale = longest / std::sqrt(largest);
    for (float &value : update->d)
        value = (float)(value * scale);
    // Halving a map's displacement brings its Jacobian toward 1, so this
    // ends; eight halvings leave an update too small to matter.
    for (int halvings = 0; halvings < 8 && least_jacobian(*update, n_threads) < least;
         ++halvings) {
        for (float &value : update->d)
            value *= 0.5f;
        // scale tracks the halvings so the caller gets the total factor; after eight halvings the
        // loop stops even if the Jacobian is still below least.
        scale *= 0.5;
    }
    return scale;
}
