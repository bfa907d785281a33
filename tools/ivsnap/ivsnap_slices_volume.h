#ifndef IVSNAP_SLICES_VOLUME_H
#define IVSNAP_SLICES_VOLUME_H

// A volume file read for slicing: its three spatial dimensions, the box it
// covers in world space and the step slices are sampled at.

#include <string>
#include <vector>

#include <dezava_vo.h>

#include "ivsnap_inputs.h"
#include "ivsnap_large_buffer.h"
#include "ivsnap_slices_plane.h"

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
    std::string path; // as given, for messages
    // Between open_snap_volume and read_snap_voxels: the input whose voxels
    // are still to be read.
    volume_input_struct input{};
    bool input_open = false;
};

// Reads the volume in path (what describes it in messages: "volume" or
// "label volume"), also when gzip compressed it. A volume too big for the
// cache threshold stays in its file and is read block by block as slices
// need it. False with *why on one line when the file cannot be read or has
// fewer than three spatial dimensions.
bool read_snap_volume(const std::string &path, const char *what, SnapVolume *out, std::string *why);

// The first half of read_snap_volume: the volume's geometry, box and step,
// its voxels not yet read.
bool open_snap_volume(const std::string &path, const char *what, SnapVolume *out, std::string *why);

// The second half: reads the voxels of an opened volume. A volume held in
// memory whose file has just its three spatial dimensions reads only the
// voxels in the boxes, as long as they are fewer than half of it; the rest
// stay unread and must not be looked at. Empty boxes read every voxel.
// False with *why on one line when a read fails.
bool read_snap_voxels(SnapVolume *image, const char *what, const std::vector<VoxelBox> &boxes,
                      std::string *why);

// Or instead: reads only the voxels in the boxes, one block each, all held
// in *memory, leaving the volume's own voxels unread (it serves for its
// geometry and value mapping). False with *why empty, having read nothing, when the file's
// layout or the boxes' size do not allow it (read_snap_voxels then); false
// with *why on one line when a read fails.
bool read_snap_blocks(SnapVolume *image, const char *what, const std::vector<VoxelBox> &boxes,
                      std::vector<VoxelBlock> *blocks, LargeBuffer *memory, std::string *why);

// True when the world point lies within the volume's voxels (their outer
// faces included).
bool world_point_in_volume(Volume volume, const double world[3]);

#endif
