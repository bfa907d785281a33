#ifndef ZAVPL_ANY_FORMAT_INPUT_H
#define ZAVPL_ANY_FORMAT_INPUT_H

// Object lists from a graphics object file, a landmark file or a tag point
// file, the reader chosen by the filename's extension.

#include "Objects/objects.h"
#include "Volumes/volume.h"

// "lmk": input_landmark_file with all the arguments; "tag":
// input_tag_objects_file (the volume is not used); any other name:
// input_graphics_file. A ".gz", ".z" or ".Z" ending is not part of the
// extension. The list is empty on entry (count 0, null array).
Status input_objects_any_format(Volume volume, const char filename[], Colour marker_colour,
                                Real marker_size, Marker_types marker_type, int *n_objects,
                                object_struct ***object_list);

#endif
