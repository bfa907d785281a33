#ifndef DEZAVA_VO_RESAMPLE_INTERNAL_H
#define DEZAVA_VO_RESAMPLE_INTERNAL_H

// Inside the library: the pieces of resample_volume. The plan says where
// every target row's points come from and how the source is read there;
// positions, interpolation, storing and threads each have their own file.

#include <cstdint>
#include <mutex>

#include "Prog_utils/basic.h"
#include "Geometry/general_transform.h"
#include "Volumes/resample_kernels.h"
#include "Volumes/resample_volume.h"
#include "Volumes/volume.h"

// The spatial dimensions of a volume in volume order, slowest first, and
// the world axis (0 x, 1 y, 2 z) each holds.
struct resample_axes {
    int dims[3];
    int world_axis[3];
    int sizes[3];
};

// FALSE when the volume lacks one of x, y and z.
BOOLEAN get_resample_axes(Volume volume, resample_axes *axes);

struct resample_plan {
    Volume source;
    Volume output;
    resample_axes source_axes;
    resample_axes output_axes;

    // The dimensions that are not spatial (the same in source and result),
    // walked as frames, the last fastest.
    int n_frame_dims;
    int frame_dims[MAX_DIMENSIONS];
    int frame_sizes[MAX_DIMENSIONS];
    int64_t n_frames;

    int degrees;
    BOOLEAN use_linear_at_edge;
    // The source's B-spline coefficients, or null for evaluate_volume's
    // interpolation.
    const bspline_volume_struct *bspline;
    Real fill_value;
    resample_detail::value_mapping mapping;
    resample_detail::spline_tables tables;
    // Nearest voxel onto a result with the source's type and mapping: the
    // stored voxels are copied, the fill stored as fill_voxel.
    BOOLEAN copy_voxels;
    Real fill_voxel;

    // Where the points of a row come from.
    General_transform *transform; // null: the identity
    BOOLEAN carry_back_through_inverse;
    BOOLEAN linear;
    // With linear: spatial voxel (a, b, c) of the result, in its volume
    // order, to the source's spatial voxel in its volume order.
    Real matrix[3][4];
    int lattice_step;
};

// Positions (resample_positions.cpp).

// TRUE with the matrix when the source and result grids and the transform
// are all linear; FALSE when a point must be carried one at a time. ERROR
// (after a message) for a singular or non-finite linear transform.
Status plan_linear_positions(resample_plan *plan, BOOLEAN *linear);

// Source positions (3 per point, the source's spatial dimensions in volume
// order) of the n points of the result's row at spatial indexes a, b (the
// two slower spatial dimensions) from c0 along the fastest.
void compute_row_positions(const resample_plan *plan, int a, int b, int c0, int n,
                           Real positions[]);

// The same at one point, always through the transform (never the matrix).
void compute_exact_position(const resample_plan *plan, int a, int b, int c, Real position[3]);

// TRUE when points go through a three-dimensional thin-plate spline applied
// forwards (through_inverse: through the transform's inverse).
BOOLEAN is_forward_spline_3d(const General_transform *transform, BOOLEAN through_inverse);

// Such a spline applied to n world points (x, y, z each) in place, giving
// what thin_plate_spline_transform gives each, bit for bit.
void spline_transform_points(const General_transform *transform, int n, Real points[]);

// Points carried on a coarser lattice and interpolated linearly between its
// nodes, for non-linear transforms when lattice_step is above 1.
class resample_lattice {
  public:
    resample_lattice() = default;
    ~resample_lattice();
    resample_lattice(const resample_lattice &) = delete;
    resample_lattice &operator=(const resample_lattice &) = delete;

    // The nodes of the lattice over the result, carried exactly (threads
    // share the planes of nodes). ERROR after a message when they cannot be
    // held.
    Status build(const resample_plan *plan, int n_threads);
    void row_positions(int a, int b, int c0, int n, Real positions[]) const;

  private:
    int step_ = 1;
    int nodes_[3] = {0, 0, 0};
    int sizes_[3] = {0, 0, 0};
    Real *points_ = nullptr; // nodes_[0] x nodes_[1] x nodes_[2] x 3
    int node_index(int axis, int index, Real *fraction) const;
};

// Rows (resample_rows.cpp).

struct resample_block_table;

// What the threads share while they fill rows: where the source's frames
// and the result's voxels are.
struct resample_row_job {
    const resample_plan *plan;
    // A source in memory: its first voxel and the strides of its spatial
    // dimensions (the plan's order) and of its frame dimensions, in
    // elements. Null for a cached source, read through blocks instead.
    const void *source_data;
    int64_t source_strides[3];
    int64_t source_frame_strides[MAX_DIMENSIONS];
    const resample_block_table *blocks;
    // The same for the result; null for a cached result, written voxel by
    // voxel under store_lock.
    void *output_data;
    int64_t output_strides[3];
    int64_t output_frame_strides[MAX_DIMENSIONS];
    std::mutex *store_lock;
};

// Interpolates the source, frame by frame, at the n positions of the
// result's row (a, b) from c0 and stores the values there; values is
// scratch of n. Real values stored widen value_range (when not null) by the
// finite ones. Different runs may be filled at once by different threads.
void resample_row(const resample_row_job *job, int a, int b, int c0, int n, const Real positions[],
                  Real values[], Real value_range[2]);

// Cached sources (resample_blocks.cpp).

// The blocks of a cached source that a set of points needs, read once from
// its file while needed and held up to the cache's byte budget.
struct resample_block_window_state;

class resample_block_window {
  public:
    explicit resample_block_window(Volume source, const resample_plan *plan);
    ~resample_block_window();
    resample_block_window(const resample_block_window &) = delete;
    resample_block_window &operator=(const resample_block_window &) = delete;

    // Makes every block holding a sample of the n_points positions present.
    Status gather(const Real positions[], int64_t n_points);
    const resample_block_table *table() const { return table_; }
    int64_t n_blocks_read() const { return n_read_; }

  private:
    Volume source_;
    const resample_plan *plan_;
    resample_block_table *table_;
    resample_block_window_state *state_;
    int64_t n_read_ = 0;
};

// One voxel of a frame of a cached source through the block table: the
// stored value, as a double.
Real get_resample_block_voxel(const resample_block_table *table, int64_t frame, int i, int j,
                              int k);

#endif
