#ifndef DEZAVA_VO_REGISTER_NONLINEAR_H
#define DEZAVA_VO_REGISTER_NONLINEAR_H

// Deformable registration: a smooth invertible map (a diffeomorphism) that
// carries one volume (the source) onto another (the target) after a linear
// transform, found symmetrically: both images are drawn toward a space
// halfway between them by two deformations, each step composed into its
// deformation (never added, so the map stays invertible) after a Gaussian
// blur (the "fluid" part), the deformations themselves blurred (the
// "elastic" part), and each deformation's inverse kept beside it. An update
// that would fold the map is shrunk. The work runs coarse to fine over the
// target's grid halved per level, threads sharing slices, and the result is
// the same whatever their number.
//
// The result is a general transform from source world to target world: the
// linear part, then a grid transform. Its displacement volume, on the
// target's grid, holds the displacement that takes each target voxel back
// to where it lies in the (linearly moved) source, and the grid part is
// flagged as inverted, so resampling the source onto the target (which asks
// where each target voxel lies in the source) costs one lookup a voxel;
// carrying points forward through it inverts the grid point by point. The
// inverse is a transform of its own, built the same way from the other
// field.

#include "Prog_utils/basic.h"
#include "Geometry/general_transform.h"
#include "Registration/register_volumes.h"
#include "Volumes/volume.h"

typedef enum : int {
    // Local normalised cross-correlation in a box about each voxel, for the
    // same contrast (the default).
    NONLINEAR_CROSS_CORRELATION = 0,
    // The mean of the squared differences, for the same contrast and scale.
    NONLINEAR_MEAN_SQUARES = 1
} Register_nonlinear_cost;

struct nonlinear_options {
    Register_nonlinear_cost cost;
    int radius; // of the correlation's box, in voxels (1 to 8)
    // Levels, coarsest first: level l works on the target's grid
    // subsampled by 2^(n_levels - 1 - l) (never below 4 voxels an axis),
    // for at most iterations[l] steps.
    int n_levels;
    int iterations[REGISTER_MAX_LEVELS];
    Real fluid;   // standard deviation of each update's blur, voxels of the level
    Real elastic; // of the deformations' blur (0: none)
    Real step;    // the longest move of one update, voxels of the level
    int n_threads;         // 0: the cores this process may use
    BOOLEAN show_progress; // a line per level on standard output
};

struct nonlinear_report {
    int n_levels;
    int iterations[REGISTER_MAX_LEVELS]; // steps taken per level
    Real similarity[REGISTER_MAX_LEVELS]; // at each level's end (higher is better)
    Real least_jacobian;    // of the source-to-target deformation, on the target's grid
    Real inverse_error;     // mm: the largest |forward(inverse(y)) - y| over the target's grid
    int n_threads;
};

// The defaults: cross-correlation of radius 2, three levels of 100, 70 and
// 40 steps, a fluid blur of 3 voxels and an elastic one of 0.5, steps of
// 0.25 voxels, every core, no progress lines.
void set_default_nonlinear_options(nonlinear_options *options);

// Registers source onto target (3-D volumes, 4 voxels or more along each
// axis). The linear part is linear->initial when linear->init is
// REGISTER_INIT_TRANSFORM; otherwise it is found first by register_volumes
// with linear's options and the affine model (linear may be null for the
// defaults; its report goes to linear_report when not null). Fills
// transform (source world to target world) and, when not null, inverse and
// report; the caller deletes the transforms. ERROR after a message,
// nothing filled, for unusable options or volumes (a constant one, one that
// is not 3-D), or when the linear step fails.
Status register_volumes_nonlinear(Volume source, Volume target, const register_options *linear,
                                  const nonlinear_options *options, General_transform *transform,
                                  General_transform *inverse, register_report *linear_report,
                                  nonlinear_report *report);

// The determinant of the derivative of transform at every voxel centre of
// like (taken as points in the transform's source world), by central
// differences of half a voxel: a float volume on like's grid, the
// caller's to delete, or null after a message (like is not a 3-D volume
// on a linear grid). Threads share slices when the transform allows it.
Volume transform_jacobian_volume(General_transform *transform, Volume like, int n_threads);

#endif
