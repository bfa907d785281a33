// Tag point files as marker objects.

#include "Objects/tag_objects.h"

#include "KEL_formats/tag_points.h"
#include "Objects/models.h"
#include "Objects/object_ops.h"

Status input_tag_objects_file(const char filename[], Colour marker_colour, Real marker_size,
                              Marker_types marker_type, int *n_objects,
                              object_struct ***object_list) {
    *n_objects = 0;
    int n_volumes = 1, n_tag_points = 0;
    Real **tags_volume1 = nullptr;
    Real *weights = nullptr;
    int *structure_ids = nullptr, *patient_ids = nullptr;
    STRING *labels = nullptr;
    // The second volume's points are not wanted, so they are not kept.
    Status status = input_tag_file(filename, &n_volumes, &n_tag_points, &tags_volume1, nullptr,
                                   &weights, &structure_ids, &patient_ids, &labels);
    if (status == OK) {
        for (int i = 0; i < n_tag_points; ++i) {
            object_struct *object = create_object(MARKER);
            marker_struct *marker = get_marker_ptr(object);
            const Real *point = tags_volume1[i];
            fill_Point(marker->position, point[0], point[1], point[2]);
            // The label passes to the marker rather than being copied: the
            // tag list is freed below anyway.
            marker->label = labels[i];
            labels[i] = nullptr;
            marker->structure_id = structure_ids[i] < 0 ? -1 : structure_ids[i];
            marker->patient_id = patient_ids[i] < 0 ? -1 : patient_ids[i];
            marker->size = weights[i] > 0.0 ? weights[i] : marker_size;
            marker->colour = marker_colour;
            marker->type = marker_type;
            add_object_to_list(n_objects, object_list, object);
        }
    }
    // A failed read keeps the tags before the bad one: they go too.
    free_tag_points(n_volumes, n_tag_points, tags_volume1, nullptr, weights, structure_ids,
                    patient_ids, labels);
    return status;
}
