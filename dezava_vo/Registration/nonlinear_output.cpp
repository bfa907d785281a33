// The deformable registration's result as general transforms.

#include "Registration/nonlinear_output.h"

#include <algorithm>
#include <cmath>

#include "Prog_utils/messages.h"
#include "Volumes/volume_access.h"
#include "Volumes/voxel_to_world.h"

// A null result means either creation or data allocation failed; in the second case the half-made
// volume is deleted first. The grid's rows are copied into the voxel-to-world map, and the
// displacements are converted to millimetres as they are written.
Volume displacement_volume_of(const register_image &grid, const deformation_field &field) {
    static const char *const names[4] = {"zspace", "yspace", "xspace", "vector_dimension"};
    Volume volume = create_volume(4, names, NC_FLOAT, FALSE, 0.0, 0.0);
    if (volume == nullptr) return nullptr;
    const int sizes[4] = {grid.n[2], grid.n[1], grid.n[0], 3};
    set_volume_sizes(volume, sizes);
    alloc_volume_data(volume);
    float *data = static_cast<float *>(get_volume_data_start(volume));
    if (data == nullptr) {
        delete_volume(volume);
        return nullptr;
    }
    // The volume's voxel-to-world map takes voxels in x, y, z order, as the
    // grid's does.
    Transform to_world;
    make_identity_transform(&to_world);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            Transform_elem(to_world, r, c) = grid.to_world[r][c];
    General_transform linear;
    create_linear_transform(&linear, &to_world);
    set_voxel_to_world_transform(volume, &linear);
    // The element order (z, y, x, vector) is the field's own.
    float low = 0.0f, high = 0.0f;
    // field.d holds three voxel-unit components per voxel, so v steps by 3 and also indexes data
    // directly. Only the 3x3 part of to_world is applied, not its translation column, because a
    // displacement is a difference of positions: with 2 mm spacing on a diagonal map, d = (1, 0,
    // 0) becomes (2, 0, 0) mm.
    for (size_t v = 0; v < field.d.size(); v += 3)
        for (int r = 0; r < 3; ++r) {
            const float mm = (float)(grid.to_world[r][0] * field.d[v] +
                                     grid.to_world[r][1] * field.d[v + 1] +
                                     grid.to_world[r][2] * field.d[v + 2]);
            data[v + (size_t)r] = mm;
            low = std::min(low, mm);
            high = std::max(high, mm);
        }
    // low and high start at 0, so the range always covers 0; an all-zero field would leave it
    // empty, and the upper end is widened by 1 in that case.
    set_volume_voxel_range(volume, low, high == low ? low + 1.0f : high);
    return volume;
}

namespace {

// linear, or the grid over field flagged as inverted, as a general
// transform; FALSE when memory ran out.
bool grid_part(const register_image &grid, const deformation_field &field,
               General_transform *part) {
    Volume volume = displacement_volume_of(grid, field);
    if (volume == nullptr) return false;
    // The volume is handed over without a copy. When the result is not a grid transform, the part
    // is deleted and false is returned.
    create_grid_transform_no_copy(part, volume);
    if (get_transform_type(part) != GRID_TRANSFORM) {
        delete_general_transform(part);
        return false;
    }
    // The inverse flag makes the part apply as the inverse of the grid's mapping, as the header
    // describes.
    part->inverse_flag = TRUE;
    return true;
}

} // namespace

Status make_nonlinear_transform(const register_image &grid, const Transform &linear,
                                const deformation_field &back, const deformation_field &forward,
                                General_transform *transform, General_transform *inverse) {
    General_transform line, grid_back;
    create_linear_transform(&line, &linear);
    if (!grid_part(grid, back, &grid_back)) {
        delete_general_transform(&line);
        print_error("register_volumes_nonlinear(): no memory for the displacement volume.\n");
        return ERROR;
    }
    concat_general_transforms(&line, &grid_back, transform);
    delete_general_transform(&grid_back);
    if (inverse != nullptr) {
        General_transform grid_forward, line_back;
        if (!grid_part(grid, forward, &grid_forward)) {
            delete_general_transform(&line);
            // Any failure releases every part made so far, including the finished transform, so on
            // ERROR the caller is left holding nothing new.
            delete_general_transform(transform);
            print_error("register_volumes_nonlinear(): no memory for the displacement volume.\n");
            return ERROR;
        }
        // line is deleted only at the end, after its inverse has been taken here.
        create_inverse_general_transform(&line, &line_back);
        concat_general_transforms(&grid_forward, &line_back, inverse);
        delete_general_transform(&grid_forward);
        delete_general_transform(&line_back);
    }
    delete_general_transform(&line);
    return OK;
}

Real field_inverse_error(const register_image &grid, const deformation_field &forward,
                         const deformation_field &back, int n_threads) {
    deformation_field round_trip;
    compose_fields(back, forward, n_threads, &round_trip);
    double largest = 0.0;
    // Each round-trip residual is converted to mm with the 3x3 part. Squared lengths are compared
    // and a single square root is taken at the end, so an empty field gives 0.
    for (size_t v = 0; v < round_trip.d.size(); v += 3) {
        double length = 0.0;
        for (int r = 0; r < 3; ++r) {
            const double mm = grid.to_world[r][0] * round_trip.d[v] +
                              grid.to_world[r][1] * round_trip.d[v + 1] +
                              grid.to_world[r][2] * round_trip.d[v + 2];
            length += mm * mm;
        }
        largest = std::max(largest, length);
    }
    return std::sqrt(largest);
}
