#ifndef ZAVPICTURE_SLICES_LAYOUT_H
#define ZAVPICTURE_SLICES_LAYOUT_H

// Where the slice panels go in the picture, and copying them there.

#include <vector>

#include "Picture/rgb_image.h"
#include "Slices/plane.h"

// A panel's rectangle in the picture, at scale pixels per sample.
struct PanelPlace {
    int left = 0, top = 0, width = 0, height = 0;
    double scale = 1;

    // Picture coordinates (pixels from the left and top edges) of a world
    // point's position in the grid's plane.
    void to_picture(const SliceGrid &grid, const double world[3], double *x, double *y) const;
    PixelRect rect() const { return {left, top, width, height}; }
};

// The grids in rows of `columns` cells: each column as wide as its widest
// grid and each row as high as its highest, in samples, so that panels take
// the room of their own world extent; around every cell a margin of pixels
// for the panel's letters and position, outside its data.
struct PanelBlock {
    int columns = 1, rows = 1;
    std::vector<int> column_widths, row_heights; // samples
    int margin_x = 0, margin_top = 0, margin_bottom = 0;

    int samples_across() const;
    int samples_down() const;
    int tallest() const; // samples of the highest row
    // Pixels the block takes at scale pixels per sample.
    double width(double scale) const { return samples_across() * scale + columns * 2.0 * margin_x; }
    double height(double scale) const {
        return samples_down() * scale + rows * (double)(margin_top + margin_bottom);
    }
};
PanelBlock panel_block(const std::vector<SliceGrid> &grids, int columns);

// The smallest whole number of pixels per sample that makes the highest
// grid at least min_height pixels high.
int scale_for_height(const std::vector<SliceGrid> &grids, int min_height);

// The largest scale at which the block, margins and all, fits width by
// height (a tiny one when the margins alone do not fit).
double fit_scale(const PanelBlock &block, int width, int height);

// Each grid's place at scale pixels per sample: the block centred in the
// area, each panel centred in its cell, within the cell's margins.
std::vector<PanelPlace> place_panels(const std::vector<SliceGrid> &grids, const PanelBlock &block,
                                     double scale, const PixelRect &area);

// Copies a panel's colours (three bytes a sample, top row first) into its
// place, each pixel taking the sample it falls in.
void paint_panel(const std::vector<unsigned char> &rgb, const SliceGrid &grid,
                 const PanelPlace &place, RgbImage *picture);

#endif
