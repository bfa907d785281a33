#ifndef ZAVPICTURE_SLICES_GLASS_H
#define ZAVPICTURE_SLICES_GLASS_H

// The glass view: instead of slices, maximum-intensity projections through
// the whole volume along each panel's axis, the image's brightest value and
// the map's strongest drawn value on each ray.

#include <vector>

#include <dezava_vo.h>

#include "Slices/plane.h"
#include "Slices/stat_colours.h"
#include "Slices/volume_box.h"

// The largest value of the image along each sample's ray through the box
// (the grid's plane stepped across the box at the grid's step, sampled at
// the degree), NaN where the ray meets no voxel. The samples are laid out
// for the grid (lay_out_samples).
void project_image(Volume image, const VolumeBox &box, const SliceGrid &grid,
                   int degrees_continuity, SliceSamples *samples);

// The map's value of largest |value| among those the colours draw, along
// each sample's ray, nearest voxels; NaN where none is drawn.
void project_map(Volume stat, const StatColours &colours, const VolumeBox &box,
                 const SliceGrid &grid, std::vector<double> *values);

#endif
