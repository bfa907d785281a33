#ifndef ZAVPL_TAG_OBJECTS_H
#define ZAVPL_TAG_OBJECTS_H

// Tag point files read as lists of marker objects.

#include "Objects/objects.h"

// Sets *n_objects to 0 and appends one marker per tag point of the file, in
// file order (count 0, null array on entry): at the tag's first-volume
// position, with its label, its ids (a negative one becomes -1), its weight
// as size when positive (marker_size otherwise), and the given colour and
// type. The second volume's points are not used. A file that cannot be read
// gives the tag reader's status and an empty list.
Status input_tag_objects_file(const char filename[], Colour marker_colour, Real marker_size,
                              Marker_types marker_type, int *n_objects,
                              object_struct ***object_list);

#endif
