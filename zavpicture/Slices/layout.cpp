/*
 * Lays slice grids out in cells and copies their colours into the picture. panel_block sizes each
 * column and row from its widest and highest grid. A scale comes from scale_for_height or
 * fit_scale. place_panels turns block and scale into pixel rectangles, and paint_panel fills each
 * by nearest sample.
 */
#include "Slices/layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

void PanelPlace::to_picture(const SliceGrid &grid, const double world[3], double *x,
                            double *y) const {
    // v_hi is the grid's top edge; y is measured down from it because picture rows grow downward
    // while v grows upward.
    double v_hi = grid.v_lo + grid.nv * grid.step;
    *x = left + (world[grid.h_axis] - grid.h_lo) / grid.step * scale;
    *y = top + (v_hi - world[grid.v_axis]) / grid.step * scale;
}

int PanelBlock::samples_across() const {
    int total = 0;
    for (int w : column_widths)
        total += w;
    return std::max(1, total);
}

int PanelBlock::samples_down() const {
    int total = 0;
    for (int h : row_heights)
        total += h;
    return std::max(1, total);
}

int PanelBlock::tallest() const {
    int most = 1;
    for (int h : row_heights)
        most = std::max(most, h);
    return most;
}

PanelBlock panel_block(const std::vector<SliceGrid> &grids, int columns) {
    PanelBlock block;
    int n = std::max(1, (int)grids.size());
    // Columns are clamped to between 1 and the number of grids, and rows round up: 7 grids in 3
    // columns give 3 rows.
    block.columns = std::max(1, std::min(columns, n));
    block.rows = (n + block.columns - 1) / block.columns;
    block.column_widths.assign(block.columns, 1);
    block.row_heights.assign(block.rows, 1);
    for (size_t k = 0; k < grids.size(); ++k) {
        // Grid k fills row by row. Sizes start at 1, so an empty cell still takes one sample.
        int &w = block.column_widths[k % block.columns];
        int &h = block.row_heights[k / block.columns];
        w = std::max(w, grids[k].nh);
        h = std::max(h, grids[k].nv);
    }
    return block;
}

int scale_for_height(const std::vector<SliceGrid> &grids, int min_height) {
    int highest = 0;
    for (const SliceGrid &grid : grids)
        highest = std::max(highest, grid.nv);
    if (highest < 1) return 1;
    // Ceiling division: min_height 500 over a highest grid of 128 gives (500+127)/128 = 4, so 512
    // pixels.
    return std::max(1, (min_height + highest - 1) / highest);
}

double fit_scale(const PanelBlock &block, int width, int height) {
    // Room left for data after every cell's margins; the smaller ratio makes both directions fit.
    const double room_w = std::max(1, width) - block.columns * 2.0 * block.margin_x;
    const double room_h =
        std::max(1, height) - block.rows * (double)(block.margin_top + block.margin_bottom);
    return std::max(1e-3, std::min(room_w / block.samples_across(), room_h / block.samples_down()));
}

std::vector<PanelPlace> place_panels(const std::vector<SliceGrid> &grids, const PanelBlock &block,
                                     double scale, const PixelRect &area) {
    double block_left = area.left + (area.width - block.width(scale)) / 2,
           block_top = area.top + (area.height - block.height(scale)) / 2;
    // The left edge of each column's data and the top of each row's.
    std::vector<double> lefts(block.columns), tops(block.rows);
    // Data starts after the previous column's data, its right margin and this column's left
    // margin. With margin_x 10, scale 2 and a first column 50 wide, the columns start at
    // block_left+10 and block_left+130.
    for (int c = 0; c < block.columns; ++c)
        lefts[c] = (c == 0 ? block_left
                           : lefts[c - 1] + block.column_widths[c - 1] * scale + block.margin_x) +
                   block.margin_x;
    for (int r = 0; r < block.rows; ++r)
        tops[r] = (r == 0 ? block_top
                          : tops[r - 1] + block.row_heights[r - 1] * scale + block.margin_bottom) +
                  block.margin_top;
    std::vector<PanelPlace> places;
    for (size_t k = 0; k < grids.size(); ++k) {
        const SliceGrid &grid = grids[k];
        const int c = (int)k % block.columns, r = (int)k / block.columns;
        PanelPlace place;
        place.scale = scale;
        // A grid smaller than its cell is centred in it, rounded to whole pixels.
        place.left = (int)std::lround(lefts[c] + (block.column_widths[c] - grid.nh) * scale / 2);
        place.top = (int)std::lround(tops[r] + (block.row_heights[r] - grid.nv) * scale / 2);
        place.width = std::max(1, (int)std::lround(grid.nh * scale));
        place.height = std::max(1, (int)std::lround(grid.nv * scale));
        places.push_back(place);
    }
    return places;
}

void paint_panel(const std::vector<unsigned char> &rgb, const SliceGrid &grid,
                 const PanelPlace &place, RgbImage *picture) {
    int x0 = std::max(0, place.left), x1 = std::min(picture->width, place.left + place.width);
    if (x0 >= x1) return;
    // The sample each column of the panel shows.
    std::vector<int> columns((size_t)(x1 - x0));
    // Each pixel takes the sample under its centre, capped at the last one because the rounded
    // width can add a pixel. At scale 2, offsets 0 and 1 take sample 0 and offset 2 takes sample
    // 1.
    for (int x = x0; x < x1; ++x)
        columns[x - x0] = std::min(grid.nh - 1, (int)((x - place.left + 0.5) / place.scale));
    // At one pixel per sample the columns are consecutive samples: whole
    // rows are copied at once.
    bool consecutive = true;
    // The mapping itself is checked, not the scale, so any consecutive run is copied whole.
    for (size_t k = 1; k < columns.size(); ++k)
        consecutive = consecutive && columns[k] == columns[0] + (int)k;
    for (int y = std::max(0, place.top); y < std::min(picture->height, place.top + place.height);
         ++y) {
        // Rows pick their sample the same way as columns.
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
