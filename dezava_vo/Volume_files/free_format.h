#ifndef DEZAVA_VO_FREE_FORMAT_H
#define DEZAVA_VO_FREE_FORMAT_H

// Free-format volume input: a text header (extension "fre") describing a
// three-dimensional volume of unsigned 8-bit or 16-bit voxels, stored in one
// binary file from a byte offset on, or in one binary file per slice. The
// header holds, separated by blanks, tabs or newlines: the bytes per voxel
// (1 or 2); the x, y and z translations; for slices, rows and columns a
// count, a separation and an axis letter (x, y or z); then the data file
// name and an optional byte offset, or, with a slice count of 0 or less,
// one name and optional offset per slice.

#include "Prog_utils/basic.h"
#include "Volume_files/volume_input.h"

struct volume_struct;
typedef volume_struct *Volume;

// Reads the header and prepares the 3-D volume's type, sizes and geometry
// and the input. ERROR after a message for a header or data file that
// cannot be used.
Status initialize_free_format_input(const char *filename, Volume volume,
                                    volume_input_struct *volume_input);

// Reads the next slice into the volume; TRUE while slices remain. A slice
// that cannot be read is reported and filled with 0, and the input counts
// as failed.
BOOLEAN input_more_free_format_file(Volume volume, volume_input_struct *volume_input,
                                    Real *fraction_done);

// TRUE when a slice of this input could not be read.
BOOLEAN free_format_input_failed(const volume_input_struct *volume_input);

// Frees the buffers and names and closes the data file.
void delete_free_format_input(volume_input_struct *volume_input);

// Reads slice slice_index into the slice buffer and advances slice_index
// (also after a failure).
Status input_slice(volume_input_struct *volume_input);

#endif
