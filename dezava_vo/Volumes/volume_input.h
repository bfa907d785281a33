#ifndef DEZAVA_VO_VOLUME_INPUT_H
#define DEZAVA_VO_VOLUME_INPUT_H

// The state of the generic volume input, which reads VORN files and the
// free-format raw files described by a small text header (extension "fre").

#include <cstdio>

#include "Prog_utils/basic.h"
#include "Volumes/data_types.h"
#include "Volumes/vorn_file.h"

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

#endif
