#ifndef DEZAVA_VO_GAUSSIAN_SMOOTHING_H
#define DEZAVA_VO_GAUSSIAN_SMOOTHING_H

// A Gaussian smoothing of a volume, its width given as the full width at
// half maximum in mm. The kernel is taken in world mm along each of the
// volume's own axes (sigma in voxels = FWHM / (2 sqrt(2 ln 2)) / |step|),
// so anisotropic and oblique grids smooth alike in world space. It is
// separable, one pass per axis, its weights exp(-x^2 / 2 sigma^2) on the
// whole voxels within the truncation radius (int(truncate sigma + 0.5)
// voxels) normalised to sum 1; beyond the edge the edge voxel repeats (the
// "nearest" mode). NaN voxels are left out: the weighted sum of the
// others is divided by the weights that remain, and a NaN voxel stays NaN,
// so NaN never spreads. Rows are shared among threads; the result does not
// depend on their number.

#include "Prog_utils/basic.h"
#include "Volumes/volume.h"

struct smoothing_options {
    // The kernel's radius in sigmas (default 4).
    Real truncate;
    // Threads; 0 (the default): the cores this process may use.
    int n_threads;
};

void set_default_smoothing_options(smoothing_options *options);

// The kernel's radius in voxels and its 2 radius + 1 weights (weights may
// be null to ask for the radius alone) for sigma voxels.
int gaussian_kernel_radius(Real sigma, Real truncate);
void gaussian_kernel_weights(Real sigma, int radius, Real weights[]);

// A new FLOAT volume on volume's grid: the real values of volume (three
// spatial dimensions, in memory) smoothed with FWHM fwhm_mm[0], [1], [2]
// along its x, y and z axes (xspace, yspace, zspace). A series (a time or
// vector dimension besides) is smoothed frame by frame, in space alone.
// Null after a message for another volume, an FWHM or truncation that is not a number above 0,
// or too little memory. options may be null (the defaults).
Volume smooth_volume(Volume volume, const Real fwhm_mm[N_DIMENSIONS],
                     const smoothing_options *options);

#endif
