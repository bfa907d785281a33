#ifndef DEZAVA_VO_FREE_FORMAT_INTERNAL_H
#define DEZAVA_VO_FREE_FORMAT_INTERNAL_H

// The input record of the generic volume input has no fields for what the
// free-format reader must remember beyond the documented ones; its tables
// have room to spare (only the first three entries describe dimensions).

// sizes_in_file[FREE_FORMAT_FAILED_SLICES] counts the slices that could not
// be read.
#define FREE_FORMAT_FAILED_SLICES 3

// axis_index_from_file[FREE_FORMAT_SCAN_MIN] and [FREE_FORMAT_SCAN_MAX] hold
// the range of the stored values (unsigned 8 or 16 bits) found by the scan
// that precedes rescaling.
#define FREE_FORMAT_SCAN_MIN 3
#define FREE_FORMAT_SCAN_MAX 4

#endif
