#ifndef IVSNAP_RENDER_H
#define IVSNAP_RENDER_H

// Off-screen rendering of a scene to 8-bit RGB pixels.

#include <string>

#include "Picture/rgb_image.h"

class SoNode;

// Renders root at width by height pixels over the background colour (red,
// green, blue from 0 to 1) into *image. False with *why on one line when it
// cannot.
bool render_scene(SoNode *root, int width, int height, const float background[3], RgbImage *image,
                  std::string *why);

#endif
