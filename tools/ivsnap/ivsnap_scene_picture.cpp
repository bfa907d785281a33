// The scene module: its one entry draws a scene with the Inventor library
// into main memory through Mesa's off-screen library.

#include "ivsnap_scene_picture.h"

#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoSeparator.h>

#include "ivsnap_context.h"
#include "ivsnap_messages.h"
#include "ivsnap_scene.h"

extern "C" bool ivsnap_render_scene_file(const SnapOptions *options_pointer, RgbImage *picture,
                                         std::string *why) {
    const SnapOptions &options = *options_pointer;
    use_memory_gl_contexts();
    SoDB::init();
    route_inventor_messages();

    const char *input = options.input_filename.c_str();
    SoSeparator *scene = read_inventor_scene(input, why);
    if (scene == nullptr) return false;

    SbViewportRegion viewport((short)options.width, (short)options.height);
    SoSeparator *root = stage_scene(scene, viewport, options.azimuth, options.elevation);
    scene->unref();
    if (root == nullptr) {
        *why = std::string(input) + " has nothing to draw";
        return false;
    }
    bool rendered =
        render_scene(root, options.width, options.height, options.background, picture, why);
    root->unref();
    if (!rendered) *why = "cannot render " + std::string(input) + ": " + *why;
    return rendered;
}
