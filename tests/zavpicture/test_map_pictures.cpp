// Pictures of statistics maps: where a picture with a map is cut when no
// cut is given (the peak of the map's largest cluster), the glass view's
// projections, and the panels laid out by their world extent.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <zavpicture.h>

namespace {

// A volume of n^3 voxels of 2 mm centred on the world origin, dimensions
// z, y, x; value(x, y, z) of each voxel's world point.
Volume cube(nc_type type, int n, const std::function<double(double, double, double)> &value) {
    Volume volume = create_volume(3, nullptr, type, TRUE, 0.0, 0.0);
    int sizes[3] = {n, n, n};
    set_volume_sizes(volume, sizes);
    const Real start = -(n - 1), steps[3] = {2, 2, 2}, starts[3] = {start, start, start};
    set_volume_separations(volume, steps);
    set_volume_starts(volume, starts);
    if (type != NC_FLOAT) set_volume_real_range(volume, -100, 1000);
    EXPECT_EQ(alloc_volume_data(volume), OK);
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
                set_volume_real_value(volume, k, j, i, 0, 0,
                                      value(start + 2 * i, start + 2 * j, start + 2 * k));
    return volume;
}

bool in_ball(double x, double y, double z, double cx, double cy, double cz, double r) {
    return std::hypot(x - cx, y - cy, z - cz) <= r;
}

class MapPictures : public ::testing::Test {
  protected:
    void TearDown() override {
        for (Volume volume : made)
            delete_volume(volume);
    }
    Volume keep(Volume volume) {
        made.push_back(volume);
        return volume;
    }
    RgbImage draw(const VolumePictureInputs &inputs, const VolumePictureOptions &options) {
        RgbImage picture;
        std::string why;
        EXPECT_TRUE(draw_volume_picture(inputs, options, &picture, &why)) << why;
        return picture;
    }
    std::vector<Volume> made;
};

// A wide cluster of 4 (a ball of radius 8 at x = -14), a small one of 9
// (radius 2 at x = 14), and a wide negative one of -6 (radius 9 at y =
// 14, deeper): the picture without a cut is the picture cut at the peak of
// the cluster the rules choose.
TEST_F(MapPictures, WithoutACutTheMapsLargestClusterIsCutAtItsPeak) {
    Volume image = keep(
        cube(NC_SHORT, 24, [](double x, double y, double z) { return 100 + 3 * x + 2 * y + z; }));
    Volume stat = keep(cube(NC_FLOAT, 24, [](double x, double y, double z) {
        if (in_ball(x, y, z, -14, 0, 4, 8)) return 4 - 0.01 * std::hypot(x + 13, y - 1, z - 5);
        if (in_ball(x, y, z, 14, 0, 4, 2)) return 9.0;
        if (in_ball(x, y, z, 3, 14, -10, 9)) return -6 + 0.01 * std::hypot(x - 3, y - 13, z + 9);
        return 0.0;
    }));
    VolumePictureInputs inputs;
    inputs.image = image;
    inputs.stat = stat;
    struct Case {
        const char *name;
        bool two_sided;
        double threshold; // < 0: none
        double peak[3];
    } cases[] = {
        // Positive values only: the wide positive ball, at its own peak
        // (the voxel at (-13, 1, 5)), not the small ball's 9.
        {"one-sided", false, -1, {-13, 1, 5}},
        // Both signs: the negative ball is the largest.
        {"two-sided", true, 2, {3, 13, -9}},
        // Above 6, only the small ball is drawn: of its voxels, all 9, the
        // first in the map's order (z, then y, then x).
        {"above the wide ones", true, 6.5, {13, -1, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VolumePictureOptions options;
        options.annotations = false;
        options.two_sided = c.two_sided;
        options.threshold_given = c.threshold >= 0;
        options.threshold = std::max(0.0, c.threshold);
        const RgbImage chosen = draw(inputs, options);
        options.cut_given = true;
        for (int k = 0; k < 3; ++k)
            options.cut[k] = c.peak[k];
        EXPECT_TRUE(draw(inputs, options).pixels == chosen.pixels);
        options.cut[0] += 4;
        EXPECT_FALSE(draw(inputs, options).pixels == chosen.pixels);
    }
    // Drawn nowhere: the centre.
    VolumePictureOptions options;
    options.annotations = false;
    options.threshold_given = true;
    options.threshold = 50;
    const RgbImage centred = draw(inputs, options);
    options.cut_given = true; // at the centre of the box, the world origin
    EXPECT_TRUE(draw(inputs, options).pixels == centred.pixels);
}

// The largest piece reaches the last corner of the voxels drawn, where its
// peak lies; a stronger piece of fewer voxels lies before it in the map's
// order: the cut is at the far corner.
TEST_F(MapPictures, ThePeakMayLieOnTheFarCornerOfWhatIsDrawn) {
    Volume image = keep(cube(NC_SHORT, 12, [](double, double, double) { return 100; }));
    // A row along x at y = z = 9 (the grid's last), rising to its end; a
    // pair of voxels of 50 near the start.
    Volume stat = keep(cube(NC_FLOAT, 12, [](double x, double y, double z) {
        if (y == 11 && z == 11 && x >= -5) return 10 + x;
        if (y == -11 && z == -11 && x <= -9) return 50.0;
        return 0.0;
    }));
    VolumePictureInputs inputs;
    inputs.image = image;
    inputs.stat = stat;
    VolumePictureOptions options;
    options.annotations = false;
    const RgbImage chosen = draw(inputs, options);
    options.cut_given = true;
    options.cut[0] = 11;
    options.cut[1] = 11;
    options.cut[2] = 11;
    EXPECT_TRUE(draw(inputs, options).pixels == chosen.pixels);
    options.cut[0] = 9;
    EXPECT_FALSE(draw(inputs, options).pixels == chosen.pixels);
}

// The glass view: each panel the projection along its axis. A ball of 5 at
// (-10, 8, -6), off the centre's planes, shows in every panel where it
// projects; a ray through a ball of 3 and one of -7 shows the -7's colour
// (two-sided: the cold twin of the scale).
TEST_F(MapPictures, GlassViewShowsTheStrongestDrawnValueOnEachRay) {
    Volume image = keep(cube(NC_SHORT, 20, [](double, double, double) { return 100; }));
    Volume stat = keep(cube(NC_FLOAT, 20, [](double x, double y, double z) {
        if (in_ball(x, y, z, -10, 8, -6, 3)) return 5.0;
        if (in_ball(x, y, z, 10, -10, 10, 3)) return 3.0;
        if (in_ball(x, y, z, 10, -10, -10, 3)) return -7.0;
        return 0.0;
    }));
    VolumePictureInputs inputs;
    inputs.image = image;
    inputs.stat = stat;
    VolumePictureOptions options;
    options.annotations = false;
    options.scale = 1;
    options.threshold_given = true;
    options.threshold = 2;
    options.two_sided = true;
    options.stat_range_given = true;
    options.stat_range[1] = 10;
    const RgbImage slices = draw(inputs, options);
    options.glass = true;
    const RgbImage glass = draw(inputs, options);
    // At one pixel a step, no text: three 20 by 20 panels side by side; a
    // world point (h, v) of panel k at x = 20 k + (h + 20) / 2, y = (20 - v)
    // / 2.
    auto pixel = [](const RgbImage &picture, int panel, double h, double v) {
        const int x = 20 * panel + (int)std::floor((h + 20) / 2);
        const int y = (int)std::floor((20 - v) / 2);
        return &picture.pixels[3 * ((size_t)y * picture.width + x)];
    };
    ASSERT_EQ(glass.width, 60);
    ASSERT_EQ(glass.height, 20);
    const unsigned char *grey = pixel(slices, 0, 8, -6);
    // The ball of 5: sagittal (y, z), coronal (x, z), axial (x, y).
    const double ball[3][2] = {{8, -6}, {-10, -6}, {-10, 8}};
    for (int panel = 0; panel < 3; ++panel) {
        SCOPED_TRACE("panel " + std::to_string(panel));
        const unsigned char *seen = pixel(glass, panel, ball[panel][0], ball[panel][1]);
        EXPECT_NE(std::string((const char *)seen, 3), std::string((const char *)grey, 3));
        // Through the centre's planes, the slices miss it.
        EXPECT_EQ(
            std::string((const char *)pixel(slices, panel, ball[panel][0], ball[panel][1]), 3),
            std::string((const char *)grey, 3));
    }
    // Along z, the rays at (10, -10) meet the 3 and the -7: the -7 shows,
    // blue stronger than red.
    const unsigned char *both = pixel(glass, 2, 10, -10);
    EXPECT_GT(both[2], both[0]);
    // Along y, the two stand apart: the 3 red over blue, the -7 blue.
    EXPECT_GT(pixel(glass, 1, 10, 10)[0], pixel(glass, 1, 10, 10)[2]);
    EXPECT_GT(pixel(glass, 1, 10, -10)[2], pixel(glass, 1, 10, -10)[0]);

    // What a glass view cannot take.
    std::string why;
    RgbImage refused;
    options.cut_given = true;
    EXPECT_FALSE(draw_volume_picture(inputs, options, &refused, &why));
    EXPECT_EQ(why, "the glass view projects the whole volume: it has no cut, montage or crosshair");
    options.cut_given = false;
    inputs.labels = image;
    EXPECT_FALSE(draw_volume_picture(inputs, options, &refused, &why));
    EXPECT_EQ(why, "the glass view projects the image and its map: it draws no labels or overlays");
}

// A slab of 20 slices of 5 mm under 64 by 64 voxels of 3 mm: the highest
// panel (axial, 64 steps of 3 mm) sets the scale, 4 pixels a step, and
// each panel takes the width of its own extent; the low sagittal and
// coronal panels (34 steps high) sit centred beside it.
TEST_F(MapPictures, PanelsAreLaidOutByTheirWorldExtent) {
    Volume slab = create_volume(3, nullptr, NC_FLOAT, FALSE, 0.0, 0.0);
    int sizes[3] = {20, 64, 64};
    set_volume_sizes(slab, sizes);
    Real steps[3] = {5, 3, 3}, starts[3] = {-47.5, -94.5, -94.5};
    set_volume_separations(slab, steps);
    set_volume_starts(slab, starts);
    ASSERT_EQ(alloc_volume_data(slab), OK);
    keep(slab);
    VolumePictureInputs inputs;
    inputs.image = slab;
    VolumePictureOptions options;
    options.annotations = false;
    const RgbImage picture = draw(inputs, options);
    EXPECT_EQ(picture.width, 3 * 64 * 4);
    EXPECT_EQ(picture.height, 64 * 4);
    // With its text, still as low: the letters and positions take a margin,
    // not a larger scale.
    options.annotations = true;
    const RgbImage annotated = draw(inputs, options);
    EXPECT_LT(annotated.height, 64 * 4 + 100);
    EXPECT_LT(annotated.width, 3 * 64 * 4 + 200);
}

} // namespace
