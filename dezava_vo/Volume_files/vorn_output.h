#ifndef DEZAVA_VO_VORN_OUTPUT_H
#define DEZAVA_VO_VORN_OUTPUT_H

// Volume file output: a volume (or several, into a file with more
// dimensions) written into a new VORN file through an image conversion
// variable that turns voxel values into the file's stored values.
//
// Calling order: initialize_vorn_output, then optionally (define mode only)
// copy_auxiliary_data_from_vorn_file or add_vorn_history, then any number
// of output_vorn_volume, output_volume_to_vorn_file_position or
// output_vorn_hyperslab calls, then close_vorn_output. A file whose writing
// failed is never marked "complete".

#include <netcdf.h>

#include "Prog_utils/basic.h"
#include "Geometry/general_transform.h"
#include "Volumes/data_types.h"
#include "Volume_files/vorn_file.h"
#include "Volume_files/vorn_output_options.h"

// Creates the file and defines its dimensions, dimension variables and slice
// ranges; "image" is defined when definition ends. dim_names may be null
// only for 3 dimensions ("zspace", "yspace", "xspace"). NC_NAT as type means
// the volume's type, sign and voxel range. Null after a message on any
// failure; a file already created is then removed.
Vorn_file initialize_vorn_output(const char *filename, int n_dimensions,
                                 const char *const dim_names[], const int sizes[],
                                 nc_type file_nc_data_type, BOOLEAN file_signed_flag,
                                 Real file_voxel_min, Real file_voxel_max,
                                 General_transform *voxel_to_world_transform,
                                 Volume volume_to_attach, const vorn_output_options *options);

// Appends history_string (as it is) to the global "history". Define mode only.
Status add_vorn_history(Vorn_file file, const char *history_string);

// Copies the other variables, global attributes and the attributes of
// "image", "image-min", "image-max" and "rootvariable" of another VORN file,
// appends the history, and ends define mode.
Status copy_auxiliary_data_from_vorn_file(Vorn_file file, const char *filename,
                                          const char *history_string);
Status copy_auxiliary_data_from_open_vorn_file(Vorn_file file, int src_cdfid,
                                               const char *history_string);

// Ends definition and sets up writing; later volumes may go anywhere.
Status set_vorn_output_random_order(Vorn_file file);

// Writes file_count values from file_start (per file dimension) out of a
// caller's array of data_type. to_array[d] is the array dimension of file
// dimension d, or -1 (count 1 there).
Status output_vorn_hyperslab(Vorn_file file, Data_types data_type, int n_array_dims,
                             const int array_sizes[], void *array_data_ptr, const int to_array[],
                             const long file_start[], const long file_count[]);

// The attached volume at the next position of the dimensions outside it.
Status output_vorn_volume(Vorn_file file);

// volume_count voxels of volume, from its origin, at file_start. The volume
// must have the attached volume's storage type and ranges.
Status output_volume_to_vorn_file_position(Vorn_file file, Volume volume, const int volume_count[],
                                           const long file_start[]);

// Marks the file "complete", closes it and frees the record (also on
// failure). ERROR when the mark or the close fails.
Status close_vorn_output(Vorn_file file);

// One-call outputs: define, copy auxiliary data (from original_filename when
// given) or add the history, write, close. On failure the file is closed and
// removed.
Status output_volume(const char *filename, nc_type file_nc_data_type, BOOLEAN file_signed_flag,
                     Real file_voxel_min, Real file_voxel_max, Volume volume, const char *history,
                     const vorn_output_options *options);
Status output_modified_volume(const char *filename, nc_type file_nc_data_type,
                              BOOLEAN file_signed_flag, Real file_voxel_min, Real file_voxel_max,
                              Volume volume, const char *original_filename, const char *history,
                              const vorn_output_options *options);

// The output file's dimension names (new list, free with
// delete_dimension_names) and sizes: the options' order, else the order of
// original_filename when it holds all the volume's names, else the volume's.
STRING *create_output_dim_names(Volume volume, const char *original_filename,
                                const vorn_output_options *options, int file_sizes[]);

// Copies of the names of the dimensions of a file's "image", in file order
// (free each name and the list).
Status get_file_dimension_names(const char *filename, int *n_dims, STRING *dim_names[]);

// The auxiliary data of original_filename (when it is another file that
// exists) with history, or just the history.
Status copy_volume_auxiliary_and_history(Vorn_file vorn_file, const char *filename,
                                         const char *original_filename, const char *history);

// Matches volume dimensions to file dimensions of equal names: each volume
// dimension takes the first free file dimension of its name. ERROR after a
// message unless every volume dimension is matched.
Status get_dimension_ordering(int n_vol_dims, const char *const vol_dim_names[], int n_file_dims,
                              const char *const file_dim_names[], int to_volume[], int to_file[]);

// Defines "image" and leaves define mode.
Status end_file_def(Vorn_file file);

// Ends definition and sets up writing when not yet done.
Status check_vorn_output_variables(Vorn_file file);

// Writes volume_count voxels of volume, from its origin, at file_start.
Status output_the_volume(Vorn_file file, Volume volume, const int volume_count[],
                         const long file_start[]);

#endif
