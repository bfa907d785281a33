#ifndef ZAVPICTURE_SLICES_PLANE_H
#define ZAVPICTURE_SLICES_PLANE_H

// Planes of constant world x, y or z, sampled on a square grid at the
// volume's smallest step. Each panel's horizontal world axis increases to
// the right and its vertical one upwards: sagittal (constant x) shows y
// across and z up, so anterior is on the right; coronal (constant y) shows
// x across and z up; axial (constant z) shows x across and y up, so the
// subject's left (smaller x) is on the left and anterior at the top.

#include <algorithm>
#include <cmath>
#include <vector>

#include <dezava_vo.h>

#include "Picture/large_buffer.h"

struct SliceGrid {
    int axis = 2;        // the world axis held constant
    double position = 0; // its world coordinate
    int h_axis = 0;      // world axis along the rows, increasing to the right
    int v_axis = 1;      // world axis up the columns, increasing upwards
    double h_lo = 0;     // world coordinates of the grid's left and bottom edges
    double v_lo = 0;
    double step = 1;
    int nh = 1; // samples across
    int nv = 1; // samples up

    // World point of the centre of the sample in column i and row r, rows
    // counted from the top.
    void world(int i, int r, double point[3]) const;
};

// Voxel positions of a grid's samples: the mapping is linear, so they step
// by fixed amounts across and down it. Every walk sums the position of the
// sample in column i and row r as start + i * across + r * down, in that
// order, so that all ways of sampling look at the very same positions.
struct GridWalk {
    GridWalk(Volume volume, const SliceGrid &grid);

    double start[3], across[3], down[3];
    double upper[3]; // positions from here on are outside (sizes - 0.5)
    double last[3];  // the last voxel's index (sizes - 1)
};

// The grid through position on axis that covers the box lo..hi on the
// other two axes.
SliceGrid make_slice_grid(int axis, double position, const double lo[3], const double hi[3],
                          double step);

// Values of a grid, top row first, in single precision (plenty for a
// picture, and half the memory of a large montage); NaN outside the volume,
// and where the volume itself holds NaN. The memory belongs to whoever laid
// the samples out.
struct SliceSamples {
    float *values = nullptr;
    size_t count = 0; // nh * nv of the grid

    const float *begin() const { return values; }
    const float *end() const { return values + count; }
    // Every value NaN, before the samples inside are set.
    void fill_nan() const { std::fill(values, values + count, NAN); }
};

// One SliceSamples a grid, their values (not yet set) all in *memory: the
// samples of a large montage fill it at once, in a few large pages.
std::vector<SliceSamples> lay_out_samples(const std::vector<SliceGrid> &grids, LargeBuffer *memory);

// Voxel indices, per volume dimension, from lo to hi inclusive.
struct VoxelBox {
    int lo[3] = {0, 0, 0};
    int hi[3] = {0, 0, 0};
};

// The voxels that sampling the grid at the degree may look at: those around
// the voxel positions of its samples.
VoxelBox grid_voxel_box(Volume volume, const SliceGrid &grid, int degrees_continuity);

// The voxels of a box, read from the file in the volume's storage type,
// the last dimension fastest; the memory belongs to whoever read them.
struct VoxelBlock {
    VoxelBox box;
    const unsigned char *bytes = nullptr;
};

// Samples the volume at each grid point with the library's evaluation:
// degrees_continuity -1 nearest neighbour, 0 linear, 2 cubic (linear at the
// edges). Linear sampling of a volume in memory takes a path of its own
// that gives the same values bit for bit; general forces the library's
// evaluation at every point, for comparing the two. The samples are laid
// out for the grid (lay_out_samples); every one of them is set.
void sample_slice(Volume volume, const SliceGrid &grid, int degrees_continuity, bool general,
                  SliceSamples *samples);

// The value of the voxel nearest each grid point, top row first, of a
// volume on any grid (through world coordinates); NaN outside it.
void sample_nearest(Volume volume, const SliceGrid &grid, std::vector<double> *values);

#endif
