#ifndef DEZAVA_VO_VOXEL_FIT_H
#define DEZAVA_VO_VOXEL_FIT_H

// A factored design fitted at every voxel of a series: ordinary least
// squares, or AR(1) noise. For AR(1), rho is found from the voxel's OLS
// residuals through the design's table (model_factor.h), then data and
// design are prewhitened (Prais-Winsten: the first row times
// sqrt(1 - rho^2), then y_t - rho y_(t-1)) and refitted; sigma^2 is the
// whitened residuals' sum of squares over N - rank.
//
// The design's one factorisation serves every voxel: the per-voxel work is
// products of Q with blocks of voxels, plus (AR(1)) a solve of size
// n_columns. Threads take whole blocks; each voxel's numbers depend on its
// own data alone, so results do not depend on the thread count.

#include <cstdint>
#include <string>
#include <vector>

#include "Linear_models/model_factor.h"

enum noise_model { NOISE_OLS = 0, NOISE_AR1 = 1 };

// The series: value (t, v) at data[t * row_stride + v], t < n_rows of the
// design, v < n_voxels; float or double. mask, when not null, holds one byte
// per voxel, fitting those not 0.
struct voxel_series {
    const void *data;
    bool is_double;
    int64_t n_voxels, row_stride;
    const unsigned char *mask;
};

struct voxel_fits {
    noise_model noise = NOISE_OLS;
    int64_t n_voxels = 0;
    int n_columns = 0;
    double dof = 0.0;
    std::vector<double> betas; // n_voxels x n_columns; NaN outside the mask
    std::vector<double> sigma2, rho; // per voxel (rho 0 for OLS)
};

// Fits every voxel with n_threads threads (0: every usable core).
void fit_voxels(const factored_design &design, const voxel_series &series, noise_model noise,
                int n_threads, voxel_fits *fits);

// A contrast's maps at every voxel: effect c beta, its variance
// sigma^2 c (Xw' Xw)^-1 c', t and z (contrast has one weight per column).
// NaN outside the mask; t (and z) NaN where the variance is 0.
struct contrast_maps {
    std::vector<double> effect, variance, t, z;
};
void contrast_voxels(const factored_design &design, const voxel_fits &fits,
                     const std::vector<double> &contrast, int n_threads, contrast_maps *maps);

#endif
