/*
 * Reads the renderer's PNG output back as 8-bit RGB and measures it: the box of pixels that differ
 * from the top left one, the box, count and mean position of pixels a predicate keeps, and the
 * exact places of a pixel block. It also makes inputs for those runs: 3-D volumes in a chosen file
 * version, a 2-D volume, gzip copies, and Inventor scenes converted from object files by spawning
 * the converter. Every measure reads pixels through PngImage::at, which does no bounds check, so
 * each loop clamps its coordinates to the image first.
 */
#include "ivsnap_test_support.h"

#include <png.h>
#include <zlib.h>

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
    // rgb8 keeps the file's own format; setting format afterwards makes libpng convert any input
    // (grey, alpha, 16-bit) to three bytes a pixel, so PNG_IMAGE_SIZE must be taken after it.
    result.rgb8 = png.format == PNG_FORMAT_RGB;
    png.format = PNG_FORMAT_RGB;
    result.pixels.resize(PNG_IMAGE_SIZE(png));
    // A row stride of 0 lets libpng use the packed stride, so rows lie top first with no padding,
    // as at() assumes.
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
    // A pixel is foreground when any of its three bytes differs from this corner pixel.
    const uint8_t *background = image.at(0, 0);
    // Starting past the far edges lets the first foreground pixel set left and top through min;
    // right and bottom start at -1.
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
    // With nothing found, left would stay at width; the reset gives width() and height() of 0.
    if (region.count == 0) region = Region();
    return region;
}

PixelSet pixels_where(const PngImage &image, int left, int top, int right, int bottom,
                      const std::function<bool(const uint8_t *)> &keep) {
    PixelSet set;
    // The box starts inverted so the first kept pixel sets all four bounds: for left 0 and right
    // 9, box.left starts at 10 and box.right at -1.
    set.box.left = right + 1;
    set.box.top = bottom + 1;
    set.box.right = left - 1;
    set.box.bottom = top - 1;
    // The rectangle may reach past the image; only its part inside is scanned.
    for (int y = std::max(0, top); y <= std::min(bottom, image.height - 1); ++y) {
        for (int x = std::max(0, left); x <= std::min(right, image.width - 1); ++x) {
            if (!keep(image.at(x, y))) continue;
            ++set.box.count;
            set.mean_x += x;
            set.mean_y += y;
            set.box.left = std::min(set.box.left, x);
            set.box.right = std::max(set.box.right, x);
            set.box.top = std::min(set.box.top, y);
            set.box.bottom = std::max(set.box.bottom, y);
        }
    }
    if (set.box.count > 0) {
        set.mean_x /= set.box.count;
        set.mean_y /= set.box.count;
    } else {
        // An empty set gets the default Region, and the means stay 0.
        set.box = Region();
    }
    return set;
}

std::vector<Spot> find_block(const PngImage &image, int left, int top, int right, int bottom,
                             const PixelBlock &block) {
    std::vector<Spot> spots;
    const size_t row_bytes = 3 * (size_t)block.width;
    // The bounds keep the whole block inside the image: a 10-pixel-wide image and a 3-wide block
    // allow x up to 7. Matches may overlap and come out in row order.
    for (int y = std::max(0, top); y <= std::min(bottom, image.height - block.height); ++y)
        for (int x = std::max(0, left); x <= std::min(right, image.width - block.width); ++x) {
            bool same = true;
            for (int r = 0; r < block.height && same; ++r)
                same = memcmp(image.at(x, y + r), &block.pixels[row_bytes * r], row_bytes) == 0;
            if (same) spots.push_back({x, y});
        }
    return spots;
}

// Default layout, index (2, 0, 0): starts 0 and steps 1 give the point (2, 0, 0).
void TestVolume::world(double x, double y, double z, double point[3]) const {
    const double index[3] = {x, y, z};
    for (int j = 0; j < 3; ++j) {
        point[j] = 0;
        for (int c = 0; c < 3; ++c)
            point[j] += (starts[c] + steps[c] * index[c]) * cosines[c][j];
    }
}

bool write_test_volume(const std::string &path, const TestVolume &layout, int version) {
    const char *names[3] = {"zspace", "yspace", "xspace"};
    Volume volume = create_volume(3, names, layout.type, FALSE, layout.real_min, layout.real_max);
    // The volume's dimensions are z, y, x, so sizes, steps, starts and cosines are taken from the
    // layout's x, y, z in reverse; volume dimension d uses layout axis 2 - d.
    int sizes[3] = {layout.nz, layout.ny, layout.nx};
    set_volume_sizes(volume, sizes);
    Real steps[3] = {layout.steps[2], layout.steps[1], layout.steps[0]};
    Real starts[3] = {layout.starts[2], layout.starts[1], layout.starts[0]};
    set_volume_separations(volume, steps);
    set_volume_starts(volume, starts);
    for (int d = 0; d < 3; ++d) {
        Real cosine[3] = {layout.cosines[2 - d][0], layout.cosines[2 - d][1],
                          layout.cosines[2 - d][2]};
        set_volume_direction_cosine(volume, d, cosine);
    }
    set_volume_real_range(volume, layout.real_min, layout.real_max);
    EXPECT_EQ(alloc_volume_data(volume), OK);
    for (int z = 0; z < layout.nz; ++z)
        for (int y = 0; y < layout.ny; ++y)
            for (int x = 0; x < layout.nx; ++x)
                set_volume_real_value(volume, z, y, x, 0, 0, layout.value(x, y, z));
    // The variable is set to 1 only for version 2, and only while output_volume runs.
    tarvex_test::ScopedEnv force("VORN_FORCE_V2", version == 2 ? "1" : nullptr);
    Status status = output_volume(path.c_str(), layout.type, FALSE, layout.real_min,
                                  layout.real_max, volume, "made by a test\n", nullptr);
    delete_volume(volume);
    std::string head = tarvex_test::read_file(path).substr(0, 4);
    // The first four bytes decide the version: the netCDF classic signature for 1, the HDF5
    // signature otherwise.
    bool right_version = version == 1 ? head == std::string("CDF\x01", 4) : head == "\x89HDF";
    EXPECT_TRUE(right_version) << path << " is not a version " << version << " file";
    return status == OK && right_version;
}

bool write_flat_volume(const std::string &path) {
    const char *names[2] = {"yspace", "xspace"};
    Volume volume = create_volume(2, names, NC_BYTE, FALSE, 0.0, 255.0);
    // 4 rows by 5 columns; no voxel is set after allocation.
    int sizes[2] = {4, 5};
    set_volume_sizes(volume, sizes);
    EXPECT_EQ(alloc_volume_data(volume), OK);
    Status status =
        output_volume(path.c_str(), NC_BYTE, FALSE, 0.0, 255.0, volume, "flat\n", nullptr);
    delete_volume(volume);
    return status == OK;
}

bool gzip_file(const std::string &from, const std::string &to) {
    std::string bytes = tarvex_test::read_file(from);
    gzFile out = gzopen(to.c_str(), "wb");
    if (out == nullptr) return false;
    bool written = gzwrite(out, bytes.data(), (unsigned)bytes.size()) == (int)bytes.size();
    // gzclose flushes the compressed data, so its status counts as well as the write's.
    return gzclose(out) == Z_OK && written;
}

bool convert_with_tarvex(const tarvex_test::TempDir &dir, const std::string &obj_path,
                         const std::string &iv_path) {
    RunResult result = run_tarvex(dir, "tarvex", {obj_path, "-out_file", iv_path});
    EXPECT_EQ(result.status, 0) << result.err;
    return result.status == 0;
}
