#ifndef ZAVPICTURE_SLICES_LABELS_H
#define ZAVPICTURE_SLICES_LABELS_H

// Label volumes over slices: each non-zero label blended in its own colour,
// its outline opaque.

#include <vector>

#include <dezava_vo.h>

#include "Slices/plane.h"

// The label at each grid point, top row first: the label volume's nearest
// voxel, rounded to a whole number; 0 outside the label volume, which may
// lie on another grid than the image, and where it holds NaN.
void sample_labels(Volume labels, const SliceGrid &grid, std::vector<int> *values);

// Label 1 is (230, 25, 75), 2 (60, 180, 75), 3 (255, 225, 25), 4 (0, 130,
// 200), then further colours of a fixed list; labels beyond it, and
// negative ones, take its colours in turn.
void label_colour(int label, unsigned char rgb[3]);

// Blends every non-zero label over rgb (three bytes a sample, top row first)
// with the given opacity; samples next to another label (4-neighbours
// within the grid) are its outline, drawn opaque.
void blend_labels(const std::vector<int> &labels, int nh, int nv, double opacity,
                  std::vector<unsigned char> *rgb);

#endif
