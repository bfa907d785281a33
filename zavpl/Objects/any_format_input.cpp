// Choosing an object list reader by the filename's extension.

#include "Objects/any_format_input.h"

#include "KEL_formats/tag_points.h"
#include "Objects/graphics_file.h"
#include "Objects/landmark_file.h"
#include "Objects/tag_objects.h"
#include "Prog_utils/filenames.h"

Status input_objects_any_format(Volume volume, const char filename[], Colour marker_colour,
                                Real marker_size, Marker_types marker_type, int *n_objects,
                                object_struct ***object_list) {
    // The landmark suffix is tested first, then the tag suffix, so only a name matching neither
    // falls through to the graphics reader.
    if (filename_extension_matches(filename, get_default_landmark_file_suffix()))
        return input_landmark_file(volume, filename, marker_colour, marker_size, marker_type,
                                   n_objects, object_list);
    if (filename_extension_matches(filename, get_default_tag_file_suffix()))
        return input_tag_objects_file(filename, marker_colour, marker_size, marker_type, n_objects,
                                      object_list);
    // The format reported by input_graphics_file is dropped here; callers get only the object
    // list.
    File_formats format;
    return input_graphics_file(filename, &format, n_objects, object_list);
}
