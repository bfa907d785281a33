#ifndef TARVEX_TEST_IVSNAP_VOLUME_SNAP_H
#define TARVEX_TEST_IVSNAP_VOLUME_SNAP_H

// What the tests of volume pictures share: the fixture that runs ivsnap on
// volumes the tests write, and small helpers for options and pixels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <zavpl.h>

#include "../oozavpl/volume_files.h"
#include "ivsnap_test_support.h"
#include "test_helpers.h"

// The including file runs the renderer: run_tarvex.h spawns the program
// this names.
#define TARVEX_PROGRAM IVSNAP_PROGRAM
#include "run_tarvex.h"

namespace {

using tarvex_test::ScopedEnv;

inline bool is_bright(const uint8_t *p) {
    return p[0] > 200 && p[1] > 200 && p[2] > 200;
}
inline bool is_red(const uint8_t *p) {
    return p[0] > 200 && p[1] < 60 && p[2] < 60;
}
inline bool is_green(const uint8_t *p) {
    return p[1] > 200 && p[0] < 60 && p[2] < 60;
}
inline bool is_blue(const uint8_t *p) {
    return p[2] > 200 && p[0] < 60 && p[1] < 60;
}

inline std::string rgb_text(const uint8_t *p) {
    return std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]);
}

inline std::string number(double value) {
    char text[64];
    snprintf(text, sizeof(text), "%.17g", value);
    return text;
}

inline std::vector<std::string> cut_at(const double world[3]) {
    return {"-cut", number(world[0]), number(world[1]), number(world[2])};
}

// A fresh HOME and TMPDIR with the volume file options cleared, as for the
// library's volume file tests; nor a cache threshold or a display.
class VolumeSnap : public tarvex_test::VolumeFileTest {
  protected:
    void SetUp() override {
        VolumeFileTest::SetUp();
        for (const char *name : {"VOLUME_CACHE_THRESHOLD", "DISPLAY"})
            env_.emplace_back(new ScopedEnv(name, nullptr));
    }

    RunResult run(const std::vector<std::string> &args) { return run_tarvex(dir, "ivsnap", args); }

    // Renders input with the options into dir/png_name and reads it back;
    // the run must succeed silently. The geometry these tests check is the
    // layout rule's alone: one pixel per step (unless -size is given) and
    // no text; render_as_is draws what the options alone give.
    PngImage render(const std::string &input, std::vector<std::string> options,
                    const std::string &png_name = "out.png") {
        if (std::find(options.begin(), options.end(), "-size") == options.end())
            options.insert(options.end(), {"-scale", "1"});
        options.push_back("-no_annotations");
        return render_as_is(input, options, png_name);
    }
    PngImage render_as_is(const std::string &input, const std::vector<std::string> &options,
                          const std::string &png_name = "out.png") {
        std::string png = dir.file(png_name);
        std::vector<std::string> args{input, "-out_file", png};
        args.insert(args.end(), options.begin(), options.end());
        RunResult result = run(args);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.out, "");
        PngImage image = read_png(png);
        EXPECT_TRUE(image.ok) << image.error;
        return image;
    }

    std::string write_objects(const std::string &name, std::vector<object_struct *> objects) {
        int n_objects = 0;
        object_struct **list = nullptr;
        for (object_struct *object : objects)
            add_object_to_list(&n_objects, &list, object);
        std::string path = dir.file(name);
        EXPECT_EQ(output_graphics_file(path.c_str(), ASCII_FORMAT, n_objects, list), OK);
        delete_object_list(n_objects, list);
        return path;
    }

  private:
    std::vector<std::unique_ptr<ScopedEnv>> env_;
};

inline object_struct *marker_at(double x, double y, double z, Colour colour) {
    object_struct *object = create_object(MARKER);
    marker_struct *marker = get_marker_ptr(object);
    initialize_marker(marker, SPHERE_MARKER, colour);
    fill_Point(marker->position, x, y, z);
    marker->size = 1;
    return object;
}

// An n by n by n volume of 1 mm voxels centred on the world origin, every
// voxel value.
inline TestVolume centred_cube(int n, double value) {
    TestVolume layout;
    layout.nx = layout.ny = layout.nz = n;
    layout.starts[0] = layout.starts[1] = layout.starts[2] = -(n - 1) / 2.0;
    layout.value = [value](int, int, int) { return value; };
    return layout;
}

} // namespace

#endif
