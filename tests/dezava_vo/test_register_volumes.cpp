// register_volumes from end to end: known transforms found again on the
// phantom, the report, threads and repeats, A onto B against B onto A,
// masks and a slab, the starts, and refused input.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include <dezava_vo.h>

#include "Prog_utils/shared_runs.h"
#include "owned_volume.h"
#include "print_capture.h"
#include "register_fixtures.h"

namespace {

using tarvex_test::CapturePrint;
using tarvex_test::OwnedVolume;

const int target_sizes[3] = {30, 36, 30};
const Real target_step = 4.0;

Volume plain_target() {
    return tarvex_test::make_phantom_volume(target_sizes, target_step, tarvex_test::head_phantom);
}

Real same_contrast(Real v) {
    return v;
}

// T2-like: the scalp brightest, the brain darker and the bright blob
// darkest of all; not monotone in the T1-like value.
Real other_contrast(Real v) {
    return 400.0 - 0.006 * (v - 250.0) * (v - 250.0) + 0.1 * v;
}

// A registration's outputs, the transform deleted with it.
struct found_transform {
    General_transform transform{};
    register_report report{};
    Status status = ERROR;
    ~found_transform() {
        if (status == OK) delete_general_transform(&transform);
    }
    const Transform &linear() { return *get_linear_transform_ptr(&transform); }
    void run(Volume source, Volume target, const register_options &options) {
        status = register_volumes(source, target, &options, &transform, &report);
    }
};

register_options options_of(Register_model model, Register_cost cost) {
    register_options options;
    set_default_register_options(&options);
    options.model = model;
    options.cost = cost;
    return options;
}

struct known_case {
    const char *name;
    Register_model model;
    Register_cost cost;
    Real (*contrast)(Real);
    Real degrees[3], shift[3], scales[3], shears[3];
    Real tolerance_mm;
};

class RegisterKnown : public ::testing::TestWithParam<known_case> {};

TEST_P(RegisterKnown, FindsTheTransformAgain) {
    const known_case &c = GetParam();
    const Transform truth = tarvex_test::make_test_transform(c.degrees, c.shift, c.scales, c.shears);
    OwnedVolume target(plain_target());
    OwnedVolume source(
        tarvex_test::make_moved_phantom(target_sizes, target_step, truth, c.contrast));
    found_transform found;
    found.run(source.get(), target.get(), options_of(c.model, c.cost));
    ASSERT_EQ(found.status, OK);
    EXPECT_LE(tarvex_test::mean_head_displacement(target.get(), found.linear(), truth),
              c.tolerance_mm);
}

const known_case known_cases[] = {
    {"rigid_nc", REGISTER_RIGID, REGISTER_NORMALISED_CORRELATION, same_contrast, {10, -5, 20},
     {6, -4, 3}, {1, 1, 1}, {0, 0, 0}, 0.2},
    // 30 degrees: found by the coarsest level's search.
    {"rigid_nc_30_degrees", REGISTER_RIGID, REGISTER_NORMALISED_CORRELATION, same_contrast,
     {0, 30, 0}, {0, 5, -8}, {1, 1, 1}, {0, 0, 0}, 0.2},
    {"translation_nc", REGISTER_TRANSLATION, REGISTER_NORMALISED_CORRELATION, same_contrast,
     {0, 0, 0}, {14, -9, 6}, {1, 1, 1}, {0, 0, 0}, 0.2},
    {"similarity_nc", REGISTER_SIMILARITY, REGISTER_NORMALISED_CORRELATION, same_contrast,
     {-6, 4, 8}, {3, 2, -5}, {1.08, 1.08, 1.08}, {0, 0, 0}, 0.5},
    {"affine_nmi_other_contrast", REGISTER_AFFINE, REGISTER_NORMALISED_MUTUAL_INFORMATION,
     other_contrast, {-8, 12, 5}, {-5, 8, 2}, {1.05, 0.95, 1.0}, {0.05, 0, -0.04}, 0.5},
    {"affine_cr_other_contrast", REGISTER_AFFINE, REGISTER_CORRELATION_RATIO, other_contrast,
     {7, -10, -4}, {4, -6, 5}, {0.95, 1.0, 1.06}, {0, 0.06, 0.03}, 0.5},
};

INSTANTIATE_TEST_SUITE_P(Phantom, RegisterKnown, ::testing::ValuesIn(known_cases),
                         [](const ::testing::TestParamInfo<known_case> &info) {
                             return std::string(info.param.name);
                         });

class RegisterPhantom : public ::testing::Test {
  protected:
    void SetUp() override {
        const Real degrees[3] = {8, -12, 15}, shift[3] = {5, -7, 4}, ones[3] = {1, 1, 1},
                   zero[3] = {0, 0, 0};
        truth = tarvex_test::make_test_transform(degrees, shift, ones, zero);
        target = plain_target();
        source = tarvex_test::make_moved_phantom(target_sizes, target_step, truth, same_contrast);
    }
    void TearDown() override {
        delete_volume(target);
        delete_volume(source);
    }
    Transform truth;
    Volume target = nullptr, source = nullptr;
};

// The report: the levels (8 and 4 mm for 4 mm voxels), their work and costs,
// and the parameters of the transform found about the target's centre.
TEST_F(RegisterPhantom, ReportSaysWhatWasFound) {
    register_options options = options_of(REGISTER_RIGID, REGISTER_NORMALISED_CORRELATION);
    options.max_samples = 5000;
    found_transform found;
    found.run(source, target, options);
    ASSERT_EQ(found.status, OK);
    const register_report &r = found.report;
    ASSERT_EQ(r.n_levels, 2);
    EXPECT_EQ(r.level_steps[0], 8.0);
    EXPECT_EQ(r.level_steps[1], 4.0);
    EXPECT_EQ(r.n_samples[0], 15 * 18 * 15); // every voxel of the coarse level
    EXPECT_EQ(r.n_samples[1], 5000);
    for (int l = 0; l < 2; ++l) {
        EXPECT_GT(r.iterations[l], 0);
        EXPECT_GT(r.evaluations[l], r.iterations[l]);
    }
    EXPECT_GT(r.evaluations[0], 125); // the search's rotations
    EXPECT_EQ(r.final_cost, r.level_costs[1]);
    EXPECT_LT(r.final_cost, -0.99);
    EXPECT_EQ(r.n_threads, get_usable_n_cores());
    // The grid is centred on the world origin, as the truth's parameters are.
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(r.centre[a], 0.0, 1e-9);
        EXPECT_NEAR(r.scales[a], 1.0, 1e-9);
        EXPECT_NEAR(r.shears[a], 0.0, 1e-9);
    }
    const Real degrees[3] = {8, -12, 15}, shift[3] = {5, -7, 4};
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(r.rotations[a], degrees[a], 0.3);
        EXPECT_NEAR(r.translations[a], shift[a], 0.3);
    }
}

// One thread or three, run once or twice: the same transform, bit for bit.
TEST_F(RegisterPhantom, ThreadsAndRepeatsGiveTheSameTransform) {
    register_options options = options_of(REGISTER_AFFINE, REGISTER_NORMALISED_MUTUAL_INFORMATION);
    options.max_samples = 4000;
    options.search_degrees = 15.0;
    found_transform runs[3];
    const int threads[3] = {1, 3, 1};
    for (int k = 0; k < 3; ++k) {
        options.n_threads = threads[k];
        runs[k].run(source, target, options);
        ASSERT_EQ(runs[k].status, OK);
    }
    EXPECT_EQ(runs[1].report.n_threads, 3);
    for (int k = 1; k < 3; ++k) {
        EXPECT_EQ(memcmp(&runs[k].linear(), &runs[0].linear(), sizeof(Transform)), 0);
        EXPECT_EQ(runs[k].report.final_cost, runs[0].report.final_cost);
    }
}

// Source onto target and target onto source give inverse transforms.
TEST_F(RegisterPhantom, BothWaysGiveInverses) {
    const register_options options = options_of(REGISTER_AFFINE, REGISTER_NORMALISED_CORRELATION);
    found_transform forward, backward;
    forward.run(source, target, options);
    backward.run(target, source, options);
    ASSERT_EQ(forward.status, OK);
    ASSERT_EQ(backward.status, OK);
    Transform back_inverse;
    ASSERT_TRUE(compute_transform_inverse(&backward.linear(), &back_inverse));
    EXPECT_LE(tarvex_test::mean_head_displacement(target, forward.linear(), back_inverse), 0.5);
}

// A slab of the head (a third of it along z) as the source, a target mask
// that leaves a rim out, and a source mask: the transform is found all the
// same.
TEST_F(RegisterPhantom, SlabSourceWithMasks) {
    const int slab_sizes[3] = {30, 36, 10};
    OwnedVolume slab(tarvex_test::make_moved_phantom(slab_sizes, target_step, truth, same_contrast));
    // A target mask: the head less a rim of the field of view (on 4 mm voxels
    // of its own grid).
    OwnedVolume target_mask(tarvex_test::make_phantom_volume(
        target_sizes, target_step, [](const Real p[3]) {
            return std::fabs(p[0]) < 50 && std::fabs(p[1]) < 62 && std::fabs(p[2]) < 50 ? 1.0 : 0.0;
        }));
    // A source mask that leaves the blob out: registration goes on without it.
    OwnedVolume source_mask(tarvex_test::make_phantom_volume(
        slab_sizes, target_step, [&](const Real p[3]) {
            Real q[3];
            transform_point(&truth, p[0], p[1], p[2], &q[0], &q[1], &q[2]);
            const Real d = std::sqrt((q[0] + 18) * (q[0] + 18) + (q[1] - 14) * (q[1] - 14) +
                                     (q[2] - 16) * (q[2] - 16));
            return d > 12.0 ? 1.0 : 0.0;
        }));
    register_options options = options_of(REGISTER_RIGID, REGISTER_NORMALISED_CORRELATION);
    options.target_mask = target_mask.get();
    options.source_mask = source_mask.get();
    found_transform found;
    found.run(slab.get(), target, options);
    ASSERT_EQ(found.status, OK);
    EXPECT_LE(tarvex_test::mean_head_displacement(target, found.linear(), truth), 0.5);
}

// Starting from a given transform near the truth, or as the volumes lie
// without a search, the truth is found too; the search is what brings a
// turn of 30 degrees home when started as the volumes lie.
TEST_F(RegisterPhantom, Starts) {
    register_options options = options_of(REGISTER_RIGID, REGISTER_NORMALISED_CORRELATION);
    options.init = REGISTER_INIT_TRANSFORM;
    const Real degrees[3] = {6, -10, 13}, shift[3] = {3, -5, 6}, ones[3] = {1, 1, 1},
               zero[3] = {0, 0, 0};
    options.initial = tarvex_test::make_test_transform(degrees, shift, ones, zero);
    options.search_degrees = 0.0;
    found_transform from_given;
    from_given.run(source, target, options);
    ASSERT_EQ(from_given.status, OK);
    EXPECT_LE(tarvex_test::mean_head_displacement(target, from_given.linear(), truth), 0.2);

    options.init = REGISTER_INIT_NONE;
    found_transform as_they_lie;
    as_they_lie.run(source, target, options);
    ASSERT_EQ(as_they_lie.status, OK);
    EXPECT_LE(tarvex_test::mean_head_displacement(target, as_they_lie.linear(), truth), 0.2);
}

// The given start is where the work begins: one step of one level, without
// a search, from the truth stays near it, and from where the volumes lie
// does not get there.
TEST_F(RegisterPhantom, GivenStartIsWhereTheWorkBegins) {
    register_options options = options_of(REGISTER_RIGID, REGISTER_NORMALISED_CORRELATION);
    options.search_degrees = 0.0;
    options.n_levels = 1;
    options.level_steps[0] = 8.0;
    options.max_iterations = 1;
    options.max_scale = 0.0;
    options.init = REGISTER_INIT_TRANSFORM;
    options.initial = truth;
    found_transform from_truth, as_they_lie;
    from_truth.run(source, target, options);
    ASSERT_EQ(from_truth.status, OK);
    EXPECT_LE(tarvex_test::mean_head_displacement(target, from_truth.linear(), truth), 0.5);
    options.init = REGISTER_INIT_NONE;
    as_they_lie.run(source, target, options);
    ASSERT_EQ(as_they_lie.status, OK);
    EXPECT_GE(tarvex_test::mean_head_displacement(target, as_they_lie.linear(), truth), 3.0);
}

// A slab of three slices of 8 mm (a few slices of a functional run) onto
// the whole head: the pyramid leaves its short axis whole and the rigid
// transform is found.
TEST_F(RegisterPhantom, ThinSlabOfThreeSlices) {
    const int slab_sizes[3] = {30, 36, 3};
    OwnedVolume slab(tarvex_test::make_moved_phantom(slab_sizes, target_step, truth, same_contrast));
    Real steps[3];
    get_volume_separations(slab.get(), steps);
    steps[0] = 8.0; // z
    set_volume_separations(slab.get(), steps);
    Real starts[3];
    get_volume_starts(slab.get(), starts);
    starts[0] = -4.0;
    set_volume_starts(slab.get(), starts);
    // Its values again at the new slice positions.
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < slab_sizes[1]; ++j)
            for (int i = 0; i < slab_sizes[0]; ++i) {
                Real p[3], q[3];
                convert_3D_voxel_to_world(slab.get(), k, j, i, &p[0], &p[1], &p[2]);
                transform_point(&truth, p[0], p[1], p[2], &q[0], &q[1], &q[2]);
                set_volume_real_value(slab.get(), k, j, i, 0, 0, tarvex_test::head_phantom(q));
            }
    register_options options = options_of(REGISTER_RIGID, REGISTER_NORMALISED_CORRELATION);
    found_transform found;
    found.run(slab.get(), target, options);
    ASSERT_EQ(found.status, OK);
    EXPECT_LE(tarvex_test::mean_head_displacement(target, found.linear(), truth), 0.5);
}

// The checks of a result: each kind of implausible result is refused with
// its reason, and one just inside every limit passes.
TEST(RegisterResultCheck, ImplausibleResultsAreRefused) {
    register_report good{};
    for (Real &scale : good.scales)
        scale = 1.0;
    good.scales[1] = 1.9;
    good.start_cost = -0.5;
    good.final_cost = -0.4995; // worse only within the slack
    good.start_overlap = 0.8;
    good.final_overlap = 0.41;
    {
        CapturePrint capture;
        EXPECT_EQ(check_register_result(&good, 2.0), OK);
        EXPECT_EQ(capture.err(), "");
    }
    const struct {
        const char *name;
        void (*change)(register_report *);
        Real max_scale;
        const char *says;
    } cases[] = {
        {"stretched", [](register_report *r) { r->scales[2] = 2.2; }, 2.0, "scales z by 2.2"},
        {"shrunk", [](register_report *r) { r->scales[0] = 0.45; }, 2.0, "scales x by 0.45"},
        {"tighter limit", [](register_report *) {}, 1.5, "scales y by 1.9, outside 0.667 to 1.5"},
        {"shrunk past a tighter limit", [](register_report *r) { r->scales[0] = 0.6; }, 1.5,
         "scales x by 0.6, outside 0.667 to 1.5"},
        {"slid off", [](register_report *r) { r->final_overlap = 0.39; }, 2.0,
         "fell from 80% at the start to 39%"},
        {"worse cost", [](register_report *r) { r->final_cost = -0.49; }, 2.0,
         "ended at -0.49, worse than the -0.5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        register_report r = good;
        c.change(&r);
        CapturePrint capture;
        EXPECT_EQ(check_register_result(&r, c.max_scale), ERROR);
        EXPECT_NE(capture.err().find(c.says), std::string::npos) << capture.err();
        EXPECT_EQ(capture.err().rfind("the registration failed: ", 0), 0u) << capture.err();
    }
}

// Each refusal: ERROR, one message saying why, the transform untouched.
struct refusal_case {
    const char *name;
    const char *says;
};

class RegisterRefuses : public RegisterPhantom {
  protected:
    void expect_refusal(Volume src, Volume tgt, const register_options &options, const char *says) {
        CapturePrint capture;
        General_transform transform;
        memset(&transform, 0x5a, sizeof(transform));
        General_transform before = transform;
        register_report report;
        EXPECT_EQ(register_volumes(src, tgt, &options, &transform, &report), ERROR) << says;
        EXPECT_EQ(memcmp(&transform, &before, sizeof(transform)), 0) << says;
        EXPECT_NE(capture.err().find(says), std::string::npos) << capture.err();
        EXPECT_EQ(capture.err().find('\n'), capture.err().size() - 1) << capture.err();
        EXPECT_EQ(capture.out(), "");
    }
};

TEST_F(RegisterRefuses, VolumesThatDoNotOverlap) {
    register_options options = options_of(REGISTER_RIGID, REGISTER_NORMALISED_CORRELATION);
    options.init = REGISTER_INIT_NONE;
    // The head on a grid 500 mm away along x.
    OwnedVolume moved(plain_target());
    Real starts[3];
    get_volume_starts(moved.get(), starts);
    starts[2] += 500.0;
    set_volume_starts(moved.get(), starts);
    expect_refusal(moved.get(), target, options, "do not overlap");
}

TEST_F(RegisterRefuses, ConstantVolumeEmptyMaskAndFlatVolumes) {
    const register_options plain = options_of(REGISTER_RIGID, REGISTER_NORMALISED_CORRELATION);
    OwnedVolume constant(tarvex_test::make_phantom_volume(target_sizes, target_step,
                                                          [](const Real *) { return 5.0; }));
    expect_refusal(constant.get(), target, plain, "the source is constant");
    expect_refusal(source, constant.get(), plain, "the target is constant");

    OwnedVolume empty(tarvex_test::make_phantom_volume(target_sizes, target_step,
                                                       [](const Real *) { return 0.0; }));
    register_options masked = plain;
    masked.target_mask = empty.get();
    expect_refusal(source, target, masked, "the target mask holds no voxel");
    masked.target_mask = nullptr;
    masked.source_mask = empty.get();
    expect_refusal(source, target, masked, "the source mask holds no voxel");

    // One slice: a 2-D picture as a 3-D volume.
    const int flat_sizes[3] = {30, 36, 1};
    OwnedVolume flat(tarvex_test::make_phantom_volume(flat_sizes, target_step,
                                                      tarvex_test::head_phantom));
    expect_refusal(flat.get(), target, plain, "the source has 1 voxel along z");
    // Two dimensions.
    OwnedVolume picture(create_volume(2, nullptr, NC_FLOAT, FALSE, 0.0, 0.0));
    const int picture_sizes[2] = {20, 20};
    set_volume_sizes(picture.get(), picture_sizes);
    alloc_volume_data(picture.get());
    expect_refusal(source, picture.get(), plain, "the target is not a 3-D volume");
    expect_refusal(nullptr, target, plain, "the source has no voxels");
}

// A result outside the scales allowed is refused, the transform untouched;
// with max_scale 0 the same result is given.
TEST_F(RegisterRefuses, ResultOutsideTheScalesAllowed) {
    const Real degrees[3] = {0, 0, 5}, shift[3] = {2, 0, 0}, scales[3] = {1.0, 1.15, 1.0},
               zero[3] = {0, 0, 0};
    const Transform stretched = tarvex_test::make_test_transform(degrees, shift, scales, zero);
    OwnedVolume moved(
        tarvex_test::make_moved_phantom(target_sizes, target_step, stretched, same_contrast));
    register_options options = options_of(REGISTER_AFFINE, REGISTER_NORMALISED_CORRELATION);
    options.search_degrees = 0.0;
    options.max_scale = 1.1;
    expect_refusal(moved.get(), target, options, "the transform found scales y by");
    options.max_scale = 0.0;
    found_transform found;
    found.run(moved.get(), target, options);
    ASSERT_EQ(found.status, OK);
    EXPECT_NEAR(found.report.scales[1], 1.15, 0.01);
    EXPECT_GT(found.report.final_overlap, 0.9 * found.report.start_overlap);
    EXPECT_LT(found.report.final_cost, found.report.start_cost);
}

TEST_F(RegisterRefuses, UnusableOptions) {
    const struct {
        void (*change)(register_options *);
        const char *says;
    } cases[] = {
        {[](register_options *o) { o->n_bins = 3; }, "3 histogram bins"},
        {[](register_options *o) { o->model = (Register_model)7; }, "model 7"},
        {[](register_options *o) { o->cost = (Register_cost)-1; }, "cost -1"},
        {[](register_options *o) { o->n_levels = 9; }, "9 levels"},
        {[](register_options *o) {
             o->n_levels = 2;
             o->level_steps[0] = 8;
             o->level_steps[1] = -1;
         },
         "level 2 has a step of -1"},
        {[](register_options *o) { o->tolerance = 0; }, "the tolerance (0 mm)"},
        {[](register_options *o) { o->max_iterations = 0; }, "max_iterations (0)"},
        {[](register_options *o) { o->search_degrees = 120; }, "a search of 120 degrees"},
        {[](register_options *o) { o->max_samples = -5; }, "max_samples is -5"},
        {[](register_options *o) { o->n_threads = -1; }, "-1 threads"},
        {[](register_options *o) { o->max_scale = 0.9; }, "max_scale is 0.9"},
        {[](register_options *o) { o->max_scale = NAN; }, "max_scale is nan"},
        {[](register_options *o) {
             o->init = REGISTER_INIT_TRANSFORM;
             make_scale_transform(1, 0, 1, &o->initial);
         },
         "the initial transform is singular"},
    };
    for (const auto &c : cases) {
        register_options options = options_of(REGISTER_RIGID, REGISTER_NORMALISED_CORRELATION);
        c.change(&options);
        expect_refusal(source, target, options, c.says);
    }
}

} // namespace
