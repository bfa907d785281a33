#include "ivsnap_test_support.h"

#include <png.h>

#include <algorithm>
#include <cstring>

// This file runs the converter: run_tarvex.h spawns the program this names.
#define TARVEX_PROGRAM CONVERTER_PROGRAM
#include "run_tarvex.h"

PngImage read_png(const std::string &path) {
    PngImage result;
    png_image png;
    memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        result.error = png.message;
        return result;
    }
    result.rgb8 = png.format == PNG_FORMAT_RGB;
    png.format = PNG_FORMAT_RGB;
    result.pixels.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, result.pixels.data(), 0, nullptr)) {
        result.error = png.message;
        png_image_free(&png);
        return result;
    }
    result.width = (int)png.width;
    result.height = (int)png.height;
    result.ok = true;
    return result;
}

Region foreground(const PngImage &image) {
    Region region;
    if (image.width == 0 || image.height == 0) return region;
    const uint8_t *background = image.at(0, 0);
    region.left = image.width;
    region.top = image.height;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (memcmp(image.at(x, y), background, 3) == 0) continue;
            ++region.count;
            region.left = std::min(region.left, x);
            region.right = std::max(region.right, x);
            region.top = std::min(region.top, y);
            region.bottom = std::max(region.bottom, y);
        }
    }
    if (region.count == 0) region = Region();
    return region;
}

bool convert_with_tarvex(const tarvex_test::TempDir &dir, const std::string &obj_path,
                         const std::string &iv_path) {
    RunResult result = run_tarvex(dir, "tarvex", {obj_path, "-out_file", iv_path});
    EXPECT_EQ(result.status, 0) << result.err;
    return result.status == 0;
}
