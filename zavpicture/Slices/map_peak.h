#ifndef ZAVPICTURE_SLICES_MAP_PEAK_H
#define ZAVPICTURE_SLICES_MAP_PEAK_H

// Where a picture of a statistics map is cut when no cut is given: at the
// peak of the map's largest cluster, as the field's plotting tools choose
// the cluster (the largest connected piece of the voxels the map is drawn
// at), so that the panels pass through the blob that matters.

#include <dezava_vo.h>

#include "Slices/stat_colours.h"
#include "Slices/volume_box.h"
#include "volume_picture.h"

// The world point of the voxel of largest |value| (of equal ones, the
// first in the map's order) in the largest piece of the map's voxels that
// the colours draw (voxels joined by their faces). False when the map is
// drawn nowhere.
bool largest_cluster_peak(Volume stat, const StatColours &colours, double world[3]);

// Where the three panels are cut: the options' cut; without one, for a
// statistics map, the peak of its largest cluster, which answers true;
// else the centre of the image's box.
bool picture_cut(const VolumePictureInputs &inputs, const VolumePictureOptions &options,
                 const VolumeBox &box, const StatColours &stat_colours, double cut[3]);

#endif
