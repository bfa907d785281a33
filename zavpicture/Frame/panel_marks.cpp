/*
 * Marks the slice panels placed in a picture. panel_margins reserves room around a panel for the
 * edge letters and the position line. mark_panel draws those letters and that line into the room.
 * draw_crosshair marks a point inside the panel. The margins assume the same font and text size as
 * mark_panel, since both rely on padding_for and the rendered line height.
 */
#include "Frame/panel_marks.h"

#include <algorithm>
#include <cmath>

#include "Text/text_draw.h"
#include "Text/ticks.h"

std::string slice_position_text(const SliceGrid &grid) {
    static const char *const names[3] = {"x", "y", "z"};
    // grid.axis must be 0, 1 or 2; axis 2 gives "z = " followed by position_text of the position.
    return std::string(names[grid.axis]) + " = " + position_text(grid.position);
}

namespace {

int padding_for(int text_pixels) {
    // Padding is a quarter of the text size and at least 2 pixels, so 20-pixel text gives 5.
    return std::max(2, (int)std::lround(text_pixels * 0.25));
}

} // namespace

PanelMargins panel_margins(const TextFont &font, int text_pixels) {
    const int pad = padding_for(text_pixels);
    int letter_width = 0;
    for (const char *letter : {"L", "R", "A", "P", "S", "I"})
        letter_width = std::max(letter_width, font.width(letter, text_pixels));
    const int line = font.render("L", text_pixels).height;
    PanelMargins margins;
    // Beside the letter, a gap of its own, so that the letters of panels
    // side by side stand apart.
    margins.x = letter_width + 3 * pad;
    margins.top = line + pad;
    // Below a panel there are two lines, one for the bottom letter and one for the position text.
    margins.bottom = 2 * line + pad;
    return margins;
}

void mark_panel(const SliceGrid &grid, const PanelPlace &place, const TextFont &font,
                int text_pixels, const unsigned char background[3], RgbImage *picture,
                const LetteredEdges &edges, const std::string &position) {
    // The panel's rows run along +h_axis, its columns up +v_axis.
    double rightwards[3] = {0, 0, 0}, upwards[3] = {0, 0, 0};
    rightwards[grid.h_axis] = 1;
    upwards[grid.v_axis] = 1;
    char letters[4];
    // edge_letters fills letters[0..3] from the two screen directions; they are used as left,
    // right, top and bottom.
    edge_letters(rightwards, upwards, letters);

    const TextColours colours = text_colours_on(background);
    const PixelRect clip = whole_picture(*picture);
    const int pad = padding_for(text_pixels);
    TextMask left = font.render(std::string(1, letters[0]), text_pixels);
    TextMask right = font.render(std::string(1, letters[1]), text_pixels);
    TextMask top = font.render(std::string(1, letters[2]), text_pixels);
    TextMask bottom = font.render(std::string(1, letters[3]), text_pixels);
    const int middle_x = place.left + place.width / 2, middle_y = place.top + place.height / 2;
    if (edges.left)
        draw_text(left, place.left - pad - left.width, middle_y - left.height / 2, colours, clip,
                  picture);
    if (edges.right)
        draw_text(right, place.left + place.width + pad, middle_y - right.height / 2, colours, clip,
                  picture);
    if (edges.top)
        draw_text(top, middle_x - top.width / 2, place.top - pad / 2 - top.height, colours, clip,
                  picture);
    // The bottom letter and the position line both start half a pad below the panel.
    const int below = place.top + place.height + pad / 2;
    if (edges.bottom) draw_text(bottom, middle_x - bottom.width / 2, below, colours, clip, picture);
    TextMask said =
        font.render(position.empty() ? slice_position_text(grid) : position, text_pixels);
    // The position line goes under the bottom letter's height even when that letter is not drawn,
    // and it is always drawn.
    draw_text(said, place.left, below + bottom.height, colours, clip, picture);
}

void draw_crosshair(const SliceGrid &grid, const PanelPlace &place, const double point[3],
                    const unsigned char rgb[3], RgbImage *picture) {
    double x, y;
    // to_picture maps the world point to picture coordinates within this panel.
    place.to_picture(grid, point, &x, &y);
    const PixelRect clip = place.rect();
    // The pixel the point falls in, kept inside the panel for a point on
    // its far edge.
    int column = std::clamp((int)std::floor(x), place.left, place.left + place.width - 1);
    // A point on the far edge, where x equals left + width, floors to left + width and is clamped
    // back to the last column.
    int row = std::clamp((int)std::floor(y), place.top, place.top + place.height - 1);
    fill_rect({column, place.top, 1, place.height}, rgb, clip, picture);
    // Both lines are clipped to the panel, so the crosshair never spills into a neighbouring
    // panel.
    fill_rect({place.left, row, place.width, 1}, rgb, clip, picture);
}
