/*
 * Samples a label volume along a slice grid and blends the labels' colours over a panel's colours.
 * sample_labels gives each grid point the nearest whole value of the label volume there, or 0
 * outside its voxels. blend_labels then paints every nonzero label in a palette colour, fully on
 * the label's edge and at the given opacity inside. label_colour maps any label onto the palette
 * in a cycle.
 */
#include "ivsnap_slices_labels.h"

#include <cmath>

namespace {

// Twenty colours, used in a cycle by label_colour: label 1 takes the first.
const unsigned char palette[][3] = {
    {230, 25, 75},   {60, 180, 75},   {255, 225, 25},  {0, 130, 200},   {245, 130, 48},
    {145, 30, 180},  {70, 240, 240},  {240, 50, 230},  {210, 245, 60},  {250, 190, 190},
    {0, 128, 128},   {230, 190, 255}, {170, 110, 40},  {255, 250, 200}, {128, 0, 0},
    {170, 255, 195}, {128, 128, 0},   {255, 215, 180}, {0, 0, 128},     {128, 128, 128},
};
constexpr int palette_size = sizeof(palette) / sizeof(palette[0]);

} // namespace

void sample_labels(Volume labels, const SliceGrid &grid, std::vector<int> *values) {
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(labels, sizes);
    // Every sample starts at 0, which blend_labels leaves untouched, so skipped points stay
    // unlabelled.
    values->assign((size_t)grid.nh * grid.nv, 0);
    for (int r = 0; r < grid.nv; ++r) {
        for (int i = 0; i < grid.nh; ++i) {
            double world[3];
            grid.world(i, r, world);
            Real voxel[MAX_DIMENSIONS] = {0, 0, 0, 0, 0};
            convert_world_to_voxel(labels, world[0], world[1], world[2], voxel);
            bool inside = true;
            // Inside runs from half a voxel before the first centre to half a voxel past the last:
            // for a size of 10, from -0.5 up to but not including 9.5. A NaN fails these
            // comparisons and counts as outside.
            for (int d = 0; d < 3; ++d)
                if (!(voxel[d] >= -0.5 && voxel[d] < sizes[d] - 0.5)) inside = false;
            if (!inside) continue;
            Real value = 0;
            // The value is rounded next, so a mapped value such as 2.9999 still reads as label 3.
            evaluate_volume(labels, voxel, nullptr, -1, FALSE, 0.0, &value, nullptr, nullptr);
            (*values)[(size_t)r * grid.nh + i] = (int)std::lround(value);
        }
    }
}

void label_colour(int label, unsigned char rgb[3]) {
    // The long keeps label - 1 from overflowing. C++ % keeps the sign, hence the correction: label
    // 21 wraps to index 0, and label -5 gives -6, then 14.
    long index = ((long)label - 1) % palette_size;
    if (index < 0) index += palette_size;
    for (int c = 0; c < 3; ++c)
        rgb[c] = palette[index][c];
}

void blend_labels(const std::vector<int> &labels, int nh, int nv, double opacity,
                  std::vector<unsigned char> *rgb) {
    auto label_at = [&](int i, int r) { return labels[(size_t)r * nh + i]; };
    for (int r = 0; r < nv; ++r) {
        for (int i = 0; i < nh; ++i) {
            int label = label_at(i, r);
            if (label == 0) continue;
            // An edge is a neighbour inside the grid with another label; the grid's own border is
            // not one.
            bool edge = (i > 0 && label_at(i - 1, r) != label) ||
                        (i + 1 < nh && label_at(i + 1, r) != label) ||
                        (r > 0 && label_at(i, r - 1) != label) ||
                        (r + 1 < nv && label_at(i, r + 1) != label);
            unsigned char colour[3];
            label_colour(label, colour);
            // The edge is opaque, the inside blended: with opacity 0.5, a pixel value of 200 and a
            // colour value of 100 give 150.
            double a = edge ? 1.0 : opacity;
            unsigned char *pixel = &(*rgb)[3 * ((size_t)r * nh + i)];
            for (int c = 0; c < 3; ++c)
                pixel[c] = (unsigned char)std::lround((1 - a) * pixel[c] + a * colour[c]);
        }
    }
}
