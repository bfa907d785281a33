#ifndef DEZAVA_VO_PERMUTATION_TEST_H
#define DEZAVA_VO_PERMUTATION_TEST_H

// Permutation inference on a voxelwise linear model. The design is
// factorised once; every relabelling (a draw: sign flips of the subjects,
// or an order of them) is then a matrix product over the voxels, done by
// threads over runs of voxels. A block of draws gives, for each draw, the
// largest statistic over the voxels (and the largest cluster and
// enhancement when asked): the null distributions of family-wise error
// control. Blocks are independent (Volume_maths/permutation_draws.h), so
// they may be spread over processes and machines.

#include <cstdint>

#include "Prog_utils/basic.h"
#include "Volume_maths/permutation_extent.h"

enum Permutation_kinds { SIGN_FLIPS = 0, ROW_ORDERS = 1 };

struct permutation_design {
    int64_t n_subjects;
    int n_columns;
    const Real *design;   // n_subjects rows of n_columns
    const Real *contrast; // a weight per column; columns of weight 0 are nuisance
    int kind;             // Permutation_kinds
};

struct permutation_options {
    uint64_t seed;
    BOOLEAN exhaustive;     // sign flips: draw k is the bits of k
    BOOLEAN two_sided;      // |t| instead of t
    Real cluster_threshold; // NaN: no cluster sizes
    BOOLEAN tfce;
    int n_threads;          // 0 or less: every core
};

struct permutation_fit_struct;
typedef permutation_fit_struct *Permutation_fit;

// The model of data (n_subjects rows of n_voxels) fitted once: the design
// factorised and, when it has nuisance columns, the data's part that they
// explain taken out (Freedman-Lane), so a draw relabels the residuals.
// grid (may be null: no clusters or enhancement) places the voxels on a
// grid; it is copied. Null after a message for a design that leaves no
// degrees of freedom, columns that are not independent, a contrast of
// zeros, or subjects of another number than the data's.
Permutation_fit create_permutation_fit(const permutation_design *design, const Real *data,
                                       int64_t n_voxels, const extent_grid *grid);
void delete_permutation_fit(Permutation_fit fit);

// Subjects less independent columns.
int64_t permutation_fit_dof(Permutation_fit fit);

// The observed maps (draw 0): t (n_voxels), and when not null the size of
// each voxel's cluster (needs a cluster threshold and a grid) and its
// enhancement (needs a grid). ERROR after a message otherwise.
Status permutation_observed_maps(Permutation_fit fit, const permutation_options *options,
                                 Real *t, int64_t *cluster_size, Real *tfce);

// For draws first .. first + count - 1: the largest t (|t| two-sided) over
// the voxels, NaN ignored; when not null, the largest cluster and the
// largest |enhancement|. ERROR after a message for draws out of range (an
// exhaustive test has 2^n, n at most 62) or extents without a grid.
Status permutation_maxima(Permutation_fit fit, const permutation_options *options, int64_t first,
                          int64_t count, Real *max_t, Real *max_cluster, Real *max_tfce);

#endif
