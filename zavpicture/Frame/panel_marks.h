#ifndef ZAVPICTURE_FRAME_PANEL_MARKS_H
#define ZAVPICTURE_FRAME_PANEL_MARKS_H

// What each panel says about itself: the orientation letters at its four
// edges, its slice position in world millimetres, and a crosshair through
// the cut point.

#include <string>

#include "Text/font.h"
#include "Text/orientation.h"
#include "Picture/rgb_image.h"
#include "Slices/layout.h"
#include "Slices/plane.h"

// "x = −12.5" for a panel of constant x at -12.5 mm.
std::string slice_position_text(const SliceGrid &grid);

// The letters, each centred on its edge just inside the panel, and the
// slice position in the bottom left corner, in text of text_pixels; all
// kept within the panel.
void mark_panel(const SliceGrid &grid, const PanelPlace &place, const TextFont &font,
                int text_pixels, const unsigned char background[3], RgbImage *picture);

// Lines one pixel wide across the panel through the point's place in it.
void draw_crosshair(const SliceGrid &grid, const PanelPlace &place, const double point[3],
                    const unsigned char rgb[3], RgbImage *picture);

#endif
