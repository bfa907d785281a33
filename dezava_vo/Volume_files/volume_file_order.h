#ifndef DEZAVA_VO_VOLUME_FILE_ORDER_H
#define DEZAVA_VO_VOLUME_FILE_ORDER_H

// Volume files read as they are: every dimension of the image in the file's
// order, a vector dimension included (asked for no dimensions by name, the
// volume input averages a vector dimension away), stored as in the file.

#include "Prog_utils/basic.h"
#include "Volumes/volume.h"
#include "Volume_files/volume_input.h"

// Starts the input: *volume has the file's geometry, type and ranges but no
// voxels until input_more_of_volume reads them; input_info is the caller's
// to delete (delete_volume_input keeps the volume). ERROR after a message
// when the file cannot be read or has more than five dimensions.
Status start_volume_input_in_file_order(const char *filename, Volume *volume,
                                        volume_input_struct *input_info);

// The whole volume (a volume too big for memory comes in the block cache).
// ERROR after a message, and *volume null, when it cannot be read.
Status input_volume_in_file_order(const char *filename, Volume *volume);

// The volume without voxels: geometry, type and ranges only. ERROR after a
// message, and *volume null, when the file cannot be read.
Status input_volume_header_in_file_order(const char *filename, Volume *volume);

#endif
