// End-to-end tests of the renderer: small scenes of known geometry, made
// here as Inventor text or as object files converted by tarvex, rendered
// with no display, their images read back with libpng.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/nodes/SoSeparator.h>

#include <zavpl.h>

#include "ivsnap_test_support.h"
#include "test_helpers.h"

// This file runs the renderer: run_tarvex.h spawns the program this names.
#define TARVEX_PROGRAM IVSNAP_PROGRAM
#include "run_tarvex.h"

namespace {

using tarvex_test::ScopedEnv;
using tarvex_test::TempDir;

object_struct *sphere_marker(double x, double y, double z, double size, Colour colour) {
    object_struct *object = create_object(MARKER);
    marker_struct *marker = get_marker_ptr(object);
    initialize_marker(marker, SPHERE_MARKER, colour);
    fill_Point(marker->position, x, y, z);
    marker->size = size;
    return object;
}

// Writes the objects as an object file, frees them, and converts the file
// with tarvex; returns the scene's name.
std::string object_scene(const TempDir &dir, const std::string &name,
                         std::initializer_list<object_struct *> objects) {
    int n_objects = 0;
    object_struct **list = nullptr;
    for (object_struct *object : objects)
        add_object_to_list(&n_objects, &list, object);
    std::string obj = dir.file(name + ".obj");
    std::string iv = dir.file(name + ".iv");
    EXPECT_EQ(output_graphics_file(obj.c_str(), ASCII_FORMAT, n_objects, list), OK);
    delete_object_list(n_objects, list);
    EXPECT_TRUE(convert_with_tarvex(dir, obj, iv));
    return iv;
}

std::string text_scene(const TempDir &dir, const std::string &name, const std::string &body) {
    std::string path = dir.file(name);
    tarvex_test::write_file(path, "#Inventor V2.1 ascii\n\n" + body + "\n");
    return path;
}

bool is_red(const uint8_t *p) {
    return p[0] > 150 && p[1] < p[0] / 3 && p[2] < p[0] / 3;
}
bool is_green(const uint8_t *p) {
    return p[1] > 150 && p[0] < p[1] / 3 && p[2] < p[1] / 3;
}

// Brightness summed over the three bytes.
int brightness(const uint8_t *p) {
    return p[0] + p[1] + p[2];
}

// The files in dir other than those the runs themselves leave.
std::vector<std::string> files_in(const TempDir &dir) {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(dir.path())) {
        std::string name = entry.path().filename().string();
        if (name != "stdout" && name != "stderr") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

class Ivsnap : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { SoDB::init(); }

    RunResult run(const std::vector<std::string> &args) { return run_tarvex(dir, "ivsnap", args); }

    // Renders scene to a PNG in dir and reads it back; the run must succeed
    // silently. The geometry these tests check is the scene's alone: no
    // orientation axes (render_as_is draws what the options alone give).
    PngImage render(const std::string &scene, std::vector<std::string> options,
                    const std::string &png_name = "out.png") {
        options.push_back("-no_annotations");
        return render_as_is(scene, options, png_name);
    }
    PngImage render_as_is(const std::string &scene, const std::vector<std::string> &options,
                          const std::string &png_name = "out.png") {
        std::string png = dir.file(png_name);
        std::vector<std::string> args{scene, "-out_file", png};
        args.insert(args.end(), options.begin(), options.end());
        RunResult result = run(args);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        PngImage image = read_png(png);
        EXPECT_TRUE(image.ok) << image.error;
        return image;
    }

    // A unit sphere after the given nodes, as Inventor text.
    std::string sphere_scene(const std::string &name, const std::string &nodes) {
        return text_scene(dir, name, "Separator {\n  " + nodes + "\n  Sphere { radius 1 }\n}");
    }

    // Renders at 160 by 120 from azimuth 0 and the given elevation; *drawn
    // is what differs from the background.
    PngImage render_small(const std::string &scene, const char *elevation, Region *drawn) {
        PngImage image = render(scene, {"-size", "160", "120", "-view", "0", elevation});
        *drawn = foreground(image);
        return image;
    }

    TempDir dir;
    // The program must not need a display.
    ScopedEnv no_display{"DISPLAY", nullptr};
};

TEST_F(Ivsnap, RedSphereMarkerIsRedAndLitOnABackgroundCornerToCorner) {
    std::string scene =
        object_scene(dir, "red", {sphere_marker(0, 0, 0, 5, make_Colour(255, 0, 0))});
    PngImage image = render(scene, {"-size", "160", "120"});
    ASSERT_TRUE(image.ok);
    EXPECT_TRUE(image.rgb8);
    ASSERT_EQ(image.width, 160);
    ASSERT_EQ(image.height, 120);

    const int corners[4][2] = {{0, 0}, {159, 0}, {0, 119}, {159, 119}};
    for (const auto &corner : corners) {
        const uint8_t *p = image.at(corner[0], corner[1]);
        EXPECT_EQ(brightness(p), 0) << corner[0] << "," << corner[1];
    }
    const uint8_t *centre = image.at(80, 60);
    EXPECT_TRUE(is_red(centre)) << +centre[0] << " " << +centre[1] << " " << +centre[2];

    // Lit by a light, not flat: the centre faces the light and is brighter
    // than the sphere near its outline.
    Region sphere = foreground(image);
    ASSERT_GT(sphere.count, 0);
    EXPECT_NEAR((sphere.left + sphere.right) / 2.0, 80, 2);
    EXPECT_NEAR((sphere.top + sphere.bottom) / 2.0, 60, 2);
    const uint8_t *near_rim = image.at(sphere.left + sphere.width() / 20 + 1, 60);
    EXPECT_GT(centre[0], near_rim[0] + 40) << +near_rim[0];
}

// Markers red at one end and green at the other of an axis: which comes
// first along the image's rows or columns follows the view.
// The axes' triad in the bottom left corner points the way the world's axes
// point in the view: from the front (azimuth 0), right (x, red) across and
// superior (z, blue) up, anterior (y, green) straight away from the viewer,
// a dot; from the side (azimuth 90), anterior across instead.
TEST_F(Ivsnap, OrientationAxesFollowTheView) {
    std::string scene =
        object_scene(dir, "red", {sphere_marker(0, 0, 0, 5, make_Colour(255, 255, 255))});
    const uint8_t colours[3][3] = {{220, 40, 40}, {40, 180, 40}, {50, 100, 240}};
    struct Case {
        const char *azimuth;
        int across; // the axis whose arm lies across, rightwards
        int away;   // the axis seen end on
    } cases[] = {{"0", 0, 1}, {"90", 1, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("azimuth ") + c.azimuth);
        PngImage image = render_as_is(scene, {"-size", "400", "300", "-view", c.azimuth, "0"});
        ASSERT_TRUE(image.ok);
        PixelSet arms[3];
        for (int axis = 0; axis < 3; ++axis)
            arms[axis] = pixels_where(image, 0, 150, 199, 299, [&](const uint8_t *p) {
                return p[0] == colours[axis][0] && p[1] == colours[axis][1] &&
                       p[2] == colours[axis][2];
            });
        const PixelSet &across = arms[c.across], &up = arms[2];
        // The arm across: wide and two pixels high, right of the upright
        // one, which is two pixels wide and above it.
        ASSERT_GT(across.box.count, 0);
        ASSERT_GT(up.box.count, 0);
        EXPECT_GT(across.box.width(), 20);
        EXPECT_LE(across.box.height(), 3);
        EXPECT_LE(up.box.width(), 3);
        EXPECT_GT(up.box.height(), 20);
        EXPECT_GE(across.box.left, up.box.left);
        EXPECT_LE(up.box.bottom, across.box.bottom + 1);
        EXPECT_LE(arms[c.away].box.count, 8);
    }
    // Without annotations, none.
    PngImage bare = render(scene, {"-size", "400", "300"});
    EXPECT_EQ(pixels_where(bare, 0, 150, 199, 299,
                           [&](const uint8_t *p) {
                               return p[0] == colours[0][0] && p[1] == colours[0][1] &&
                                      p[2] == colours[0][2];
                           })
                  .box.count,
              0);
}

TEST_F(Ivsnap, ViewAnglesPlaceTwoMarkersInOrder) {
    const Colour red = make_Colour(255, 0, 0), green = make_Colour(0, 255, 0);
    std::string along_x = object_scene(
        dir, "x", {sphere_marker(-10, 0, 0, 3, red), sphere_marker(10, 0, 0, 3, green)});
    std::string along_y = object_scene(
        dir, "y", {sphere_marker(0, -10, 0, 3, red), sphere_marker(0, 10, 0, 3, green)});
    std::string along_z = object_scene(
        dir, "z", {sphere_marker(0, 0, -10, 3, red), sphere_marker(0, 0, 10, 3, green)});
    struct ViewCase {
        std::string scene;
        std::vector<std::string> view; // none: the default three-quarter view
        bool horizontal;               // along a row, else down a column
        bool red_first;                // red left of (or above) green
    } cases[] = {
        {along_x, {"-view", "0", "0"}, true, true},
        {along_x, {}, true, true},
        {along_x, {"-view", "180", "0"}, true, false},
        {along_y, {"-view", "90", "0"}, true, true},
        {along_y, {"-view", "0", "90"}, false, false},
        {along_z, {"-view", "0", "0"}, false, false},
        {along_z, {}, false, false},
    };
    for (const ViewCase &c : cases) {
        SCOPED_TRACE(c.scene + (c.view.empty() ? " default" : " " + c.view[1] + " " + c.view[2]));
        PngImage image = render(c.scene, c.view);
        ASSERT_TRUE(image.ok);
        // Each colour's extent along the axis the markers should lie on.
        int red_lo = 1 << 30, red_hi = -1, green_lo = 1 << 30, green_hi = -1;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                int at = c.horizontal ? x : y;
                if (is_red(image.at(x, y))) {
                    red_lo = std::min(red_lo, at);
                    red_hi = std::max(red_hi, at);
                } else if (is_green(image.at(x, y))) {
                    green_lo = std::min(green_lo, at);
                    green_hi = std::max(green_hi, at);
                }
            }
        }
        ASSERT_GE(red_hi, 0);
        ASSERT_GE(green_hi, 0);
        // Separated blobs, with background between them.
        if (c.red_first)
            EXPECT_LT(red_hi + 5, green_lo);
        else
            EXPECT_LT(green_hi + 5, red_lo);
    }
}

// Meshes large enough to be drawn from vertex arrays, and polylines: a
// green sphere mesh behind a red line that crosses the view below its centre.
TEST_F(Ivsnap, PolygonMeshesAndPolylinesAreDrawn) {
    object_struct *mesh = create_object(POLYGONS);
    polygons_struct *sphere = get_polygons_ptr(mesh);
    Point centre;
    fill_Point(centre, 0, 0, 0);
    create_tetrahedral_sphere(&centre, 10, 10, 10, 1280, sphere);
    sphere->colours[0] = make_Colour(0, 255, 0);
    object_struct *line = create_object(LINES);
    initialize_lines(get_lines_ptr(line), make_Colour(255, 0, 0));
    start_new_line(get_lines_ptr(line));
    for (double x : {-15.0, 15.0}) {
        Point end;
        fill_Point(end, x, -12, -5);
        add_point_to_line(get_lines_ptr(line), &end);
    }
    std::string scene = object_scene(dir, "mesh", {mesh, line});

    PngImage image = render(scene, {"-size", "160", "120", "-view", "0", "0"});
    ASSERT_TRUE(image.ok);
    const uint8_t *middle = image.at(80, 60);
    EXPECT_TRUE(is_green(middle)) << +middle[0] << " " << +middle[1] << " " << +middle[2];
    long red_pixels = 0;
    int red_top = image.height;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (!is_red(image.at(x, y))) continue;
            ++red_pixels;
            red_top = std::min(red_top, y);
        }
    }
    EXPECT_GT(red_pixels, image.width / 3);
    EXPECT_GT(red_top, 60);
}

// The shorter side frames the scene whichever way round the image is.
TEST_F(Ivsnap, TallAndWideImagesFrameTheSceneAlike) {
    std::string scene =
        object_scene(dir, "one", {sphere_marker(0, 0, 0, 1, make_Colour(255, 0, 0))});
    PngImage wide = render(scene, {"-size", "160", "60"}, "wide.png");
    PngImage tall = render(scene, {"-size", "60", "160"}, "tall.png");
    Region in_wide = foreground(wide), in_tall = foreground(tall);
    ASSERT_GT(in_wide.count, 0);
    ASSERT_GT(in_tall.count, 0);
    EXPECT_GT(in_wide.height(), 30);
    EXPECT_NEAR(in_tall.width(), in_wide.height(), 3);
    EXPECT_NEAR(in_tall.height(), in_wide.width(), 3);
}

// A scene of one point has no size, but is still framed and drawn.
TEST_F(Ivsnap, ALonePointIsDrawnInTheMiddle) {
    std::string scene = text_scene(dir, "point.iv",
                                   "Separator { Coordinate3 { point 1 2 3 } DrawStyle { pointSize "
                                   "5 } BaseColor { rgb 1 0 0 } PointSet { } }");
    PngImage image = render(scene, {"-size", "41", "31"});
    ASSERT_TRUE(image.ok);
    EXPECT_TRUE(is_red(image.at(20, 15)));
    EXPECT_EQ(brightness(image.at(0, 0)), 0);
}

TEST_F(Ivsnap, BackgroundTakesTheColourTextForms) {
    std::string scene =
        object_scene(dir, "one", {sphere_marker(0, 0, 0, 1, make_Colour(255, 0, 0))});
    const struct {
        const char *text;
        int r, g, b;
    } cases[] = {
        {"white", 255, 255, 255},      {"Steel_Blue", 99, 184, 255}, {"0 0.5 1", 0, 128, 255},
        {"0.2,0.4,0.6", 51, 102, 153}, {"1 1 0 0.5", 255, 255, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        PngImage image = render(scene, {"-background", c.text, "-size", "40", "30"});
        ASSERT_TRUE(image.ok);
        for (const auto &corner : {std::make_pair(0, 0), std::make_pair(39, 29)}) {
            const uint8_t *p = image.at(corner.first, corner.second);
            EXPECT_EQ(p[0], c.r);
            EXPECT_EQ(p[1], c.g);
            EXPECT_EQ(p[2], c.b);
        }
    }
}

TEST_F(Ivsnap, DefaultsAreEightHundredBySixHundredBesideTheScene) {
    std::string scene =
        object_scene(dir, "scene.v2", {sphere_marker(0, 0, 0, 1, make_Colour(255, 0, 0))});
    RunResult result = run({scene});
    EXPECT_EQ(result.status, 0) << result.err;
    PngImage image = read_png(dir.file("scene.v2.png"));
    ASSERT_TRUE(image.ok) << image.error;
    EXPECT_EQ(image.width, 800);
    EXPECT_EQ(image.height, 600);
    EXPECT_TRUE(image.rgb8);

    // Odd sizes, the smallest and the largest side, come out exactly.
    const std::pair<int, int> sizes[] = {{37, 23}, {1, 1}, {8192, 2}};
    for (const auto &size : sizes) {
        PngImage sized =
            render(scene, {"-size", std::to_string(size.first), std::to_string(size.second)});
        EXPECT_EQ(sized.width, size.first);
        EXPECT_EQ(sized.height, size.second);
    }
}

// A camera of the scene's own is used as it is, whatever the view option
// says: this one looks along -x with y up from a point 2 along z, which puts
// the sphere right of the middle. With no light in the scene, a headlight
// still lights it.
TEST_F(Ivsnap, SceneCameraIsUsedAndGetsAHeadlight) {
    std::string scene =
        sphere_scene("camera.iv", "PerspectiveCamera { position 10 0 2 "
                                  "orientation 0 1 0 1.5708 } BaseColor { rgb 1 0 0 }");
    Region sphere;
    PngImage image = render_small(scene, "90", &sphere);
    ASSERT_GT(sphere.count, 0);
    EXPECT_GT(sphere.left, 80);
    EXPECT_NEAR((sphere.top + sphere.bottom) / 2.0, 60, 2);
    const uint8_t *centre = image.at((sphere.left + sphere.right) / 2, 60);
    EXPECT_TRUE(is_red(centre)) << +centre[0] << " " << +centre[1] << " " << +centre[2];
}

// A scene with a light of its own gets no headlight: lit from the -x side,
// the sphere's left half is bright and its right half dark.
TEST_F(Ivsnap, SceneLightIsUsedWithoutAHeadlight) {
    std::string scene =
        sphere_scene("light.iv", "DirectionalLight { direction 1 0 0 } BaseColor { rgb 1 1 1 }");
    Region sphere;
    PngImage image = render_small(scene, "0", &sphere);
    ASSERT_GT(sphere.count, 0);
    int y = (sphere.top + sphere.bottom) / 2;
    int quarter = sphere.width() / 4;
    int left = brightness(image.at(sphere.left + quarter, y));
    int middle = brightness(image.at((sphere.left + sphere.right) / 2, y));
    int right = brightness(image.at(sphere.right - quarter, y));
    EXPECT_GT(left, 250);
    EXPECT_GT(left, middle + 50);
    EXPECT_LT(right, 100);
}

// The project's sample, converted by tarvex, seen from the front: its
// picture spans what its bounding box spans once the view frames the box's
// bounding sphere, between the box's far face (camera at R / sin(a / 2))
// and its near face (camera at R / tan(a / 2)), a the camera's 45 degree
// height angle and R the sphere's radius.
TEST_F(Ivsnap, SampleFillsTheRangeItsBoundingBoxGives) {
    std::string scene = dir.file("sample.iv");
    ASSERT_TRUE(
        convert_with_tarvex(dir, std::string(TARVEX_SOURCE_DIR) + "/data/sample.obj", scene));
    SoInput input;
    ASSERT_TRUE(input.openFile(scene.c_str()));
    SoSeparator *root = SoDB::readAll(&input);
    ASSERT_NE(root, nullptr);
    root->ref();
    SoGetBoundingBoxAction bounds(SbViewportRegion(400, 300));
    bounds.apply(root);
    SbBox3f box = bounds.getBoundingBox();
    root->unref();
    float dx, dy, dz;
    box.getSize(dx, dy, dz);
    ASSERT_GT(dx, 0);

    PngImage image = render(scene, {"-size", "400", "300", "-view", "0", "0"});
    ASSERT_TRUE(image.ok);
    Region drawn = foreground(image);
    ASSERT_GT(drawn.count, 0);

    const double half_angle = M_PI / 8;
    const double radius = 0.5 * std::sqrt(dx * dx + dy * dy + dz * dz);
    // Pixels per unit length at distance d from the camera: the image's
    // height spans 2 d tan(a / 2).
    const double pixels_at_one = 150 / std::tan(half_angle);
    const double nearest = radius / std::tan(half_angle) - dy / 2;
    const double farthest = radius / std::sin(half_angle) + dy / 2;
    EXPECT_GE(drawn.width(), dx * pixels_at_one / farthest - 2);
    EXPECT_LE(drawn.width(), dx * pixels_at_one / nearest + 2);
    EXPECT_GE(drawn.height(), dz * pixels_at_one / farthest - 2);
    EXPECT_LE(drawn.height(), dz * pixels_at_one / nearest + 2);
    // The view is aimed at the box's centre.
    EXPECT_NEAR((drawn.left + drawn.right) / 2.0, 199.5, 20);
    EXPECT_NEAR((drawn.top + drawn.bottom) / 2.0, 149.5, 20);
}

struct FailureCase {
    const char *name;
    std::vector<std::string> args;
    std::string message; // the whole line, less "ivsnap: " and the newline
};

// Every refusal is one line on standard error, exit status 1, and no image.
TEST_F(Ivsnap, FailuresSayWhyOnOneLineAndLeaveNoImage) {
    std::string good = text_scene(dir, "good.iv", "Separator { Sphere {} }");
    std::string not_inventor = dir.file("notes.txt");
    tarvex_test::write_file(not_inventor, "just some words\n");
    std::string empty = dir.file("empty.iv");
    tarvex_test::write_file(empty, "");
    std::string unknown = text_scene(dir, "unknown.iv", "Separator {\n  NoSuchNode { }\n}");
    std::string bare =
        text_scene(dir, "bare.iv", "Separator { PerspectiveCamera { } DirectionalLight { } }");
    std::string missing = dir.file("missing.iv");
    std::string png = dir.file("out.png");
    std::string sub = dir.file("sub");
    mkdir(sub.c_str(), 0700);

    const FailureCase cases[] = {
        {"missing input",
         {missing, "-o", png},
         "cannot open " + missing + ": No such file or directory"},
        {"directory input", {sub, "-o", png}, "cannot open " + sub + ": Is a directory"},
        {"not an Inventor file",
         {not_inventor, "-o", png},
         not_inventor + " is not an Inventor file"},
        {"empty file", {empty, "-o", png}, empty + " is not an Inventor file"},
        {"unknown node",
         {unknown, "-o", png},
         "cannot read " + unknown +
             ": Node type ``NoSuchNode'' not recognized. Occurred at line 4 in " + unknown},
        {"nothing to draw", {bare, "-o", png}, bare + " has nothing to draw"},
        {"zero width",
         {good, "-o", png, "-size", "0", "600"},
         "size 0 by 600 is outside 1 to 8192 pixels"},
        {"too tall",
         {good, "-o", png, "-size", "800", "8193"},
         "size 800 by 8193 is outside 1 to 8192 pixels"},
        {"negative",
         {good, "-o", png, "-size", "-4", "3"},
         "size -4 by 3 is outside 1 to 8192 pixels"},
        {"view not a number",
         {good, "-o", png, "-view", "nan", "0"},
         "view angles nan and 0 are not finite"},
        {"unknown colour",
         {good, "-o", png, "-background", "greenish"},
         "\"greenish\" is not a colour"},
        {"two numbers", {good, "-o", png, "-background", "0.5,0.5"}, "\"0.5,0.5\" is not a colour"},
        {"two scenes",
         {good, good, "-o", png},
         "one input file at a time; also got \"" + good + "\""},
        {"output directory missing",
         {good, "-o", dir.file("none/out.png")},
         "cannot write " + dir.file("none/out.png") + ": No such file or directory"},
        {"output is a directory", {good, "-o", sub}, "cannot write " + sub + ": Is a directory"},
        {"full device",
         {good, "-o", "/dev/full"},
         "cannot write /dev/full: No space left on device"},
    };
    const std::vector<std::string> before = files_in(dir);
    for (const FailureCase &c : cases) {
        SCOPED_TRACE(c.name);
        RunResult result = run(c.args);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "ivsnap: " + c.message + "\n");
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(files_in(dir), before);
    }
}

// A write cut short by the file size limit leaves the image that was there
// before untouched and no temporary file beside it.
TEST_F(Ivsnap, WriteCutShortKeepsTheOldImage) {
    std::string scene = text_scene(dir, "s.iv", "Separator { Sphere {} }");
    std::string png = dir.file("s.png");
    tarvex_test::write_file(png, "the old image");
    const std::vector<std::string> before = files_in(dir);

    struct rlimit old_limit;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    struct rlimit small = old_limit;
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The child inherits the limit; writes in this process wait until after.
    RunResult result = run({scene, "-size", "300", "300", "-background", "0.3 0.6 0.9"});
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old_limit), 0);

    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "ivsnap: cannot write " + png + ": File too large\n");
    EXPECT_EQ(tarvex_test::read_file(png), "the old image");
    EXPECT_EQ(files_in(dir), before);
}

TEST_F(Ivsnap, ReplacesAnExistingImage) {
    std::string scene = text_scene(dir, "s.iv", "Separator { Sphere {} }");
    std::string png = dir.file("s.png");
    tarvex_test::write_file(png, "the old image");
    PngImage image = render(scene, {"-size", "20", "10"}, "s.png");
    EXPECT_EQ(image.width, 20);
    struct stat info;
    ASSERT_EQ(stat(png.c_str(), &info), 0);
    // Not the private mode of a temporary file.
    EXPECT_NE(info.st_mode & 0044, 0u);
}

TEST_F(Ivsnap, HelpAndMissingSceneShowUsage) {
    const std::string usage = "usage: ivsnap [options] scene.iv|volume.vrn\n"
                              "\trender an Inventor scene, or slices of a volume, to a PNG "
                              "image, without a display;\n\tor write a volume's interactive "
                              "page (an output named .html).\n";
    RunResult none = run({});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, usage);

    // Asked for, the summary is no failure.
    RunResult help = run({"-help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err.find("Command-specific options:"), 0u);
    for (const char *key : {"-out_file", "-size", "-view", "-background", "-cut", "-range",
                            "-interpolation", "-colour_coding", "-montage", "-overlay",
                            "-overlay_colour", "-labels", "-label_opacity", "-help"})
        EXPECT_NE(help.err.find(std::string("\n ") + key + ":"), std::string::npos) << key;
    EXPECT_NE(help.err.find("Default value: 800 600"), std::string::npos);
    EXPECT_EQ(help.err.substr(help.err.size() - usage.size()), usage);
}

} // namespace
