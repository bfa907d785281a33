#ifndef TARVEX_TEST_IVSNAP_SUPPORT_H
#define TARVEX_TEST_IVSNAP_SUPPORT_H

// What the renderer's tests share: PNG files read back with libpng, pixel
// measures, and scenes made through the converter program.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <dezava_vo.h>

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

// The pixels in the rectangle left..right, top..bottom (inclusive) for
// which keep is true: their bounding box, count and mean position.
struct PixelSet {
    Region box;
    double mean_x = 0, mean_y = 0;
};
PixelSet pixels_where(const PngImage &image, int left, int top, int right, int bottom,
                      const std::function<bool(const uint8_t *)> &keep);

// Pixels of a block, three bytes each, the top row first.
struct PixelBlock {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
};

// The top left corners, within left..right and top..bottom (inclusive), at
// which the block appears in the image exactly.
struct Spot {
    int x, y;
};
std::vector<Spot> find_block(const PngImage &image, int left, int top, int right, int bottom,
                             const PixelBlock &block);

// A volume for the renderer's tests, written by the project's volume
// output with dimensions "zspace", "yspace", "xspace". Voxel (x, y, z) lies
// at world sum over the axes c of (starts[c] + steps[c] * index_c) *
// cosines[c]; its real value is value(x, y, z), stored as voxel values
// equal to the real ones.
struct TestVolume {
    int nx = 1, ny = 1, nz = 1;
    double steps[3] = {1, 1, 1};
    double starts[3] = {0, 0, 0};
    double cosines[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    nc_type type = NC_SHORT;
    double real_min = 0, real_max = 1000;
    std::function<double(int, int, int)> value = [](int, int, int) { return 0.0; };

    void world(double x, double y, double z, double point[3]) const;
};

// Writes the volume in a file of version 1 (netCDF) or 2 (HDF5); true when
// it was written in that version.
bool write_test_volume(const std::string &path, const TestVolume &layout, int version);

// A volume of two spatial dimensions ("yspace", "xspace").
bool write_flat_volume(const std::string &path);

// Compresses the file from with gzip's format into to.
bool gzip_file(const std::string &from, const std::string &to);

// Converts the object file obj_path to the Inventor scene iv_path with the
// tarvex program; true when it exits with 0.
bool convert_with_tarvex(const tarvex_test::TempDir &dir, const std::string &obj_path,
                         const std::string &iv_path);

#endif
