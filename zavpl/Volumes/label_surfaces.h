#ifndef ZAVPL_LABEL_SURFACES_H
#define ZAVPL_LABEL_SURFACES_H

// Surfaces around the voxels of labels in a label volume, drawn as
// isosurfaces are (Volumes/isosurface.h): closed where a label's region
// does not reach the volume's edge, normals pointing out of the region,
// each surface point half way between a voxel of the label and one of
// another. A voxel carries the label its real value rounds to.
//
// One pass over the volume finds the box each label's voxels fill; each
// surface is then drawn over its own box only, so many labels cost little
// more than one, and each surface is the very mesh its label alone would
// give.

#include "Objects/objects.h"
#include "Volumes/isosurface.h"
#include "Volumes/volume.h"

// With one_per_label TRUE, surfaces[i] receives the surface of labels[i]
// (n_labels meshes); with FALSE, surfaces[0] receives one surface around
// the voxels of any of the labels. The meshes are initialised here (pass
// uninitialised or deleted ones; delete them with delete_polygons); a label
// no voxel carries gives an empty mesh. options may be null (the defaults).
// ERROR after a message, with every mesh empty, for the volumes and options
// extract_isosurface refuses, or n_labels below 1.
Status extract_label_surfaces(Volume volume, int n_labels, const int labels[],
                              BOOLEAN one_per_label, const surface_options_struct *options,
                              polygons_struct surfaces[]);

// The labels the voxels of a 3-D volume carry, other than 0, rising, in a
// new array (FREE it; null when there are none). ERROR after a message for
// a volume that is not 3-D or has no voxels, or one that carries more than
// 65536 different labels (not a label volume).
Status get_volume_labels(Volume volume, int *n_labels, int **labels);

#endif
