#ifndef ZAVPICTURE_SLICES_VOLUME_BOX_H
#define ZAVPICTURE_SLICES_VOLUME_BOX_H

// What slicing needs to know of a volume's place in the world: the box its
// voxels cover and the step slices are sampled at; and whether a volume can
// be sliced at all.

#include <string>

#include <dezava_vo.h>

struct VolumeBox {
    // World box of the voxels' outer faces, per world axis.
    double lo[3] = {0, 0, 0};
    double hi[3] = {0, 0, 0};
    // The smallest step of the three spatial dimensions, in mm.
    double step = 1;
};

// The box and step of a volume of three spatial dimensions.
VolumeBox volume_box(Volume volume);

// Why the volume cannot be sliced (it is not of exactly three dimensions,
// all spatial, or its slices are larger than a picture reads), naming it
// by name; empty when it can.
std::string why_not_sliceable(Volume volume, const std::string &name);

// True when the world point lies within the volume's voxels (their outer
// faces included).
bool world_point_in_volume(Volume volume, const double world[3]);

#endif
