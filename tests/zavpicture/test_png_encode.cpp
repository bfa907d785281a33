// The PNG encoder's bytes: the colour type it chooses at the palette's limit
// of 256 colours and on either side of it, and every picture decoded back by
// libpng exactly, small and large (the two halves deflated apart), a single
// row and a single pixel.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <png.h>
#include <zlib.h>

#include "Picture/png_encode.h"

namespace {

// The PNG's chunks by type, their CRCs checked.
struct Chunk {
    std::string type, data;
};

std::vector<Chunk> chunks_of(const std::string &png) {
    std::vector<Chunk> chunks;
    EXPECT_EQ(png.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
    auto u32 = [&](size_t at) {
        const unsigned char *p = reinterpret_cast<const unsigned char *>(png.data() + at);
        return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
    };
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t length = u32(at);
        if (at + 12 + length > png.size()) break;
        Chunk chunk{png.substr(at + 4, 4), png.substr(at + 8, length)};
        const uLong crc =
            crc32(0, reinterpret_cast<const Bytef *>(png.data() + at + 4), (uInt)length + 4);
        EXPECT_EQ(u32(at + 8 + length), (uint32_t)crc) << chunk.type;
        chunks.push_back(chunk);
        at += 12 + length;
    }
    return chunks;
}

const Chunk *find_chunk(const std::vector<Chunk> &chunks, const char *type) {
    for (const Chunk &chunk : chunks)
        if (chunk.type == type) return &chunk;
    return nullptr;
}

// The picture libpng decodes from the bytes, as RGB; empty with the
// reason on failure.
std::vector<unsigned char> decoded(const std::string &png, std::string *why) {
    png_image image;
    memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) {
        *why = image.message;
        return {};
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        *why = image.message;
        png_image_free(&image);
        return {};
    }
    return pixels;
}

RgbImage picture(int width, int height, const std::function<uint32_t(int, int)> &colour) {
    RgbImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(3 * (size_t)width * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t c = colour(x, y);
            unsigned char *p = &image.pixels[3 * ((size_t)y * width + x)];
            p[0] = (unsigned char)(c >> 16), p[1] = (unsigned char)(c >> 8), p[2] = (unsigned char)c;
        }
    return image;
}

// A colour of its own for each n, none of them grey.
uint32_t distinct(int n) {
    return (uint32_t)(n * 97 % 256) << 16 | (uint32_t)(n / 256 * 40 + 1) << 8 | (uint32_t)(n % 256);
}

constexpr int GREY = 0, RGB = 2, PALETTE = 3;

} // namespace

TEST(PngEncode, TheColourTypeAtThePalettesLimitAndEveryPictureDecodedExactly) {
    struct Case {
        const char *name;
        RgbImage image;
        PngColours colours;
        int colour_type;
        size_t palette_size;
    };
    const Case cases[] = {
        {"256 colours", picture(256, 3, [](int x, int y) { return distinct((x + y) % 256); }),
         PngColours::FEWEST, PALETTE, 256},
        {"257 colours on the first row",
         picture(257, 2, [](int x, int) { return distinct(x); }), PngColours::FEWEST, RGB, 0},
        // Only every 16th row is looked at first: the 257th colour on
        // another row is found by the full pass.
        {"a 257th colour on a row not looked at first",
         picture(256, 20, [](int x, int y) { return distinct(y == 17 && x == 9 ? 256 : x); }),
         PngColours::FEWEST, RGB, 0},
        {"256 greys", picture(256, 2, [](int x, int) { return (uint32_t)x * 0x010101u; }),
         PngColours::FEWEST, GREY, 0},
        {"greys and one colour",
         picture(9, 9, [](int x, int y) { return x == 8 && y == 8 ? 0x102030u : 0x404040u; }),
         PngColours::FEWEST, PALETTE, 2},
        {"few colours, asked for RGB", picture(4, 4, [](int x, int) { return distinct(x); }),
         PngColours::RGB, RGB, 0},
        {"one pixel", picture(1, 1, [](int, int) { return 0xff8000u; }), PngColours::FEWEST,
         PALETTE, 1},
        // 2^18 bytes of rows and more: two halves deflated apart, one stream.
        {"halves, a palette", picture(600, 501, [](int x, int y) { return distinct((x / 7 + y) % 200); }),
         PngColours::FEWEST, PALETTE, 200},
        {"halves, RGB", picture(512, 171, [](int x, int y) { return (uint32_t)(x * 131 + y * 7919); }),
         PngColours::RGB, RGB, 0},
        {"just under the halves", picture(512, 511, [](int x, int y) { return ((x ^ y) & 255) * 0x010101u; }),
         PngColours::FEWEST, GREY, 0},
        {"just the halves", picture(512, 512, [](int x, int y) { return ((x ^ y) & 255) * 0x010101u; }),
         PngColours::FEWEST, GREY, 0},
        {"one long row", picture(100000, 1, [](int x, int) { return (uint32_t)x * 2654435761u; }),
         PngColours::RGB, RGB, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string png = encode_png(c.image, c.colours);
        const std::vector<Chunk> chunks = chunks_of(png);
        ASSERT_GE(chunks.size(), 3u);
        ASSERT_EQ(chunks.front().type, "IHDR");
        EXPECT_EQ(chunks.back().type, "IEND");
        EXPECT_EQ((int)(unsigned char)chunks.front().data[9], c.colour_type);
        const Chunk *palette = find_chunk(chunks, "PLTE");
        EXPECT_EQ(palette == nullptr ? 0 : palette->data.size() / 3, c.palette_size);
        std::string why;
        EXPECT_EQ(decoded(png, &why), c.image.pixels) << why;
    }
}
