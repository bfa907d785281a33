#ifndef ZAVPL_TRANSFORM_IO_H
#define ZAVPL_TRANSFORM_IO_H

// General transforms as text, one transform per stream, in the KEL text
// conventions:
//
//   KEL Transform File
//   %comment lines
//   Transform_Type = Linear;
//   Linear_Transform =
//    4 rows of 4 numbers;
//
// or, for a thin-plate spline,
//
//   Transform_Type = Thin_Plate_Spline;
//   Invert_Flag = False;
//   Number_Dimensions = 3;
//   Points = n_points rows of n_dimensions numbers;
//   Displacements = n_points + n_dimensions + 1 rows of n_dimensions numbers;
//
// Numbers carry 17 significant digits, so a transform read back is the one
// written, bit for bit, whatever the process's locale.

#include <cstdio>

#include <dezava_vo.h>

// Reads one transform from file, strictly in order and no further than its
// last ";", so the stream may be a pipe. Arrays grow as values arrive; no
// count in the stream sizes an allocation. On success the record is filled
// and the caller's to delete; on failure a message names filename (when
// given), ERROR is returned, transform is untouched and nothing stays
// allocated.
Status input_transform(FILE *file, const char *filename, General_transform *transform);

// Writes transform (linear or thin-plate spline) with comments (may be null)
// as comment lines after the header. n_side_files numbers data files written
// beside the transform by kinds that keep one; the kinds written here keep
// none, so it may be null and is not changed. Other kinds and non-finite
// values are refused with a message before anything is written. ERROR when
// a write fails.
Status output_transform(FILE *file, const char *filename, int *n_side_files, const char *comments,
                        General_transform *transform);

#endif
