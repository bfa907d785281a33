#include "Frame/panel_marks.h"

#include <algorithm>
#include <cmath>

#include "Text/text_draw.h"
#include "Text/ticks.h"

std::string slice_position_text(const SliceGrid &grid) {
    static const char *const names[3] = {"x", "y", "z"};
    return std::string(names[grid.axis]) + " = " + position_text(grid.position);
}

void mark_panel(const SliceGrid &grid, const PanelPlace &place, const TextFont &font,
                int text_pixels, const unsigned char background[3], RgbImage *picture) {
    // The panel's rows run along +h_axis, its columns up +v_axis.
    double rightwards[3] = {0, 0, 0}, upwards[3] = {0, 0, 0};
    rightwards[grid.h_axis] = 1;
    upwards[grid.v_axis] = 1;
    char letters[4];
    edge_letters(rightwards, upwards, letters);

    const TextColours colours = text_colours_on(background);
    const PixelRect clip = place.rect();
    const int margin = std::max(2, (int)std::lround(text_pixels * 0.25));
    TextMask left = font.render(std::string(1, letters[0]), text_pixels);
    TextMask right = font.render(std::string(1, letters[1]), text_pixels);
    TextMask top = font.render(std::string(1, letters[2]), text_pixels);
    TextMask bottom = font.render(std::string(1, letters[3]), text_pixels);
    const int middle_x = place.left + place.width / 2, middle_y = place.top + place.height / 2;
    draw_text(left, place.left + margin, middle_y - left.height / 2, colours, clip, picture);
    draw_text(right, place.left + place.width - margin - right.width, middle_y - right.height / 2,
              colours, clip, picture);
    draw_text(top, middle_x - top.width / 2, place.top + margin, colours, clip, picture);
    draw_text(bottom, middle_x - bottom.width / 2,
              place.top + place.height - margin - bottom.height, colours, clip, picture);
    TextMask position = font.render(slice_position_text(grid), text_pixels);
    draw_text(position, place.left + margin, place.top + place.height - margin - position.height,
              colours, clip, picture);
}

void draw_crosshair(const SliceGrid &grid, const PanelPlace &place, const double point[3],
                    const unsigned char rgb[3], RgbImage *picture) {
    double x, y;
    place.to_picture(grid, point, &x, &y);
    const PixelRect clip = place.rect();
    // The pixel the point falls in, kept inside the panel for a point on
    // its far edge.
    int column = std::clamp((int)std::floor(x), place.left, place.left + place.width - 1);
    int row = std::clamp((int)std::floor(y), place.top, place.top + place.height - 1);
    fill_rect({column, place.top, 1, place.height}, rgb, clip, picture);
    fill_rect({place.left, row, place.width, 1}, rgb, clip, picture);
}
