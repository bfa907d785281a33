#ifndef ZAVPICTURE_PICTURE_PNG_ENCODE_H
#define ZAVPICTURE_PICTURE_PNG_ENCODE_H

// 8-bit pictures as the bytes of a PNG file. Each row takes the "up" filter
// and the rows are deflated at the fastest level, the upper and lower half
// of a large picture on two threads as two pieces of one stream: the bytes
// are the same whether or not a second thread could be had.

#include <string>

#include "Picture/rgb_image.h"

// How the colours are stored: always as RGB, or in one byte a pixel (grey
// levels or a palette) when the picture has at most 256 colours.
enum class PngColours { RGB, FEWEST };

std::string encode_png(const RgbImage &image, PngColours colours);

#endif
