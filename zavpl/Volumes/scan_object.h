#ifndef ZAVPL_SCAN_OBJECT_H
#define ZAVPL_SCAN_OBJECT_H

// Marking the voxels a graphics object passes through: the object and
// everything inside its models are handed, kind by kind, to the
// scan-conversion primitives of scan_voxels.h.

#include "Prog_utils/basic.h"
#include "Objects/objects.h"
#include "Volumes/volume.h"

// Walks object and, depth first, the contents of every model in it,
// invisible objects included. Line sets, markers, polygon sets and
// quadrilateral meshes go to their primitive (the surfaces with
// max_distance as given); any other kind prints "scan_object_to_volume:
// object type %d not handled." and the walk goes on. A null object does
// nothing.
void scan_object_to_volume(object_struct *object, Volume volume, Volume label_volume, int label,
                           Real max_distance);

#endif
