#ifndef DEZAVA_VO_VOLUME_FRAMES_H
#define DEZAVA_VO_VOLUME_FRAMES_H

// A series of volumes held as one: three spatial dimensions and up to two
// others (time, vector_dimension), in any order. Each combination of the
// others' indices is a frame, numbered in the volume's own order of those
// dimensions (time-major for a NIfTI series); smoothing and label
// statistics work frame by frame on 3-D copies.

#include <cstdint>

#include "Volumes/volume.h"

struct volume_frames {
    int n_frames;
    // The non-spatial dimensions, in the volume's order, and their sizes.
    int n_others;
    int others[MAX_DIMENSIONS];
    int other_sizes[MAX_DIMENSIONS];
};

// OK and the frames of a volume in memory with three spatial dimensions
// (a plain 3-D volume has one frame); ERROR after the message of
// check_spatial_volume ("caller: the what must have three spatial
// dimensions ...") otherwise.
Status get_volume_frames(const char *caller, Volume volume, const char *what,
                         volume_frames *frames);

// A new 3-D volume in memory of frame (0 <= frame < n_frames): the spatial
// dimensions in the volume's order, its grid, stored type, voxel and real
// ranges and voxels. Null after a message when it cannot be made.
Volume copy_volume_frame(Volume volume, const volume_frames &frames, int frame);

// Stores the voxels of a 3-D volume made by copy_volume_frame (or on its
// grid, of the same stored type) as frame of volume.
void put_volume_frame(Volume volume, const volume_frames &frames, int frame, Volume frame_volume);

#endif
