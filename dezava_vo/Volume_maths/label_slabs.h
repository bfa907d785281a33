#ifndef DEZAVA_VO_LABEL_SLABS_H
#define DEZAVA_VO_LABEL_SLABS_H

// Inside label statistics: the pass over slabs of rows, and the labels'
// sums joined over the slabs in slab order.

#include <cstdint>
#include <memory>
#include <vector>

#include "Volume_maths/label_statistics.h"

namespace label_slabs {

// What one slab gathers for one label. Sums of values are taken about
// shift, the label's first value in the slab, so that a large mean does
// not swamp the spread.
struct label_sums {
    int64_t label;
    int64_t n_voxels = 0;
    int64_t n_values = 0;
    int64_t index_sums[3] = {0, 0, 0};
    Real shift = 0.0, sum = 0.0, squares = 0.0, minimum = 0.0, maximum = 0.0;
};

// The values of one label in one slab, kept for its median: as floats when
// the volume's real values are floats exactly, else as doubles.
struct value_list {
    std::vector<float> floats;
    std::vector<double> doubles;
    void add(Real value, bool as_float) {
        if (as_float)
            floats.push_back((float)value);
        else
            doubles.push_back(value);
    }
};

struct slab_result {
    std::vector<label_sums> sums;
    std::vector<value_list> values; // beside sums
    int64_t n_in_mask = 0;
    bool bad_label = false;
    Real first_bad_label = 0.0;
    bool out_of_memory = false;
};

// What the pass reads.
struct label_pass {
    Volume data, labels, mask; // labels and mask may be null
    bool include_background;
    std::vector<int64_t> wanted; // rising; empty: every label
    bool values_as_float;
    int sizes[3];
    int64_t rows_per_slab;
    int64_t n_slabs;
};

// Fills results[s] for slabs first..end-1 (rows [s rows_per_slab, ...)).
void gather_slabs(const label_pass &pass, int64_t first, int64_t end,
                  std::vector<slab_result> &results);

// One label's sums over every slab, joined in slab order.
struct label_total {
    int64_t n_voxels = 0;
    int64_t n_values = 0;
    int64_t index_sums[3] = {0, 0, 0};
    Real mean = 0.0, deviations = 0.0, minimum = 0.0, maximum = 0.0;
    std::vector<value_list *> values; // the slabs' lists, in slab order
    void join(const label_sums &slab, value_list *values_of_slab);
};

// The median of a label's values; the lists are emptied. NaN for none.
Real median_of(label_total &total, bool as_float);

} // namespace label_slabs

#endif
