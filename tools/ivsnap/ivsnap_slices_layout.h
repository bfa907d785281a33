#ifndef IVSNAP_SLICES_LAYOUT_H
#define IVSNAP_SLICES_LAYOUT_H

// Where the slice panels go in the picture, and copying them there.

#include <vector>

#include "ivsnap_render.h"
#include "ivsnap_slices_plane.h"

// A panel's rectangle in the picture, at scale pixels per sample.
struct PanelPlace {
    int left = 0, top = 0, width = 0, height = 0;
    double scale = 1;

    // Picture coordinates (pixels from the left and top edges) of a world
    // point's position in the grid's plane.
    void to_picture(const SliceGrid &grid, const double world[3], double *x, double *y) const;
};

// Lays the grids out in rows of `columns` cells, every cell as big as the
// largest grid, one pixel per sample, or scaled (the same for all panels)
// to fit width by height when fit is set or the picture would exceed
// max_side; each panel centred in its cell. Sets the picture's size.
std::vector<PanelPlace> place_panels(const std::vector<SliceGrid> &grids, int columns, bool fit,
                                     int width, int height, int max_side, RgbImage *picture);

// Copies a panel's colours (three bytes a sample, top row first) into its
// place, each pixel taking the sample it falls in.
void paint_panel(const std::vector<unsigned char> &rgb, const SliceGrid &grid,
                 const PanelPlace &place, RgbImage *picture);

#endif
