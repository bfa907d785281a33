#ifndef DEZAVA_VO_REGISTER_VOLUMES_H
#define DEZAVA_VO_REGISTER_VOLUMES_H

// Registration: the linear transform that carries one volume (the source)
// onto another (the target). The result maps source world to target world,
// as a tag fit does and as resample_volume takes it, so resampling the
// source through it onto the target's grid lines the two up.
//
// The work runs coarse to fine over a pyramid of blurred, subsampled copies
// of both volumes. At each level a cost (how badly the source, carried onto
// a fixed set of the target's voxels, matches the target there) is
// minimised over the model's parameters, starting from the level before;
// the coarsest level first searches a grid of rotations. The samples are
// chosen with a fixed seed and threads share them in fixed chunks, so the
// result is the same from run to run and whatever the number of threads.

#include <cstdint>

#include "Prog_utils/basic.h"
#include "Geometry/general_transform.h"
#include "Volumes/volume.h"

// The enums hold ints, so that a value from elsewhere (Python, a file) that
// is none of theirs can be refused rather than be undefined.

// What the transform may do: its number of parameters is in brackets.
typedef enum : int {
    REGISTER_TRANSLATION = 0, // a shift (3)
    REGISTER_RIGID = 1,       // rotation and shift (6)
    REGISTER_SIMILARITY = 2,  // rigid with one scale (7)
    REGISTER_AFFINE = 3,      // rigid with three scales and three shears (12)
    // An affine, then a deformation (register_volumes_nonlinear with its
    // default options; the transform is then not linear)
    REGISTER_NONLINEAR = 4
} Register_model;

// How the match is measured; lower is better.
typedef enum : int {
    // Normalised correlation, for the same contrast: minus the correlation
    // coefficient of the two volumes' values (-1 at best).
    REGISTER_NORMALISED_CORRELATION = 0,
    // Correlation ratio, for another contrast: the share of the source's
    // variance that the target's value (in n_bins classes) does not
    // explain, or of the target's that the source's does not, whichever is
    // less (0 at best). Either way alone can rank a wrong pose first.
    REGISTER_CORRELATION_RATIO = 1,
    // Normalised mutual information, for another contrast: minus (H(target)
    // + H(source)) / H(target, source), from a joint histogram of n_bins by
    // n_bins (-2 at best). Each sample's count is shared between the two
    // bins about its value on either side (partial volume), so the
    // histogram moves smoothly with the source's values.
    REGISTER_NORMALISED_MUTUAL_INFORMATION = 2
} Register_cost;

// Where the first level starts.
typedef enum : int {
    REGISTER_INIT_NONE = 0,      // the identity: the volumes as they lie
    REGISTER_INIT_CENTRES = 1,   // their centres of mass on each other
    REGISTER_INIT_TRANSFORM = 2  // the options' initial transform
} Register_init;

#define REGISTER_MAX_LEVELS 8

struct register_options {
    Register_model model;
    Register_cost cost;
    // Steps of the pyramid's levels in mm, coarsest first; n_levels 0 (the
    // default) for 8 mm halved down to the volumes' own resolution (the
    // coarser of the two volumes' finest voxel steps), leaving out levels
    // so coarse that the smaller field of view spans fewer than 12 steps. A
    // level finer than a volume's voxels uses that volume as it is.
    int n_levels;
    Real level_steps[REGISTER_MAX_LEVELS];
    Register_init init;
    Transform initial; // with REGISTER_INIT_TRANSFORM: source world to target world
    // Optional masks (any grid): only target voxels where the target mask
    // holds 0.5 or more are sampled, and only samples that fall where the
    // source mask holds 0.5 or more count. Null for none.
    Volume target_mask;
    Volume source_mask;
    // Histogram bins of the correlation ratio and NMI (4 to 256); a level
    // with few samples uses fewer, about sqrt(samples / 8).
    int n_bins;
    int64_t max_samples; // target voxels sampled per level, at most; 0 for every one
    uint64_t seed;       // of the samples' choice
    // The coarsest level first tries rotations of up to search_degrees about
    // each axis (a grid of 5 per axis) and refines the best few; 0 skips it.
    Real search_degrees;
    // A level stops when a step moves no point of the target's sampled box
    // by more than tolerance mm (scaled up with the level's step over the
    // finest level's), or after max_iterations steps.
    Real tolerance;
    int max_iterations;
    int n_threads;          // 0: the cores this process may use
    BOOLEAN show_progress;  // a line per level on standard output
    // A result is refused as failed (ERROR, with why) when a scale lies
    // above max_scale or below its inverse, when fewer than half as many
    // target samples fall inside the source as where the registration
    // started, or when the finest level's cost ends worse than at the
    // start; 0 accepts any result.
    Real max_scale;
};

struct register_report {
    Real final_cost;      // at the finest level
    int n_levels;
    Real level_steps[REGISTER_MAX_LEVELS];
    int iterations[REGISTER_MAX_LEVELS];  // optimiser steps of each level
    int evaluations[REGISTER_MAX_LEVELS]; // cost evaluations of each level, the search's included
    Real level_costs[REGISTER_MAX_LEVELS];
    int64_t n_samples[REGISTER_MAX_LEVELS];
    int n_threads;
    // The result as x' = centre + translation + R S H (x - centre), centre the
    // centre of the target's field of view, R = Rz(rz) Ry(ry) Rx(rx), each a
    // counterclockwise turn in degrees about its axis by the right-hand rule,
    // S the diagonal of scales and H the unit upper triangle of shears (xy,
    // xz, yz).
    Real centre[3];
    Real translations[3];
    Real rotations[3];
    Real scales[3];
    Real shears[3];
    // At the finest level, the cost and the share of the target's samples
    // inside the source, where the registration started and at the end.
    Real start_cost;
    Real start_overlap, final_overlap;
};

// The defaults: affine, normalised mutual information, levels from 8 mm
// down, centres of mass aligned, no masks, 32 bins, 50000 samples a level,
// seed 1, a search of 30 degrees, tolerance 0.01 mm, 200 steps a level,
// every core, no progress lines, scales of 0.5 to 2 accepted.
void set_default_register_options(register_options *options);

// Finds the transform of the options' model that carries source onto
// target (both 3-D volumes, in memory or cached, at least 2 voxels along
// each axis), and fills transform (a linear general transform, the
// caller's to delete) and, when not null, report. Values that are not
// finite count as 0. ERROR after a message, transform untouched, for
// unusable options, volumes or masks (a constant volume, a mask that leaves
// nothing), volumes that do not overlap where the first level starts, or
// a result the checks of max_scale find implausible.
Status register_volumes(Volume source, Volume target, const register_options *options,
                        General_transform *transform, register_report *report);

// Whether a report's result can be believed: a registration that failed
// tends to stretch the source (a scale above max_scale or below its
// inverse), to slide it off the target (fewer than half as many samples
// inside the source as at the start) or to end at a worse cost than where
// it began. ERROR after a message saying which, else OK.
Status check_register_result(const register_report *report, Real max_scale);

// The parameters of a linear transform, as register_report gives them,
// about centre.
void decompose_register_transform(const Transform *transform, const Real centre[3],
                                  Real translations[3], Real rotations[3], Real scales[3],
                                  Real shears[3]);

#endif
