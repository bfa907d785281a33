#ifndef ZAVPICTURE_PICTURE_PNG_FILE_H
#define ZAVPICTURE_PICTURE_PNG_FILE_H

// Writing 8-bit pictures as PNG files.

#include <string>

#include "Picture/png_encode.h"
#include "Picture/rgb_image.h"

// Writes image to path. The file appears complete or not at all: it is
// written beside path under a temporary name and renamed over path when
// every byte is out, so a failed write leaves an existing file as it was.
// A path naming a device or pipe is written in place, and "-" is
// standard output. False with *why on one line when the image cannot be
// written.
bool write_png_file(const char *path, const RgbImage &image, PngColours colours, std::string *why);

#endif
