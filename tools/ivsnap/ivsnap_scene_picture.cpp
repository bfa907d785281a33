// The scene module: its one entry draws a scene with the Inventor library
// into main memory through Mesa's off-screen library.

#include "ivsnap_scene_picture.h"

#include <Inventor/SbVec3f.h>
#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoSeparator.h>

#include "ivsnap_context.h"
#include "ivsnap_messages.h"
#include "ivsnap_scene.h"

extern "C" bool ivsnap_render_scene_file(const SnapOptions *options_pointer, RgbImage *picture,
                                         SceneAxes *axes, std::string *why) {
    const SnapOptions &options = *options_pointer;
    use_memory_gl_contexts();
    SoDB::init();
    route_inventor_messages();

    const char *input = options.input_filename.c_str();
    SoSeparator *scene = read_inventor_scene(input, why);
    if (scene == nullptr) return false;

    SbViewportRegion viewport((short)options.width, (short)options.height);
    SbRotation orientation;
    SoSeparator *root =
        stage_scene(scene, viewport, options.azimuth, options.elevation, &orientation);
    scene->unref();
    if (root == nullptr) {
        *why = std::string(input) + " has nothing to draw";
        return false;
    }
    // The camera looks down its own -z, x rightwards and y upwards: each
    // world axis in that frame.
    const SbRotation into_camera = orientation.inverse();
    for (int c = 0; c < 3; ++c) {
        SbVec3f axis((float)(c == 0), (float)(c == 1), (float)(c == 2)), seen;
        into_camera.multVec(axis, seen);
        for (int k = 0; k < 3; ++k)
            axes->towards[c][k] = seen[k];
    }
    bool rendered =
        render_scene(root, options.width, options.height, options.background, picture, why);
    root->unref();
    if (!rendered) *why = "cannot render " + std::string(input) + ": " + *why;
    return rendered;
}
