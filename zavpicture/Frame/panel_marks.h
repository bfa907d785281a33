#ifndef ZAVPICTURE_FRAME_PANEL_MARKS_H
#define ZAVPICTURE_FRAME_PANEL_MARKS_H

// What each panel says about itself: the orientation letters beside its
// four edges and its slice position in world millimetres below it, outside
// its data, and a crosshair through the cut point.

#include <string>

#include "Text/font.h"
#include "Text/orientation.h"
#include "Picture/rgb_image.h"
#include "Slices/layout.h"
#include "Slices/plane.h"

// "x = −12.5" for a panel of constant x at -12.5 mm.
std::string slice_position_text(const SliceGrid &grid);

// The room around a panel that its letters and position take, in pixels:
// at either side, above, and below (a line for the letter, one for the
// position), for text of text_pixels.
struct PanelMargins {
    int x = 0, top = 0, bottom = 0;
};
PanelMargins panel_margins(const TextFont &font, int text_pixels);

// Which edges of a panel get their letter: all of them, or in a montage,
// whose tiles all face the same way, only the outer edges of the grid of
// tiles, so that neighbours' letters never meet.
struct LetteredEdges {
    bool left = true, right = true, top = true, bottom = true;
};

// The letters of the edges asked for, each centred on its edge just
// outside the panel, and the slice position below the bottom letter's line
// from the panel's left edge (or the text given for it), in text of
// text_pixels, within the margins panel_margins gives.
void mark_panel(const SliceGrid &grid, const PanelPlace &place, const TextFont &font,
                int text_pixels, const unsigned char background[3], RgbImage *picture,
                const LetteredEdges &edges = LetteredEdges(), const std::string &position = "");

// Lines one pixel wide across the panel through the point's place in it.
void draw_crosshair(const SliceGrid &grid, const PanelPlace &place, const double point[3],
                    const unsigned char rgb[3], RgbImage *picture);

#endif
