#ifndef DEZAVA_VO_VORN_INPUT_H
#define DEZAVA_VO_VORN_INPUT_H

// Reading a volume from a VORN file: file dimensions matched to volume
// dimensions by name, geometry from the dimension variables, stored values
// converted and normalised by an image conversion variable, the image read in
// slabs. Files with more dimensions than the volume hold a sequence of
// volumes; a last dimension "vector_dimension" is averaged or packed into
// colours.

#include "Prog_utils/basic.h"
#include "Volumes/data_types.h"
#include "Volume_files/vorn_file.h"

// Options.

// Promote to zero, average vectors, no colours, colour sizes 3 to 4,
// components 0, 1, 2, 3, no user range.
void set_default_vorn_input_options(vorn_input_options *options);
void set_vorn_input_promote_invalid_to_zero_flag(vorn_input_options *options, BOOLEAN flag);
void set_vorn_input_promote_invalid_to_min_flag(vorn_input_options *options, BOOLEAN flag);
void set_vorn_input_vector_to_scalar_flag(vorn_input_options *options, BOOLEAN flag);
void set_vorn_input_vector_to_colour_flag(vorn_input_options *options, BOOLEAN flag);
// A size of 0 or less is refused with a warning; the option stays.
void set_vorn_input_colour_dimension_size(vorn_input_options *options, int size);
void set_vorn_input_colour_max_dimension_size(vorn_input_options *options, int size);
void set_vorn_input_colour_indices(vorn_input_options *options, const int indices[4]);
void set_vorn_input_user_real_range(vorn_input_options *options, Real minimum, Real maximum);

// Opening and reading.

// Opens the expanded name read-only and sets up the input of volume from it
// (options may be null: the defaults). Null after a message on failure, with
// the file closed.
Vorn_file initialize_vorn_input(const char *filename, Volume volume,
                                const vorn_input_options *options);

// The same on a file already open; on failure the caller closes the file.
Vorn_file initialize_vorn_input_from_vorn_id(int vorn_id, Volume volume,
                                             const vorn_input_options *options);

// Reads the next slab of the current volume (allocating the volume first
// when needed). FALSE once the volume is complete; *fraction_done is the
// fraction read so far. A cached volume is complete at once: its cache reads
// the file on demand.
BOOLEAN input_more_vorn_file(Vorn_file file, Real *fraction_done);

// The same, but reading several slabs at a time, straight from the file and
// on two threads, where the file and the volume allow it; the voxels are
// those input_more_vorn_file reads, bit for bit, and *fraction_done rises
// in larger steps.
BOOLEAN input_more_vorn_file_quickly(Vorn_file file, Real *fraction_done);

// How many voxels the quick input reads at a time, at most (whole slabs, at
// least two); 0 or less restores the default of 16,777,216.
void set_quick_input_voxels(int64_t n_voxels);

// Reads the region start/count (file coordinates, one entry per file
// dimension) into the array of n_array_dims dimensions whose element
// (0, ..., 0) of the region is at array_data_ptr and whose full sizes are
// array_sizes; file dimension d goes to array dimension to_array[d] (-1: not
// in the array, count 1).
Status input_vorn_hyperslab(Vorn_file file, Data_types data_type, int n_array_dims,
                            const int array_sizes[], void *array_data_ptr, const int to_array[],
                            const long start[], const long count[]);

// input_vorn_hyperslab straight from the file and on two threads
// (vricv_get_fast), only for a region that lies as one run of the file and
// of the array: ERROR, with nothing printed, when it cannot be read that
// way, and the array's region is then undefined; input_vorn_hyperslab reads
// it then, to the same values.
Status input_vorn_hyperslab_quickly(Vorn_file file, Data_types data_type, int n_array_dims,
                                    const int array_sizes[], void *array_data_ptr,
                                    const int to_array[], const long start[], const long count[]);

// Moves to the next volume of a multi-volume file: FALSE when one is ready,
// TRUE when there is none.
BOOLEAN advance_input_volume(Vorn_file file);

// Back to the start of the first volume.
void reset_input_volume(Vorn_file file);

// Closes the file and frees the record. ERROR for null or a failed close.
Status close_vorn_input(Vorn_file file);

// TRUE when a read of this input failed (its voxels hold the fill value).
BOOLEAN vorn_input_failed(Vorn_file file);

int get_n_input_volumes(Vorn_file file);
int get_vorn_file_id(Vorn_file file);

// The number of dimensions of the file's "image", or -1 after a message.
int get_vorn_file_n_dimensions(const char *filename);

#endif
