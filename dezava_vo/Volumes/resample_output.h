#ifndef DEZAVA_VO_RESAMPLE_OUTPUT_H
#define DEZAVA_VO_RESAMPLE_OUTPUT_H

// Inside the library: the grid a resampling fills and the volume it fills.

#include <netcdf.h>

#include "Prog_utils/basic.h"
#include "Volumes/resample_internal.h"

// ERROR after a message unless the grid has x, y and z with sizes of 1 or
// more, finite non-zero steps, finite starts and cosines that span space.
Status check_resample_grid(Volume grid, resample_axes *axes);

// The result's type and how its voxels map to real values.
struct resample_type_choice {
    nc_type nc_data_type;
    BOOLEAN signed_flag;
    bool same_type;           // the source's type and sign
    bool keep_source_mapping; // the source's voxel range and mapping, unchanged
    bool keep_identity;       // voxels are real values, as the source's: both ranges widened
    bool explicit_range;      // the caller's real range
    Real real_min, real_max;
};

// ERROR after a message for an unknown type, a fill value an integer type
// cannot hold, or a real range that is not finite.
Status choose_resample_type(Volume source, Real fill_value, const resample_options *options,
                            resample_type_choice *choice);

// The result, allocated (in memory or in the cache): the source's dimensions
// and frames, the grid's spatial dimensions (in the grid's order, in the
// source's spatial places) with its geometry, the space type of the target
// world. Null after a message when it cannot be had, or does not fit in
// memory, the cache's temporary file or output_filename's file system (not
// null: the file the caller will write it to).
Volume create_resample_output(Volume source, const resample_axes &source_axes, Volume grid,
                              const resample_axes &grid_axes, BOOLEAN has_transform,
                              const resample_type_choice &choice, const char *output_filename);

#endif
