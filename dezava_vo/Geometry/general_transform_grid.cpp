// Creation of grid transforms over a volume of displacement vectors.

#include "Geometry/general_transform.h"

#include "Prog_utils/messages.h"
#include "Prog_utils/string_funcs.h"
#include "Volumes/volume.h"

namespace {

// The index of the vector dimension of a usable displacement volume: four
// dimensions, "xspace", "yspace" and "zspace" once each, and one more of
// size 3. Otherwise -1 after the messages.
int find_vector_dimension(Volume volume) {
    if (volume == nullptr) {
        print_error("Grid transform needs a displacement volume.\n");
        return -1;
    }
    if (get_volume_n_dimensions(volume) != 4) {
        print_error("Grid transform must be 4 dimensional.\n");
        return -1;
    }
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);

    int axis_count[N_DIMENSIONS] = {0, 0, 0};
    int vector_dimension = -1;
    int n_vector_dimensions = 0;
    // Each dimension is either a spatial name, counted per axis, or the vector dimension, which
    // must have size 3. Example: names (zspace, yspace, xspace, other) with sizes (n, n, n, 3)
    // give axis counts 1, 1, 1 and vector dimension 3.
    for (int d = 0; d < 4; ++d) {
        int axis;
        if (convert_dim_name_to_spatial_axis(volume->dimension_names[d], &axis)) {
            ++axis_count[axis];
        } else {
            if (sizes[d] != 3) {
                print_error("displacement_volume must have 3 components on ");
                print_error("the non-spatial axis.\n");
                return -1;
            }
            vector_dimension = d;
            ++n_vector_dimensions;
        }
    }
    // Catches a repeated spatial name: two xspace dimensions leave the y or z count at zero.
    if (axis_count[X_AXIS] != 1 || axis_count[Y_AXIS] != 1 || axis_count[Z_AXIS] != 1) {
        print_error("Must have an x, y, and z dimension in displacement volume.\n");
        return -1;
    }
    if (n_vector_dimensions != 1) {
        print_error("displacement_volume must have 3 components on ");
        print_error("the non-spatial axis.\n");
        return -1;
    }
    return vector_dimension;
}

void make_grid(General_transform *transform, Volume volume, int vector_dimension) {
    // Renames the vector dimension on the volume the transform will hold. From
    // create_grid_transform that is the copy, so the caller's volume keeps its name; the no-copy
    // path renames the caller's own volume.
    replace_string(&volume->dimension_names[vector_dimension], create_string("vector_dimension"));
    *transform = General_transform{};
    transform->type = GRID_TRANSFORM;
    transform->inverse_flag = FALSE;
    transform->displacement_volume = volume;
}

} // namespace

void create_grid_transform(General_transform *transform, Volume displacement_volume) {
    int vector_dimension = find_vector_dimension(displacement_volume);
    // The copy is made only after the shape passes. A failed copy takes the same fallback as a bad
    // shape.
    Volume copy = vector_dimension >= 0 ? copy_volume(displacement_volume) : nullptr;
    if (copy == nullptr) {
        // On failure the transform is still filled in, as a linear transform built from a null
        // matrix, instead of being left unset.
        create_linear_transform(transform, nullptr);
        return;
    }
    make_grid(transform, copy, vector_dimension);
}

void create_grid_transform_no_copy(General_transform *transform, Volume displacement_volume) {
    int vector_dimension = find_vector_dimension(displacement_volume);
    if (vector_dimension < 0) {
        create_linear_transform(transform, nullptr);
        return;
    }
    // The transform takes the caller's volume itself, and delete_general_transform later deletes
    // it through delete_volume.
    make_grid(transform, displacement_volume, vector_dimension);
}
