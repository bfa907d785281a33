#include "Slices/layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

void PanelPlace::to_picture(const SliceGrid &grid, const double world[3], double *x,
                            double *y) const {
    double v_hi = grid.v_lo + grid.nv * grid.step;
    *x = left + (world[grid.h_axis] - grid.h_lo) / grid.step * scale;
    *y = top + (v_hi - world[grid.v_axis]) / grid.step * scale;
}

PanelBlock panel_block(const std::vector<SliceGrid> &grids, int columns) {
    PanelBlock block;
    for (const SliceGrid &grid : grids) {
        block.cell_w = std::max(block.cell_w, grid.nh);
        block.cell_h = std::max(block.cell_h, grid.nv);
    }
    int n = std::max(1, (int)grids.size());
    block.columns = std::max(1, columns);
    block.rows = (n + block.columns - 1) / block.columns;
    return block;
}

int scale_for_height(const std::vector<SliceGrid> &grids, int min_height) {
    int lowest = INT32_MAX;
    for (const SliceGrid &grid : grids)
        lowest = std::min(lowest, grid.nv);
    if (grids.empty() || lowest < 1) return 1;
    return std::max(1, (min_height + lowest - 1) / lowest);
}

double fit_scale(const PanelBlock &block, int width, int height) {
    return std::min(std::max(1, width) / block.natural_width(),
                    std::max(1, height) / block.natural_height());
}

std::vector<PanelPlace> place_panels(const std::vector<SliceGrid> &grids, const PanelBlock &block,
                                     double scale, const PixelRect &area) {
    const int cell_w = block.cell_w, cell_h = block.cell_h, columns = block.columns;
    double block_left = area.left + (area.width - block.natural_width() * scale) / 2,
           block_top = area.top + (area.height - block.natural_height() * scale) / 2;
    std::vector<PanelPlace> places;
    for (size_t k = 0; k < grids.size(); ++k) {
        const SliceGrid &grid = grids[k];
        PanelPlace place;
        place.scale = scale;
        double cell_left = block_left + (k % columns) * cell_w * scale;
        double cell_top = block_top + (k / columns) * cell_h * scale;
        place.left = (int)std::lround(cell_left + (cell_w - grid.nh) * scale / 2);
        place.top = (int)std::lround(cell_top + (cell_h - grid.nv) * scale / 2);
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
    for (int x = x0; x < x1; ++x)
        columns[x - x0] = std::min(grid.nh - 1, (int)((x - place.left + 0.5) / place.scale));
    // At one pixel per sample the columns are consecutive samples: whole
    // rows are copied at once.
    bool consecutive = true;
    for (size_t k = 1; k < columns.size(); ++k)
        consecutive = consecutive && columns[k] == columns[0] + (int)k;
    for (int y = std::max(0, place.top); y < std::min(picture->height, place.top + place.height);
         ++y) {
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
