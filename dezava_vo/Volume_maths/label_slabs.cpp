// The pass of label statistics: each slab of rows gathers, per label it
// meets, the count, the index sums and value sums about a shift of its
// own, and the values for the median.

#include "Volume_maths/label_slabs.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <unordered_map>

#include "Volumes/hyperslab.h"

namespace label_slabs {

namespace {

// Labels beyond 2^53 are not whole numbers a double holds apart.
constexpr Real largest_label = 9007199254740992.0;

// Labels met in one slab, with the slot of their sums; lookups happen only
// where the label changes along a row, since labels come in runs.
class slab_labels {
  public:
    // The lookup keeps references to the pass and the slab's result, which must outlive it; each
    // slot it gives indexes both result.sums and result.values.
    slab_labels(const label_pass &pass, slab_result &result) : pass_(pass), result_(result) {}

    // The slot for a label value, or -1 for no label (NaN, left out).
    int slot(Real value) {
        if (std::isnan(value)) return -1;
        // A label that is not whole or lies beyond 2^53 gets no slot and marks the slab bad; only
        // the first such value is kept, e.g. 2.5 then 3.5 keeps 2.5.
        if (!(value == std::floor(value)) || std::fabs(value) > largest_label) {
            if (!result_.bad_label) result_.first_bad_label = value;
            result_.bad_label = true;
            return -1;
        }
        const int64_t label = (int64_t)value;
        // Each label is looked up once a slab; unwanted labels are stored with slot −1 so they are
        // not tested again.
        auto found = slots_.find(label);
        if (found != slots_.end()) return found->second;
        int slot = -1;
        // A wanted label takes the next slot, appended to sums and values together so the two stay
        // index for index.
        if (wanted(label)) {
            slot = (int)result_.sums.size();
            result_.sums.push_back(label_sums{});
            result_.sums.back().label = label;
            result_.values.emplace_back();
        }
        slots_.emplace(label, slot);
        return slot;
    }

  private:
    // A wanted list must be sorted rising for the binary search; with one, label 0 counts only if
    // listed, otherwise every label but 0 counts unless include_background.
    bool wanted(int64_t label) const {
        if (!pass_.wanted.empty())
            return std::binary_search(pass_.wanted.begin(), pass_.wanted.end(), label);
        return label != 0 || pass_.include_background;
    }

    const label_pass &pass_;
    slab_result &result_;
    std::unordered_map<int64_t, int> slots_;
};

// The first value sets shift, minimum and maximum; for values 100, 101 and 99 the shifted sums are
// sum 0 and squares 2.
void add_value(label_sums &sums, Real value) {
    if (sums.n_values == 0) sums.shift = sums.minimum = sums.maximum = value;
    const Real d = value - sums.shift;
    sums.sum += d;
    sums.squares += d * d;
    if (value < sums.minimum) sums.minimum = value;
    if (value > sums.maximum) sums.maximum = value;
    ++sums.n_values;
}

void read_row(Volume volume, int i, int j, int n, Real *row) {
    get_volume_value_hyperslab(volume, i, j, 0, 0, 0, 1, 1, n, 0, 0, row);
}

// Without a label volume labels stay 0 and without a mask the mask stays 1, so every voxel is
// label 0 and in the mask. A slab is rows_per_slab consecutive rows in (i, j) order; the last may
// be shorter.
void gather_slab(const label_pass &pass, int64_t slab, slab_result &result) {
    const int n = pass.sizes[2];
    std::vector<Real> data(n), labels(n, 0.0), mask(n, 1.0);
    slab_labels lookup(pass, result);
    const int64_t first_row = slab * pass.rows_per_slab;
    const int64_t end_row =
        std::min(first_row + pass.rows_per_slab, (int64_t)pass.sizes[0] * pass.sizes[1]);
    for (int64_t row = first_row; row < end_row; ++row) {
        // With sizes[1] = 10, row 23 is i = 2, j = 3.
        const int i = (int)(row / pass.sizes[1]), j = (int)(row % pass.sizes[1]);
        read_row(pass.data, i, j, n, data.data());
        if (pass.labels != nullptr) read_row(pass.labels, i, j, n, labels.data());
        if (pass.mask != nullptr) read_row(pass.mask, i, j, n, mask.data());
        // Starting at NaN forces a lookup at each row's first voxel, since NaN equals nothing; a
        // NaN label is thus looked up at every voxel, getting −1 each time.
        Real last_label = std::nan("");
        int slot = -1;
        for (int k = 0; k < n; ++k) {
            // A mask value of 0 or NaN leaves the voxel out; n_in_mask counts in-mask voxels
            // whatever their label.
            if (!(mask[k] != 0.0 && mask[k] == mask[k])) continue;
            ++result.n_in_mask;
            if (!(labels[k] == last_label)) {
                slot = lookup.slot(labels[k]);
                last_label = labels[k];
            }
            if (slot < 0) continue;
            label_sums &sums = result.sums[slot];
            // Counts and index sums include voxels whose value is NaN; only the value sums skip
            // them, so n_voxels can exceed n_values.
            ++sums.n_voxels;
            sums.index_sums[0] += i;
            sums.index_sums[1] += j;
            sums.index_sums[2] += k;
            if (std::isnan(data[k])) continue;
            add_value(sums, data[k]);
            result.values[slot].add(data[k], pass.values_as_float);
        }
    }
}

// nth_element puts the upper middle at upper with no larger value before it, so for an even count
// the lower middle is the first half's largest: {4, 1, 3, 2} gives 3 and 2, median 2.5. The vector
// is reordered.
template <typename T> Real median_of_list(std::vector<T> &all) {
    const size_t n = all.size(), upper = n / 2;
    std::nth_element(all.begin(), all.begin() + upper, all.end());
    const Real high = all[upper];
    if (n % 2 == 1) return high;
    const Real low = *std::max_element(all.begin(), all.begin() + upper);
    return (low + high) / 2.0;
}

// Each slab's list is freed right after it is copied, so the label's values are held about once,
// not twice.
template <typename T>
Real median_of_lists(label_total &total, std::vector<T> value_list::*member) {
    std::vector<T> all;
    all.reserve((size_t)total.n_values);
    for (value_list *list : total.values) {
        std::vector<T> &part = list->*member;
        all.insert(all.end(), part.begin(), part.end());
        std::vector<T>().swap(part);
    }
    return all.empty() ? std::nan("") : median_of_list(all);
}

} // namespace

// Each slab writes only results[slab], which must already exist; on bad_alloc that slab's partial
// sums are dropped and it is flagged instead.
void gather_slabs(const label_pass &pass, int64_t first, int64_t end,
                  std::vector<slab_result> &results) {
    for (int64_t slab = first; slab < end; ++slab) {
        try {
            gather_slab(pass, slab, results[slab]);
        } catch (const std::bad_alloc &) {
            results[slab] = slab_result{};
            results[slab].out_of_memory = true;
        }
    }
}

// The slab's list is kept even with no values, so values stay one per slab in slab order.
void label_total::join(const label_sums &slab, value_list *values_of_slab) {
    n_voxels += slab.n_voxels;
    for (int c = 0; c < 3; ++c)
        index_sums[c] += slab.index_sums[c];
    values.push_back(values_of_slab);
    if (slab.n_values == 0) return;
    // The slab's mean and sum of squared deviations, then the pairwise
    // update of Chan, Golub and LeVeque.
    const Real n_b = (Real)slab.n_values;
    const Real mean_b = slab.shift + slab.sum / n_b;
    // The spread about shift is squares − sum²/n, clamped at 0 against rounding; values 100, 101,
    // 99 give mean 100 and deviations 2.
    const Real deviations_b = std::max(0.0, slab.squares - slab.sum * (slab.sum / n_b));
    if (n_values == 0) {
        mean = mean_b;
        deviations = deviations_b;
        minimum = slab.minimum;
        maximum = slab.maximum;
    } else {
        const Real n_a = (Real)n_values, n = n_a + n_b;
        // With a = (2 values, mean 10) and b = (2, mean 14): delta 4, mean 12, deviations gain 16
        // × 1 = 16.
        const Real delta = mean_b - mean;
        mean += delta * (n_b / n);
        deviations += deviations_b + delta * delta * (n_a * n_b / n);
        minimum = std::min(minimum, slab.minimum);
        maximum = std::max(maximum, slab.maximum);
    }
    n_values += slab.n_values;
}

// The lists are emptied, so a second call for the same label gives NaN.
Real median_of(label_total &total, bool as_float) {
    return as_float ? median_of_lists(total, &value_list::floats)
                    : median_of_lists(total, &value_list::doubles);
}

} // namespace label_slabs
