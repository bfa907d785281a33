/*
 * Tests sample_volume_on_polygons by building volumes from known functions of world position,
 * meshing spheres around the same centre, and comparing the returned values with values worked out
 * directly. The function is tried with vertex, normal, between and ball samples, with
 * nearest-voxel, spline and prefiltered B-spline evaluation, and with one thread against three.
 * The tests also cover four-dimensional volumes, samples that fall outside the volume, a
 * non-linear voxel-to-world mapping, and arguments it must refuse. The helpers share one centre:
 * sampling_grid centres its grid on it, sphere puts each mesh on it, and radial measures from it.
 * sample sizes the output and checks that the call returns OK.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "print_capture.h"
#include "surface_fixtures.h"

using namespace surface_test;

namespace {

// The centre shared by radial, sphere and sampling_grid, so every mesh lies well inside the grid.
const Real cx = 9.5, cy = 10.2, cz = 8.7;

Real ramp(Real x, Real y, Real z) {
    // Linear in x, y and z, so linear interpolation reproduces it exactly; at the centre it is 19
    // - 10.2 + 4.35 + 3 = 16.15.
    return 2.0 * x - y + 0.5 * z + 3.0;
}

Real radial(Real x, Real y, Real z) {
    // On a sphere about the centre this is the sphere's radius, so sample averages can be
    // predicted from radii alone.
    return std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy) + (z - cz) * (z - cz));
}

// A slightly oblique, anisotropic grid of 24 voxels a side around the
// centre.
Grid sampling_grid() {
    // Only the separations of axes 0 and 2 are set; axis 1 keeps the Grid's own value.
    Grid grid;
    for (int d = 0; d < 3; ++d)
        grid.sizes[d] = 24;
    grid.separations[0] = 1.1;
    grid.separations[2] = 0.95;
    // A rotation by 0.2 radians about z. The axes run z, y, x, which is why axis 0 gets the z
    // direction and axis 2 the rotated x.
    const Real c = std::cos(0.2), s = std::sin(0.2);
    const Real z[3] = {0, 0, 1}, y[3] = {-s, c, 0}, x[3] = {c, s, 0};
    for (int k = 0; k < 3; ++k) {
        grid.cosines[0][k] = z[k];
        grid.cosines[1][k] = y[k];
        grid.cosines[2][k] = x[k];
    }
    // A scratch volume of this geometry: it maps voxel (11.5, 11.5, 11.5), the middle of 24 voxels
    // indexed 0 to 23, onto the centre, then reads back the starts that this mapping implies.
    Volume probe = volume_of(grid, [](Real, Real, Real) { return 0.0; });
    Real middle[MAX_DIMENSIONS] = {11.5, 11.5, 11.5, 0, 0}, at[3] = {cx, cy, cz};
    set_volume_translation(probe, middle, at);
    get_volume_starts(probe, grid.starts);
    // Only the starts are kept; the probe is not needed after get_volume_starts.
    delete_volume(probe);
    return grid;
}

// Each caller fills the mesh with a tetrahedral sphere about the centre, with 320 triangles unless
// told otherwise.
void sphere(Real radius, polygons_struct *mesh, int n_triangles = 320) {
    Point centre;
    fill_Point(centre, cx, cy, cz);
    create_tetrahedral_sphere(&centre, radius, radius, radius, n_triangles, mesh);
}

std::vector<Real> sample(Volume volume, polygons_struct *mesh, Sample_kinds kind,
                         const sample_options_struct &options) {
    // One value per point for each sample value of the volume; a four-dimensional volume gives one
    // per frame. The -99 fill makes any entry the call leaves unwritten show as a mismatch.
    std::vector<Real> values((size_t)mesh->n_points * get_volume_n_sample_values(volume), -99.0);
    // EXPECT rather than ASSERT, so the values are still returned to the caller after a failed
    // call.
    EXPECT_EQ(sample_volume_on_polygons(volume, mesh, kind, &options, values.data()), OK);
    return values;
}

// Labels: the nearest voxel, the most frequent of the samples.
sample_options_struct label_options() {
    sample_options_struct options;
    initialize_sample_options(&options);
    // -1 selects the nearest voxel, so samples are stored labels and never blends of neighbouring
    // labels.
    options.degrees_continuity = -1;
    options.reduction = MOST_FREQUENT_OF_SAMPLES;
    return options;
}

// The same sampling with n threads sharing the points.
std::vector<Real> sample_on_threads(int n, Volume volume, polygons_struct *mesh, Sample_kinds kind,
                                    const sample_options_struct &options) {
    // The thread count holds only while threads is in scope, which covers the sampling call.
    ScopedThreads threads(n);
    return sample(volume, mesh, kind, options);
}

} // namespace

// Linear evaluation reproduces a linear function exactly; nearest voxel
// gives the value of the voxel the point lies in.
TEST(SampleVolumeOnPolygons, VertexSamplesAreTheVolumeAtThePoints) {
    // The default options evaluate linearly, which ramp must match to within rounding.
    OwnedVolume volume(volume_of(sampling_grid(), ramp));
    Mesh mesh;
    sphere(6.0, mesh.out());
    sample_options_struct options;
    initialize_sample_options(&options);
    std::vector<Real> linear = sample(volume.v, &mesh.p, VERTEX_SAMPLES, options);
    options.degrees_continuity = -1;
    std::vector<Real> nearest = sample(volume.v, &mesh.p, VERTEX_SAMPLES, options);
    for (int p = 0; p < mesh.p.n_points; ++p) {
        const float *q = mesh.p.points[p].coords;
        EXPECT_NEAR(linear[p], ramp(q[0], q[1], q[2]), 1e-5);
        Real voxel[MAX_DIMENSIONS];
        // Rounding each voxel coordinate with floor(v + 0.5) picks the voxel the point lies in,
        // e.g. 3.5 → 4. The comparison is exact because nearest-voxel sampling returns the stored
        // value unchanged.
        convert_world_to_voxel(volume.v, q[0], q[1], q[2], voxel);
        Real at = get_volume_real_value(volume.v, (int)std::floor(voxel[0] + 0.5),
                                        (int)std::floor(voxel[1] + 0.5),
                                        (int)std::floor(voxel[2] + 0.5), 0, 0);
        EXPECT_EQ(nearest[p], at);
    }
}

// On the distance from the spheres' centre, samples spread evenly along
// the normal, or between two spheres, average to the middle radius.
TEST(SampleVolumeOnPolygons, NormalAndBetweenSamplesAverageAlongTheirSegments) {
    // With depth 1 and five samples, samples sit at offsets -1, -0.5, 0, 0.5, 1 along the normal,
    // at radii 5 to 7 about the inner sphere's 6, so they average 6. Between samples run from
    // radius 6 to radius 9 and average 7.5.
    OwnedVolume volume(volume_of(sampling_grid(), radial));
    Mesh inner, outer;
    sphere(6.0, inner.out());
    sphere(9.0, outer.out());
    sample_options_struct options;
    initialize_sample_options(&options);
    options.n_samples = 5;
    options.depth = 1.0;
    std::vector<Real> along = sample(volume.v, &inner.p, NORMAL_SAMPLES, options);
    // The outer mesh must have the same topology as the inner one; both spheres use the same
    // triangle count.
    options.outer = &outer.p;
    std::vector<Real> between = sample(volume.v, &inner.p, BETWEEN_SAMPLES, options);
    for (int p = 0; p < inner.p.n_points; ++p) {
        // Linear interpolation of the distance overshoots a little.
        EXPECT_NEAR(along[p], 6.0, 0.06);
        EXPECT_NEAR(between[p], 7.5, 0.06);
    }
    // Without normals the mesh's own are computed, and the mesh stays as it was.
    FREE(inner.p.normals);
    std::vector<Real> computed = sample(volume.v, &inner.p, NORMAL_SAMPLES, options);
    EXPECT_EQ(inner.p.normals, nullptr);
    for (int p = 0; p < inner.p.n_points; ++p)
        EXPECT_NEAR(computed[p], along[p], 1e-3);
}

// Ball samples of a label volume, evaluated at the nearest voxel, give the
// most frequent label among labels that exist; a ball wholly inside one
// label gives it.
TEST(SampleVolumeOnPolygons, MostFrequentLabelIsALabelThatExists) {
    // Labels stored as bytes: 4 within radius 3, 9 from 3 to 6, 2 beyond.
    OwnedVolume labels(volume_of(
        sampling_grid(),
        [](Real x, Real y, Real z) {
            Real r = radial(x, y, z);
            return r < 3.0 ? 4.0 : r < 6.0 ? 9.0 : 2.0;
        },
        NC_BYTE));
    Mesh mesh;
    sphere(4.5, mesh.out());
    sample_options_struct options = label_options();
    options.n_samples = 19;
    options.radius = 1.0;
    // A ball of radius 1 about points at radius 4.5 spans radii 3.5 to 5.5, wholly inside the 9
    // shell, so every sample is 9.
    std::vector<Real> labels_found = sample(labels.v, &mesh.p, BALL_SAMPLES, options);
    for (Real label : labels_found)
        EXPECT_EQ(label, 9.0);
    // Radius 3 spans radii 1.5 to 7.5 and meets all three shells. Any result is accepted as long
    // as it is a label that exists, never an average such as (4 + 9 + 2) / 3 = 5.
    options.radius = 3.0;
    for (Real label : sample(labels.v, &mesh.p, BALL_SAMPLES, options))
        EXPECT_TRUE(label == 2.0 || label == 4.0 || label == 9.0) << label;
}

// Shells of labels about the centre (inner below a radius of 3.5, middle to
// 5.5, outer beyond) and points at 4.5 sampled along their normals at 2.5,
// (4.5,) 6.5: equally frequent labels give the lowest, whether it comes
// first or last; a label most samples carry wins over a lower one.
TEST(SampleVolumeOnPolygons, MostFrequentTiesGoToTheLowestLabel) {
    // Depth 2 places two samples at radii 2.5 and 6.5, and three samples also at 4.5. The middle
    // label of 0 in the two-sample cases is therefore never sampled. In the last case 8 is carried
    // twice and beats 1 although 1 is lower.
    struct Case {
        const char *name;
        int n_samples;
        Real inner, middle, outer, expected;
    };
    const Case cases[] = {
        {"a tie, the lower label outside", 2, 9, 0, 3, 3},
        {"a tie, the lower label inside", 2, 3, 0, 9, 3},
        {"three labels once each", 3, 9, 4, 6, 4},
        {"two of three carry the higher label", 3, 8, 8, 1, 8},
    };
    Mesh mesh;
    sphere(4.5, mesh.out());
    sample_options_struct options = label_options();
    options.depth = 2.0;
    for (const Case &c : cases) {
        // Names the failing case in the output, since one loop runs all four.
        SCOPED_TRACE(c.name);
        OwnedVolume labels(volume_of(
            sampling_grid(),
            [&c](Real x, Real y, Real z) {
                const Real r = radial(x, y, z);
                return r < 3.5 ? c.inner : r < 5.5 ? c.middle : c.outer;
            },
            NC_BYTE));
        options.n_samples = c.n_samples;
        // ASSERT stops at the first wrong point, which keeps the failure output short.
        for (Real label : sample(labels.v, &mesh.p, NORMAL_SAMPLES, options))
            ASSERT_EQ(label, c.expected);
    }
}

// A volume with a fourth dimension gives one value per frame, each the
// sample of that frame alone.
TEST(SampleVolumeOnPolygons, FramesOfAFourDimensionalVolumeAreSampledEach) {
    // The time axis comes first, with 3 frames; the spatial axes copy the grid's sizes,
    // separations, starts and cosines, shifted up by one index.
    Grid grid = sampling_grid();
    const char *names[4] = {"time", "zspace", "yspace", "xspace"};
    // The cast is needed because create_volume takes non-const names.
    Volume frames = create_volume(4, const_cast<char **>(names), NC_FLOAT, FALSE, 0.0, 0.0);
    OwnedVolume owned(frames);
    int sizes[4] = {3, grid.sizes[0], grid.sizes[1], grid.sizes[2]};
    set_volume_sizes(frames, sizes);
    Real separations[4] = {1.0, grid.separations[0], grid.separations[1], grid.separations[2]};
    Real starts[4] = {0.0, grid.starts[0], grid.starts[1], grid.starts[2]};
    set_volume_separations(frames, separations);
    set_volume_starts(frames, starts);
    for (int d = 0; d < 3; ++d)
        set_volume_direction_cosine(frames, d + 1, grid.cosines[d]);
    ASSERT_EQ(alloc_volume_data(frames), OK);
    std::vector<OwnedVolume *> each;
    for (int t = 0; t < 3; ++t) {
        // The frames differ in both scale and shape: frame t is ramp·(t + 1) + radial·t. A sampler
        // that used one frame for all of them would fail.
        Volume one = volume_of(grid, [t](Real x, Real y, Real z) {
            return ramp(x, y, z) * (t + 1) + radial(x, y, z) * t;
        });
        // Each frame is also kept as its own 3-D volume, so it can be sampled alone as the
        // reference.
        each.push_back(new OwnedVolume(one));
        for (int i = 0; i < sizes[1]; ++i)
            for (int j = 0; j < sizes[2]; ++j)
                for (int k = 0; k < sizes[3]; ++k)
                    set_volume_real_value(frames, t, i, j, k, 0,
                                          get_volume_real_value(one, i, j, k, 0, 0));
    }
    // The time axis counts as sample values per point, so sample sizes its buffer at three values
    // per point.
    ASSERT_EQ(get_volume_n_sample_values(frames), 3);
    Mesh mesh;
    sphere(5.0, mesh.out());
    sample_options_struct options;
    initialize_sample_options(&options);
    options.n_samples = 3;
    options.depth = 1.0;
    // Degree-0 splines, degree-2 splines and degree-2 prefiltered B-splines each have to handle
    // the extra dimension.
    for (auto [degrees, kind] : {std::pair<int, Interpolation_kinds>{0, EVALUATION_SPLINES},
                                 {2, EVALUATION_SPLINES},
                                 {2, PREFILTERED_BSPLINES}}) {
        options.degrees_continuity = degrees;
        options.interpolation = kind;
        std::vector<Real> all = sample(frames, &mesh.p, NORMAL_SAMPLES, options);
        for (int t = 0; t < 3; ++t) {
            std::vector<Real> one = sample(each[t]->v, &mesh.p, NORMAL_SAMPLES, options);
            for (int p = 0; p < mesh.p.n_points; ++p)
                ASSERT_NEAR(all[3 * p + t], one[p], 1e-9) << "frame " << t << " point " << p;
        }
    }
    for (OwnedVolume *v : each)
        delete v;
}

// Samples outside the volume are left out; a point with none gets the
// fill value.
TEST(SampleVolumeOnPolygons, SamplesOutsideTheVolumeAreLeftOut) {
    // Ten voxels a side with the Grid's default geometry. The test treats voxel x and world x as
    // equal, with the value equal to x.
    Grid grid;
    for (int &n : grid.sizes)
        n = 10;
    OwnedVolume volume(volume_of(grid, [](Real x, Real, Real) { return x; }));
    // Points in world x: inside, on the outer half voxels at either end,
    // just beyond them, far beyond.
    polygons_struct mesh;
    // One item of six points. Every normal points along +x, so normal samples move only in x.
    initialize_polygons_with_size(&mesh, make_Colour(255, 255, 255), nullptr, 6, 1, 6);
    const Real xs[6] = {4.0, 9.4, 12.0, -0.4, 9.6, -0.6};
    for (int p = 0; p < 6; ++p) {
        fill_Point(mesh.points[p], xs[p], 5.0, 5.0);
        fill_Vector(mesh.normals[p], 1.0, 0.0, 0.0);
        mesh.indices[p] = p;
    }
    sample_options_struct options;
    initialize_sample_options(&options);
    options.fill_value = -5.0;
    std::vector<Real> at = sample(volume.v, &mesh, VERTEX_SAMPLES, options);
    // The volume reaches half a voxel past each end centre, from -0.5 to 9.5, and points in that
    // outer half take the edge voxel's value: 9.4 → 9 and -0.4 → 0. Points at 12, 9.6 and -0.6
    // have no samples inside and get the fill value -5.
    EXPECT_EQ(at, (std::vector<Real>{4.0, 9.0, -5.0, 0.0, -5.0, -5.0}));
    // Along x from -2 to +2: the point at 9.4 keeps 7.4 and 8.4 and the
    // edge voxel (9) for 9.4: (7.4 + 8.4 + 9) / 3.
    options.n_samples = 5;
    // Depth 2 with five samples gives offsets -2, -1, 0, 1, 2. About 4.0 the samples run 2 to 6
    // and average 4; about 9.4 the samples at 10.4 and 11.4 are dropped.
    options.depth = 2.0;
    std::vector<Real> along = sample(volume.v, &mesh, NORMAL_SAMPLES, options);
    EXPECT_NEAR(along[0], 4.0, 1e-12);
    EXPECT_NEAR(along[1], (7.4 + 8.4 + 9.0) / 3, 1e-6);
    EXPECT_EQ(along[2], -5.0); // from 10 to 14: all beyond 9.5
    // This mesh is not held by a Mesh wrapper, so it is deleted by hand.
    delete_polygons(&mesh);
}

TEST(SampleVolumeOnPolygons, TheSameValuesWhateverTheNumberOfThreads) {
    OwnedVolume volume(volume_of(sampling_grid(), [](Real x, Real y, Real z) {
        return std::sin(x) * std::cos(0.7 * y) + z;
    }));
    Mesh mesh;
    // A fine sphere of 20480 triangles gives each of three threads many points. The comparison
    // below is exact, so results must match bit for bit.
    sphere(7.0, mesh.out(), 20480);
    sample_options_struct options;
    initialize_sample_options(&options);
    options.degrees_continuity = 2;
    options.radius = 1.5;
    EXPECT_EQ(sample_on_threads(1, volume.v, &mesh.p, BALL_SAMPLES, options),
              sample_on_threads(3, volume.v, &mesh.p, BALL_SAMPLES, options));
}

// On B-splines each sample is the spline at the sample moved onto the grid,
// whatever the number of threads; a 4-D volume gives each frame's.
TEST(SampleVolumeOnPolygons, BsplineSamplesAreTheSplineAtThePoints) {
    OwnedVolume volume(volume_of(sampling_grid(), [](Real x, Real y, Real z) {
        // The fmod term adds a step of 1, so splines of different degree give clearly different
        // values. A sampler that used the wrong degree would fail.
        return std::sin(x) * std::cos(0.7 * y) + z + (std::fmod(x * 7.3, 1.0) > 0.5);
    }));
    Mesh mesh;
    // Radius 13.5 is past the grid's half-width of about 12 voxels along some axes, so some
    // vertices fall outside the volume and get the fill value.
    sphere(13.5, mesh.out(), 20480); // reaching past the volume
    sample_options_struct options;
    initialize_sample_options(&options);
    options.interpolation = PREFILTERED_BSPLINES;
    options.fill_value = -5.0;
    for (int degrees : {1, 2}) {
        SCOPED_TRACE(degrees);
        options.degrees_continuity = degrees;
        const std::vector<Real> one =
            sample_on_threads(1, volume.v, &mesh.p, VERTEX_SAMPLES, options);
        EXPECT_EQ(one, sample_on_threads(3, volume.v, &mesh.p, VERTEX_SAMPLES, options));
        bspline_volume_struct spline;
        // An independent B-spline of the volume, built with degrees + 1, serves as the reference
        // for each vertex.
        ASSERT_EQ(create_bspline_volume(volume.v, degrees + 1, BSPLINE_CONSTANT, 1, &spline), OK);
        int n_outside = 0;
        for (int p = 0; p < mesh.p.n_points; ++p) {
            const Point &point = mesh.p.points[p];
            Real voxel[MAX_DIMENSIONS];
            convert_world_to_voxel(volume.v, point.coords[0], point.coords[1], point.coords[2],
                                   voxel);
            bool inside = true;
            for (int d = 0; d < 3; ++d) {
                // A point counts as inside when each voxel coordinate lies in [-0.5, 23.5], the
                // outer faces of 24 voxels. It is then clamped onto [0, 23], so -0.3 is evaluated
                // at 0.
                inside = inside && voxel[d] >= -0.5 && voxel[d] <= 23.5;
                voxel[d] = std::fmin(std::fmax(voxel[d], 0.0), 23.0);
            }
            n_outside += !inside;
            const Real expected = inside ? evaluate_bspline_volume(&spline, 0, voxel, 0.0) : -5.0;
            ASSERT_NEAR(one[(size_t)p], expected, 1e-9) << p;
        }
        // Both branches must be exercised: some vertices outside and some inside.
        EXPECT_GT(n_outside, 0);
        EXPECT_LT(n_outside, mesh.p.n_points);
        delete_bspline_volume(&spline);
    }
}

TEST(SampleVolumeOnPolygons, UnusableArgumentsAreRefusedWithAMessage) {
    OwnedVolume volume(volume_of(sampling_grid(), ramp));
    // A two-dimensional 4×4 volume, which the sampler must refuse for lacking three spatial axes.
    Volume flat = create_volume(2, nullptr, NC_FLOAT, FALSE, 0.0, 0.0);
    OwnedVolume owned_flat(flat);
    int sizes[2] = {4, 4};
    set_volume_sizes(flat, sizes);
    alloc_volume_data(flat);
    Mesh mesh, other, damaged;
    sphere(5.0, mesh.out());
    // 1280 triangles rather than 320, so as an outer surface it does not match mesh point for
    // point.
    sphere(6.0, other.out(), 1280);
    sphere(5.0, damaged.out());
    // n_points is one past the last valid index.
    damaged.p.indices[7] = damaged.p.n_points;
    // With no normals, the sampler has to walk the polygons to compute them and so meets the bad
    // index.
    FREE(damaged.p.normals); // so that they are worked out from the polygons

    struct Case {
        const char *name;
        Volume volume;
        polygons_struct *mesh;
        Sample_kinds kind;
        void (*change)(sample_options_struct *, polygons_struct *);
        const char *said;
    } cases[] = {
        {"2-D volume", flat, &mesh.p, VERTEX_SAMPLES, nullptr, "xspace, yspace and zspace"},
        {"indices beyond the points", volume.v, &damaged.p, NORMAL_SAMPLES,
         [](sample_options_struct *o, polygons_struct *) { o->depth = 1.0; }, "indices"},
        {"outer of another topology", volume.v, &mesh.p, BETWEEN_SAMPLES,
         [](sample_options_struct *o, polygons_struct *other) { o->outer = other; },
         "outer surface"},
        {"no outer", volume.v, &mesh.p, BETWEEN_SAMPLES, nullptr, "outer surface"},
        {"negative depth", volume.v, &mesh.p, NORMAL_SAMPLES,
         [](sample_options_struct *o, polygons_struct *) { o->depth = -1.0; }, "depth"},
        {"NaN radius", volume.v, &mesh.p, BALL_SAMPLES,
         [](sample_options_struct *o, polygons_struct *) { o->radius = NAN; }, "radius"},
        {"no samples", volume.v, &mesh.p, NORMAL_SAMPLES,
         [](sample_options_struct *o, polygons_struct *) { o->n_samples = 0; }, "samples"},
        {"degree 3", volume.v, &mesh.p, VERTEX_SAMPLES,
         [](sample_options_struct *o, polygons_struct *) { o->degrees_continuity = 3; }, "degrees"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sample_options_struct options;
        initialize_sample_options(&options);
        // other.p is passed to every change, but only the outer-surface case uses it.
        if (c.change != nullptr) c.change(&options, &other.p);
        // Each value starts at 7 so that the check below shows a refused call wrote nothing.
        std::vector<Real> values(c.mesh->n_points, 7.0);
        tarvex_test::CapturePrint said;
        EXPECT_EQ(sample_volume_on_polygons(c.volume, c.mesh, c.kind, &options, values.data()),
                  ERROR);
        // Each refusal must name its cause in the error output, e.g. "depth" or "radius".
        EXPECT_NE(said.err().find(c.said), std::string::npos) << said.err();
        EXPECT_EQ(values, std::vector<Real>(c.mesh->n_points, 7.0));
    }
}

// Through a mapping that is not linear each sample goes through the
// volume's own conversion.
TEST(SampleVolumeOnPolygons, NonLinearMappingsConvertEachSample) {
    // A 20-voxel grid whose voxel-to-world mapping is replaced below by a user transform built
    // from bend and unbend.
    Grid grid;
    for (int &n : grid.sizes)
        n = 20;
    OwnedVolume volume(volume_of(grid, [](Real x, Real y, Real z) { return x + 2 * y + 3 * z; }));
    General_transform bent;
    create_user_transform(&bent, nullptr, 0, bend, unbend);
    set_voxel_to_world_transform(volume.v, &bent);
    Mesh mesh;
    sphere(4.0, mesh.out());
    for (int p = 0; p < mesh.p.n_points; ++p)
        mesh.p.points[p].coords[1] -= 3.0f; // into the bent grid
    sample_options_struct options;
    initialize_sample_options(&options);
    // Three samples at depth 0.5 sit at offsets -0.5, 0 and 0.5 along each normal.
    options.n_samples = 3;
    options.depth = 0.5;
    std::vector<Real> along = sample(volume.v, &mesh.p, NORMAL_SAMPLES, options);
    for (int p = 0; p < mesh.p.n_points; ++p) {
        const float *q = mesh.p.points[p].coords;
        Real n[3] = {mesh.p.normals[p].coords[0], mesh.p.normals[p].coords[1],
                     mesh.p.normals[p].coords[2]};
        Real expected = 0.0;
        // The reference converts each sample's world position to voxels on its own and evaluates
        // there. The sampler's mean matches this only if it converts every sample separately as
        // well.
        for (Real offset : {-0.5, 0.0, 0.5}) {
            Real voxel[MAX_DIMENSIONS];
            convert_world_to_voxel(volume.v, q[0] + offset * n[0], q[1] + offset * n[1],
                                   q[2] + offset * n[2], voxel);
            Real value;
            evaluate_volume(volume.v, voxel, nullptr, 0, TRUE, 0.0, &value, nullptr, nullptr);
            expected += value / 3;
        }
        EXPECT_NEAR(along[p], expected, 1e-6);
    }
}
