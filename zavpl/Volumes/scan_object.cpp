// The dispatch of objects to the scan-conversion primitives. This file is
// also compiled on its own as an object module, linked by programs that
// bring primitives of their own.

#include "Volumes/scan_object.h"

#include "Prog_utils/messages.h"
#include "Objects/object_ops.h"
#include "Objects/traverse.h"
#include "Volumes/scan_voxels.h"

void scan_object_to_volume(object_struct *object, Volume volume, Volume label_volume, int label,
                           Real max_distance) {
    // Otherwise the walk would hand a null record to a primitive.
    if (object == nullptr) return;

    object_traverse_struct object_traverse;
    initialize_object_traverse(&object_traverse, FALSE, 1, &object);
    object_struct *current;
    while (get_next_object_traverse(&object_traverse, &current)) {
        if (current == nullptr) continue;
        switch (current->object_type) {
        case LINES:
            scan_lines_to_voxels(get_lines_ptr(current), volume, label_volume, label);
            break;
        case MARKER:
            scan_marker_to_voxels(get_marker_ptr(current), volume, label_volume, label);
            break;
        case POLYGONS:
            scan_polygons_to_voxels(get_polygons_ptr(current), volume, label_volume, label,
                                    max_distance);
            break;
        case QUADMESH:
            scan_quadmesh_to_voxels(get_quadmesh_ptr(current), volume, label_volume, label,
                                    max_distance);
            break;
        default:
            print_error("scan_object_to_volume: object type %d not handled.\n",
                        (int)current->object_type);
            break;
        }
    }
}
