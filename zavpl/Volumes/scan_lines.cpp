// Our scan conversion of polylines: every voxel whose cell a segment passes
// through, found by walking the segment from cell to cell.

#include "Volumes/scan_voxels.h"

#include <cmath>
#include <limits>
#include <vector>

#include "Prog_utils/messages.h"
#include "Volumes/scan_grid.h"

namespace {

// Cuts the segment from u0 to u1 (shifted voxel coordinates) to the part in
// the closed box from 0 to sizes; FALSE when nothing is left. A cut end lies
// exactly on the face that cut it and is otherwise interpolated from both
// ends, which keeps far-away coordinates from cancelling into noise.
bool clip_to_box(const scan_grid &grid, Real u0[N_DIMENSIONS], Real u1[N_DIMENSIONS]) {
    Real t0 = 0.0, t1 = 1.0;
    int axis0 = -1, axis1 = -1;
    Real face0 = 0.0, face1 = 0.0;
    for (int c = 0; c < N_DIMENSIONS; ++c) {
        Real size = (Real)grid.sizes[c], du = u1[c] - u0[c];
        if (du == 0.0) {
            if (!(u0[c] >= 0.0 && u0[c] < size)) return false;
            continue;
        }
        Real enter = du > 0.0 ? 0.0 : size, leave = du > 0.0 ? size : 0.0;
        Real t_enter = (enter - u0[c]) / du, t_leave = (leave - u0[c]) / du;
        if (t_enter > t0) t0 = t_enter, axis0 = c, face0 = enter;
        if (t_leave < t1) t1 = t_leave, axis1 = c, face1 = leave;
    }
    if (!(t0 <= t1)) return false;
    Real start[N_DIMENSIONS], end[N_DIMENSIONS];
    for (int c = 0; c < N_DIMENSIONS; ++c) {
        Real size = (Real)grid.sizes[c];
        start[c] = axis0 < 0 ? u0[c] : (1.0 - t0) * u0[c] + t0 * u1[c];
        end[c] = axis1 < 0 ? u1[c] : (1.0 - t1) * u0[c] + t1 * u1[c];
        start[c] = std::fmin(std::fmax(start[c], 0.0), size);
        end[c] = std::fmin(std::fmax(end[c], 0.0), size);
    }
    if (axis0 >= 0) start[axis0] = face0;
    if (axis1 >= 0) end[axis1] = face1;
    for (int c = 0; c < N_DIMENSIONS; ++c) {
        u0[c] = start[c];
        u1[c] = end[c];
    }
    return true;
}

// Marks the cells of the segment from voxel coordinates a to b. Shifted by
// one half, cell i covers [i, i + 1): a boundary point belongs to the cell
// above it, so where the walk crosses boundaries at one instant it enters
// the cells above first and leaves for those below only after that instant
// (and not at all when the segment ends there).
void walk_segment(const scan_grid &grid, const Real a[N_DIMENSIONS], const Real b[N_DIMENSIONS]) {
    Real u0[N_DIMENSIONS], u1[N_DIMENSIONS];
    for (int c = 0; c < N_DIMENSIONS; ++c) {
        u0[c] = a[c] + 0.5;
        u1[c] = b[c] + 0.5;
    }
    // Only the part inside the volume's box is walked, so far-away
    // coordinates cost nothing.
    if (!clip_to_box(grid, u0, u1)) return;

    Real du[N_DIMENSIONS];
    int64_t cell[N_DIMENSIONS];
    Real crossing[N_DIMENSIONS]; // when the walk next crosses a boundary
    auto next_crossing = [&](int c) {
        if (du[c] > 0.0) return ((Real)cell[c] + 1.0 - u0[c]) / du[c];
        if (du[c] < 0.0) return ((Real)cell[c] - u0[c]) / du[c];
        return std::numeric_limits<Real>::infinity();
    };
    int64_t n_steps_left = 8;
    for (int c = 0; c < N_DIMENSIONS; ++c) {
        du[c] = u1[c] - u0[c];
        // The start lies in the closed box, so its cell is 0 to sizes.
        cell[c] = (int64_t)std::floor(u0[c]);
        crossing[c] = next_crossing(c);
        n_steps_left += grid.sizes[c];
    }
    set_scan_label_inside(grid, cell[X_AXIS], cell[Y_AXIS], cell[Z_AXIS]);

    // Each step crosses at least one boundary of the box's cells, which
    // bounds the walk even if rounding misleads it.
    while (n_steps_left-- > 0) {
        Real t = std::fmin(crossing[X_AXIS], std::fmin(crossing[Y_AXIS], crossing[Z_AXIS]));
        if (!(t <= 1.0)) break;
        BOOLEAN up = FALSE, down = FALSE;
        for (int c = 0; c < N_DIMENSIONS; ++c) {
            if (du[c] > 0.0 && crossing[c] == t) {
                ++cell[c];
                crossing[c] = next_crossing(c);
                up = TRUE;
            }
        }
        if (up) set_scan_label_inside(grid, cell[X_AXIS], cell[Y_AXIS], cell[Z_AXIS]);
        if (t < 1.0) {
            for (int c = 0; c < N_DIMENSIONS; ++c) {
                if (du[c] < 0.0 && crossing[c] == t) {
                    --cell[c];
                    crossing[c] = next_crossing(c);
                    down = TRUE;
                }
            }
            if (down) set_scan_label_inside(grid, cell[X_AXIS], cell[Y_AXIS], cell[Z_AXIS]);
        }
        if (!up && !down) break;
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
