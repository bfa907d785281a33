#ifndef DEZAVA_VO_CLUSTER_TABLE_H
#define DEZAVA_VO_CLUSTER_TABLE_H

// The clusters of a statistic map above a threshold: the table a paper
// reports (size, peak, centre of mass, the atlas label at the peak) and,
// on request, a volume numbering each cluster's voxels.

#include <cstdint>

#include "Prog_utils/basic.h"
#include "Volumes/volume.h"

struct cluster_table_options {
    Real threshold;      // voxels kept where the value is > threshold
    BOOLEAN two_sided;   // and also where it is < -threshold (clusters of each sign apart)
    int64_t min_size;    // clusters of fewer voxels are left out
    int connectivity;    // 6, 18 or 26
};

// One cluster. Voxel indices are in the volume's dimension order.
struct cluster_table_row {
    int64_t n_voxels;
    Real volume_mm3;
    Real peak_value;       // the largest value (the smallest for a negative cluster)
    int peak_voxel[3];     // the first voxel, in the volume's order, holding it
    Real peak_world[3];    // x, y, z in mm
    Real centre_world[3];  // centre of mass weighted by the value, in mm
    int64_t peak_label;    // the label volume's value at the peak (0 without one)
};

// threshold 0, one-sided, min_size 0, 26-connectivity.
void set_default_cluster_table_options(cluster_table_options *options);

// The clusters of map (three spatial dimensions, in memory), sorted by
// voxels, then by |peak value|, then by the peak's place, into *rows (a
// new array of *n_rows, freed with delete_cluster_table; null for none).
// labels (may be null): a label volume on map's grid, read at each peak.
// cluster_map (may be null): a new int volume on map's grid holding each
// voxel's row number from 1 (0 outside every cluster kept). NaN values
// are in no cluster. ERROR after a message for volumes on other grids, a
// NaN threshold or negative min_size, or another connectivity.
Status compute_cluster_table(Volume map, Volume labels, const cluster_table_options *options,
                             int64_t *n_rows, cluster_table_row **rows, Volume *cluster_map);

void delete_cluster_table(cluster_table_row *rows);

#endif
