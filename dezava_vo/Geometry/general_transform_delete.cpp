// Release of what a general transform owns.

#include "Geometry/general_transform.h"

#include "Prog_utils/alloc.h"
#include "Prog_utils/messages.h"
#include "Volumes/volume.h"

// Releases only the storage belonging to the member set that the type selects, recursing for
// concatenations. The type field itself is left unchanged.
void delete_general_transform(General_transform *transform) {
    switch (transform->type) {
    case LINEAR:
        if (transform->linear_transform != nullptr) FREE(transform->linear_transform);
        if (transform->inverse_linear_transform != nullptr)
            FREE(transform->inverse_linear_transform);
        break;
    case THIN_PLATE_SPLINE:
        // Whatever arrays exist, whatever the counts say.
        if (transform->points != nullptr) FREE2D(transform->points);
        if (transform->displacements != nullptr) FREE2D(transform->displacements);
        transform->n_points = 0;
        break;
    case USER_TRANSFORM:
        if (transform->user_data != nullptr) FREE(transform->user_data);
        transform->size_user_data = 0;
        break;
    case CONCATENATED_TRANSFORM:
        if (transform->transforms != nullptr) {
            // Each component is deleted in place before the array holding them is freed; freeing
            // the array first would leave this loop reading released memory.
            for (int i = 0; i < transform->n_transforms; ++i)
                delete_general_transform(&transform->transforms[i]);
            FREE(transform->transforms);
        }
        transform->n_transforms = 0;
        break;
    case GRID_TRANSFORM:
        if (transform->displacement_volume != nullptr)
            delete_volume(transform->displacement_volume);
        // Cleared so that the transform no longer refers to the deleted volume, whatever
        // delete_volume did.
        transform->displacement_volume = nullptr;
        break;
    default:
        // A type outside the five handled kinds is reported, and nothing is freed.
        handle_internal_error("delete_general_transform");
        break;
    }
}
