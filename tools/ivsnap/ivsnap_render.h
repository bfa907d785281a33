#ifndef IVSNAP_RENDER_H
#define IVSNAP_RENDER_H

// Off-screen rendering of a scene to 8-bit RGB pixels.

#include <string>
#include <vector>

class SoNode;

// A rectangle of a picture, in pixels from its left and top edges.
struct PixelRect {
    int left = 0, top = 0, width = 0, height = 0;

    int right() const { return left + width; } // exclusive
    int bottom() const { return top + height; }
};

struct RgbImage {
    int width = 0;
    int height = 0;
    // Three bytes a pixel, the top row first.
    std::vector<unsigned char> pixels;
};

// Renders root at width by height pixels over the background colour (red,
// green, blue from 0 to 1) into *image. False with *why on one line when it
// cannot.
bool render_scene(SoNode *root, int width, int height, const float background[3], RgbImage *image,
                  std::string *why);

#endif
