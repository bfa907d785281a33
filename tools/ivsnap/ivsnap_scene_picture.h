#ifndef IVSNAP_SCENE_PICTURE_H
#define IVSNAP_SCENE_PICTURE_H

// The scene renderer: an Inventor scene file drawn off screen. It lives in a
// module of its own (ivsnap_scene.so), loaded only when a scene is to be
// drawn, so that drawing a volume does not load the Inventor and OpenGL
// libraries.

#include <string>

#include "ivsnap_options.h"
#include "ivsnap_render.h"

// Which way the world's axes point in a rendered picture: for x, y and z,
// the unit vector along it as the camera sees it (rightwards, upwards and
// towards the viewer).
struct SceneAxes {
    double towards[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};

// Reads, frames and renders the scene in options.input_filename into
// *picture, and says in *axes which way the world's axes point in it. False
// with *why on one line when it cannot (also when the module cannot be
// loaded).
bool render_scene_file(const SnapOptions &options, RgbImage *picture, SceneAxes *axes,
                       std::string *why);

// The module's entry, which render_scene_file looks up by this name.
#define IVSNAP_SCENE_ENTRY "ivsnap_render_scene_file"
typedef bool (*ivsnap_scene_entry)(const SnapOptions *options, RgbImage *picture, SceneAxes *axes,
                                   std::string *why);

#endif
