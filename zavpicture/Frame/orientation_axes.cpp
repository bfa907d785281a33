#include "Frame/orientation_axes.h"

#include <algorithm>
#include <cmath>

#include "Text/text_draw.h"

const unsigned char orientation_axis_rgb[3][3] = {{220, 40, 40}, {40, 180, 40}, {50, 100, 240}};

namespace {

// A line two pixels wide from (x0, y0) to (x1, y1), kept to clip.
void thick_line(double x0, double y0, double x1, double y1, const unsigned char rgb[3],
                const PixelRect &clip, RgbImage *picture) {
    const int steps = std::max(1, (int)std::ceil(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0))));
    for (int k = 0; k <= steps; ++k) {
        const double t = (double)k / steps;
        const int x = (int)std::floor(x0 + t * (x1 - x0)), y = (int)std::floor(y0 + t * (y1 - y0));
        fill_rect({x, y, 2, 2}, rgb, clip, picture);
    }
}

} // namespace

void draw_orientation_axes(const double towards[3][3], const TextFont &font, int text_pixels,
                           const unsigned char background[3], const PixelRect &area,
                           RgbImage *picture) {
    // Arms a tenth of the area's shorter side, within limits; none in a
    // picture too small to hold them beside what it shows.
    const int arm = std::clamp(std::min(area.width, area.height) / 10, 12, 60);
    if (std::min(area.width, area.height) < 6 * arm) return;
    const int pad = std::max(4, text_pixels / 2);
    const double origin_x = area.left + pad + arm + text_pixels;
    const double origin_y = area.top + area.height - pad - arm - text_pixels;
    const char *const letters[3] = {"R", "A", "S"};
    int order[3] = {0, 1, 2};
    std::sort(order, order + 3, [&](int a, int b) { return towards[a][2] < towards[b][2]; });
    const PixelRect clip = area;
    const TextColours colours = text_colours_on(background);
    for (int c : order) {
        const double dx = towards[c][0] * arm, dy = -towards[c][1] * arm;
        thick_line(origin_x, origin_y, origin_x + dx, origin_y + dy, orientation_axis_rgb[c], clip,
                   picture);
        TextMask letter = font.render(letters[c], text_pixels);
        // The letter beyond the arm's end, its centre on the arm's line.
        const double length = std::hypot(dx, dy);
        const double beyond = length > 0 ? (length + text_pixels * 0.7) / length : 0;
        const int x = (int)std::lround(origin_x + dx * beyond - letter.width / 2.0);
        const int y = (int)std::lround(origin_y + dy * beyond - letter.height / 2.0);
        if (length > arm * 0.15) draw_text(letter, x, y, colours, clip, picture);
    }
}
