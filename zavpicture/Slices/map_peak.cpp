#include "Slices/map_peak.h"

#include <cmath>

#include "Slices/voxel_values.h"
#include "Volumes/volume_access.h"

bool largest_cluster_peak(Volume stat, const StatColours &colours, double world[3]) {
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(stat, sizes);
    // 1 where the map is drawn, in a byte volume of the map's grid (in
    // memory, unless it is beyond the cache threshold: then no peak). No
    // call below prints: pictures may be drawn on several threads.
    Volume drawn = create_volume(3, nullptr, NC_BYTE, FALSE, 0.0, 1.0);
    set_volume_sizes(drawn, sizes);
    set_volume_real_range(drawn, 0.0, 1.0);
    unsigned char *mask = alloc_volume_data(drawn) == OK
                              ? static_cast<unsigned char *>(get_volume_data_start(drawn))
                              : nullptr;
    bool any = false;
    if (mask != nullptr)
        for_each_real_value(stat, [&](uint64_t at, double value) {
            mask[at] = colours.shows(value);
            any = any || mask[at];
        });
    int64_t peak = -1;
    if (any && keep_largest_voxel_piece(drawn, nullptr) == OK) {
        double largest = -1;
        for_each_real_value(stat, [&](uint64_t at, double value) {
            if (mask[at] != 0 && std::fabs(value) > largest) {
                largest = std::fabs(value);
                peak = (int64_t)at;
            }
        });
    }
    delete_volume(drawn);
    if (peak < 0) return false;
    const int64_t plane = (int64_t)sizes[1] * sizes[2];
    Real voxel[MAX_DIMENSIONS] = {(Real)(peak / plane), (Real)(peak / sizes[2] % sizes[1]),
                                  (Real)(peak % sizes[2]), 0, 0};
    Real x, y, z;
    convert_voxel_to_world(stat, voxel, &x, &y, &z);
    world[0] = x;
    world[1] = y;
    world[2] = z;
    return true;
}

bool picture_cut(const VolumePictureInputs &inputs, const VolumePictureOptions &options,
                 const VolumeBox &box, const StatColours &stat_colours, double cut[3]) {
    if (options.cut_given) {
        for (int c = 0; c < 3; ++c)
            cut[c] = options.cut[c];
        return false;
    }
    if (inputs.stat != nullptr && options.montage == 0 &&
        largest_cluster_peak(inputs.stat, stat_colours, cut))
        return true;
    for (int c = 0; c < 3; ++c)
        cut[c] = (box.lo[c] + box.hi[c]) / 2;
    return false;
}
