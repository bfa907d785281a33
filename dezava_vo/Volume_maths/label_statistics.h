#ifndef DEZAVA_VO_LABEL_STATISTICS_H
#define DEZAVA_VO_LABEL_STATISTICS_H

// Numbers per label of a label volume over a data volume on the same grid:
// the voxel count, the volume in mm^3, the mean, standard deviation
// (population: divided by the count, as NumPy's default), minimum, maximum
// and median of the data's real values, and the centroid of the label's
// voxels in world coordinates. One pass over the volumes, in slabs of rows
// that threads share; each slab's sums are shifted by a value of its own
// and the slabs are joined in a fixed order, so the numbers do not depend
// on the number of threads and the mean agrees with a float64 mean to
// about 1e-13.

#include <cstdint>

#include "Prog_utils/basic.h"
#include "Volumes/volume.h"

struct label_statistics_options {
    // Label 0 (the background) gets a row too; it is left out by default.
    BOOLEAN include_background;
    // A label volume on another grid than the data's is carried onto it
    // (nearest voxel, 0 outside) instead of refused.
    BOOLEAN resample_labels;
    // Rows for exactly these labels, in this order, those absent with no
    // voxels (and NaN statistics); null: one row per label present, rising.
    const int64_t *wanted_labels;
    int64_t n_wanted_labels;
    // Threads to share the slabs; 0 (the default): the cores this process
    // may use.
    int n_threads;
};

struct label_statistics_row {
    int64_t label;
    // Voxels that carry the label (inside the mask).
    int64_t n_voxels;
    Real volume_mm3;
    // Those of them whose value is a number: NaN values are left out of the
    // statistics of values below.
    int64_t n_values;
    Real mean;
    Real std_dev;
    Real minimum;
    Real maximum;
    // Of an even count, the mean of the two middle values.
    Real median;
    // World x, y, z of the mean position of the voxels.
    Real centroid[N_DIMENSIONS];
};

// Background left out, labels on the data's grid only, every label present,
// every core.
void set_default_label_statistics_options(label_statistics_options *options);

// The statistics of data (three spatial dimensions, in memory) over each
// label of labels (whole-number real values of any magnitude; NaN is no
// label), counting only voxels where mask, when given, is a number other
// than 0. labels and mask must lie on data's grid. Without labels, one row
// (label 0) for the whole volume or the mask. *rows is a new array of
// *n_rows rows (delete it with delete_label_statistics; null for none).
// ERROR after a message, with no rows, for volumes not in memory or on
// other grids, a label value that is not a whole number, or a mask that
// selects no voxel. options may be null (the defaults).
Status compute_label_statistics(Volume data, Volume labels, Volume mask,
                                const label_statistics_options *options, int64_t *n_rows,
                                label_statistics_row **rows);

// The statistics of each frame of a series (data with three spatial
// dimensions and a time or vector dimension besides; a 3-D volume is one
// frame) over labels and mask (3-D, on the frames' grid), as
// compute_label_statistics gives them for a 3-D volume: *rows holds
// *n_frames blocks of *n_rows_per_frame rows, frame by frame (the frames in
// the order of the data's dimensions), each block the same labels in the
// same order. The mean column of the blocks is each label's mean time
// series. ERROR after a message, with no rows, as compute_label_statistics.
Status compute_frame_label_statistics(Volume data, Volume labels, Volume mask,
                                      const label_statistics_options *options, int64_t *n_frames,
                                      int64_t *n_rows_per_frame, label_statistics_row **rows);

void delete_label_statistics(label_statistics_row *rows);

// The volume in mm^3 of one voxel of a volume with three spatial
// dimensions: |det| of its steps along its direction cosines.
Real get_volume_voxel_volume(Volume volume);

#endif
