// Checks and geometry shared by the scan-conversion primitives.

#include "Volumes/scan_grid.h"

#include <cmath>

#include "Prog_utils/messages.h"
#include "Geometry/general_transform.h"
#include "Geometry/transforms.h"
#include "Volumes/voxel_to_world.h"

namespace {

// TRUE when label survives storage in type unchanged.
BOOLEAN type_holds_label(Data_types type, int label) {
    switch (type) {
    case FLOAT:
        // Integers beyond 2^24 lose their low bits in single precision.
        return std::fabs((Real)label) <= 16777216.0;
    case DOUBLE:
        return TRUE;
    // A volume with no data type can store no label.
    case NO_DATA_TYPE:
        return FALSE;
    default: {
        // Starts as an empty range, low above high, so no label passes unless get_type_range
        // writes both bounds.
        Real low = 1.0, high = 0.0;
        get_type_range(type, &low, &high);
        // For a range of 0 to 255, label 255 passes while 256 and -1 fail.
        return (Real)label >= low && (Real)label <= high;
    }
    }
}

} // namespace

BOOLEAN start_scan_grid(const char *caller, Volume volume, Volume label_volume, int label,
                        scan_grid *grid) {
    // Each check returns at the first failure, after one message; the null test comes first
    // because every later step reads the volumes.
    if (volume == nullptr || label_volume == nullptr) {
        print_error("%s: no volume or no label volume.\n", caller);
        return FALSE;
    }
    int n_dimensions = get_volume_n_dimensions(volume);
    for (int c = 0; c < N_DIMENSIONS; ++c) {
        // spatial_axes gives the volume dimension holding x, y and z; an index outside the
        // volume's dimensions means that axis is missing.
        int d = volume->spatial_axes[c];
        if (d < 0 || d >= n_dimensions) {
            print_error("%s: the volume does not have three spatial dimensions.\n", caller);
            return FALSE;
        }
        grid->dimension[c] = d;
    }

    int sizes[MAX_DIMENSIONS], label_sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);
    get_volume_sizes(label_volume, label_sizes);
    // Dimension counts are compared first, so the loop reads only sizes both volumes have.
    BOOLEAN same = get_volume_n_dimensions(label_volume) == n_dimensions;
    for (int d = 0; same && d < n_dimensions; ++d)
        same = sizes[d] == label_sizes[d];
    if (!same) {
        print_error("%s: the label volume does not have the sizes of the volume.\n", caller);
        return FALSE;
    }
    if (!volume_is_alloced(label_volume)) {
        print_error("%s: the label volume has no storage.\n", caller);
        return FALSE;
    }
    if (!type_holds_label(get_volume_data_type(label_volume), label)) {
        print_error("%s: the label volume's type cannot hold the label %d.\n", caller, label);
        return FALSE;
    }

    General_transform *transform = get_voxel_to_world_transform(volume);
    if (get_transform_type(transform) != LINEAR) {
        print_error("%s: the volume's voxel-to-world mapping is not linear.\n", caller);
        return FALSE;
    }
    const Transform *forward = get_linear_transform_ptr(transform);
    const Transform *inverse = get_inverse_linear_transform_ptr(transform);
    // A projective bottom row would make the mapping of segments nonlinear.
    BOOLEAN affine = forward != nullptr && inverse != nullptr;
    // The bottom rows of both matrices must be exactly 0, 0, 0, 1; any other value fails, however
    // small the difference.
    for (int c = 0; affine && c < 4; ++c)
        affine = Transform_elem(*forward, 3, c) == (c == 3 ? 1.0 : 0.0) &&
                 Transform_elem(*inverse, 3, c) == (c == 3 ? 1.0 : 0.0);
    if (!affine) {
        print_error("%s: the volume's voxel-to-world mapping is not linear.\n", caller);
        return FALSE;
    }
    for (int r = 0; r < N_DIMENSIONS; ++r) {
        for (int c = 0; c < 4; ++c) {
            grid->to_world[r][c] = Transform_elem(*forward, r, c);
            grid->to_voxel[r][c] = Transform_elem(*inverse, r, c);
        }
        const Real *row = grid->to_voxel[r];
        // Length of row r of to_voxel, the most voxel coordinate r can change per world unit
        // moved: for 2-unit voxels along the axes the row is (0.5, 0, 0) and the reach 0.5.
        grid->reach[r] = std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]);
    }

    grid->label_volume = label_volume;
    grid->label = (Real)label;
    grid->empty = FALSE;
    for (int c = 0; c < N_DIMENSIONS; ++c)
        grid->sizes[c] = sizes[grid->dimension[c]];
    // Dimensions that are not spatial are written at index 0, which must exist.
    for (int d = 0; d < n_dimensions; ++d)
        if (sizes[d] < 1) grid->empty = TRUE;
    // An empty grid still counts as a success; empty tells callers there are no voxels to write.
    return TRUE;
}

BOOLEAN check_scan_items(const char *caller, int n_points, const Point *points, int n_items,
                         const int *end_indices, const int *indices) {
    if (n_points < 0 || n_items < 0) {
        print_error("%s: negative point or item count.\n", caller);
        return FALSE;
    }
    if ((n_points > 0 && points == nullptr) || (n_items > 0 && end_indices == nullptr)) {
        print_error("%s: points or end indices missing.\n", caller);
        return FALSE;
    }
    // end_indices are cumulative: item i uses the indices from the previous end up to its own, so
    // {3, 6} means two items of three indices each, and the last end is the total.
    int previous = 0;
    for (int i = 0; i < n_items; ++i) {
        if (end_indices[i] < previous) {
            print_error("%s: end indices decrease at item %d.\n", caller, i);
            return FALSE;
        }
        previous = end_indices[i];
    }
    // Indices are required only when some item has any.
    if (previous > 0 && indices == nullptr) {
        print_error("%s: indices missing.\n", caller);
        return FALSE;
    }
    // Only the indices' range is checked; the points' coordinates are not looked at here.
    for (int k = 0; k < previous; ++k) {
        if (indices[k] < 0 || indices[k] >= n_points) {
            print_error("%s: index %d lies outside the %d points.\n", caller, indices[k], n_points);
            return FALSE;
        }
    }
    return TRUE;
}
