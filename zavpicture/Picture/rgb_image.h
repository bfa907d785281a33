#ifndef ZAVPICTURE_PICTURE_RGB_IMAGE_H
#define ZAVPICTURE_PICTURE_RGB_IMAGE_H

// Pictures in memory: 8-bit RGB pixels, and rectangles of them.

#include <vector>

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

#endif
