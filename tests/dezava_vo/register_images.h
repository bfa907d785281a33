#ifndef TARVEX_TEST_REGISTER_IMAGES_H
#define TARVEX_TEST_REGISTER_IMAGES_H

// Plain registration images for the tests of the registration's pieces:
// a smooth field on a small grid of 1 mm voxels (2 mm along z) whose first
// voxel lies at origin.

#include <algorithm>
#include <cmath>
#include <functional>

#include "Registration/register_image.h"

namespace tarvex_test {

using WorldField = std::function<Real(Real x, Real y, Real z)>;

inline register_image field_image(int nx, int ny, int nz, const WorldField &field,
                                  const Real origin[3] = nullptr) {
    const Real default_origin[3] = {-5.0, -6.0, -4.0};
    if (origin == nullptr) origin = default_origin;
    register_image image;
    image.n[0] = nx, image.n[1] = ny, image.n[2] = nz;
    const Real steps[3] = {1.0, 1.0, 2.0};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            image.to_world[r][c] = r == c ? steps[r] : 0.0;
            image.to_voxel[r][c] = r == c ? 1.0 / steps[r] : 0.0;
        }
        image.to_world[r][3] = origin[r];
        image.to_voxel[r][3] = -origin[r] / steps[r];
    }
    image.values.resize((size_t)image.n_voxels());
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                Real w[3];
                image.world_of(i, j, k, w);
                image.values[(size_t)image.index(i, j, k)] = (float)field(w[0], w[1], w[2]);
            }
    const auto range = std::minmax_element(image.values.begin(), image.values.end());
    image.low = *range.first;
    image.high = *range.second;
    return image;
}

// A smooth field with structure along every axis.
inline Real wavy_field(Real x, Real y, Real z) {
    return 100.0 + 40.0 * std::sin(x / 3.0) * std::cos(y / 4.0) + 25.0 * std::sin(z / 5.0 + y / 7.0) +
           10.0 * std::cos((x + z) / 2.5);
}

} // namespace tarvex_test

#endif
