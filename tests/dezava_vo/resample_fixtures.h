#ifndef TARVEX_TEST_RESAMPLE_FIXTURES_H
#define TARVEX_TEST_RESAMPLE_FIXTURES_H

// Volumes, grids and transforms for the resampling tests, and the reference
// each result is held to: evaluate_volume at the source voxel of every
// target voxel's carried-back world point, stored as set_volume_real_value
// stores it within the result's voxel range.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <dezava_vo.h>

#include "cached_volume_copy.h"

namespace tarvex_test {

using VoxelField = std::function<Real(const int index[MAX_DIMENSIONS])>;

// Geometry of the spatial dimensions, in x, y, z order.
struct SpatialGeometry {
    Real steps[3];
    Real starts[3];
    Real cosines[3][3];
};

// Axes turned by small angles about z and x, so no grid is aligned.
inline SpatialGeometry oblique_geometry(Real sx, Real sy, Real sz, Real start, Real angle) {
    SpatialGeometry g{};
    const Real c = std::cos(angle), s = std::sin(angle), c2 = std::cos(angle / 2),
               s2 = std::sin(angle / 2);
    const Real rz[3][3] = {{c, s, 0}, {-s, c, 0}, {0, 0, 1}};
    const Real rx[3][3] = {{1, 0, 0}, {0, c2, s2}, {0, -s2, c2}};
    for (int a = 0; a < 3; ++a)
        for (int i = 0; i < 3; ++i) {
            Real sum = 0;
            for (int k = 0; k < 3; ++k)
                sum += rz[a][k] * rx[k][i];
            g.cosines[a][i] = sum;
        }
    g.steps[0] = sx, g.steps[1] = sy, g.steps[2] = sz;
    g.starts[0] = start, g.starts[1] = start * 0.5, g.starts[2] = -start;
    return g;
}

inline SpatialGeometry plain_geometry() {
    SpatialGeometry g{};
    for (int a = 0; a < 3; ++a) {
        g.steps[a] = 1.0;
        g.cosines[a][a] = 1.0;
    }
    return g;
}

// A volume of the named dimensions and sizes, its voxels set to the real
// values f(index); integer types map real_min..real_max onto their range.
inline Volume field_volume(const std::vector<std::string> &names, const std::vector<int> &sizes,
                           nc_type type, BOOLEAN is_signed, const SpatialGeometry &geometry,
                           const VoxelField &f, Real real_min = 0.0, Real real_max = 0.0) {
    std::vector<const char *> name_pointers;
    for (const auto &name : names)
        name_pointers.push_back(name.c_str());
    const int n = (int)names.size();
    Volume v = create_volume(n, name_pointers.data(), type, is_signed, 0.0, 0.0);
    set_volume_sizes(v, sizes.data());
    Real steps[MAX_DIMENSIONS] = {1, 1, 1, 1, 1}, starts[MAX_DIMENSIONS] = {0, 0, 0, 0, 0};
    for (int d = 0; d < n; ++d) {
        int axis;
        if (!convert_dim_name_to_spatial_axis(names[d].c_str(), &axis)) continue;
        steps[d] = geometry.steps[axis];
        starts[d] = geometry.starts[axis];
    }
    set_volume_separations(v, steps);
    set_volume_starts(v, starts);
    for (int d = 0; d < n; ++d) {
        int axis;
        if (convert_dim_name_to_spatial_axis(names[d].c_str(), &axis))
            set_volume_direction_cosine(v, d, geometry.cosines[axis]);
    }
    EXPECT_EQ(alloc_volume_data(v), OK);
    if (real_min < real_max) set_volume_real_range(v, real_min, real_max);
    for_each_voxel(v, [&](int i0, int i1, int i2, int i3, int i4) {
        const int index[MAX_DIMENSIONS] = {i0, i1, i2, i3, i4};
        set_volume_real_value(v, i0, i1, i2, i3, i4, f(index));
    });
    return v;
}

// A smooth field with some bite at every scale, defined on any indexes.
inline Real wavy(const int p[MAX_DIMENSIONS]) {
    return 40.0 + 25.0 * std::sin(0.9 * p[0] + 0.3) * std::cos(0.7 * p[1]) + 3.0 * p[2] -
           0.4 * p[0] * p[2] + 5.0 * p[3];
}

inline Volume grid_of(const int sizes_xyz[3], const SpatialGeometry &g) {
    return create_resample_grid(sizes_xyz, g.steps, g.starts, g.cosines);
}

// A thin-plate spline in three dimensions: a small turn and shift plus
// bumps at four landmarks.
inline void make_spline(General_transform *transform, Real strength = 1.0) {
    const Real landmark[4][3] = {{0, 0, 0}, {6, -2, 3}, {-3, 5, -4}, {2, 2, 8}};
    const Real kernel[4][3] = {
        {0.02, -0.01, 0.015}, {-0.015, 0.02, 0.01}, {0.01, 0.01, -0.02}, {-0.015, -0.02, -0.005}};
    const Real affine[4][3] = {
        {0.4, -0.3, 0.2}, {0.99, 0.05, 0.0}, {-0.05, 0.99, 0.02}, {0.0, -0.02, 1.01}};
    Real point_rows[4][3], weight_rows[8][3];
    Real *points[4], *weights[8];
    for (int p = 0; p < 4; ++p) {
        for (int i = 0; i < 3; ++i) {
            point_rows[p][i] = landmark[p][i];
            weight_rows[p][i] = kernel[p][i] * strength;
        }
        points[p] = point_rows[p];
        weights[p] = weight_rows[p];
    }
    for (int r = 0; r < 4; ++r) {
        for (int i = 0; i < 3; ++i)
            weight_rows[4 + r][i] = affine[r][i];
        weights[4 + r] = weight_rows[4 + r];
    }
    create_thin_plate_transform_real(transform, 3, 4, points, weights);
}

// A user transform that applies a matrix (and its inverse) point by point,
// so the resampling carries every point instead of folding the matrix.
inline void apply_matrix(void *data, Real x, Real y, Real z, Real *tx, Real *ty, Real *tz) {
    transform_point(static_cast<const Transform *>(data), x, y, z, tx, ty, tz);
}

inline void make_pointwise_linear(General_transform *transform, const Transform &matrix) {
    struct Pair {
        Transform forward, inverse;
    } pair;
    pair.forward = matrix;
    EXPECT_TRUE(compute_transform_inverse(&matrix, &pair.inverse));
    // The data block is copied; the inverse function sees the pair's second
    // half through its own wrapper.
    create_user_transform(
        transform, &pair, sizeof(pair),
        [](void *data, Real x, Real y, Real z, Real *tx, Real *ty, Real *tz) {
            apply_matrix(&static_cast<Pair *>(data)->forward, x, y, z, tx, ty, tz);
        },
        [](void *data, Real x, Real y, Real z, Real *tx, Real *ty, Real *tz) {
            apply_matrix(&static_cast<Pair *>(data)->inverse, x, y, z, tx, ty, tz);
        });
}

// A rotation by angle about z, a shear and a shift.
inline Transform oblique_matrix(Real angle) {
    Transform t;
    make_identity_transform(&t);
    const Real c = std::cos(angle), s = std::sin(angle);
    Transform_elem(t, 0, 0) = c, Transform_elem(t, 0, 1) = -s, Transform_elem(t, 0, 2) = 0.1;
    Transform_elem(t, 1, 0) = s, Transform_elem(t, 1, 1) = c;
    Transform_elem(t, 2, 2) = 1.1;
    Transform_elem(t, 0, 3) = 0.7, Transform_elem(t, 1, 3) = -1.3, Transform_elem(t, 2, 3) = 0.4;
    return t;
}

inline bool same_value(Real a, Real b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

// The evaluation's values (one per frame) at the carried-back point of the
// result's voxel index (the frame dimensions' entries are ignored).
inline std::vector<Real> reference_frames(Volume source, Volume result, General_transform *t,
                                          bool as_given, int degrees, BOOLEAN at_edge, Real fill,
                                          const int index[MAX_DIMENSIONS]) {
    Real voxel[MAX_DIMENSIONS];
    for (int d = 0; d < MAX_DIMENSIONS; ++d)
        voxel[d] = index[d];
    Real x, y, z;
    convert_voxel_to_world(result, voxel, &x, &y, &z);
    if (t != nullptr) {
        if (as_given)
            general_transform_point(t, x, y, z, &x, &y, &z);
        else
            general_inverse_transform_point(t, x, y, z, &x, &y, &z);
    }
    Real at[MAX_DIMENSIONS];
    convert_world_to_voxel(source, x, y, z, at);
    BOOLEAN interp[MAX_DIMENSIONS];
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(source, sizes);
    size_t n_values = 1;
    for (int d = 0; d < get_volume_n_dimensions(source); ++d) {
        int axis;
        interp[d] = convert_dim_name_to_spatial_axis(source->dimension_names[d], &axis);
        if (!interp[d]) n_values *= (size_t)sizes[d];
    }
    std::vector<Real> values(n_values, -12345.0);
    evaluate_volume(source, at, interp, degrees, at_edge, fill, values.data(), nullptr, nullptr);
    return values;
}

// The voxel the result stores for a real value.
inline Real stored_voxel(Volume result, Real value) {
    const Data_types type = get_volume_data_type(result);
    Real v = convert_value_to_voxel(result, value);
    if (type == FLOAT) return (Real)(float)v;
    if (type == DOUBLE) return v;
    v = std::floor(v + 0.5);
    return std::fmin(std::fmax(v, get_volume_voxel_min(result)), get_volume_voxel_max(result));
}

// Calls check(index, frame) for every voxel of the result, frame being the
// voxel's place among the frames (the non-spatial dimensions, last fastest).
template <typename Check> void for_each_result_voxel(Volume result, Check check) {
    for_each_voxel(result, [&](int i0, int i1, int i2, int i3, int i4) {
        const int index[MAX_DIMENSIONS] = {i0, i1, i2, i3, i4};
        int sizes[MAX_DIMENSIONS];
        get_volume_sizes(result, sizes);
        size_t frame = 0;
        for (int d = 0; d < get_volume_n_dimensions(result); ++d) {
            int axis;
            if (!convert_dim_name_to_spatial_axis(result->dimension_names[d], &axis))
                frame = frame * (size_t)sizes[d] + (size_t)index[d];
        }
        check(index, frame);
    });
}

// The number of voxels of the result that differ from the reference.
inline int count_differences(Volume source, Volume result, General_transform *t, bool as_given,
                             int degrees, BOOLEAN at_edge, Real fill,
                             std::string *first = nullptr) {
    int n_different = 0;
    for_each_result_voxel(result, [&](const int index[], size_t frame) {
        const std::vector<Real> values =
            reference_frames(source, result, t, as_given, degrees, at_edge, fill, index);
        const Real expected = stored_voxel(result, values[frame]);
        const Real got =
            get_volume_voxel_value(result, index[0], index[1], index[2], index[3], index[4]);
        if (!same_value(expected, got)) {
            if (n_different == 0 && first != nullptr)
                *first = "at " + std::to_string(index[0]) + "," + std::to_string(index[1]) + "," +
                         std::to_string(index[2]) + "," + std::to_string(index[3]) + ": " +
                         std::to_string(got) + " against " + std::to_string(expected);
            ++n_different;
        }
    });
    return n_different;
}

// TRUE when the two volumes hold the same voxels.
inline bool same_voxels(Volume a, Volume b) {
    int sa[MAX_DIMENSIONS], sb[MAX_DIMENSIONS];
    get_volume_sizes(a, sa);
    get_volume_sizes(b, sb);
    if (get_volume_n_dimensions(a) != get_volume_n_dimensions(b)) return false;
    for (int d = 0; d < get_volume_n_dimensions(a); ++d)
        if (sa[d] != sb[d]) return false;
    bool same = true;
    for_each_voxel(a, [&](int i0, int i1, int i2, int i3, int i4) {
        if (!same_value(get_volume_voxel_value(a, i0, i1, i2, i3, i4),
                        get_volume_voxel_value(b, i0, i1, i2, i3, i4)))
            same = false;
    });
    return same;
}

inline resample_options options_with(int n_threads, BOOLEAN at_edge = TRUE) {
    resample_options o;
    set_default_resample_options(&o);
    o.n_threads = n_threads;
    o.use_linear_at_edge = at_edge;
    return o;
}

} // namespace tarvex_test

#endif
