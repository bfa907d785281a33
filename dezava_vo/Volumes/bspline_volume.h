#ifndef DEZAVA_VO_BSPLINE_VOLUME_H
#define DEZAVA_VO_BSPLINE_VOLUME_H

// A volume's real values as B-splines of order 0 to 3 over its three spatial
// dimensions, frame by frame (the other dimensions): coefficients
// prefiltered so that the spline passes through every voxel, then evaluated
// at any point as a tensor product. This is the interpolation of the common
// image pipelines (scipy.ndimage's map_coordinates and affine_transform with
// prefilter, nibabel's and nilearn's resampling), which differs from
// evaluate_volume's interpolating splines of the same degree. Orders 0 and 1
// are the nearest voxel and linear interpolation with the same edges.

#include <cstdint>

#include "Prog_utils/basic.h"
#include "Volumes/volume.h"

// Which interpolation a caller wants for a degree of continuity d: the
// volume evaluation's interpolating splines (d from -1 to 2), or the
// B-spline of order d + 1 (a B-spline of order n has n - 1 continuous
// derivatives: d 2 is the cubic B-spline, 1 the quadratic).
typedef enum { EVALUATION_SPLINES = 0, PREFILTERED_BSPLINES = 1 } Interpolation_kinds;

// What lies beyond the edge, as scipy.ndimage's modes of the same name:
// CONSTANT: points beyond the grid of voxel centres (0 to size - 1 in some
//   dimension) take the fill value; the coefficients continue mirrored
//   about the edge voxels.
// NEAREST: the edge voxels continue outwards without end.
typedef enum { BSPLINE_CONSTANT = 0, BSPLINE_NEAREST = 1 } Bspline_boundaries;

struct bspline_volume_struct {
    int order;
    Bspline_boundaries boundary;
    int spatial_dims[3]; // the volume's spatial dimensions, slowest first
    int sizes[3];
    // Coefficients kept beyond each edge (the nearest boundary continues the
    // edge voxels that far before filtering), and the sizes with them.
    int pad;
    int padded_sizes[3];
    // The other dimensions, slowest first, walked as frames, the last
    // fastest.
    int n_frame_dims;
    int frame_dims[MAX_DIMENSIONS];
    int frame_sizes[MAX_DIMENSIONS];
    int64_t n_frames;
    int64_t frame_stride; // coefficients per frame
    double *coefficients; // n_frames x padded sizes, the last fastest
};

// The coefficients of volume (three spatial dimensions, voxels in memory or
// in the cache) for B-splines of order 0 to 3, prefiltered on up to
// n_threads threads (below 1: every core); the result does not depend on
// their number. ERROR after a message for a volume without x, y and z or
// voxels, an order outside 0 to 3, or coefficients that do not fit in
// memory (check_size_fits: 8 bytes a voxel, more with the nearest edge).
Status create_bspline_volume(Volume volume, int order, Bspline_boundaries boundary, int n_threads,
                             bspline_volume_struct *bspline);

void delete_bspline_volume(bspline_volume_struct *bspline);

// The spline of one frame at spatial voxel coordinates (the spatial
// dimensions' order, slowest first); fill_value beyond the edge with the
// constant boundary, and for coordinates that are not numbers. Safe to call
// from many threads at once.
Real evaluate_bspline_volume(const bspline_volume_struct *bspline, int64_t frame,
                             const Real position[3], Real fill_value);

#endif
