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
// A grid transform is a section of its own,
//
//   Transform_Type = Grid_Transform;
//   Invert_Flag = True;
//   Displacement_Volume = out_grid_0.vrn;
//
// naming its displacement volume relative to the transform file's folder,
// and several sections one after another make a concatenation, applied in
// file order.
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

// Writes transform (linear, thin-plate spline, grid, or a concatenation of
// them) with comments (may be null) as comment lines after the header. Each
// grid's displacement volume is written beside filename (which a grid
// needs) as <filename without ".xfm">_grid_<n>.vrn, n counted on from
// *n_side_files (null: from 0), which is then advanced. Other kinds and
// non-finite values are refused with a message before anything is
// written. ERROR when a write fails; the volumes written are then removed.
Status output_transform(FILE *file, const char *filename, int *n_side_files, const char *comments,
                        General_transform *transform);

#endif
