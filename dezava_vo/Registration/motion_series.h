#ifndef DEZAVA_VO_MOTION_SERIES_H
#define DEZAVA_VO_MOTION_SERIES_H

// Motion correction of a functional run: every frame (3-D volumes on one
// grid) aligned rigidly to a reference. The reference's pyramid and
// samples are made once for the run; each frame is then its own rigid
// registration onto them (normalised correlation, coarse to fine), threads
// working within a frame, so frames are independent of each other.
//
// A frame's parameters describe the transform carrying its world onto the
// reference's: x' = c + t + Rz Ry Rx (x - c), c the world position of the
// grid's centre index (n - 1) / 2, t in mm along the world axes, the
// rotations in radians, counter-clockwise about each world axis.

#include <cstdint>
#include <vector>

#include "Geometry/general_transform.h"
#include "Volumes/volume.h"

struct motion_parameters {
    Real translations[3]; // mm
    Real rotations[3];    // radians
    Real framewise_displacement; // mm, rotations as arcs on a 50 mm sphere; 0 for the first
};

// The reference's radius in framewise displacement.
constexpr Real MOTION_HEAD_RADIUS = 50.0;

struct motion_options {
    int n_threads;       // 0: every usable core
    int64_t max_samples; // reference voxels sampled at each level; 0 for all
    Real tolerance;      // mm a step may still move the samples when a level ends
};

void set_default_motion_options(motion_options *options);

// Aligns each frame to reference (on the frames' grid); fills params (and
// transforms, frame world to reference world, when not null). ERROR after
// a message when the volumes cannot be aligned (a constant reference, a
// frame that does not overlap it).
Status align_frames(Volume reference, const std::vector<Volume> &frames,
                    const motion_options *options, std::vector<motion_parameters> *params,
                    std::vector<Transform> *transforms);

// Fills each frame's framewise displacement from the parameters: the sum
// of the absolute changes of the six from the frame before.
void set_framewise_displacement(std::vector<motion_parameters> *params);

#endif
