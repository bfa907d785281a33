/*
 * Reads a volume file for slicing and works out the world box and sampling step that a SnapVolume
 * carries. read_snap_volume opens the source first. It then counts the file's spatial dimensions,
 * so a file with fewer than three is turned away before input_volume runs. Library messages are
 * held by a QuietLibraries object, and only their first line goes into *why. The world box comes
 * from the voxels' outer corners, and world_point_in_volume tests a point against those same
 * half-voxel faces.
 */
#include "ivsnap_slices_volume.h"

#include <algorithm>
#include <cmath>

#include "ivsnap_capture.h"

namespace {

// Dimensions named for a spatial axis in the file's image.
int count_spatial_dimensions(const char *path, bool *readable) {
    int n_dims = 0;
    STRING *names = nullptr;
    *readable = get_file_dimension_names(path, &n_dims, &names) == OK;
    int spatial = 0;
    for (int i = 0; i < n_dims; ++i) {
        int axis;
        if (convert_dim_name_to_spatial_axis(names[i], &axis)) ++spatial;
        delete_string(names[i]);
    }
    if (names != nullptr) FREE(names);
    return spatial;
}

void world_box(Volume volume, double lo[3], double hi[3]) {
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);
    for (int c = 0; c < 3; ++c) {
        lo[c] = INFINITY;
        hi[c] = -INFINITY;
    }
    // Bit d of corner picks the low or high outer face along voxel dimension d, so the eight
    // values of corner give the box's eight corners. A rotated or flipped mapping can put the
    // world minimum at any corner, which is why min and max are taken over all eight.
    for (int corner = 0; corner < 8; ++corner) {
        Real voxel[MAX_DIMENSIONS] = {0, 0, 0, 0, 0};
        for (int d = 0; d < 3; ++d)
            voxel[d] = (corner >> d & 1) ? sizes[d] - 0.5 : -0.5;
        Real world[3];
        convert_voxel_to_world(volume, voxel, &world[0], &world[1], &world[2]);
        for (int c = 0; c < 3; ++c) {
            lo[c] = std::min(lo[c], (double)world[c]);
            hi[c] = std::max(hi[c], (double)world[c]);
        }
    }
}

} // namespace

SnapVolume::~SnapVolume() {
    if (volume != nullptr) {
        QuietLibraries quiet;
        delete_volume(volume);
    }
}

bool read_snap_volume(const std::string &path, const char *what, SnapVolume *out,
                      std::string *why) {
    if (!out->source.open(path, why)) return false;
    const char *readable = out->source.readable_path().c_str();

    QuietLibraries quiet;
    bool dims_read;
    int spatial = count_spatial_dimensions(readable, &dims_read);
    if (!dims_read) {
        std::string said = first_line(quiet.finish());
        *why = "cannot read " + std::string(what) + " " + path + (said.empty() ? "" : ": " + said);
        return false;
    }
    // This is checked before input_volume, so a file with only two spatial dimensions gets this
    // message rather than a library error.
    if (spatial < 3) {
        quiet.finish();
        *why = path + " has fewer than three spatial dimensions";
        return false;
    }
    // Any other dimensions are the file's further volumes (the first is
    // shown) or vector components (averaged).
    const char *names[3] = {"any_spatial_dimension", "any_spatial_dimension",
                            "any_spatial_dimension"};
    Status status =
        input_volume(readable, 3, names, NC_NAT, FALSE, 0.0, 0.0, TRUE, &out->volume, nullptr);
    std::string said = first_line(quiet.finish());
    if (status != OK || out->volume == nullptr) {
        *why = "cannot read " + std::string(what) + " " + path + (said.empty() ? "" : ": " + said);
        return false;
    }

    world_box(out->volume, out->lo, out->hi);
    Real separations[MAX_DIMENSIONS];
    get_volume_separations(out->volume, separations);
    // The step is the smallest non-zero absolute separation: separations 2, -1 and 3 give 1. When
    // all three are zero it stays infinite and falls back to 1.
    out->step = INFINITY;
    for (int d = 0; d < 3; ++d)
        if (separations[d] != 0.0) out->step = std::min(out->step, std::fabs(separations[d]));
    if (!std::isfinite(out->step)) out->step = 1.0;
    return true;
}

bool world_point_in_volume(Volume volume, const double world[3]) {
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);
    Real voxel[MAX_DIMENSIONS];
    convert_world_to_voxel(volume, world[0], world[1], world[2], voxel);
    for (int d = 0; d < 3; ++d)
        if (!(voxel[d] >= -0.5 && voxel[d] <= sizes[d] - 0.5)) return false;
    return true;
}
