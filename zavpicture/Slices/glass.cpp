/*
 * Builds maximum-intensity projections: across_box steps a copy of the grid through the box along
 * its axis, and each caller keeps, per sample, the best value over all planes.
 */
#include "Slices/glass.h"

#include <cmath>

namespace {

// The grid moved to each of the planes that step across the box along its
// axis, centred on the box as the grids across it are.
template <typename Each>
void across_box(const VolumeBox &box, const SliceGrid &grid, const Each &each) {
    const int a = grid.axis;
    // At least one plane: the extent in steps, rounded up, with a small tolerance against a
    // near-whole count.
    const int n = std::max(1, (int)std::ceil((box.hi[a] - box.lo[a]) / box.step - 1e-6));
    // The planes are centred: lo 0, hi 10, step 3 gives n 4 and planes at 0.5, 3.5, 6.5, 9.5.
    const double first = (box.lo[a] + box.hi[a] - n * box.step) / 2 + box.step / 2;
    SliceGrid plane = grid;
    for (int d = 0; d < n; ++d) {
        plane.position = first + d * box.step;
        each(plane);
    }
}

} // namespace

void project_image(Volume image, const VolumeBox &box, const SliceGrid &grid,
                   int degrees_continuity, SliceSamples *samples) {
    samples->fill_nan();
    std::vector<float> layer(samples->count);
    SliceSamples plane_samples;
    plane_samples.values = layer.data();
    plane_samples.count = layer.size();
    across_box(box, grid, [&](const SliceGrid &plane) {
        sample_slice(image, plane, degrees_continuity, false, &plane_samples);
        for (size_t i = 0; i < layer.size(); ++i) {
            const float value = layer[i];
            float &best = samples->values[i];
            // A NaN on one plane leaves the running value, so only a ray that misses every plane
            // stays NaN.
            if (!std::isnan(value) && (std::isnan(best) || value > best)) best = value;
        }
    });
}

void project_map(Volume stat, const StatColours &colours, const VolumeBox &box,
                 const SliceGrid &grid, std::vector<double> *values) {
    values->assign((size_t)grid.nh * grid.nv, NAN);
    std::vector<double> layer;
    across_box(box, grid, [&](const SliceGrid &plane) {
        sample_nearest(stat, plane, &layer);
        for (size_t i = 0; i < layer.size(); ++i) {
            const double value = layer[i];
            double &best = (*values)[i];
            // Compared by magnitude, so a strong negative value wins over a weaker positive one;
            // the sign is kept.
            if (colours.shows(value) && (std::isnan(best) || std::fabs(value) > std::fabs(best)))
                best = value;
        }
    });
}
