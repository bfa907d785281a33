// End-to-end tests of the slice renderer: volumes written by the project's
// volume output, with object files and label volumes over them, drawn by
// ivsnap and read back pixel by pixel.
//
// Layout, as docs/ivsnap.md states it: at one pixel per step (no -size) and
// without text the three panels (sagittal, coronal, axial) sit side by side,
// each as wide as its own world extent and centred in the height of the
// highest; a world point (h, v) of a panel lands at x = left + (h - h_lo) /
// step, y = top + (v_hi - v) / step.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <zavmeshio.h>

#include "ivsnap_volume_snap.h"

namespace {

// Where the three panels of a volume go at one pixel per step, from its
// world box: the rule docs/ivsnap.md gives.
struct ThreePanels {
    double lo[3], hi[3], step;
    int left[3], top[3];

    ThreePanels(const TestVolume &layout) {
        step = std::min({layout.steps[0], layout.steps[1], layout.steps[2]});
        for (int c = 0; c < 3; ++c) {
            lo[c] = INFINITY;
            hi[c] = -INFINITY;
        }
        const int n[3] = {layout.nx, layout.ny, layout.nz};
        for (int corner = 0; corner < 8; ++corner) {
            double index[3], world[3];
            for (int d = 0; d < 3; ++d)
                index[d] = (corner >> d & 1) ? n[d] - 0.5 : -0.5;
            layout.world(index[0], index[1], index[2], world);
            for (int c = 0; c < 3; ++c) {
                lo[c] = std::min(lo[c], world[c]);
                hi[c] = std::max(hi[c], world[c]);
            }
        }
        // The panels span whole steps centred on the box.
        for (int c = 0; c < 3; ++c) {
            double middle = (lo[c] + hi[c]) / 2, half = count(c) * step / 2;
            lo[c] = middle - half;
            hi[c] = middle + half;
        }
        int cell_h = 0;
        for (int axis = 0; axis < 3; ++axis)
            cell_h = std::max(cell_h, count(v_axis(axis)));
        for (int axis = 0, at = 0; axis < 3; ++axis) {
            left[axis] = at;
            at += count(h_axis(axis));
            top[axis] = (int)std::lround((cell_h - count(v_axis(axis))) / 2.0);
        }
    }
    static int h_axis(int axis) { return axis == 0 ? 1 : 0; }
    static int v_axis(int axis) { return axis == 2 ? 1 : 2; }
    int count(int c) const { return (int)std::ceil((hi[c] - lo[c]) / step - 1e-6); }

    // Picture position (not pixel index) of a world point in a panel.
    void to_picture(int axis, const double world[3], double *x, double *y) const {
        *x = left[axis] + (world[h_axis(axis)] - lo[h_axis(axis)]) / step;
        *y = top[axis] + (hi[v_axis(axis)] - world[v_axis(axis)]) / step;
    }
    // The world point at a picture position of a panel.
    void to_world(int axis, double x, double y, double position, double world[3]) const {
        world[axis] = position;
        world[h_axis(axis)] = lo[h_axis(axis)] + (x - left[axis]) * step;
        world[v_axis(axis)] = hi[v_axis(axis)] - (y - top[axis]) * step;
    }
    int width(int axis) const { return count(h_axis(axis)); }
    int height(int axis) const { return count(v_axis(axis)); }
};

// A 20 by 24 by 16 volume of 1 mm voxels with a bright 4 by 4 by 3 cube.
TestVolume cube_volume() {
    TestVolume layout;
    layout.nx = 20;
    layout.ny = 24;
    layout.nz = 16;
    layout.starts[0] = -10;
    layout.starts[1] = -30;
    layout.starts[2] = 5;
    layout.value = [](int x, int y, int z) {
        return x >= 12 && x <= 15 && y >= 4 && y <= 7 && z >= 9 && z <= 11 ? 800.0 : 100.0;
    };
    return layout;
}

// The cube's voxels run from index 12 to 15 in x, 4 to 7 in y and 9 to 11
// in z; their outer faces lie half a voxel further out.
void check_cube(const PngImage &image, const TestVolume &layout) {
    ThreePanels panels(layout);
    ASSERT_EQ(image.width, 24 + 20 + 20);
    ASSERT_EQ(image.height, 24);
    double low[3], high[3];
    layout.world(11.5, 3.5, 8.5, low);
    layout.world(15.5, 7.5, 11.5, high);
    for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE("panel " + std::to_string(axis));
        double x0, y0, x1, y1;
        panels.to_picture(axis, low, &x0, &y1);
        panels.to_picture(axis, high, &x1, &y0);
        int left = panels.left[axis], top = panels.top[axis];
        PixelSet bright = pixels_where(image, left, top, left + panels.width(axis) - 1,
                                       top + panels.height(axis) - 1, is_bright);
        EXPECT_EQ(bright.box.left, (int)std::lround(x0));
        EXPECT_EQ(bright.box.right, (int)std::lround(x1) - 1);
        EXPECT_EQ(bright.box.top, (int)std::lround(y0));
        EXPECT_EQ(bright.box.bottom, (int)std::lround(y1) - 1);
        EXPECT_EQ(bright.box.count, (long)bright.box.width() * bright.box.height());
        // The rest of the panel is the dim voxels: 100 of 0 to 800.
        EXPECT_EQ(image.at(left, top)[0], 32);
    }
    // Sagittal: y from -30.5 across, the cube's y faces -26.5 and -22.5;
    // z from 20.5 down, its faces 16.5 and 13.5; the panel 4 rows down.
    PixelSet sagittal = pixels_where(image, 0, 4, 23, 19, is_bright);
    EXPECT_EQ(sagittal.box.left, 4);
    EXPECT_EQ(sagittal.box.right, 7);
    EXPECT_EQ(sagittal.box.top, 8);
    EXPECT_EQ(sagittal.box.bottom, 10);
    // Above the sagittal and coronal panels: the background (white).
    EXPECT_EQ(rgb_text(image.at(0, 0)), "255 255 255");
}

// The same bytes from either file version, from a gzip-compressed file
// whatever its name, and from a volume held in the cache and read block by
// block.
TEST_F(VolumeSnap, BrightCubeIsWhereItIsInEachPanelWhateverTheFile) {
    TestVolume layout = cube_volume();
    std::string v1 = dir.file("cube.vrn"), v2 = dir.file("cube2.vrn");
    ASSERT_TRUE(write_test_volume(v1, layout, 1));
    ASSERT_TRUE(write_test_volume(v2, layout, 2));
    std::string zipped = dir.file("cube.data");
    ASSERT_TRUE(gzip_file(v2, zipped));
    double centre[3];
    layout.world(13.5, 5.5, 10, centre);
    std::vector<std::string> options = cut_at(centre);
    for (const char *option :
         {"-range", "0", "800", "-interpolation", "nearest", "-background", "white"})
        options.push_back(option);

    PngImage first = render(v1, options, "first.png");
    check_cube(first, layout);
    const std::string first_bytes = tarvex_test::read_file(dir.file("first.png"));
    struct Case {
        const char *name;
        std::string input;
        const char *cache_threshold;
    } cases[] = {
        {"again", v1, nullptr},
        {"version 2", v2, nullptr},
        {"compressed, no suffix", zipped, nullptr},
        {"cached", v1, "1000"},
        {"cached version 2", v2, "1000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv threshold("VOLUME_CACHE_THRESHOLD", c.cache_threshold);
        PngImage image = render(c.input, options, "again.png");
        check_cube(image, layout);
        EXPECT_EQ(tarvex_test::read_file(dir.file("again.png")), first_bytes);
    }
    // Linear and cubic interpolation find the cube in the same places.
    for (const char *method : {"linear", "cubic"}) {
        SCOPED_TRACE(method);
        std::vector<std::string> smooth = options;
        smooth[smooth.size() - 3] = method;
        PngImage image = render(v1, smooth, "smooth.png");
        ThreePanels panels(layout);
        for (int axis = 0; axis < 3; ++axis) {
            double x, y;
            panels.to_picture(axis, centre, &x, &y);
            EXPECT_TRUE(is_bright(image.at((int)x, (int)y))) << axis;
        }
    }
}

// Voxel axes turned by 30 degrees about z: the panels stay upright in world
// space, so the cube turns in the axial panel and its centre lands where
// its world position says.
TEST_F(VolumeSnap, ObliqueVolumeComesOutUprightInWorldSpace) {
    TestVolume layout;
    layout.nx = layout.ny = 24;
    layout.nz = 12;
    const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
    const double cosines[3][3] = {{c, s, 0}, {-s, c, 0}, {0, 0, 1}};
    std::copy(&cosines[0][0], &cosines[0][0] + 9, &layout.cosines[0][0]);
    layout.starts[0] = -12;
    layout.starts[1] = -12;
    layout.starts[2] = -6;
    layout.value = [](int x, int y, int z) {
        return x >= 8 && x <= 15 && y >= 6 && y <= 13 && z >= 3 && z <= 6 ? 800.0 : 100.0;
    };
    std::string path = dir.file("oblique.vrn");
    ASSERT_TRUE(write_test_volume(path, layout, 2));
    double centre[3];
    layout.world(11.5, 9.5, 4.5, centre);
    std::vector<std::string> options = cut_at(centre);
    options.insert(options.end(), {"-range", "0", "800", "-interpolation", "nearest"});
    PngImage image = render(path, options);

    ThreePanels panels(layout);
    for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE("panel " + std::to_string(axis));
        double x, y;
        panels.to_picture(axis, centre, &x, &y);
        int left = panels.left[axis], top = panels.top[axis];
        PixelSet bright = pixels_where(image, left, top, left + panels.width(axis) - 1,
                                       top + panels.height(axis) - 1, is_bright);
        ASSERT_GT(bright.box.count, 0);
        EXPECT_NEAR(bright.mean_x + 0.5, x, 0.75);
        EXPECT_NEAR(bright.mean_y + 0.5, y, 0.75);
        // z is not turned: four voxels high in the upright panels.
        if (axis != 2) {
            EXPECT_EQ(bright.box.height(), 4);
        }
    }
    // Pixel by pixel: bright exactly where the nearest voxel of the pixel's
    // world point is in the cube (rotating back by the cosines).
    for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE("panel " + std::to_string(axis));
        long wrong = 0, bright = 0;
        for (int y = panels.top[axis]; y < panels.top[axis] + panels.height(axis); ++y)
            for (int x = panels.left[axis]; x < panels.left[axis] + panels.width(axis); ++x) {
                double world[3];
                panels.to_world(axis, x + 0.5, y + 0.5, centre[axis], world);
                int index[3];
                for (int d = 0; d < 3; ++d) {
                    double along = 0;
                    for (int j = 0; j < 3; ++j)
                        along += world[j] * layout.cosines[d][j];
                    index[d] = (int)std::floor(along - layout.starts[d] + 0.5);
                }
                bool in_cube = index[0] >= 8 && index[0] <= 15 && index[1] >= 6 && index[1] <= 13 &&
                               index[2] >= 3 && index[2] <= 6;
                bright += in_cube;
                wrong += in_cube != is_bright(image.at(x, y));
            }
        EXPECT_GT(bright, 20);
        EXPECT_EQ(wrong, 0);
    }
}

// A sphere mesh of radius 12 cut through its centre draws a circle of
// radius 12 mm in each panel, at one pixel per step and at two; a marker at
// the centre is a dot in every panel, one 5 mm above it only in the panels
// whose plane holds it.
TEST_F(VolumeSnap, SphereSurfaceDrawsACircleOfItsRadiusThroughTheCentre) {
    TestVolume layout = centred_cube(40, 100);
    std::string volume = dir.file("box.vrn");
    ASSERT_TRUE(write_test_volume(volume, layout, 1));

    const double centre[3] = {2, -3, 4};
    object_struct *mesh = create_object(POLYGONS);
    Point middle;
    fill_Point(middle, centre[0], centre[1], centre[2]);
    create_tetrahedral_sphere(&middle, 12, 12, 12, 5120, get_polygons_ptr(mesh));
    get_polygons_ptr(mesh)->colours[0] = make_Colour(255, 0, 0);
    std::string overlay = write_objects("sphere.obj", {mesh});
    std::string markers = write_objects(
        "markers.obj", {marker_at(centre[0], centre[1], centre[2], make_Colour(0, 255, 0)),
                        marker_at(centre[0], centre[1], centre[2] + 5, make_Colour(0, 0, 255))});

    for (int scale : {1, 2}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        std::vector<std::string> options = cut_at(centre);
        options.insert(options.end(), {"-overlay", overlay, "-overlay", markers});
        if (scale == 2) options.insert(options.end(), {"-size", "240", "80"});
        PngImage image = render(volume, options);
        ASSERT_EQ(image.width, 120 * scale);
        ASSERT_EQ(image.height, 40 * scale);
        for (int axis = 0; axis < 3; ++axis) {
            SCOPED_TRACE("panel " + std::to_string(axis));
            // Each panel is 40 mm square from -20 to 20 on both axes.
            const int h = axis == 0 ? 1 : 0, v = axis == 2 ? 1 : 2;
            const int left = 40 * axis * scale;
            const double cx = left + (centre[h] + 20) * scale, cy = (20 - centre[v]) * scale;
            long n = 0;
            double sum = 0, worst = 0;
            for (int y = 0; y < image.height; ++y)
                for (int x = left; x < left + 40 * scale; ++x) {
                    if (!is_red(image.at(x, y))) continue;
                    double r = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / scale;
                    ++n;
                    sum += r;
                    worst = std::max(worst, std::fabs(r - 12));
                }
            ASSERT_GT(n, 2 * M_PI * 12 * scale * 0.8);
            EXPECT_NEAR(sum / n, 12, 0.5);
            EXPECT_LT(worst, 1.5);
            EXPECT_TRUE(is_green(image.at((int)cx, (int)cy)))
                << rgb_text(image.at((int)cx, (int)cy));
            PixelSet blue =
                pixels_where(image, left, 0, left + 40 * scale - 1, image.height - 1, is_blue);
            if (axis == 2) {
                EXPECT_EQ(blue.box.count, 0);
            } else {
                ASSERT_GT(blue.box.count, 0);
                EXPECT_NEAR(blue.mean_y + 0.5, cy - 5 * scale, 1.0);
            }
        }
    }

    // One colour for every overlay.
    std::vector<std::string> options = cut_at(centre);
    options.insert(options.end(), {"-overlay", overlay, "-overlay_colour", "blue"});
    PngImage image = render(volume, options);
    EXPECT_EQ(pixels_where(image, 0, 0, image.width - 1, image.height - 1, is_red).box.count, 0);
    EXPECT_GT(pixels_where(image, 0, 0, image.width - 1, image.height - 1, is_blue).box.count,
              3 * 60);

    // The sphere as a GIFTI surface is drawn as its object file is.
    const std::string gifti = dir.file("sphere.gii");
    {
        int n = 0;
        object_struct **list = nullptr;
        File_formats format;
        ASSERT_EQ(input_graphics_file(overlay.c_str(), &format, &n, &list), OK);
        ASSERT_EQ(output_mesh_file(gifti.c_str(), GIFTI_FILE, nullptr, 0, n, list), OK);
        delete_object_list(n, list);
    }
    std::vector<std::string> from_object = cut_at(centre), from_gifti = cut_at(centre);
    from_object.insert(from_object.end(), {"-overlay", overlay, "-overlay_colour", "blue"});
    from_gifti.insert(from_gifti.end(), {"-overlay", gifti, "-overlay_colour", "blue"});
    PngImage drawn = render(volume, from_object), drawn_gifti = render(volume, from_gifti);
    ASSERT_TRUE(drawn.ok && drawn_gifti.ok) << drawn_gifti.error;
    EXPECT_GT(pixels_where(drawn, 0, 0, drawn.width - 1, drawn.height - 1, is_blue).box.count,
              3 * 60);
    EXPECT_TRUE(drawn.pixels == drawn_gifti.pixels);
}

// A flat quadrilateral mesh in the plane y = 0, red at x = -10 and blue at
// x = 10 (per-vertex colours), and a green polyline along z at x = 5 in
// the same plane: the axial panel shows the sheet's edge shading from red
// to blue and the polyline as the point where it crosses; the coronal
// panel, whose plane holds both, the whole polyline; the sagittal panel,
// 5 mm from the polyline, the sheet's purple middle and no green.
TEST_F(VolumeSnap, QuadmeshColoursRunAlongTheCutAndPolylinesShowNearThePlane) {
    TestVolume layout = centred_cube(40, 100);
    std::string volume = dir.file("box.vrn");
    ASSERT_TRUE(write_test_volume(volume, layout, 2));

    object_struct *sheet = create_object(QUADMESH);
    quadmesh_struct *quads = get_quadmesh_ptr(sheet);
    initialize_quadmesh(quads, make_Colour(255, 255, 255), nullptr, 2, 2);
    quads->colour_flag = PER_VERTEX_COLOURS;
    REALLOC(quads->colours, 4);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            Point corner;
            fill_Point(corner, j == 0 ? -10 : 10, 0, i == 0 ? -10 : 10);
            set_quadmesh_point(quads, i, j, &corner, nullptr);
            quads->colours[i * 2 + j] = j == 0 ? make_Colour(255, 0, 0) : make_Colour(0, 0, 255);
        }
    object_struct *line = create_object(LINES);
    initialize_lines(get_lines_ptr(line), make_Colour(0, 255, 0));
    start_new_line(get_lines_ptr(line));
    for (double z : {-10.0, 10.0}) {
        Point end;
        fill_Point(end, 5, 0, z);
        add_point_to_line(get_lines_ptr(line), &end);
    }
    std::string overlay = write_objects("sheet.obj", {sheet, line});
    // Cut at 0.25 so that no plane runs along a pixel boundary.
    PngImage image =
        render(volume, {"-overlay", overlay, "-cut", "0.25", "0.25", "0.25", "-range", "0", "200"});
    ASSERT_EQ(image.width, 120);

    // Axial (third panel): x across from -20, y up from -20; the sheet's
    // edge is the row of y = 0, pixel row 19 or 20.
    auto coloured = [](const uint8_t *p) { return p[0] != p[1] || p[2] != p[1]; }; // not grey
    PixelSet edge = pixels_where(image, 80, 0, 119, 39, coloured);
    ASSERT_GT(edge.box.count, 15);
    EXPECT_EQ(edge.box.height(), 1);
    EXPECT_NEAR(edge.box.left, 80 + 10, 1);
    EXPECT_NEAR(edge.box.right, 80 + 30, 1);
    const uint8_t *left = image.at(edge.box.left, edge.box.top);
    const uint8_t *right = image.at(edge.box.right, edge.box.top);
    EXPECT_GT(left[0], 200) << rgb_text(left);
    EXPECT_LT(left[2], 50) << rgb_text(left);
    EXPECT_GT(right[2], 200) << rgb_text(right);
    EXPECT_LT(right[0], 50) << rgb_text(right);
    PixelSet crossing = pixels_where(image, 80, 0, 119, 39, is_green);
    EXPECT_EQ(crossing.box.count, 1);
    EXPECT_EQ(crossing.box.left, 80 + 25);

    // Coronal (second panel): the polyline from z = -10 to 10 at x = 5.
    PixelSet along = pixels_where(image, 40, 0, 79, 39, is_green);
    EXPECT_EQ(along.box.left, 40 + 25);
    EXPECT_EQ(along.box.right, 40 + 25);
    EXPECT_NEAR(along.box.height(), 20, 1);

    // Sagittal (first panel): the sheet's middle, half red and half blue.
    PixelSet middle = pixels_where(image, 0, 0, 39, 39, coloured);
    ASSERT_GT(middle.box.count, 15);
    EXPECT_EQ(middle.box.width(), 1);
    const uint8_t *purple = image.at(middle.box.left, 20);
    EXPECT_NEAR(purple[0], 128, 5) << rgb_text(purple);
    EXPECT_NEAR(purple[2], 128, 5) << rgb_text(purple);
    EXPECT_EQ(pixels_where(image, 0, 0, 39, 39, is_green).box.count, 0);
}

// Vertices and markers far out of the picture cost no time: what lies in a
// panel is drawn, clipped to it.
TEST_F(VolumeSnap, FarVerticesAndHugeMarkersAreClippedToThePanels) {
    TestVolume layout = centred_cube(40, 0);
    std::string volume = dir.file("box.vrn");
    ASSERT_TRUE(write_test_volume(volume, layout, 1));

    // A triangle in the plane y = 0 reaching a million mm below and above.
    auto triangle = [](double reach) {
        object_struct *object = create_object(POLYGONS);
        polygons_struct *polygons = get_polygons_ptr(object);
        initialize_polygons(polygons, make_Colour(255, 0, 0), nullptr);
        const double corners[3][3] = {{-5, 0, -reach}, {5, 0, -reach}, {0, 0, reach}};
        start_new_polygon(polygons);
        for (const auto &corner : corners) {
            Point point;
            fill_Point(point, corner[0], corner[1], corner[2]);
            add_point_to_polygon(polygons, &point, nullptr);
        }
        return object;
    };
    std::string far = write_objects("far.obj", {triangle(1e6)});
    // Beyond any sense, as a damaged file may hold: drawn without a hang.
    object_struct *huge = marker_at(0, 0, 0.25, make_Colour(0, 255, 0));
    get_marker_ptr(huge)->size = 1e30;
    std::string big = write_objects("huge.obj", {triangle(1e30), huge});

    const std::vector<std::string> cut{"-cut", "0.25", "0.25", "0.25", "-range", "0", "1"};
    std::vector<std::string> options = cut;
    options.insert(options.end(), {"-overlay", far});
    PngImage image = render(volume, options);
    // Sagittal: the triangle's cut runs the whole height at y = 0.
    PixelSet line = pixels_where(image, 0, 0, 39, 39, is_red);
    EXPECT_EQ(line.box.count, 40);
    EXPECT_EQ(line.box.left, 20);
    EXPECT_EQ(line.box.width(), 1);

    options = cut;
    options.insert(options.end(), {"-overlay", big});
    image = render(volume, options);
    EXPECT_EQ(pixels_where(image, 0, 0, 119, 39, is_green).box.count, 120 * 40);

    // Fitted to a picture five pixels wider on each side, or taller, the
    // panels keep one pixel a step, centred with a margin round them: the
    // cut of a triangle reaching 1000 mm each way runs to the panels' last
    // column and row, and never into the margin.
    object_struct *wide = triangle(0);
    const double corners[3][3] = {{-1000, 0, -1000}, {1000, 0, -1000}, {0, 0, 1000}};
    polygons_struct *polygons = get_polygons_ptr(wide);
    for (int k = 0; k < 3; ++k)
        fill_Point(polygons->points[k], corners[k][0], corners[k][1], corners[k][2]);
    std::string reaching = write_objects("wide.obj", {wide});
    for (int margin_x : {5, 0}) {
        const int margin_y = 5 - margin_x;
        SCOPED_TRACE("margins " + std::to_string(margin_x) + " and " + std::to_string(margin_y));
        options = cut;
        options.insert(options.end(),
                       {"-overlay", reaching, "-size", std::to_string(120 + 2 * margin_x),
                        std::to_string(40 + 2 * margin_y)});
        image = render(volume, options);
        const long all =
            pixels_where(image, 0, 0, image.width - 1, image.height - 1, is_red).box.count;
        // Sagittal: the column of y = 0, the panel's whole height.
        PixelSet sagittal =
            pixels_where(image, margin_x, margin_y, margin_x + 39, margin_y + 39, is_red);
        EXPECT_EQ(sagittal.box.left, margin_x + 20);
        EXPECT_EQ(sagittal.box.top, margin_y);
        EXPECT_EQ(sagittal.box.bottom, margin_y + 39);
        // Axial: the row of y = 0, the panel's whole width.
        PixelSet axial =
            pixels_where(image, margin_x + 80, margin_y, margin_x + 119, margin_y + 39, is_red);
        EXPECT_EQ(axial.box.left, margin_x + 80);
        EXPECT_EQ(axial.box.right, margin_x + 119);
        EXPECT_EQ(axial.box.height(), 1);
        EXPECT_EQ(all, sagittal.box.count + axial.box.count);
        // The huge marker fills the panels and nothing else.
        options = cut;
        options.insert(options.end(), {"-overlay", big, "-size", std::to_string(120 + 2 * margin_x),
                                       std::to_string(40 + 2 * margin_y)});
        image = render(volume, options);
        PixelSet green = pixels_where(image, 0, 0, image.width - 1, image.height - 1, is_green);
        EXPECT_EQ(green.box.count, 120 * 40);
        EXPECT_EQ(green.box.left, margin_x);
        EXPECT_EQ(green.box.top, margin_y);
    }
}

// A label volume on a coarser grid than the image: label 3 over a cube,
// blended at the opacity with its outline opaque, in all three panels.
TEST_F(VolumeSnap, LabelCubeShowsItsColourAndOutline) {
    TestVolume layout = centred_cube(20, 100);
    std::string volume = dir.file("grey.vrn");
    ASSERT_TRUE(write_test_volume(volume, layout, 2));
    TestVolume label_spec;
    label_spec.nx = label_spec.ny = label_spec.nz = 10;
    label_spec.steps[0] = label_spec.steps[1] = label_spec.steps[2] = 2;
    label_spec.starts[0] = label_spec.starts[1] = label_spec.starts[2] = -9;
    label_spec.type = NC_BYTE;
    label_spec.real_max = 255;
    label_spec.value = [](int x, int y, int z) {
        return x >= 2 && x <= 5 && y >= 2 && y <= 5 && z >= 2 && z <= 5 ? 3.0 : 0.0;
    };
    std::string labels = dir.file("labels.vrn");
    ASSERT_TRUE(write_test_volume(labels, label_spec, 1));

    // Labelled voxels cover world -6 to 2 on every axis: pixels 4 to 11
    // across each 20 mm panel, and rows 8 to 15 down from its top at 10.
    const uint8_t label_colour[3] = {255, 225, 25};
    const int grey = 128; // 100 of 0 to 200
    for (double opacity : {0.5, 0.0, 1.0}) {
        SCOPED_TRACE("opacity " + number(opacity));
        PngImage image = render(volume, {"-labels", labels, "-label_opacity", number(opacity),
                                         "-range", "0", "200", "-cut", "-2", "-2", "-2"});
        ASSERT_EQ(image.width, 60);
        ASSERT_EQ(image.height, 20);
        uint8_t inside[3];
        for (int c = 0; c < 3; ++c)
            inside[c] = (uint8_t)std::lround((1 - opacity) * grey + opacity * label_colour[c]);
        for (int panel = 0; panel < 3; ++panel) {
            SCOPED_TRACE("panel " + std::to_string(panel));
            const int left = 20 * panel;
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 20; ++x) {
                    const uint8_t *p = image.at(left + x, y);
                    bool in = x >= 4 && x <= 11 && y >= 8 && y <= 15;
                    bool outline = in && (x == 4 || x == 11 || y == 8 || y == 15);
                    const uint8_t *want = outline ? label_colour : in ? inside : nullptr;
                    uint8_t plain[3] = {grey, grey, grey};
                    if (want == nullptr) want = plain;
                    ASSERT_EQ(rgb_text(p), rgb_text(want)) << x << "," << y;
                }
        }
    }
}

// Four axial slices spread evenly through twelve: voxel layers 1, 4, 7 and
// 10, lowest first, in two rows of two.
TEST_F(VolumeSnap, MontageSpreadsAxialSlicesThroughTheVolume) {
    TestVolume layout;
    layout.nx = layout.ny = 8;
    layout.nz = 12;
    layout.value = [](int, int, int z) { return 10.0 * z; };
    std::string volume = dir.file("layers.vrn");
    ASSERT_TRUE(write_test_volume(volume, layout, 1));
    PngImage image = render(volume, {"-montage", "4", "-range", "0", "110"});
    ASSERT_EQ(image.width, 16);
    ASSERT_EQ(image.height, 16);
    const int layers[4] = {1, 4, 7, 10};
    for (int k = 0; k < 4; ++k) {
        int want = (int)std::lround(layers[k] * 10 / 110.0 * 255);
        const uint8_t *p = image.at(8 * (k % 2) + 4, 8 * (k / 2) + 4);
        EXPECT_EQ(p[0], want) << k;
    }
    PngImage five = render(volume, {"-montage", "5"});
    EXPECT_EQ(five.width, 24);
    EXPECT_EQ(five.height, 16);
    // The sixth cell holds no slice: the background shows, grey or not.
    struct Background {
        const char *text;
        uint8_t rgb[3];
    } backgrounds[] = {{"0.2 0.2 0.2", {51, 51, 51}}, {"1 1 0", {255, 255, 0}}};
    for (const Background &b : backgrounds) {
        SCOPED_TRACE(b.text);
        PngImage image = render(volume, {"-montage", "5", "-background", b.text});
        ASSERT_EQ(image.width, 24);
        const uint8_t *p = image.at(20, 12);
        EXPECT_EQ(std::vector<int>(p, p + 3), std::vector<int>(b.rgb, b.rgb + 3));
    }
}

// By default grey spans the 1st to 99th percentile of the sampled values,
// so a few extreme voxels do not darken the rest.
TEST_F(VolumeSnap, DefaultRangeIsThePercentilesOfTheSamples) {
    // A ramp of 10 a voxel along x, of positive values and of values from
    // negative to positive through 0, with one extreme voxel.
    struct Case {
        const char *name;
        nc_type type;
        double offset;
    } cases[] = {{"positive", NC_SHORT, 0}, {"through zero", NC_FLOAT, -50}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        TestVolume layout;
        layout.nx = layout.ny = layout.nz = 10;
        layout.type = k.type;
        layout.real_min = k.offset;
        layout.real_max = 60000;
        layout.value = [&k](int x, int y, int z) {
            return x == 5 && y == 5 && z == 5 ? 60000.0 : k.offset + 10.0 * x;
        };
        std::string volume = dir.file("ramp.vrn");
        ASSERT_TRUE(write_test_volume(volume, layout, 2));
        PngImage image = render(volume, {"-cut", "5", "5", "5", "-interpolation", "nearest"});
        ASSERT_EQ(image.width, 30);
        // Coronal panel (second): x across, so column x holds 10 x above
        // the lowest.
        EXPECT_EQ(image.at(10 + 0, 2)[0], 0);
        EXPECT_EQ(image.at(10 + 9, 2)[0], 255);
        EXPECT_EQ(image.at(10 + 3, 2)[0], (int)std::lround(30 / 90.0 * 255));
        EXPECT_EQ(image.at(10 + 5, 2)[0], (int)std::lround(50 / 90.0 * 255));
        EXPECT_EQ(image.at(10 + 5, 4)[0], 255); // the extreme voxel, clamped
    }
}

// Many close values in one narrow band, so that the percentiles are found
// among values that share the top bits of their order: the picture's greys
// are those of the 1st and 99th percentiles this test finds by sorting
// every sample the three panels show.
TEST_F(VolumeSnap, DefaultRangeIsExactAmongCloseValues) {
    TestVolume layout;
    layout.nx = layout.ny = layout.nz = 10;
    layout.type = NC_FLOAT;
    layout.real_min = 1000;
    layout.real_max = 1004;
    auto value = [](int x, int y, int z) {
        return (double)(float)(1000 + ((x * 37 + y * 101 + z * 211) % 397) / 100.0);
    };
    layout.value = value;
    std::string volume = dir.file("close.vrn");
    ASSERT_TRUE(write_test_volume(volume, layout, 1));
    PngImage image = render(volume, {"-cut", "4", "6", "3", "-interpolation", "nearest"});
    ASSERT_EQ(image.width, 30);
    std::vector<double> samples;
    for (int a = 0; a < 10; ++a)
        for (int b = 0; b < 10; ++b)
            samples.insert(samples.end(), {value(4, a, b), value(a, 6, b), value(a, b, 3)});
    std::sort(samples.begin(), samples.end());
    const double low = samples[3], high = samples[296]; // of 300
    ASSERT_LT(low, high);
    // The coronal panel (second): x across, z up.
    int wrong = 0;
    for (int x = 0; x < 10; ++x)
        for (int z = 0; z < 10; ++z) {
            double t = std::clamp((value(x, 6, z) - low) / (high - low), 0.0, 1.0);
            wrong += image.at(10 + x, 9 - z)[0] != (int)(t * 255 + 0.5);
        }
    EXPECT_EQ(wrong, 0);
}

// Linear sampling reads only the voxels around the planes and interpolates
// them without the library's evaluation call, and the other degrees read
// only those voxels into the volume: every picture must be byte for byte
// what the library's evaluation of the whole volume draws (forced by
// IVSNAP_GENERAL_SAMPLING), for each storage type, both file versions,
// uneven, flipped and oblique voxels, a volume the library caches, cuts on and
// between voxel centres, on the last voxel and in its outer half, and the
// montage.
TEST_F(VolumeSnap, FastSamplingDrawsWhatTheLibraryEvaluationDraws) {
    auto pattern = [](int x, int y, int z) {
        return (double)((x * 7 + y * 13 + z * 29) % 101) * 9.5 + (x == 0 ? 37 : 0);
    };
    TestVolume plain;
    plain.nx = 48;
    plain.ny = 40;
    plain.nz = 36;
    plain.starts[0] = -20.25;
    plain.starts[1] = 3;
    plain.starts[2] = -17.5;
    plain.value = pattern;
    TestVolume uneven = plain;
    uneven.steps[0] = 0.7;
    uneven.steps[1] = 1.3;
    uneven.steps[2] = 1.1;
    // Voxels that run against the world's x and z: rows of samples walk
    // them backwards.
    TestVolume flipped = plain;
    flipped.steps[0] = -1;
    flipped.steps[2] = -1;
    TestVolume oblique = plain;
    const double c = std::cos(0.3), s = std::sin(0.3);
    const double cosines[3][3] = {{c, 0, s}, {0, 1, 0}, {-s, 0, c}};
    std::copy(&cosines[0][0], &cosines[0][0] + 9, &oblique.cosines[0][0]);

    // The storage type matters only to linear sampling.
    struct Case {
        const char *name;
        TestVolume layout;
        nc_type type;
        int version;
        bool every_degree;
        const char *cache_threshold = nullptr;
    } cases[] = {
        {"bytes", plain, NC_BYTE, 1, false},      {"shorts", plain, NC_SHORT, 2, true},
        {"ints", plain, NC_INT, 1, false},        {"floats", plain, NC_FLOAT, 2, false},
        {"doubles", plain, NC_DOUBLE, 1, false},  {"uneven steps", uneven, NC_SHORT, 1, true},
        {"oblique", oblique, NC_SHORT, 2, true},  {"cached", plain, NC_SHORT, 1, false, "1000"},
        {"flipped", flipped, NC_SHORT, 1, false},
    };
    for (Case &k : cases) {
        SCOPED_TRACE(k.name);
        ScopedEnv threshold("VOLUME_CACHE_THRESHOLD", k.cache_threshold);
        k.layout.type = k.type;
        std::string volume = dir.file(std::string(k.name) + ".vrn");
        ASSERT_TRUE(write_test_volume(volume, k.layout, k.version));
        // Voxel positions of the cut points: between centres, on a centre,
        // on the last voxel, in the last voxel's outer half.
        const double cut_voxels[][3] = {
            {20.5, 17.5, 9.5}, {7, 23, 30}, {47, 39, 35}, {47.3, 0, 35.4}};
        std::vector<std::vector<std::string>> option_sets;
        for (const auto &v : cut_voxels) {
            double world[3];
            k.layout.world(v[0], v[1], v[2], world);
            for (const char *method : {"linear", "nearest", "cubic"}) {
                std::vector<std::string> options = cut_at(world);
                options.insert(options.end(), {"-interpolation", method});
                if (k.every_degree || options.back() == "linear") option_sets.push_back(options);
            }
        }
        option_sets.push_back({"-montage", "4"});
        if (k.every_degree)
            option_sets.push_back(
                {"-montage", "3", "-interpolation", "cubic", "-size", "50", "40"});
        for (const std::vector<std::string> &options : option_sets) {
            std::string what;
            for (const std::string &option : options)
                what += option + " ";
            SCOPED_TRACE(what);
            PngImage fast = render(volume, options, "fast.png");
            std::string general_bytes;
            {
                ScopedEnv general("IVSNAP_GENERAL_SAMPLING", "1");
                render(volume, options, "general.png");
                general_bytes = tarvex_test::read_file(dir.file("general.png"));
            }
            EXPECT_EQ(tarvex_test::read_file(dir.file("fast.png")), general_bytes);
            // A picture of many greys (bytes hold fewer), so that equal
            // bytes say something.
            std::vector<int> greys(256, 0);
            for (int y = 0; y < fast.height; ++y)
                for (int x = 0; x < fast.width; ++x)
                    greys[fast.at(x, y)[0]] = 1;
            EXPECT_GT(std::count(greys.begin(), greys.end(), 1), 30);
        }
    }
}

// Colour-coding scales by name and from a user-defined file: the range's
// ends take the scale's ends.
TEST_F(VolumeSnap, ColourCodingMapsTheRangeToTheScale) {
    TestVolume layout = cube_volume();
    std::string volume = dir.file("cube.vrn");
    ASSERT_TRUE(write_test_volume(volume, layout, 1));
    std::string ccd = dir.file("red_blue.ccd");
    tarvex_test::write_file(ccd, "0 red\n1 0 0 1\n");
    double centre[3];
    layout.world(13.5, 5.5, 10, centre);
    struct Case {
        std::string coding;
        std::string dim, bright; // 100 and 800 of 0 to 800
    } cases[] = {
        {"hot_metal", "85 0 0", "255 255 255"}, {"HOT_METAL", "85 0 0", "255 255 255"},
        {"gray", "32 32 32", "255 255 255"},    {"Grey_Scale", "32 32 32", "255 255 255"},
        {ccd, "223 0 32", "0 0 255"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.coding);
        std::vector<std::string> options = cut_at(centre);
        options.insert(options.end(), {"-range", "0", "800", "-interpolation", "nearest",
                                       "-colour_coding", c.coding});
        PngImage image = render(volume, options);
        ThreePanels panels(layout);
        double x, y;
        panels.to_picture(2, centre, &x, &y);
        EXPECT_EQ(rgb_text(image.at((int)x, (int)y)), c.bright);
        EXPECT_EQ(rgb_text(image.at(panels.left[2], panels.top[2])), c.dim);
    }
}

struct Refusal {
    const char *name;
    std::vector<std::string> args;
    std::string message; // after "ivsnap: "; a prefix when prefix_only
    bool prefix_only = false;
};

// Every refusal is one line on standard error and exit status 1; the picture
// already there stays as it was.
TEST_F(VolumeSnap, RefusalsSayWhyOnOneLineAndKeepTheOldPicture) {
    TestVolume layout = cube_volume();
    std::string volume = dir.file("cube.vrn");
    ASSERT_TRUE(write_test_volume(volume, layout, 1));
    std::string flat = dir.file("flat.vrn");
    ASSERT_TRUE(write_flat_volume(flat));
    std::string words = dir.file("words.vrn");
    tarvex_test::write_file(words, "neither a scene nor a volume\n");
    std::string damaged = dir.file("damaged.vrn");
    tarvex_test::write_file(damaged, tarvex_test::read_file(volume).substr(0, 300));
    std::string bad_obj = dir.file("bad.obj");
    tarvex_test::write_file(bad_obj, "P 0.3 0.3 0.4 10 1 nonsense\n");
    std::string missing = dir.file("missing.obj");
    std::string png = dir.file("old.png");
    tarvex_test::write_file(png, "the old picture");
    std::string link = dir.file("link.vrn");
    ASSERT_EQ(symlink(volume.c_str(), link.c_str()), 0);
    const std::string volume_bytes = tarvex_test::read_file(volume);
    std::string missing_names = dir.file("missing.txt");
    std::string bad_names = dir.file("bad_names.txt");
    tarvex_test::write_file(bad_names, "1 first\n2\n");
    std::string twice = dir.file("twice.txt");
    tarvex_test::write_file(twice, "1 first\n\n1 again\n");
    std::string scene = dir.file("scene.iv");
    tarvex_test::write_file(scene, "#Inventor V2.1 ascii\n\nSeparator { Sphere {} }\n");

    const Refusal cases[] = {
        {"not a volume or scene", {words, "-o", png}, words + " is not an Inventor file"},
        {"two spatial dimensions",
         {flat, "-o", png},
         flat + " has fewer than three spatial dimensions"},
        {"damaged volume", {damaged, "-o", png}, "cannot read volume " + damaged, true},
        {"cut outside",
         {volume, "-o", png, "-cut", "100", "-20", "10"},
         "cut point 100 -20 10 is outside the volume " + volume},
        {"missing overlay",
         {volume, "-o", png, "-overlay", missing},
         "cannot read overlay " + missing,
         true},
        {"damaged overlay",
         {volume, "-o", png, "-overlay", bad_obj},
         "cannot read overlay " + bad_obj,
         true},
        {"label file not a volume",
         {volume, "-o", png, "-labels", words},
         "cannot read label volume " + words,
         true},
        {"flat labels",
         {volume, "-o", png, "-labels", flat},
         flat + " has fewer than three spatial dimensions"},
        {"unknown scale",
         {volume, "-o", png, "-colour_coding", "plaid"},
         "\"plaid\" is neither a colour-coding scale nor a colour-coding file",
         true},
        {"montage",
         {volume, "-o", png, "-montage", "-2"},
         "montage of -2 slices is outside 1 to 1024"},
        {"montage too big",
         {volume, "-o", png, "-montage", "1025"},
         "montage of 1025 slices is outside 1 to 1024"},
        {"size",
         {volume, "-o", png, "-size", "0", "10"},
         "size 0 by 10 is outside 1 to 8192 pixels"},
        {"range",
         {volume, "-o", png, "-range", "5", "5"},
         "range 5 to 5 is not an increasing pair of finite values"},
        {"interpolation",
         {volume, "-o", png, "-interpolation", "sinc"},
         "interpolation \"sinc\" is not nearest, linear or cubic"},
        {"opacity",
         {volume, "-o", png, "-label_opacity", "1.5"},
         "label opacity 1.5 is outside 0 to 1"},
        {"background out of range",
         {volume, "-o", png, "-background", "2 0 0"},
         "\"2 0 0\" is not a colour"},
        {"overlay colour",
         {volume, "-o", png, "-overlay_colour", "nope"},
         "\"nope\" is not a colour"},
        {"unknown option", {volume, "-o", png, "-bogus"}, "unknown option \"-bogus\""},
        {"output is the input",
         {volume, "-o", volume},
         "will not write the picture over the input file " + volume},
        {"output is a link to the input",
         {volume, "-o", link},
         "will not write the picture over the input file " + volume},
        {"output is the overlay",
         {volume, "-o", bad_obj, "-overlay", bad_obj},
         "will not write the picture over the input file " + bad_obj},
        {"output is the map",
         {volume, "-o", bad_names, "-stat", bad_names},
         "will not write the picture over the input file " + bad_names},
        {"output is the label names",
         {volume, "-o", twice, "-labels", volume, "-label_names", twice},
         "will not write the picture over the input file " + twice},
        {"missing label names",
         {volume, "-o", png, "-labels", volume, "-label_names", missing_names},
         "cannot read label names " + missing_names + ": No such file or directory"},
        {"label names line without a name",
         {volume, "-o", png, "-labels", volume, "-label_names", bad_names},
         "label names " + bad_names + " line 2 is not a label value and a name"},
        {"label named twice",
         {volume, "-o", png, "-labels", volume, "-label_names", twice},
         "label names " + twice + " line 3 names label 1 again"},
        {"label names without labels",
         {volume, "-o", png, "-label_names", twice},
         "-label_names needs -labels"},
        {"map of two dimensions",
         {volume, "-o", png, "-stat", flat},
         flat + " has fewer than three spatial dimensions"},
        {"map not a volume",
         {volume, "-o", png, "-stat", words},
         "cannot read statistics map " + words,
         true},
        {"threshold not a number",
         {volume, "-o", png, "-stat", volume, "-threshold", "abc"},
         "threshold \"abc\" is not a number"},
        {"threshold negative",
         {volume, "-o", png, "-stat", volume, "-threshold", "-1"},
         "threshold -1 is not a finite value of 0 or more"},
        {"threshold not finite",
         {volume, "-o", png, "-stat", volume, "-threshold", "nan"},
         "threshold nan is not a finite value of 0 or more"},
        {"threshold without a map",
         {volume, "-o", png, "-threshold", "2"},
         "-threshold needs -stat"},
        {"two-sided without a map", {volume, "-o", png, "-two_sided"}, "-two_sided needs -stat"},
        {"map range without a map",
         {volume, "-o", png, "-stat_range", "0", "1"},
         "-stat_range needs -stat"},
        {"map range",
         {volume, "-o", png, "-stat", volume, "-stat_range", "5", "1"},
         "statistics range 5 to 1 is not an increasing pair of finite values of 0 or more"},
        {"unknown map scale",
         {volume, "-o", png, "-stat", volume, "-stat_colour_coding", "plaid"},
         "\"plaid\" is neither a colour-coding scale nor a colour-coding file",
         true},
        {"crosshair in a montage",
         {volume, "-o", png, "-montage", "4", "-crosshair"},
         "-crosshair marks the cut point of the three panels; a montage has none"},
        {"scale and size",
         {volume, "-o", png, "-scale", "2", "-size", "10", "10"},
         "-scale and -size both set the size"},
        {"scale",
         {volume, "-o", png, "-scale", "-3"},
         "scale of -3 pixels per step is outside 1 to 8192"},
        {"no annotations and a title",
         {volume, "-o", png, "-no_annotations", "-title", "t"},
         "-no_annotations draws no text: leave out -title"},
        {"no annotations and a legend",
         {volume, "-o", png, "-labels", volume, "-label_names", twice, "-no_annotations"},
         "-no_annotations draws no text: leave out -label_names"},
        {"bar and no bar",
         {volume, "-o", png, "-colour_bar", "-no_colour_bar"},
         "-colour_bar and -no_colour_bar contradict each other"},
        {"a scene's bar for a volume",
         {volume, "-o", png, "-colour_bar", "hot", "0", "5"},
         "-colour_bar SCALE LOW HIGH is for scenes; a volume's bar shows its own colour coding and "
         "range"},
        {"bar range",
         {scene, "-o", png, "-colour_bar", "hot", "5", "0"},
         "colour bar range 5 to 0 is not an increasing pair of finite values"},
        {"scene bar without its range",
         {scene, "-o", png, "-colour_bar"},
         "a scene's colour bar needs its scale and range: -colour_bar SCALE LOW HIGH"},
        {"scene bar of an unknown scale",
         {scene, "-o", png, "-colour_bar", "plaid", "0", "1"},
         "\"plaid\" is neither a colour-coding scale nor a colour-coding file",
         true},
    };
    for (const Refusal &c : cases) {
        SCOPED_TRACE(c.name);
        RunResult result = run(c.args);
        EXPECT_EQ(result.status, 1);
        std::string want = "ivsnap: " + c.message;
        if (c.prefix_only) {
            EXPECT_EQ(result.err.rfind(want, 0), 0u) << result.err;
            EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
            EXPECT_EQ(result.err.back(), '\n');
        } else {
            EXPECT_EQ(result.err, want + "\n");
        }
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(tarvex_test::read_file(png), "the old picture");
        EXPECT_EQ(tarvex_test::read_file(volume), volume_bytes);
    }
}

// A scene named as its own output is refused too, and the scene kept.
TEST_F(VolumeSnap, SceneIsNotWrittenOverItself) {
    std::string scene = dir.file("scene.iv");
    const std::string text = "#Inventor V2.1 ascii\n\nSeparator { Sphere {} }\n";
    tarvex_test::write_file(scene, text);
    RunResult result = run({scene, "-out_file", scene});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "ivsnap: will not write the picture over the input file " + scene + "\n");
    EXPECT_EQ(tarvex_test::read_file(scene), text);
}

// "-out_file -" writes the picture to standard output and nothing else.
TEST_F(VolumeSnap, DashWritesThePictureToStandardOutput) {
    TestVolume layout = cube_volume();
    std::string volume = dir.file("cube.vrn");
    ASSERT_TRUE(write_test_volume(volume, layout, 1));
    RunResult result = run({volume, "-out_file", "-", "-no_annotations"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    PngImage image = read_png(dir.file("stdout"));
    ASSERT_TRUE(image.ok) << image.error;
    // The default size: the highest panel, 24 steps high, takes 11 pixels a
    // step to be at least 256 high; the three, 24 + 20 + 20 steps wide, then
    // take 704.
    EXPECT_EQ(image.width, 704);
    EXPECT_EQ(image.height, 264);
}

// A value that is not a number is one line, without the usage after it.
TEST_F(VolumeSnap, BadNumberIsOneLine) {
    RunResult result = run({"scene.iv", "-size", "abc", "10"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "expected integer argument for \"-size\" but got \"abc\"\n");
}

} // namespace
