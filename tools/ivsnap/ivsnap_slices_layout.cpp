/*
 * Lays slice panels out in equal cells, sizes the picture, and copies each panel's colours in by
 * nearest sample. to_picture maps world points into the same pixels for overlays. place_panels
 * must run first: it sets the picture's size and every place's scale.
 */
#include "ivsnap_slices_layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

void PanelPlace::to_picture(const SliceGrid &grid, const double world[3], double *x,
                            double *y) const {
    // v_hi, the grid's top edge, maps to the panel's top row, so picture y grows as v falls. With
    // v_lo 0, nv 10 and step 2, v 20 lands at top and v 0 at top + 10 * scale.
    double v_hi = grid.v_lo + grid.nv * grid.step;
    *x = left + (world[grid.h_axis] - grid.h_lo) / grid.step * scale;
    *y = top + (v_hi - world[grid.v_axis]) / grid.step * scale;
}

std::vector<PanelPlace> place_panels(const std::vector<SliceGrid> &grids, int columns, bool fit,
                                     int width, int height, int max_side, RgbImage *picture) {
    // Cells start at 1 so that empty grids cannot make the natural size zero.
    int cell_w = 1, cell_h = 1;
    for (const SliceGrid &grid : grids) {
        cell_w = std::max(cell_w, grid.nh);
        cell_h = std::max(cell_h, grid.nv);
    }
    int n = (int)grids.size();
    // Rows round up: 5 panels in 3 columns take 2 rows.
    int rows = (n + columns - 1) / columns;
    double natural_w = (double)cell_w * columns, natural_h = (double)cell_h * rows;
    double scale = 1;
    // A picture that would be too big is fitted to its natural size clamped to max_side: natural
    // 3000 by 1000 with max_side 2000 gives 2000 by 1000 at scale 2/3.
    if (!fit && (natural_w > max_side || natural_h > max_side)) {
        fit = true;
        width = (int)std::min<double>(natural_w, max_side);
        height = (int)std::min<double>(natural_h, max_side);
    }
    if (fit) {
        // One scale for both axes keeps samples square; the spare room on the other axis is
        // centred below.
        scale = std::min(width / natural_w, height / natural_h);
    } else {
        width = (int)natural_w;
        height = (int)natural_h;
    }
    picture->width = width;
    picture->height = height;
    picture->pixels.assign((size_t)width * height * 3, 0);

    // The block of cells is centred in the picture, each panel in its cell.
    double block_left = (width - natural_w * scale) / 2,
           block_top = (height - natural_h * scale) / 2;
    std::vector<PanelPlace> places;
    for (int k = 0; k < n; ++k) {
        const SliceGrid &grid = grids[k];
        PanelPlace place;
        place.scale = scale;
        double cell_left = block_left + (k % columns) * cell_w * scale;
        double cell_top = block_top + (k / columns) * cell_h * scale;
        // Centred in its cell: a grid 80 samples wide in a cell of 100 at scale 2 moves 20 pixels
        // right.
        place.left = (int)std::lround(cell_left + (cell_w - grid.nh) * scale / 2);
        place.top = (int)std::lround(cell_top + (cell_h - grid.nv) * scale / 2);
        // At least one pixel, so a panel still shows at a tiny scale.
        place.width = std::max(1, (int)std::lround(grid.nh * scale));
        place.height = std::max(1, (int)std::lround(grid.nv * scale));
        places.push_back(place);
    }
    return places;
}

void paint_panel(const std::vector<unsigned char> &rgb, const SliceGrid &grid,
                 const PanelPlace &place, RgbImage *picture) {
    // Clipped to the picture's width; a panel entirely outside draws nothing.
    int x0 = std::max(0, place.left), x1 = std::min(picture->width, place.left + place.width);
    if (x0 >= x1) return;
    // The sample each column of the panel shows.
    std::vector<int> columns((size_t)(x1 - x0));
    for (int x = x0; x < x1; ++x)
        columns[x - x0] = std::min(grid.nh - 1, (int)((x - place.left + 0.5) / place.scale));
    // At one pixel per sample the columns are consecutive samples: whole
    // rows are copied at once.
    bool consecutive = true;
    for (size_t k = 1; k < columns.size(); ++k)
        consecutive = consecutive && columns[k] == columns[0] + (int)k;
    for (int y = std::max(0, place.top); y < std::min(picture->height, place.top + place.height);
         ++y) {
        // Rows pick their samples the same way, clamped to the last row.
        int r = std::min(grid.nv - 1, (int)((y - place.top + 0.5) / place.scale));
        const unsigned char *row = &rgb[3 * (size_t)r * grid.nh];
        unsigned char *out = &picture->pixels[3 * ((size_t)y * picture->width + x0)];
        if (consecutive) {
            memcpy(out, row + 3 * (size_t)columns[0], 3 * columns.size());
            continue;
        }
        for (int x = x0; x < x1; ++x, out += 3)
            memcpy(out, row + 3 * (size_t)columns[x - x0], 3);
    }
}
