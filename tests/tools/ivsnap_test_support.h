#ifndef TARVEX_TEST_IVSNAP_SUPPORT_H
#define TARVEX_TEST_IVSNAP_SUPPORT_H

// What the renderer's tests share: PNG files read back with libpng, pixel
// measures, and scenes made through the converter program.

#include <cstdint>
#include <string>
#include <vector>

#include "test_helpers.h"

struct PngImage {
    bool ok = false;
    std::string error;
    int width = 0;
    int height = 0;
    bool rgb8 = false;           // stored as 8-bit RGB without alpha
    std::vector<uint8_t> pixels; // three bytes a pixel, top row first

    const uint8_t *at(int x, int y) const { return &pixels[3 * ((size_t)y * width + x)]; }
};

// Reads a PNG file back as 8-bit RGB.
PngImage read_png(const std::string &path);

// The smallest rectangle holding every pixel that differs from the top left
// corner's colour; empty (count 0) when there is none.
struct Region {
    int left = 0, top = 0, right = -1, bottom = -1; // inclusive
    long count = 0;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};
Region foreground(const PngImage &image);

// Converts the object file obj_path to the Inventor scene iv_path with the
// tarvex program; true when it exits with 0.
bool convert_with_tarvex(const tarvex_test::TempDir &dir, const std::string &obj_path,
                         const std::string &iv_path);

#endif
