/*
 * Turns a label volume into integer labels per sample and blends them over an RGB slice. Each
 * label gets a palette colour that repeats every palette_size labels, and label 0 is left
 * unpainted.
 */
#include "Slices/labels.h"

#include <cmath>

namespace {

const unsigned char palette[][3] = {
    {230, 25, 75},   {60, 180, 75},   {255, 225, 25},  {0, 130, 200},   {245, 130, 48},
    {145, 30, 180},  {70, 240, 240},  {240, 50, 230},  {210, 245, 60},  {250, 190, 190},
    {0, 128, 128},   {230, 190, 255}, {170, 110, 40},  {255, 250, 200}, {128, 0, 0},
    {170, 255, 195}, {128, 128, 0},   {255, 215, 180}, {0, 0, 128},     {128, 128, 128},
};
constexpr int palette_size = sizeof(palette) / sizeof(palette[0]);

} // namespace

void sample_labels(Volume labels, const SliceGrid &grid, std::vector<int> *values) {
    std::vector<double> nearest;
    sample_nearest(labels, grid, &nearest);
    values->resize(nearest.size());
    for (size_t k = 0; k < nearest.size(); ++k) {
        // NaN, and values no label can hold, are no label.
        double value = nearest[k];
        // The 2e9 bound keeps the rounded value within int.
        bool label = std::isfinite(value) && std::fabs(value) < 2e9;
        (*values)[k] = label ? (int)std::lround(value) : 0;
    }
}

void label_colour(int label, unsigned char rgb[3]) {
    // % keeps the dividend's sign, so negatives are moved into range: with 20 entries, label -5
    // gives -6, then 14.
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
            // Border samples compare only with neighbours that exist, so the grid's border is not
            // an outline by itself.
            bool edge = (i > 0 && label_at(i - 1, r) != label) ||
                        (i + 1 < nh && label_at(i + 1, r) != label) ||
                        (r > 0 && label_at(i, r - 1) != label) ||
                        (r + 1 < nv && label_at(i, r + 1) != label);
            unsigned char colour[3];
            label_colour(label, colour);
            // At opacity 0.4, a pixel of 100 under a colour of 200 becomes 0.6*100 + 0.4*200 =
            // 140.
            double a = edge ? 1.0 : opacity;
            unsigned char *pixel = &(*rgb)[3 * ((size_t)r * nh + i)];
            for (int c = 0; c < 3; ++c)
                pixel[c] = (unsigned char)std::lround((1 - a) * pixel[c] + a * colour[c]);
        }
    }
}
