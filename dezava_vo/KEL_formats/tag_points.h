#ifndef DEZAVA_VO_TAG_POINTS_H
#define DEZAVA_VO_TAG_POINTS_H

// Tag point files: lists of corresponding points in one or two volumes, each
// with an optional weight, structure id, patient id and label.
//
//   KEL Tag Point File
//   Volumes = 1;
//   %a comment line
//
//   Points =
//    10 20 30 1.5 4 -1 "left eye"
//    -5.25 0 12 "nose";
//
// A tag line holds x y z (and x y z of the second volume), then none, one
// (the label), three (weight, structure id, patient id) or four (those and
// the label) words. A list read is held in parallel arrays, each of which the
// caller may decline by passing a null address; what is read belongs to the
// caller, who releases it with free_tag_points.

#include <cstdio>

#include "Prog_utils/basic.h"

// "tag".
const char *get_default_tag_file_suffix(void);

// Opens filename (default suffix "tag"), reads it with input_tag_points and
// closes it. The arrays are null and the count 0 when the open fails.
Status input_tag_file(const char filename[], int *n_volumes, int *n_tag_points,
                      Real ***tags_volume1, Real ***tags_volume2, Real **weights,
                      int **structure_ids, int **patient_ids, STRING **labels);

// Reads the header and every tag. Tags missing a field default to weight 0,
// ids -1 and no label (null). After a bad tag the result is ERROR, and the
// tags before it stay in the arrays and are counted.
Status input_tag_points(FILE *file, int *n_volumes, int *n_tag_points, Real ***tags_volume1,
                        Real ***tags_volume2, Real **weights, int **structure_ids,
                        int **patient_ids, STRING **labels);

// Reads the header up to and including the "=" after "Points".
Status initialize_tag_file_input(FILE *file, int *n_volumes);

// Reads one tag; TRUE when one was read. FALSE with *status OK at the end of
// the list, FALSE with ERROR after a bad tag. Any output may be null.
BOOLEAN input_one_tag(FILE *file, int n_volumes, Real tag_volume1[], Real tag_volume2[],
                      Real *weight, int *structure_id, int *patient_id, STRING *label,
                      Status *status);

// Writes a whole file (default suffix "tag"). The arguments are checked
// before the file is opened; the file is closed in every case.
Status output_tag_file(const char filename[], const char comments[], int n_volumes,
                       int n_tag_points, Real **tags_volume1, Real **tags_volume2, Real weights[],
                       int structure_ids[], int patient_ids[], STRING labels[]);

// Header, every tag and the terminator. weights, structure_ids, patient_ids
// and labels may be null. Labels may not hold a double quote, newline or
// carriage return: such a list is refused before anything is written.
Status output_tag_points(FILE *file, const char comments[], int n_volumes, int n_tag_points,
                         Real **tags_volume1, Real **tags_volume2, Real weights[],
                         int structure_ids[], int patient_ids[], STRING labels[]);

// The header, with each line of comments (may be null) as a comment line.
Status initialize_tag_file_output(FILE *file, const char comments[], int n_volumes);

// One tag line. With a weight, or with only ids, the line holds weight,
// structure id and patient id (0 and -1 for those not given); a label (even
// empty) follows in double quotes.
Status output_one_tag(FILE *file, int n_volumes, Real tag_volume1[], Real tag_volume2[],
                      Real *weight, int *structure_id, int *patient_id, STRING label);

// Writes ";\n".
Status terminate_tag_file_output(FILE *file);

// Frees everything a read returned; null arrays are skipped.
void free_tag_points(int n_volumes, int n_tag_points, Real **tags_volume1, Real **tags_volume2,
                     Real weights[], int structure_ids[], int patient_ids[], STRING labels[]);

#endif
