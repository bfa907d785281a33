#ifndef DEZAVA_VO_VOLUME_INPUT_H
#define DEZAVA_VO_VOLUME_INPUT_H

// The state of the generic volume input, which reads VORN files and the
// free-format raw files described by a small text header (extension "fre").

#include <cstdio>

#include "Prog_utils/basic.h"
#include "Volumes/data_types.h"
#include "Volume_files/vorn_file.h"

typedef enum { VRN_FORMAT = 0, FREE_FORMAT = 1 } Volume_file_formats;

struct volume_input_struct {
    Volume_file_formats file_format;
    Vorn_file vorn_file;

    // Free-format input.
    FILE *volume_file;                 // the data file, when all slices are in one
    int slice_index;                   // the next slice to read
    int sizes_in_file[MAX_DIMENSIONS]; // slices, rows, columns
    int axis_index_from_file[MAX_DIMENSIONS];
    Data_types file_data_type; // UNSIGNED_BYTE or UNSIGNED_SHORT
    BOOLEAN one_file_per_slice;
    STRING directory;                   // of the header (owned)
    STRING *slice_filenames;            // one per slice (owned), one-file-per-slice case
    long *slice_byte_offsets;           // one per slice (owned), one-file-per-slice case
    unsigned char *byte_slice_buffer;   // one slice (owned)
    unsigned short *short_slice_buffer; // one slice (owned)
};
typedef volume_input_struct VIO_volume_input_struct;

// Starts reading a volume from a VORN file or, for names with the extension
// "fre", a free-format file. With create_volume_flag (or a null *volume) a
// volume of n_dimensions (outside 1..5: the file's count) is created with
// the given names (null: the defaults), type and range; on failure a volume
// created here is deleted and *volume is null.
Status start_volume_input(const char *filename, int n_dimensions, const char *const dim_names[],
                          nc_type volume_nc_data_type, BOOLEAN volume_signed_flag,
                          Real volume_voxel_min, Real volume_voxel_max, BOOLEAN create_volume_flag,
                          Volume *volume, const vorn_input_options *options,
                          volume_input_struct *input_info);

// Reads more; FALSE when done.
BOOLEAN input_more_of_volume(Volume volume, volume_input_struct *input_info, Real *fraction_done);

// The same, reading several slabs of a VORN file per call where it can
// (input_more_vorn_file_quickly): the same voxels, in fewer and larger
// steps of *fraction_done.
BOOLEAN input_more_of_volume_quickly(Volume volume, volume_input_struct *input_info,
                                     Real *fraction_done);

// TRUE when a read of this input failed.
BOOLEAN volume_input_failed(volume_input_struct *input_info);

void delete_volume_input(volume_input_struct *input_info);

// Deletes the volume and the input.
void cancel_volume_input(Volume volume, volume_input_struct *input_info);

// The whole input in one call, with a progress report. ERROR when it could
// not start or any read failed; a volume created here is then deleted and
// *volume is null.
Status input_volume(const char *filename, int n_dimensions, const char *const dim_names[],
                    nc_type volume_nc_data_type, BOOLEAN volume_signed_flag, Real volume_voxel_min,
                    Real volume_voxel_max, BOOLEAN create_volume_flag, Volume *volume,
                    const vorn_input_options *options);

Vorn_file get_volume_input_vorn_file(volume_input_struct *input_info);

#endif
