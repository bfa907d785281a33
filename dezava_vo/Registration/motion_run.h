#ifndef DEZAVA_VO_MOTION_RUN_H
#define DEZAVA_VO_MOTION_RUN_H

// A whole run motion-corrected: its frames aligned to the reference
// (motion_series.h) and resampled through their transforms onto the run's
// own grid, the time axis kept.

#include <vector>

#include "Registration/motion_series.h"
#include "Volumes/volume.h"

// The reference: the run's mean after a first pass onto its first frame,
// the first frame, or frame reference_index.
typedef enum : int { MOTION_REFERENCE_MEAN = 0, MOTION_REFERENCE_FIRST = 1, MOTION_REFERENCE_INDEX = 2 } Motion_reference;

struct motion_run_options {
    Motion_reference reference;
    int reference_index;
    bool bspline; // cubic B-spline resampling (else linear)
    motion_options alignment;
};

void set_default_motion_run_options(motion_run_options *options);

// The corrected run (a new float volume, the caller's to delete) and each
// frame's parameters. ERROR after a message for a run that is not 4-D with
// a time axis, a reference index outside the run, or frames that cannot be
// aligned.
Status correct_run_motion(Volume run, const motion_run_options *options, Volume *corrected,
                          std::vector<motion_parameters> *params);

#endif
