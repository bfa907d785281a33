#include "Slices/map_peak.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Slices/voxel_values.h"
#include "Volumes/volume_access.h"

bool largest_cluster_peak(Volume stat, const StatColours &colours, double world[3]) {
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(stat, sizes);
    const int64_t plane = (int64_t)sizes[1] * sizes[2];
    // 1 where the map is drawn, and the box that holds those voxels: the
    // pieces are found in that box alone, since no piece reaches beyond it
    // (a map drawn in a few blobs is a small part of its grid).
    std::vector<unsigned char> mask((size_t)(plane * sizes[0]), 0);
    int lo[3] = {sizes[0], sizes[1], sizes[2]}, hi[3] = {-1, -1, -1};
    for_each_real_value(stat, [&](uint64_t at, double value) {
        if (!colours.shows(value)) return;
        mask[at] = 1;
        const int index[3] = {(int)((int64_t)at / plane), (int)((int64_t)at / sizes[2] % sizes[1]),
                              (int)((int64_t)at % sizes[2])};
        for (int d = 0; d < 3; ++d) {
            lo[d] = std::min(lo[d], index[d]);
            hi[d] = std::max(hi[d], index[d]);
        }
    });
    if (hi[0] < 0) return false;
    // The box as a byte volume (in memory, unless it is beyond the cache
    // threshold: then no peak). No call below prints: pictures may be
    // drawn on several threads.
    const int box[3] = {hi[0] - lo[0] + 1, hi[1] - lo[1] + 1, hi[2] - lo[2] + 1};
    Volume drawn = create_volume(3, nullptr, NC_BYTE, FALSE, 0.0, 1.0);
    set_volume_sizes(drawn, box);
    set_volume_real_range(drawn, 0.0, 1.0);
    unsigned char *piece = alloc_volume_data(drawn) == OK
                               ? static_cast<unsigned char *>(get_volume_data_start(drawn))
                               : nullptr;
    // Row by row between the map's mask and the box, either way.
    auto each_row = [&](const auto &copy) {
        for (int z = 0; z < box[0]; ++z)
            for (int y = 0; y < box[1]; ++y)
                copy(&mask[(size_t)((lo[0] + z) * plane + (int64_t)(lo[1] + y) * sizes[2] + lo[2])],
                     piece + ((size_t)z * box[1] + y) * box[2]);
    };
    bool any = piece != nullptr;
    if (any) {
        each_row([&](unsigned char *row, unsigned char *in_box) { memcpy(in_box, row, box[2]); });
        any = keep_largest_voxel_piece(drawn, nullptr) == OK;
        if (any)
            each_row([&](unsigned char *row, unsigned char *in_box) { memcpy(row, in_box, box[2]); });
    }
    delete_volume(drawn);
    int64_t peak = -1;
    if (any) {
        double largest = -1;
        for_each_real_value(stat, [&](uint64_t at, double value) {
            if (mask[at] != 0 && std::fabs(value) > largest) {
                largest = std::fabs(value);
                peak = (int64_t)at;
            }
        });
    }
    if (peak < 0) return false;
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
