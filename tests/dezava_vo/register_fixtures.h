#ifndef TARVEX_TEST_REGISTER_FIXTURES_H
#define TARVEX_TEST_REGISTER_FIXTURES_H

// Volumes for the registration tests: a smooth head-like phantom (scalp,
// brain, two ventricles and an off-centre blob, so every turn shows) sampled
// on small grids, directly or through a known transform, and the error
// measure the checks use.

#include <cmath>
#include <vector>

#include <dezava_vo.h>

#include "owned_volume.h"

namespace tarvex_test {

// A smooth step from 1 inside to 0 outside an ellipsoid, about `edge` mm wide.
inline Real soft_ellipsoid(const Real p[3], const Real c[3], const Real r[3], Real edge) {
    Real e = 0.0;
    for (int a = 0; a < 3; ++a)
        e += (p[a] - c[a]) * (p[a] - c[a]) / (r[a] * r[a]);
    const Real distance = (std::sqrt(e) - 1.0) * (r[0] + r[1] + r[2]) / 3.0;
    return 1.0 / (1.0 + std::exp(distance / edge));
}

// The phantom's value at world point p: a T1-like contrast, background 0.
inline Real head_phantom(const Real p[3]) {
    const Real origin[3] = {0, 0, 0}, head[3] = {46, 56, 48}, brain[3] = {38, 48, 40};
    const Real left[3] = {-8, 2, 6}, right[3] = {8, 2, 6}, ventricle[3] = {4, 16, 7};
    const Real blob_centre[3] = {-18, 14, 16}, blob[3] = {9, 9, 9};
    const Real nose_centre[3] = {0, 54, -10}, nose[3] = {8, 12, 12};
    Real v = 300.0 * soft_ellipsoid(p, origin, head, 2.0) +
             250.0 * soft_ellipsoid(p, nose_centre, nose, 2.0);
    v += 200.0 * soft_ellipsoid(p, origin, brain, 2.0) *
         (1.0 + 0.3 * std::sin(p[0] / 6.0) * std::sin(p[1] / 7.0) * std::sin(p[2] / 5.0));
    v -= 250.0 * (soft_ellipsoid(p, left, ventricle, 1.5) + soft_ellipsoid(p, right, ventricle, 1.5));
    v += 300.0 * soft_ellipsoid(p, blob_centre, blob, 1.5);
    return v;
}

// A float volume of sizes (x, y, z) voxels of step mm, centred on the world
// origin, each voxel value(world point).
template <typename F> Volume make_phantom_volume(const int sizes[3], Real step, F value) {
    Volume v = create_volume(3, nullptr, NC_FLOAT, FALSE, 0.0, 0.0);
    const int zyx[3] = {sizes[2], sizes[1], sizes[0]};
    set_volume_sizes(v, zyx);
    const Real steps[3] = {step, step, step};
    set_volume_separations(v, steps);
    const Real starts[3] = {-(sizes[2] - 1) * step / 2, -(sizes[1] - 1) * step / 2,
                            -(sizes[0] - 1) * step / 2};
    set_volume_starts(v, starts);
    alloc_volume_data(v);
    Real low = HUGE_VAL, high = -HUGE_VAL;
    for (int k = 0; k < sizes[2]; ++k)
        for (int j = 0; j < sizes[1]; ++j)
            for (int i = 0; i < sizes[0]; ++i) {
                Real x, y, z;
                convert_3D_voxel_to_world(v, k, j, i, &x, &y, &z);
                const Real p[3] = {x, y, z};
                const Real value_here = value(p);
                set_volume_voxel_value(v, k, j, i, 0, 0, value_here);
                low = std::fmin(low, value_here);
                high = std::fmax(high, value_here);
            }
    set_volume_voxel_range(v, low, high);
    return v;
}

// The phantom as a source that `transform` (source world to target world)
// carries onto the plain phantom: its value at x is the phantom's at
// transform(x), with contrast(value) applied.
template <typename C>
Volume make_moved_phantom(const int sizes[3], Real step, const Transform &transform, C contrast) {
    return make_phantom_volume(sizes, step, [&](const Real p[3]) {
        Real q[3];
        transform_point(&transform, p[0], p[1], p[2], &q[0], &q[1], &q[2]);
        return contrast(head_phantom(q));
    });
}

// A transform about the origin from angles (degrees, about x, y, z, each
// counterclockwise), a shift, scales and shears, as register_report lists
// them.
inline Transform make_test_transform(const Real degrees[3], const Real shift[3],
                                     const Real scales[3], const Real shears[3]) {
    Real r[3][3];
    const Real c[3] = {std::cos(degrees[0] * M_PI / 180), std::cos(degrees[1] * M_PI / 180),
                       std::cos(degrees[2] * M_PI / 180)};
    const Real s[3] = {std::sin(degrees[0] * M_PI / 180), std::sin(degrees[1] * M_PI / 180),
                       std::sin(degrees[2] * M_PI / 180)};
    const Real rx[3][3] = {{1, 0, 0}, {0, c[0], -s[0]}, {0, s[0], c[0]}};
    const Real ry[3][3] = {{c[1], 0, s[1]}, {0, 1, 0}, {-s[1], 0, c[1]}};
    const Real rz[3][3] = {{c[2], -s[2], 0}, {s[2], c[2], 0}, {0, 0, 1}};
    Real ryx[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            ryx[i][j] = 0;
            for (int k = 0; k < 3; ++k)
                ryx[i][j] += ry[i][k] * rx[k][j];
        }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = 0;
            for (int k = 0; k < 3; ++k)
                r[i][j] += rz[i][k] * ryx[k][j];
        }
    const Real sh[3][3] = {{scales[0], scales[0] * shears[0], scales[0] * shears[1]},
                           {0, scales[1], scales[1] * shears[2]},
                           {0, 0, scales[2]}};
    Transform t;
    make_identity_transform(&t);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            Real sum = 0;
            for (int k = 0; k < 3; ++k)
                sum += r[i][k] * sh[k][j];
            Transform_elem(t, i, j) = sum;
        }
        Transform_elem(t, i, 3) = shift[i];
    }
    return t;
}

// The mean distance, over the voxels of the target where the phantom is
// head (its value above 100), between the source points that found and truth
// (both source world to target world) carry onto them.
inline Real mean_head_displacement(Volume target, const Transform &found, const Transform &truth) {
    Transform found_back, truth_back;
    if (!compute_transform_inverse(&found, &found_back) ||
        !compute_transform_inverse(&truth, &truth_back))
        return HUGE_VAL;
    int sizes[3];
    get_volume_sizes(target, sizes);
    Real sum = 0.0;
    long count = 0;
    for (int k = 0; k < sizes[0]; ++k)
        for (int j = 0; j < sizes[1]; ++j)
            for (int i = 0; i < sizes[2]; ++i) {
                Real p[3];
                convert_3D_voxel_to_world(target, k, j, i, &p[0], &p[1], &p[2]);
                if (head_phantom(p) <= 100.0) continue;
                Real a[3], b[3];
                transform_point(&found_back, p[0], p[1], p[2], &a[0], &a[1], &a[2]);
                transform_point(&truth_back, p[0], p[1], p[2], &b[0], &b[1], &b[2]);
                sum += std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                                 (a[2] - b[2]) * (a[2] - b[2]));
                ++count;
            }
    return count > 0 ? sum / count : HUGE_VAL;
}

} // namespace tarvex_test

#endif
