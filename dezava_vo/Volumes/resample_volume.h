#ifndef DEZAVA_VO_RESAMPLE_VOLUME_H
#define DEZAVA_VO_RESAMPLE_VOLUME_H

// Resampling: a volume carried through a transform onto another grid. The
// target grid drives the work: every target voxel's world point is carried
// back into the source and the source is interpolated there, exactly as
// evaluate_volume interpolates it (nearest voxel, linear, quadratic or cubic),
// so every target voxel is written once and any kind of transform fits.
// Rows of the target are shared among threads; the result does not depend on
// their number.

#include <cstdint>

#include <netcdf.h>

#include "Prog_utils/basic.h"
#include "Geometry/general_transform.h"
#include "Volumes/volume.h"

// What a resampling did, for callers that want to know.
struct resample_statistics {
    int n_threads;                // threads that shared the rows
    BOOLEAN linear_path;          // one voxel-to-voxel matrix, walked along rows
    int64_t n_source_blocks_read; // blocks of a cached source read from its file
};

struct resample_options {
    // FALSE: the transform maps source world to target world, and each
    // target point goes back through its inverse. TRUE: the transform maps
    // target world to source world and is applied as it is.
    BOOLEAN use_transform_as_given;
    // Type of the result. NC_NAT: the source's type and sign.
    nc_type nc_data_type;
    BOOLEAN signed_flag;
    // Real range of the result while real_min < real_max. Otherwise an
    // integer result keeps the source's mapping when the fill value lies in
    // the source's real range; when not, a result of the source's type whose
    // voxels are their own real values (labels) stays so if the fill value is
    // a whole number of that type (both ranges widened to it), and any other
    // maps the source's real range widened to the fill value onto its voxel
    // range; a real-valued result gets the source's real range widened to
    // the values written.
    Real real_min;
    Real real_max;
    // Quadratic and cubic interpolation fall back to linear, and linear to
    // the nearest voxel, within their margin of the source's edge (TRUE, the
    // default), or take the fill value for samples beyond the edge (FALSE).
    // Linear interpolation always takes the fill value for corners beyond
    // the edge, as evaluate_volume does for three dimensions.
    BOOLEAN use_linear_at_edge;
    // Threads to share the rows; 0 (the default) for the cores this process
    // may use. User transforms, grids held in the cache, and thin-plate
    // splines while the allocation checker is on run in one thread.
    int n_threads;
    // Above 1: a non-linear transform is evaluated only every lattice_step
    // target voxels along each axis (and at the last voxel) and interpolated
    // linearly in between. 0 or 1 (the default): at every voxel.
    int lattice_step;
    // A progress report ("Resampling") on standard output for long runs.
    BOOLEAN show_progress;
    // Filled in when not null.
    resample_statistics *statistics;
    // The file the caller will write the result to, or null. Before any
    // work the result is checked to fit (check_volume_fits): in memory or
    // the cache's temporary file, and in this file's file system.
    const char *output_filename;
};

// The defaults: the transform's inverse, the source's type, the real range
// chosen as above, linear fallback at the edge, every core, exact, no
// report, no statistics.
void set_default_resample_options(resample_options *options);

// The source (three spatial dimensions and up to two others, in memory or in
// the cache) carried through transform (null: the identity) onto the grid
// of target_grid: its spatial sizes, separations, starts and direction
// cosines (its voxels, if any, are not read). The result is a new volume
// whose dimensions are the source's, the spatial ones in the grid's order;
// frames of the other dimensions (time, vector) are each resampled alike.
// degrees_continuity: -1 nearest voxel, 0 linear, 1 quadratic, 2 cubic.
// Points outside the source take fill_value (NaN only for float or double
// results). A linear transform is folded with both grids into one
// voxel-to-voxel matrix. Null after a message for unusable arguments (a
// singular transform, a grid with a zero size or step, a source without x,
// y and z), or a result that does not fit where it would be held.
//
// Each voxel of the result holds what evaluate_volume gives at the source
// voxel of its carried-back point (with use_linear_at_edge as in the
// options), stored as set_volume_real_value stores it but limited to the
// result's voxel range. Non-linear transforms give that point exactly;
// through the linear matrix it agrees to within 1e-9 voxel. Where a
// corner of the linear interpolation beyond the edge has weight 0, its fill
// value does not count (the evaluation would give NaN for a NaN fill there).
Volume resample_volume(Volume source, General_transform *transform, Volume target_grid,
                       int degrees_continuity, Real fill_value, const resample_options *options);

// A grid for resample_volume from numbers in x, y, z order: sizes, steps,
// starts and direction cosines (rows for the x, y and z axes; each is
// normalised). A 3-D volume with dimensions "zspace", "yspace", "xspace",
// without voxels. Null after a message for a size below 1, a step of 0, a
// number that is not finite or cosines that do not span space.
Volume create_resample_grid(const int sizes[3], const Real steps[3], const Real starts[3],
                            const Real direction_cosines[3][3]);

#endif
