#ifndef IVSNAP_SCENE_PICTURE_H
#define IVSNAP_SCENE_PICTURE_H

// The scene renderer: an Inventor scene file drawn off screen.

#include <string>

#include "ivsnap_options.h"
#include "ivsnap_render.h"

// Reads, frames and renders the scene in options.input_filename into
// *picture. False with *why on one line when it cannot.
bool render_scene_file(const SnapOptions &options, RgbImage *picture, std::string *why);

#endif
