// Landmark files: one record per line, read and written by one function so
// the two directions share the layout.

#include "Objects/landmark_file.h"

#include <cstring>
#include <string>

#include "Geometry/colour_pack.h"
#include "Objects/geometry_io.h"
#include "Objects/models.h"
#include "Objects/object_ops.h"
#include "Prog_utils/files.h"
#include "Prog_utils/messages.h"
#include "Prog_utils/string_funcs.h"
#include "Prog_utils/value_io.h"
#include "Volumes/talairach.h"
#include "Volumes/voxel_to_world.h"

namespace {

// The volume the points are interpreted in, or null when it cannot be used.
Volume usable_volume(Volume volume) {
    if (volume != nullptr && get_volume_n_dimensions(volume) != 3) {
        print_error("Error:  volume must be 3d to use for input landmarks.\n");
        return nullptr;
    }
    return volume;
}

// The sizes of the dimensions holding x, y and z (0 for an axis the volume
// lacks), so that a volume stored in any dimension order scales each
// Talairach axis by its own extent.
void xyz_sizes(Volume volume, int sizes_xyz[N_DIMENSIONS]) {
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);
    for (int c = 0; c < N_DIMENSIONS; ++c) {
        int d = volume->spatial_axes[c];
        sizes_xyz[c] = d >= 0 && d < get_volume_n_dimensions(volume) ? sizes[d] : 0;
    }
}

void talairach_to_world(Volume volume, const Point &tal, Point *world) {
    int sizes[N_DIMENSIONS];
    xyz_sizes(volume, sizes);
    Real xyz[N_DIMENSIONS], voxel[MAX_DIMENSIONS];
    convert_talairach_to_voxel(Point_x(tal), Point_y(tal), Point_z(tal), sizes[0], sizes[1],
                               sizes[2], &xyz[0], &xyz[1], &xyz[2]);
    reorder_xyz_to_voxel(volume, xyz, voxel);
    Real x, y, z;
    convert_voxel_to_world(volume, voxel, &x, &y, &z);
    fill_Point(*world, x, y, z);
}

void world_to_talairach(Volume volume, const Point &world, Point *tal) {
    int sizes[N_DIMENSIONS];
    xyz_sizes(volume, sizes);
    Real voxel[MAX_DIMENSIONS], xyz[N_DIMENSIONS];
    convert_world_to_voxel(volume, Point_x(world), Point_y(world), Point_z(world), voxel);
    reorder_voxel_to_xyz(volume, voxel, xyz);
    Real x, y, z;
    convert_voxel_to_talairach(xyz[0], xyz[1], xyz[2], sizes[0], sizes[1], sizes[2], &x, &y, &z);
    fill_Point(*tal, x, y, z);
}

// The rest of the line, up to a newline or the end of the file: the last
// line of a file need not end in a newline.
Status input_rest_of_line(FILE *file, std::string &text) {
    text.clear();
    int ch;
    while ((ch = getc_unlocked(file)) != EOF && ch != '\n')
        text += (char)ch;
    return ch == EOF && ferror(file) ? ERROR : OK;
}

// A carriage return before the newline, blanks around the text and one
// double quote at either end are not part of the label.
STRING label_from_line(std::string &line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    STRING label = strip_outer_blanks(line.c_str());
    if (label == nullptr) return nullptr;
    size_t length = strlen(label);
    size_t first = length > 0 && label[0] == '"' ? 1 : 0;
    if (length > first && label[length - 1] == '"') label[--length] = '\0';
    if (first) memmove(label, label + 1, length);
    return label;
}

Status input_tag_point(FILE *file, Volume volume, Real size, marker_struct *marker) {
    Point point;
    if (io_point(file, READ_FILE, ASCII_FORMAT, &point) != OK) return ERROR;
    marker->colour = make_Colour_0_1(1.0, 1.0, 1.0);
    marker->type = BOX_MARKER;
    if (volume != nullptr)
        talairach_to_world(volume, point, &marker->position);
    else
        marker->position = point;

    Real ignored_size;
    if (io_real(file, READ_FILE, ASCII_FORMAT, &ignored_size) != OK ||
        io_int(file, READ_FILE, ASCII_FORMAT, &marker->structure_id) != OK ||
        io_int(file, READ_FILE, ASCII_FORMAT, &marker->patient_id) != OK)
        return ERROR;
    marker->size = size;

    std::string line;
    if (input_rest_of_line(file, line) != OK) return ERROR;
    STRING label = label_from_line(line);
    if (label == nullptr) return ERROR;
    marker->label = label;
    return OK;
}

Status output_tag_point(FILE *file, Volume volume, const marker_struct *marker) {
    const char *label = marker->label == nullptr ? "" : marker->label;
    if (strchr(label, '\n') != nullptr) {
        print_error("io_tag_point(): a landmark label cannot hold a newline.\n");
        return ERROR;
    }
    Point point = marker->position;
    if (volume != nullptr) world_to_talairach(volume, marker->position, &point);

    // The size field repeats x, which readers ignore.
    int structure_id = marker->structure_id, patient_id = marker->patient_id;
    Status status = io_point(file, WRITE_FILE, ASCII_FORMAT, &point);
    if (status == OK) status = output_float(file, Point_x(point));
    if (status == OK) status = output_int(file, structure_id);
    if (status == OK) status = output_int(file, patient_id);
    if (status == OK && label[0] != '\0') {
        status = output_string(file, " \"");
        if (status == OK) status = output_string(file, label);
        if (status == OK) status = output_string(file, "\"");
    }
    if (status == OK) status = output_newline(file);
    if (status == OK && ferror(file)) status = ERROR;
    return status;
}

} // namespace

const char *get_default_landmark_file_suffix(void) {
    return "lmk";
}

Status io_tag_point(FILE *file, IO_types io_direction, Volume volume, Real size,
                    marker_struct *marker) {
    volume = usable_volume(volume);
    if (io_direction == READ_FILE) return input_tag_point(file, volume, size, marker);
    return output_tag_point(file, volume, marker);
}

Status input_landmark_file(Volume volume, const char filename[], Colour marker_colour,
                           Real marker_size, Marker_types marker_type, int *n_objects,
                           object_struct ***object_list) {
    *n_objects = 0;
    FILE *file;
    Status status = open_file_with_default_suffix(filename, get_default_landmark_file_suffix(),
                                                  READ_FILE, ASCII_FORMAT, &file);
    if (status != OK) return status;

    // Each read checks the volume and reports one that is not 3-D, the
    // last read, which meets the end of the file, too.
    marker_struct record;
    while (io_tag_point(file, READ_FILE, volume, marker_size, &record) == OK) {
        record.colour = marker_colour;
        record.type = marker_type;
        object_struct *object = create_object(MARKER);
        *get_marker_ptr(object) = record; // the label passes to the object
        add_object_to_list(n_objects, object_list, object);
    }
    return close_file(file);
}
