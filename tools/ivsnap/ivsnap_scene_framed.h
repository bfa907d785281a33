#ifndef IVSNAP_SCENE_FRAMED_H
#define IVSNAP_SCENE_FRAMED_H

// A scene's picture with a title above it and a colour bar beside it (for a
// surface coloured by values): the scene drawn in what the frame leaves.

#include <string>

#include "ivsnap_options.h"
#include "ivsnap_render.h"

// Renders the scene in options.input_filename into *picture, framed as the
// options ask. False with *why on one line when it cannot.
bool render_framed_scene(const SnapOptions &options, RgbImage *picture, std::string *why);

#endif
