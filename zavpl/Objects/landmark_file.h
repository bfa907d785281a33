#ifndef ZAVPL_LANDMARK_FILE_H
#define ZAVPL_LANDMARK_FILE_H

// Landmark files (default suffix "lmk"): marked points, one per line,
//
//   x y z size structure_id patient_id label
//
// in ASCII. With a 3-D volume the point is in Talairach grid coordinates of
// that volume and is converted to and from its world coordinates; without one
// it is a world position. The size field is not used: readers take the
// caller's marker size, and the writer repeats x there. The label is the rest
// of the line, blanks around it and one pair of double quotes removed.

#include <cstdio>

#include "Objects/objects.h"
#include "Volumes/volume.h"

// "lmk".
const char *get_default_landmark_file_suffix(void);

// Sets *n_objects to 0 and appends one marker per landmark of the file, of
// the given colour, size and type, in file order (count 0, null array on
// entry). The first record that does not read, or the end of the file, ends
// the list: that is OK. A failed open returns its status. A volume that is
// not 3-D is reported once and the points are taken as world coordinates.
Status input_landmark_file(Volume volume, const char filename[], Colour marker_colour,
                           Real marker_size, Marker_types marker_type, int *n_objects,
                           object_struct ***object_list);

// One landmark record. Reading fills every field of *marker (white, box,
// size from the argument), handing it a new label; a label the record held
// before is not freed. A record that fails to read frees what it read and
// returns ERROR. Writing refuses a label holding a newline (nothing is
// written) and returns ERROR when a write fails. volume may be null; a volume
// that is not 3-D is reported and not used.
Status io_tag_point(FILE *file, IO_types io_direction, Volume volume, Real size,
                    marker_struct *marker);

#endif
