/*
 * Draws text masks and plain fills into an RGB picture, and picks text colours that contrast with
 * a background. draw_text widens the mask by one pixel with grown, blends that halo in the halo
 * colour, then blends the ink over it, all kept inside the clip rectangle and the picture's
 * bounds. fill_rect and start_picture write whole colours without blending. start_picture sets the
 * picture's size, which the other functions clip against, so it runs first.
 */
#include "Text/text_draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Blends colour over the pixel with coverage a of 255, rounding halves up.
void blend(unsigned char *pixel, const unsigned char colour[3], int a) {
    for (int c = 0; c < 3; ++c)
        pixel[c] = (unsigned char)((pixel[c] * (255 - a) + colour[c] * a + 127) / 255);
}

// The mask grown by one pixel: each pixel takes the largest coverage of
// its 3 by 3 neighbourhood, on a box one pixel wider on each side.
std::vector<unsigned char> grown(const TextMask &mask) {
    const int w = mask.width + 2, h = mask.height + 2;
    std::vector<unsigned char> out((size_t)w * h, 0);
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) {
            unsigned char a = mask.at(x, y);
            if (a == 0) continue;
            // Mask pixel (x, y) sits at (x + 1, y + 1) in the grown box, so offsets dy and dx of 0
            // to 2 reach its neighbours from -1 to +1.
            for (int dy = 0; dy < 3; ++dy)
                for (int dx = 0; dx < 3; ++dx) {
                    unsigned char &o = out[(size_t)(y + dy) * w + x + dx];
                    o = std::max(o, a);
                }
        }
    return out;
}

} // namespace

TextColours text_colours_on(const unsigned char background[3]) {
    // Perceived lightness, in integers.
    int light = 299 * background[0] + 587 * background[1] + 114 * background[2];
    // The weights sum to 1000, so the threshold is a lightness of 128 on the 0 to 255 scale; a
    // grey of 128 counts as light and gets black ink.
    bool dark = light < 128 * 1000;
    TextColours colours;
    std::fill(colours.ink, colours.ink + 3, dark ? 255 : 0);
    std::fill(colours.halo, colours.halo + 3, dark ? 0 : 255);
    return colours;
}

PixelRect whole_picture(const RgbImage &picture) {
    return {0, 0, picture.width, picture.height};
}

void draw_text(const TextMask &mask, int x, int y, const TextColours &colours,
               const PixelRect &clip, RgbImage *picture) {
    // The clip is cut to the picture here, and the loops below also stop at the mask's box grown
    // by one pixel, which is the halo's extent.
    const int x0 = std::max({0, clip.left}), y0 = std::max({0, clip.top});
    const int x1 = std::min(picture->width, clip.right()),
              y1 = std::min(picture->height, clip.bottom());
    std::vector<unsigned char> halo = grown(mask);
    const int hw = mask.width + 2;
    for (int py = std::max(y0, y - 1); py < std::min(y1, y + mask.height + 1); ++py)
        for (int px = std::max(x0, x - 1); px < std::min(x1, x + mask.width + 1); ++px) {
            unsigned char *pixel = &picture->pixels[3 * ((size_t)py * picture->width + px)];
            // The index is shifted by one because the grown box starts one pixel above and to the
            // left of (x, y).
            int a = halo[(size_t)(py - y + 1) * hw + px - x + 1];
            // The halo is blended before the ink, so the ink stays on top where the two overlap.
            if (a != 0) blend(pixel, colours.halo, a);
            bool inside = px >= x && px < x + mask.width && py >= y && py < y + mask.height;
            if (inside && mask.at(px - x, py - y) != 0)
                blend(pixel, colours.ink, mask.at(px - x, py - y));
        }
}

void fill_rect(const PixelRect &rect, const unsigned char rgb[3], const PixelRect &clip,
               RgbImage *picture) {
    const int x0 = std::max({0, clip.left, rect.left}), y0 = std::max({0, clip.top, rect.top});
    const int x1 = std::min({picture->width, clip.right(), rect.right()});
    const int y1 = std::min({picture->height, clip.bottom(), rect.bottom()});
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            std::copy(rgb, rgb + 3, &picture->pixels[3 * ((size_t)y * picture->width + x)]);
}

void colour_bytes(const float rgb[3], unsigned char bytes[3]) {
    for (int c = 0; c < 3; ++c)
        bytes[c] = (unsigned char)std::lround(rgb[c] * 255.0);
}

void start_picture(int width, int height, const unsigned char background[3], RgbImage *picture) {
    picture->width = width;
    picture->height = height;
    // A grey (black by default) is one byte throughout: one pass.
    if (background[0] == background[1] && background[1] == background[2]) {
        picture->pixels.assign((size_t)width * height * 3, background[0]);
        return;
    }
    picture->pixels.resize((size_t)width * height * 3);
    // The first row pixel by pixel, the others copies of it.
    const size_t row_bytes = 3 * (size_t)width;
    // With zero width or height there is no first row to fill or copy from.
    if (picture->pixels.empty()) return;
    unsigned char *first = picture->pixels.data();
    for (size_t i = 0; i < row_bytes; i += 3)
        std::copy(background, background + 3, first + i);
    // Each copy reads only the first row, which is already filled, so no copy overlaps its own
    // source.
    for (size_t at = row_bytes; at < picture->pixels.size(); at += row_bytes)
        memcpy(first + at, first, row_bytes);
}
