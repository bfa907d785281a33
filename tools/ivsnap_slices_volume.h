#ifndef IVSNAP_SLICES_VOLUME_H
#define IVSNAP_SLICES_VOLUME_H

// A volume file read for slicing: its three spatial dimensions, the box it
// covers in world space and the step slices are sampled at.

#include <string>

#include <dezava_vo.h>

#include "ivsnap_inputs.h"

struct SnapVolume {
    SnapVolume() = default;
    ~SnapVolume();
    SnapVolume(const SnapVolume &) = delete;
    SnapVolume &operator=(const SnapVolume &) = delete;

    Volume volume = nullptr;
    // World box of the voxels' outer faces, per world axis.
    double lo[3] = {0, 0, 0};
    double hi[3] = {0, 0, 0};
    // The smallest step of the three spatial dimensions, in mm.
    double step = 1;
    VolumeSource source;
};

// Reads the volume in path (what describes it in messages: "volume" or
// "label volume"), also when gzip compressed it. A volume too big for the
// cache threshold stays in its file and is read block by block as slices
// need it. False with *why on one line when the file cannot be read or has
// fewer than three spatial dimensions.
bool read_snap_volume(const std::string &path, const char *what, SnapVolume *out, std::string *why);

// True when the world point lies within the volume's voxels (their outer
// faces included).
bool world_point_in_volume(Volume volume, const double world[3]);

#endif
