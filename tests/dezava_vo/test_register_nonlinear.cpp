// The deformable registration: its field operations against direct
// computation, and whole registrations of the head phantom bent by a known
// smooth invertible map made here (sums of Gaussian displacement bumps).

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <dezava_vo.h>

#include "Registration/deformation_field.h"
#include "Registration/deformation_inverse.h"
#include "Registration/deformation_regularisation.h"
#include "Registration/deformation_similarity.h"
#include "Volumes/volume_access.h"
#include "owned_volume.h"
#include "register_fixtures.h"

using namespace tarvex_test;

namespace {

// A smooth field on a grid of n voxels: a sum of two bumps of amplitude a.
deformation_field bump_field(const int n[3], Real a) {
    // The field keeps three floats per voxel in d, voxel (i, j, k) at 3 * index(i, j, k); reset is
    // called first so that index and the size of d match n before any write.
    deformation_field f;
    f.reset(n);
    for (int k = 0; k < n[2]; ++k)
        for (int j = 0; j < n[1]; ++j)
            for (int i = 0; i < n[0]; ++i) {
                // Narrow enough to vanish at the edges, where lookups clamp.
                const Real r1 = std::pow(i - 0.4 * n[0], 2) + std::pow(j - 0.5 * n[1], 2) +
                                std::pow(k - 0.45 * n[2], 2);
                const Real r2 = std::pow(i - 0.6 * n[0], 2) + std::pow(j - 0.45 * n[1], 2) +
                                std::pow(k - 0.55 * n[2], 2);
                // g1 falls to 1/e at a squared distance of 32 voxels (about 5.7 voxels). For n =
                // 25 its centre 0.4 * 25 = 10 lies 10 voxels from i = 0, where exp(-100 / 32) is
                // about 0.044, so with a = 2 the edge displacement is about 0.09.
                const Real g1 = a * std::exp(-r1 / 32.0), g2 = a * std::exp(-r2 / 24.0);
                float *d = f.d.data() + 3 * f.index(i, j, k);
                // Each component mixes the two bumps differently, so all three axes carry a
                // displacement that is not zero.
                d[0] = (float)(g1 - 0.5 * g2);
                d[1] = (float)(0.7 * g2);
                d[2] = (float)(-0.6 * g1 + 0.3 * g2);
            }
    return f;
}

// Returns the longest displacement vector, the Euclidean norm per voxel; an all-zero or empty
// field gives 0.
Real largest_vector(const deformation_field &f) {
    Real largest = 0.0;
    // Steps by 3 because the components of one voxel sit next to each other in d.
    for (size_t v = 0; v < f.d.size(); v += 3)
        largest = std::fmax(largest, std::sqrt(f.d[v] * f.d[v] + f.d[v + 1] * f.d[v + 1] +
                                               f.d[v + 2] * f.d[v + 2]));
    return largest;
}

} // namespace

TEST(DeformationField, SampleIsTrilinearAndClampsBeyondTheGrid) {
    const int n[3] = {5, 7, 9};
    deformation_field f;
    f.reset(n);
    // d = (i, 2j, -k): linear, so trilinear lookups are exact inside.
    for (int k = 0; k < n[2]; ++k)
        for (int j = 0; j < n[1]; ++j)
            for (int i = 0; i < n[0]; ++i) {
                float *d = f.d.data() + 3 * f.index(i, j, k);
                d[0] = (float)i;
                d[1] = (float)(2 * j);
                d[2] = (float)-k;
            }
    // Traced through d = (i, 2j, -k), the point (1.25, 3.5, 6.75) gives (1.25, 7.0, -6.75).
    const Real inside[3] = {1.25, 3.5, 6.75};
    Real out[3];
    sample_field(f, inside, out);
    EXPECT_NEAR(out[0], 1.25, 1e-6);
    EXPECT_NEAR(out[1], 7.0, 1e-6);
    EXPECT_NEAR(out[2], -6.75, 1e-6);
    // Clamping puts x = -3 at i = 0 (d0 = 0), y = 9 at the last row j = 6 (d1 = 12) and z = 20 at
    // k = 8 (d2 = -8).
    const Real beyond[3] = {-3.0, 9.0, 20.0};
    sample_field(f, beyond, out);
    EXPECT_NEAR(out[0], 0.0, 1e-6);
    EXPECT_NEAR(out[1], 12.0, 1e-6);
    EXPECT_NEAR(out[2], -8.0, 1e-6);
}

TEST(DeformationField, InverseComposesToTheIdentityBothWays) {
    const int n[3] = {25, 27, 23};
    const deformation_field f = bump_field(n, 2.0);
    deformation_field inverse, round;
    inverse.reset(n);
    invert_field(f, 60, 1e-5, 2, &inverse);
    // Requires the inverse to carry nearly the full 2-voxel bumps. A zero or weak result therefore
    // fails here, before the compositions are checked.
    EXPECT_GT(largest_vector(inverse), 1.5);
    // What is left is the lookups' own error between voxels, larger where
    // the inverse is looked up, since it is the steeper of the two.
    compose_fields(f, inverse, 2, &round);
    EXPECT_LT(largest_vector(round), 0.15);
    compose_fields(inverse, f, 2, &round);
    EXPECT_LT(largest_vector(round), 0.05);
}

TEST(DeformationField, JacobianOfKnownMaps) {
    const int n[3] = {6, 5, 7};
    deformation_field f;
    f.reset(n);
    // x -> A x with A = [[1.2, 0.3, 0.1], [0.2, 0.9, -0.4], [0.1, 0.25, 1.1]]
    // (every entry in play), whose determinant is 1.226 (worked by hand).
    const Real a[3][3] = {{1.2, 0.3, 0.1}, {0.2, 0.9, -0.4}, {0.1, 0.25, 1.1}};
    for (int k = 0; k < n[2]; ++k)
        for (int j = 0; j < n[1]; ++j)
            for (int i = 0; i < n[0]; ++i) {
                float *d = f.d.data() + 3 * f.index(i, j, k);
                const Real x[3] = {(Real)i, (Real)j, (Real)k};
                for (int r = 0; r < 3; ++r)
                    d[r] = (float)(a[r][0] * x[0] + a[r][1] * x[1] + a[r][2] * x[2] - x[r]);
            }
    std::vector<float> det;
    field_jacobians(f, 2, &det);
    for (float value : det)
        ASSERT_NEAR(value, 1.226, 1e-4);
    // A fold: a displacement that runs backwards faster than the grid.
    for (int i = 0; i < n[0]; ++i)
        f.d[(size_t)(3 * f.index(i, 2, 3))] = -3.0f * i;
    EXPECT_LT(least_jacobian(f, 1), 0.0);
}

TEST(DeformationField, BoxSumsEqualDirectSums) {
    const int n[3] = {5, 7, 9};
    std::vector<double> values((size_t)(n[0] * n[1] * n[2]));
    for (size_t v = 0; v < values.size(); ++v)
        values[v] = std::sin(0.7 * (double)v) + 0.1 * (double)(v % 5);
    // A copy is kept because box_sums overwrites values in place.
    const std::vector<double> original = values;
    box_sums(n, 2, 2, &values);
    for (int k = 0; k < n[2]; ++k)
        for (int j = 0; j < n[1]; ++j)
            for (int i = 0; i < n[0]; ++i) {
                double direct = 0.0;
                // The window is clamped to the grid, so voxels beyond the edge are left out rather
                // than repeated. At i = 0 it covers a = 0..2, three voxels instead of five.
                for (int c = std::max(k - 2, 0); c <= std::min(k + 2, n[2] - 1); ++c)
                    for (int b = std::max(j - 2, 0); b <= std::min(j + 2, n[1] - 1); ++b)
                        for (int a = std::max(i - 2, 0); a <= std::min(i + 2, n[0] - 1); ++a)
                            direct += original[(size_t)((c * n[1] + b) * n[0] + a)];
                ASSERT_NEAR(values[(size_t)((k * n[1] + j) * n[0] + i)], direct, 1e-9)
                    << i << " " << j << " " << k;
            }
}

TEST(DeformationField, SmoothingKeepsAConstantAndLimitsShrinkFolds) {
    const int n[3] = {8, 6, 7};
    deformation_field f;
    f.reset(n);
    for (size_t v = 0; v < f.d.size(); v += 3) {
        f.d[v] = 1.5f;
        f.d[v + 1] = -0.5f;
        f.d[v + 2] = 0.25f;
    }
    // Every voxel holds the same vector, so normalised smoothing weights must return each
    // component unchanged, edges included.
    smooth_field(&f, 2.0, 2);
    for (size_t v = 0; v < f.d.size(); v += 3) {
        ASSERT_NEAR(f.d[v], 1.5, 1e-5);
        ASSERT_NEAR(f.d[v + 1], -0.5, 1e-5);
        ASSERT_NEAR(f.d[v + 2], 0.25, 1e-5);
    }
    // An update of one sharp spike of 3 voxels: scaled to 1.5 voxels it
    // would fold, so it is halved once, to 0.75.
    deformation_field update;
    update.reset(n);
    // The field is zero except for the x component at one voxel.
    update.d[(size_t)(3 * update.index(4, 3, 3))] = 3.0f;
    // The returned scale is the factor applied to the update. 1.5 / 3 = 0.5 would fold, and
    // halving once gives 0.25, so the spike becomes 3 * 0.25 = 0.75.
    const Real scale = limit_update(&update, 1.5, 0.5, 2);
    EXPECT_NEAR(scale, 0.25, 1e-9);
    // The least Jacobian is checked against the same 0.5 that was passed to limit_update.
    EXPECT_GE(least_jacobian(update, 1), 0.5);
    EXPECT_NEAR(largest_vector(update), 0.75, 1e-6);
}

TEST(DeformationSimilarity, CorrelationForcesRaiseTheSimilarity) {
    // Two shifted blobs: a small step along the forces raises the
    // similarity, for both costs, for either image.
    const int n[3] = {14, 12, 10};
    register_image a, b;
    for (register_image *im : {&a, &b}) {
        for (int c = 0; c < 3; ++c)
            im->n[c] = n[c];
        im->values.resize((size_t)im->n_voxels());
    }
    for (int k = 0; k < n[2]; ++k)
        for (int j = 0; j < n[1]; ++j)
            for (int i = 0; i < n[0]; ++i) {
                const auto blob = [&](Real ci) {
                    return std::exp(-(std::pow(i - ci, 2) + std::pow(j - 6.0, 2) +
                                      std::pow(k - 5.0, 2)) /
                                    8.0);
                };
                // The blob centres differ by one voxel along i. Each image also gets its own small
                // periodic term, so b is not just a shifted copy of a.
                a.values[(size_t)a.index(i, j, k)] = (float)(blob(6.0) + 0.05 * (i % 3));
                b.values[(size_t)b.index(i, j, k)] = (float)(blob(7.0) + 0.05 * (j % 2));
            }
    for (Register_nonlinear_cost cost : {NONLINEAR_CROSS_CORRELATION, NONLINEAR_MEAN_SQUARES}) {
        deformation_field fa, fb, back;
        // The returned similarity is the baseline, and fa and fb receive the forces for a and for
        // b.
        const Real before = similarity_forces(cost, 2, n, a.values, b.values, 1, &fa, &fb);
        // The forces are scaled down to a small step, so one step along them stays within the
        // range where the similarity rises.
        limit_update(&fa, 0.2, 0.5, 1);
        limit_update(&fb, 0.2, 0.5, 1);
        // Moving a's content by u: a'(x) = a(x - u(x)).
        for (float &v : fa.d)
            v = -v;
        for (float &v : fb.d)
            v = -v;
        image_values moved_a, moved_b;
        warp_image(a, fa, 1, &moved_a);
        warp_image(b, fb, 1, &moved_b);
        deformation_field unused_a, unused_b;
        const Real after_a =
            similarity_forces(cost, 2, n, moved_a, b.values, 1, &unused_a, &unused_b);
        const Real after_b =
            similarity_forces(cost, 2, n, a.values, moved_b, 1, &unused_a, &unused_b);
        // Streams the cost's number, so a failure names which of the two costs it came from.
        EXPECT_GT(after_a, before) << (int)cost;
        EXPECT_GT(after_b, before) << (int)cost;
    }
}

namespace {

// The known bend: source world x lies on the phantom at bend(x), a sum of
// three Gaussian displacement bumps of up to 6 mm (gentle enough to be
// invertible: no bump's slope reaches 1).
void bend(const Real p[3], Real out[3]) {
    static const Real centres[3][3] = {{-14, 10, 8}, {14, -16, -4}, {0, 20, -14}};
    static const Real amplitudes[3][3] = {{5, -3, 2}, {-4, 2, 3}, {1, 4, -3}};
    static const Real widths[3] = {20, 18, 19};
    // The map starts from the identity, and each bump adds its own displacement on top.
    for (int r = 0; r < 3; ++r)
        out[r] = p[r];
    for (int b = 0; b < 3; ++b) {
        Real d2 = 0.0;
        for (int r = 0; r < 3; ++r)
            d2 += (p[r] - centres[b][r]) * (p[r] - centres[b][r]);
        // A Gaussian of standard deviation widths[b]. At centre 0 itself g = 1, so that point
        // moves by the full (5, -3, 2) mm.
        const Real g = std::exp(-0.5 * d2 / (widths[b] * widths[b]));
        for (int r = 0; r < 3; ++r)
            out[r] += amplitudes[b][r] * g;
    }
}

// The phantom's tissues: 3 the blob, 2 the ventricles, 1 the rest of the
// brain, 0 elsewhere.
int phantom_label(const Real p[3]) {
    const Real origin[3] = {0, 0, 0}, brain[3] = {38, 48, 40};
    const Real left[3] = {-8, 2, 6}, right[3] = {8, 2, 6}, ventricle[3] = {4, 16, 7};
    const Real blob_centre[3] = {-18, 14, 16}, blob[3] = {9, 9, 9};
    // Tested in this order, the blob wins over the ventricles and both win over the brain, so a
    // blob point inside the brain is still label 3.
    if (soft_ellipsoid(p, blob_centre, blob, 1.0) > 0.5) return 3;
    if (soft_ellipsoid(p, left, ventricle, 1.0) > 0.5 ||
        soft_ellipsoid(p, right, ventricle, 1.0) > 0.5)
        return 2;
    return soft_ellipsoid(p, origin, brain, 1.0) > 0.5 ? 1 : 0;
}

// The source and target grids share these sizes and 3.5 mm spacing; measure walks the source with
// the same sizes.
const int grid_sizes[3] = {31, 37, 33};
const Real grid_step = 3.5;

// The source voxel at world x holds the phantom's value at bend(x), so the true source-to-target
// map is bend.
struct bent_pair {
    OwnedVolume target{make_phantom_volume(grid_sizes, grid_step, head_phantom)};
    OwnedVolume source{make_phantom_volume(grid_sizes, grid_step, [](const Real p[3]) {
        Real q[3];
        bend(p, q);
        return head_phantom(q);
    })};
};

// Linear options that start from, and are given, the identity transform, so only the nonlinear
// part has to find the bend.
register_options identity_start() {
    register_options linear;
    set_default_register_options(&linear);
    linear.init = REGISTER_INIT_TRANSFORM;
    make_identity_transform(&linear.initial);
    return linear;
}

// What a registration's transform gets right over the head's voxels of the
// source grid: the mean distance from the true target point, the same
// before registering, the mean Dice of the three tissues (labels carried
// back from the target), and the RMS distance of forward then inverse.
struct outcome {
    Real error, error_before, dice, round_trip;
};

outcome measure(Volume source, General_transform *transform, General_transform *inverse) {
    Real error = 0.0, before = 0.0, round = 0.0;
    long n = 0;
    long overlap[4] = {0, 0, 0, 0}, found[4] = {0, 0, 0, 0}, truth[4] = {0, 0, 0, 0};
    for (int k = 0; k < grid_sizes[2]; ++k)
        for (int j = 0; j < grid_sizes[1]; ++j)
            for (int i = 0; i < grid_sizes[0]; ++i) {
                Real x[3], t[3], f[3], back[3];
                // The voxel indices go in as k, j, i, the reverse of the loop's i, j, k.
                convert_3D_voxel_to_world(source, k, j, i, &x[0], &x[1], &x[2]);
                bend(x, t);
                const int true_label = phantom_label(t);
                general_transform_point(transform, x[0], x[1], x[2], &f[0], &f[1], &f[2]);
                const int found_label = phantom_label(f);
                // Counts cover every voxel, label 0 included, but only labels 1 to 3 enter the
                // Dice.
                ++truth[true_label];
                ++found[found_label];
                if (true_label == found_label) ++overlap[true_label];
                // Only voxels whose true point has a phantom value of at least 100 contribute to
                // the three distances.
                if (head_phantom(t) < 100.0) continue;
                general_transform_point(inverse, f[0], f[1], f[2], &back[0], &back[1], &back[2]);
                Real e = 0.0, b = 0.0, r = 0.0;
                for (int c = 0; c < 3; ++c) {
                    e += (f[c] - t[c]) * (f[c] - t[c]);
                    b += (x[c] - t[c]) * (x[c] - t[c]);
                    r += (back[c] - x[c]) * (back[c] - x[c]);
                }
                error += std::sqrt(e);
                before += std::sqrt(b);
                // Squared distances are summed here so that the square root of their mean gives
                // the RMS; error and before sum plain distances, which give means.
                round += r;
                ++n;
            }
    Real dice = 0.0;
    for (int l = 1; l <= 3; ++l)
        dice += 2.0 * overlap[l] / (Real)(found[l] + truth[l]) / 3.0;
    return {error / n, before / n, dice, std::sqrt(round / n)};
}

// The displacement volume of a grid part (the last part of a
// concatenation).
Volume grid_volume_of(General_transform *t) {
    // For a concatenation only its last part is examined.
    if (get_transform_type(t) == CONCATENATED_TRANSFORM)
        t = get_nth_general_transform(t, get_n_concated_transforms(t) - 1);
    if (get_transform_type(t) == GRID_TRANSFORM) return t->displacement_volume;
    // Otherwise the first part of t is examined, and nullptr is returned if it is not a grid
    // either.
    t = get_nth_general_transform(t, 0);
    return get_transform_type(t) == GRID_TRANSFORM ? t->displacement_volume : nullptr;
}

} // namespace

TEST(RegisterNonlinear, FindsAKnownBendWithoutFoldingAndKeepsItsInverse) {
    bent_pair pair;
    const register_options linear = identity_start();
    nonlinear_options options;
    set_default_nonlinear_options(&options);
    options.n_threads = 2;
    General_transform transform, inverse;
    nonlinear_report report;
    // The inverse is asked for and the report is filled; the argument left nullptr is not used by
    // this test.
    ASSERT_EQ(register_volumes_nonlinear(pair.source.get(), pair.target.get(), &linear, &options,
                                         &transform, &inverse, nullptr, &report),
              OK);
    // The linear part, then the grid flagged inverted (so resampling looks
    // the field up); the inverse the other way round.
    ASSERT_EQ(get_transform_type(&transform), CONCATENATED_TRANSFORM);
    EXPECT_EQ(get_nth_general_transform(&transform, 0)->type, LINEAR);
    EXPECT_EQ(get_nth_general_transform(&transform, 1)->type, GRID_TRANSFORM);
    EXPECT_TRUE(get_nth_general_transform(&transform, 1)->inverse_flag);
    ASSERT_EQ(get_transform_type(&inverse), CONCATENATED_TRANSFORM);
    EXPECT_EQ(get_nth_general_transform(&inverse, 0)->type, GRID_TRANSFORM);
    EXPECT_TRUE(get_nth_general_transform(&inverse, 0)->inverse_flag);

    const outcome o = measure(pair.source.get(), &transform, &inverse);
    // The bend must move points by more than 1.5 mm on average, or the improvement asserted below
    // would prove little.
    EXPECT_GT(o.error_before, 1.5);
    EXPECT_LT(o.error, 1.0);
    // The error must also fall below half of where it started, not only under the fixed 1 mm.
    EXPECT_LT(o.error, 0.5 * o.error_before);
    EXPECT_GE(o.dice, 0.90);
    EXPECT_LT(o.round_trip, 0.2);
    EXPECT_GT(report.least_jacobian, 0.0);

    // The Jacobian of the whole map over the source's grid, positive
    // everywhere and, where the bend stretches, above 1.
    OwnedVolume jacobian(transform_jacobian_volume(&transform, pair.source.get(), 2));
    ASSERT_NE(jacobian.get(), nullptr);
    // low and high start at opposite infinities, so the first voxel sets both.
    Real low = HUGE_VAL, high = -HUGE_VAL;
    for (int k = 0; k < grid_sizes[2]; ++k)
        for (int j = 0; j < grid_sizes[1]; ++j)
            for (int i = 0; i < grid_sizes[0]; ++i) {
                const Real v = get_volume_real_value(jacobian.get(), k, j, i, 0, 0);
                low = std::fmin(low, v);
                high = std::fmax(high, v);
            }
    EXPECT_GT(low, 0.0);
    EXPECT_GT(high, 1.05);
    // A value under 0.95 shows that compression is also captured, alongside the stretch above
    // 1.05.
    EXPECT_LT(low, 0.95);
    // Both transforms were filled by the registration and are freed here.
    delete_general_transform(&transform);
    delete_general_transform(&inverse);
}

TEST(RegisterNonlinear, OneThreadAndTwoGiveTheSameFields) {
    // A small pair (27 by 35 by 19 voxels: the levels adapt) with few steps.
    const int sizes[3] = {27, 35, 19};
    OwnedVolume target(make_phantom_volume(sizes, 4.0, head_phantom));
    OwnedVolume source(make_phantom_volume(sizes, 4.0, [](const Real p[3]) {
        Real q[3];
        bend(p, q);
        return head_phantom(q);
    }));
    const register_options linear = identity_start();
    nonlinear_options options;
    set_default_nonlinear_options(&options);
    // Fewer iterations per level keep the two runs short; determinism does not depend on
    // convergence.
    options.iterations[0] = 10;
    options.iterations[1] = 8;
    options.iterations[2] = 6;
    std::vector<float> fields[2];
    for (int threads = 1; threads <= 2; ++threads) {
        options.n_threads = threads;
        General_transform transform;
        ASSERT_EQ(register_volumes_nonlinear(source.get(), target.get(), &linear, &options,
                                             &transform, nullptr, nullptr, nullptr),
                  OK);
        Volume grid = grid_volume_of(&transform);
        ASSERT_NE(grid, nullptr);
        const float *data = static_cast<const float *>(get_volume_data_start(grid));
        // Copies three floats per voxel of the pair's size, the grid volume's data in storage
        // order.
        fields[threads - 1].assign(data, data + (size_t)sizes[0] * sizes[1] * sizes[2] * 3);
        delete_general_transform(&transform);
    }
    // Compared for exact equality, so two threads must produce bit-identical fields.
    EXPECT_EQ(fields[0], fields[1]);
    float largest = 0.0f;
    for (float v : fields[0])
        largest = std::fmax(largest, std::fabs(v));
    // A displacement above half a unit shows the registration actually moved something and did not
    // return an empty field.
    EXPECT_GT(largest, 0.5f);
}

TEST(RegisterNonlinear, RefusesUnusableVolumesAndOptions) {
    const int sizes[3] = {9, 8, 7};
    OwnedVolume good(make_phantom_volume(sizes, 12.0, head_phantom));
    // A constant image of 5 has no contrast to register.
    OwnedVolume flat(make_phantom_volume(sizes, 12.0, [](const Real *) { return 5.0; }));
    OwnedVolume nan(make_phantom_volume(sizes, 12.0, [](const Real *) { return NAN; }));
    const int thin_sizes[3] = {9, 8, 1};
    // Only one slice along the third axis.
    OwnedVolume thin(make_phantom_volume(thin_sizes, 12.0, head_phantom));
    const register_options linear = identity_start();
    nonlinear_options options;
    set_default_nonlinear_options(&options);
    const struct {
        Volume source, target;
        const char *why;
    } volumes[] = {{good.get(), flat.get(), "constant target"},
                   {nan.get(), good.get(), "a source of NaN"},
                   {thin.get(), good.get(), "a single slice"}};
    for (const auto &c : volumes) {
        // Zero-initialised, so an untouched record can be recognised after a refused call.
        General_transform transform{};
        EXPECT_EQ(register_volumes_nonlinear(c.source, c.target, &linear, &options, &transform,
                                             nullptr, nullptr, nullptr),
                  ERROR)
            << c.why;
        EXPECT_EQ(transform.type, LINEAR) << c.why; // untouched: the zeroed record
        EXPECT_EQ(transform.linear_transform, nullptr) << c.why;
    }
    const struct {
        void (*spoil)(nonlinear_options *);
        const char *why;
    } spoilt[] = {{[](nonlinear_options *o) { o->radius = 0; }, "radius 0"},
                  {[](nonlinear_options *o) { o->radius = 9; }, "radius 9"},
                  {[](nonlinear_options *o) { o->n_levels = 0; }, "no levels"},
                  {[](nonlinear_options *o) { o->iterations[1] = -1; }, "negative steps"},
                  {[](nonlinear_options *o) { o->fluid = NAN; }, "fluid NaN"},
                  {[](nonlinear_options *o) { o->elastic = -1.0; }, "elastic -1"},
                  {[](nonlinear_options *o) { o->step = 0.0; }, "step 0"},
                  {[](nonlinear_options *o) { o->cost = (Register_nonlinear_cost)2; }, "cost 2"}};
    for (const auto &c : spoilt) {
        // Each case starts from a fresh copy of the defaults, so only the one spoilt option
        // differs.
        nonlinear_options o = options;
        c.spoil(&o);
        General_transform transform{};
        EXPECT_EQ(register_volumes_nonlinear(good.get(), good.get(), &linear, &o, &transform,
                                             nullptr, nullptr, nullptr),
                  ERROR)
            << c.why;
    }
}
