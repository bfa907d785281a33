// Our scan conversion of polylines: every voxel whose cell a segment passes
// through, found by walking the segment from cell to cell.

#include "Volumes/scan_voxels.h"

#include <cmath>
#include <limits>
#include <vector>

#include "Prog_utils/messages.h"
#include "Volumes/scan_grid.h"

namespace {

// Marks the cells of the segment from voxel coordinates a to b. Shifted by
// one half, cell i covers [i, i + 1): a boundary point belongs to the cell
// above it, so where the walk crosses boundaries at one instant it enters
// the cells above first and leaves for those below only after that instant
// (and not at all when the segment ends there).
void walk_segment(const scan_grid &grid, const Real a[N_DIMENSIONS], const Real b[N_DIMENSIONS]) {
    Real u0[N_DIMENSIONS], du[N_DIMENSIONS];
    for (int c = 0; c < N_DIMENSIONS; ++c) {
        u0[c] = a[c] + 0.5;
        du[c] = (b[c] + 0.5) - u0[c];
    }

    // Only the part inside the volume's box is walked, so far-away
    // coordinates cost nothing.
    Real t0 = 0.0, t1 = 1.0;
    for (int c = 0; c < N_DIMENSIONS; ++c) {
        Real size = (Real)grid.sizes[c];
        if (du[c] == 0.0) {
            if (!(u0[c] >= 0.0 && u0[c] < size)) return;
            continue;
        }
        Real ta = -u0[c] / du[c], tb = (size - u0[c]) / du[c];
        if (ta > tb) std::swap(ta, tb);
        if (ta > t0) t0 = ta;
        if (tb < t1) t1 = tb;
    }
    if (!(t0 <= t1)) return;

    int64_t cell[N_DIMENSIONS];
    Real crossing[N_DIMENSIONS]; // when the walk next crosses a boundary
    auto next_crossing = [&](int c) {
        if (du[c] > 0.0) return ((Real)cell[c] + 1.0 - u0[c]) / du[c];
        if (du[c] < 0.0) return ((Real)cell[c] - u0[c]) / du[c];
        return std::numeric_limits<Real>::infinity();
    };
    int64_t n_steps_left = 8;
    for (int c = 0; c < N_DIMENSIONS; ++c) {
        Real u = t0 > 0.0 ? u0[c] + t0 * du[c] : u0[c];
        Real f = std::floor(u);
        // The clipped start lies on the box, give or take rounding.
        if (f < -1.0) f = -1.0;
        if (f > (Real)grid.sizes[c]) f = (Real)grid.sizes[c];
        cell[c] = (int64_t)f;
        crossing[c] = next_crossing(c);
        n_steps_left += grid.sizes[c];
    }
    set_scan_label_inside(grid, cell[X_AXIS], cell[Y_AXIS], cell[Z_AXIS]);

    // Each step crosses at least one boundary inside the box (within a cell
    // of it), which bounds the walk even if rounding misleads it.
    while (n_steps_left-- > 0) {
        Real t = std::fmin(crossing[X_AXIS], std::fmin(crossing[Y_AXIS], crossing[Z_AXIS]));
        if (!(t <= t1)) break;
        BOOLEAN stepped = FALSE;
        BOOLEAN up = FALSE;
        for (int c = 0; c < N_DIMENSIONS; ++c) {
            if (du[c] > 0.0 && crossing[c] == t) {
                ++cell[c];
                crossing[c] = next_crossing(c);
                up = TRUE;
            }
        }
        if (up) set_scan_label_inside(grid, cell[X_AXIS], cell[Y_AXIS], cell[Z_AXIS]);
        stepped = up;
        if (t < t1) {
            BOOLEAN down = FALSE;
            for (int c = 0; c < N_DIMENSIONS; ++c) {
                if (du[c] < 0.0 && crossing[c] == t) {
                    --cell[c];
                    crossing[c] = next_crossing(c);
                    down = TRUE;
                }
            }
            if (down) set_scan_label_inside(grid, cell[X_AXIS], cell[Y_AXIS], cell[Z_AXIS]);
            stepped = stepped || down;
        }
        if (!stepped) break;
    }
}

// The voxel holding a point given in voxel coordinates, when inside.
void mark_point(const scan_grid &grid, const Real v[N_DIMENSIONS]) {
    Real index[N_DIMENSIONS];
    for (int c = 0; c < N_DIMENSIONS; ++c) {
        index[c] = std::floor(v[c] + 0.5);
        if (!(index[c] >= 0.0 && index[c] < (Real)grid.sizes[c])) return;
    }
    set_scan_label(grid, (int64_t)index[X_AXIS], (int64_t)index[Y_AXIS], (int64_t)index[Z_AXIS]);
}

} // namespace

void scan_lines_to_voxels(lines_struct *lines, Volume volume, Volume label_volume, int label) {
    const char *caller = "scan_lines_to_voxels";
    if (lines == nullptr) {
        print_error("%s: no lines.\n", caller);
        return;
    }
    if (!check_scan_items(caller, lines->n_points, lines->points, lines->n_items,
                          lines->end_indices, lines->indices))
        return;
    scan_grid grid;
    if (!start_scan_grid(caller, volume, label_volume, label, &grid) || grid.empty) return;

    // Voxel coordinates of every point, and whether they are usable.
    size_t n_points = (size_t)lines->n_points;
    std::vector<Real> voxels(3 * n_points);
    std::vector<char> finite(n_points);
    for (size_t p = 0; p < n_points; ++p) {
        const float *coords = lines->points[p].coords;
        Real world[N_DIMENSIONS] = {coords[0], coords[1], coords[2]};
        finite[p] = scan_world_to_voxel(grid, world, &voxels[3 * p]) ? 1 : 0;
    }

    int start = 0;
    for (int item = 0; item < lines->n_items; ++item) {
        int end = lines->end_indices[item];
        if (end - start == 1) {
            int p = lines->indices[start];
            if (finite[(size_t)p]) mark_point(grid, &voxels[3 * (size_t)p]);
        }
        for (int k = start; k + 1 < end; ++k) {
            int p = lines->indices[k], q = lines->indices[k + 1];
            if (finite[(size_t)p] && finite[(size_t)q])
                walk_segment(grid, &voxels[3 * (size_t)p], &voxels[3 * (size_t)q]);
        }
        start = end;
    }
}
