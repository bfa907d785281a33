#ifndef DEZAVA_VO_VORN_FILE_H
#define DEZAVA_VO_VORN_FILE_H

// The state of a volume file open for input or for output, and the options of
// volume file input. One record serves both directions: the first group of
// fields is used by input, the second by output, and the dimension tables by
// both.

#include <netcdf.h>

#include "Prog_utils/basic.h"
#include "Prog_utils/file_replace.h"
#include "Geometry/general_transform.h"
#include "Volumes/data_types.h"
#include "Volume_files/vorn_file_fwd.h"

struct volume_struct;
typedef volume_struct *Volume;

struct vorn_input_options {
    // Out-of-range stored values read as the voxel nearest to real 0 (else as
    // the type's minimum).
    BOOLEAN promote_invalid_to_zero_flag;
    // Average the components of a vector dimension.
    BOOLEAN convert_vector_to_scalar_flag;
    // Pack a vector dimension into RGBA colours.
    BOOLEAN convert_vector_to_colour_flag;
    // Smallest and largest vector sizes treated as colour.
    int dimension_size_for_colour_data;
    int max_dimension_size_for_colour_data;
    // Vector component used for red, green, blue and alpha.
    int rgba_indices[4];
    // When minimum < maximum, the real range to normalise to instead of the
    // file's image range.
    double user_real_range[2];
};
typedef vorn_input_options VIO_vorn_input_options;

struct vorn_file_struct {
    // Input (and shared) state.
    BOOLEAN file_is_being_read;
    int cdfid;
    int img_var;
    int n_file_dimensions;
    long sizes_in_file[VORN_MAX_FILE_DIMS];
    long indices[VORN_MAX_FILE_DIMS];
    STRING dim_names[VORN_MAX_FILE_DIMS];
    Volume volume;
    int to_volume_index[VORN_MAX_FILE_DIMS];
    int to_file_index[MAX_DIMENSIONS];
    int vorn_icv;
    STRING filename;
    BOOLEAN end_volume_flag;
    BOOLEAN converting_to_colour;
    int rgba_indices[4];
    int n_volumes_in_file;
    int valid_file_axes[MAX_DIMENSIONS];
    int n_slab_dims;
    BOOLEAN no_quick_groups; // a quick read of several slabs failed once
    int spatial_axes[N_DIMENSIONS];
    General_transform voxel_to_world_transform;
    vorn_input_options original_input_options;

    // Output state.
    int img_var_id;
    int min_id;
    int max_id;
    Real image_range[2];
    BOOLEAN end_def_done;
    BOOLEAN ignoring_because_cached;
    BOOLEAN variables_written;
    int dim_ids[VORN_MAX_FILE_DIMS];
    BOOLEAN outputting_in_order;
    BOOLEAN entire_file_written;
    nc_type nc_data_type;
    BOOLEAN signed_flag;
    Real valid_range[2];
    int image_dims[VORN_MAX_FILE_DIMS];
    int src_cdfid;
    int src_img_var;

    // Input: a read failed; the voxels it should have filled hold the fill
    // value, and the input ends in ERROR.
    BOOLEAN input_failed;

    // Output: the file is written under a temporary name beside its own and
    // renamed over it by a successful close (Prog_utils/file_replace.h).
    replacement_file_struct replacement;
};
typedef vorn_file_struct VIO_vorn_file_struct;

#endif
