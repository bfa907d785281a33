// Label surfaces: a field that is inside where a voxel carries the label,
// drawn over the box of the label's voxels (grown by one voxel, so the
// surface closes as it would over the whole volume).

#include "Volumes/label_surfaces.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <set>
#include <type_traits>
#include <vector>

#include "Objects/polygons.h"
#include "Prog_utils/alloc.h"
#include "Prog_utils/messages.h"
#include "Volumes/parallel_pieces.h"
#include "Volumes/surface_setup.h"
#include "Volumes/volume_access.h"

namespace {

// The most distinct labels gather_labels accepts. It checks the set's size after each insert, so
// the 65537th distinct label makes it give up.
const size_t max_distinct_labels = 65536;

// The label a real value carries.
bool label_of_real(Real real, int *label) {
    // Halves round up, so 2.5 gives 3 and -2.5 gives -2. A NaN fails the range test as well as a
    // value beyond int, so neither carries a label.
    Real rounded = std::floor(real + 0.5);
    if (!(rounded >= (Real)INT_MIN && rounded <= (Real)INT_MAX)) return false;
    *label = (int)rounded;
    return true;
}

// Voxel values of type T to the slot of their label (its place in the list
// of wanted labels), or -1. Bytes and shorts go through a table of every
// value the type holds.
template <typename T> class LabelSlots {
  public:
    // For 1- and 2-byte integers, every voxel value is mapped once, when the object is built, into
    // a table of 256 or 65536 slots. Each lookup is then one index, in place of rounding and a
    // binary search.
    static constexpr bool tabled = std::is_integral<T>::value && sizeof(T) <= 2;

    // labels rising, without repeats; slots[i] the slot of labels[i].
    LabelSlots(Real scale, Real translation, const std::vector<int> &labels,
               const std::vector<int> &slots)
        : scale_(scale), translation_(translation), labels_(labels), slots_(slots) {
        // The table is indexed by value minus the type's minimum. For signed char, -128 lands at 0
        // and 127 at 255.
        if constexpr (tabled) {
            const int64_t low = std::numeric_limits<T>::min(), high = std::numeric_limits<T>::max();
            table_.resize((size_t)(high - low + 1));
            for (int64_t v = low; v <= high; ++v)
                table_[(size_t)(v - low)] = slot_of_real((Real)v * scale_ + translation_);
        }
    }

    // For the tabled types this is the table entry at v minus the minimum. Other types convert and
    // search on every call, so callers look up once per run of equal voxels.
    int slot(T v) const {
        if constexpr (tabled)
            return table_[(size_t)((int64_t)v - (int64_t)std::numeric_limits<T>::min())];
        else
            return slot_of_real((Real)v * scale_ + translation_);
    }

  private:
    // Binary search over labels_, which must be rising without repeats, as the constructor
    // demands. With labels {3, 7, 9} and slots {0, 1, 2}, the real value 6.6 rounds to 7, is found
    // at index 1 and gives slot 1. The value 5 gives -1.
    int slot_of_real(Real real) const {
        int label;
        if (!label_of_real(real, &label)) return -1;
        auto at = std::lower_bound(labels_.begin(), labels_.end(), label);
        return at != labels_.end() && *at == label ? slots_[at - labels_.begin()] : -1;
    }

    Real scale_, translation_;
    // Held by reference, so the vectors must outlive this object; draw_slots builds it from its
    // caller's vectors for the length of the draw.
    const std::vector<int> &labels_, &slots_;
    std::vector<int> table_;
};

// How many of the n values from values[0] on equal values[0] (at least 1):
// label volumes are mostly long runs of one label, the background's above
// all, and a run is one lookup. Bytes are compared eight at a time.
template <typename T> int64_t same_run(const T *values, int64_t n) {
    // n must be at least 1. With values {5, 5, 5, 2} and n 4 the answer is 3. For floating types a
    // NaN never equals itself, so a NaN voxel is a run of one.
    const T first = values[0];
    int64_t j = 1;
    if constexpr (sizeof(T) == 1) {
        uint8_t byte;
        std::memcpy(&byte, &first, 1);
        // Multiplying the byte by 0x0101010101010101 repeats it in all eight bytes of the word.
        // Since every byte is the same, the comparison below holds whatever the byte order.
        const uint64_t all = byte * 0x0101010101010101ULL;
        for (uint64_t word; j + 8 <= n; j += 8) {
            // memcpy reads eight bytes with no alignment needed. The loop stops before the last
            // partial word, which the byte loop below finishes.
            std::memcpy(&word, values + j, 8);
            if (word != all) break;
        }
    }
    while (j < n && values[j] == first)
        ++j;
    return j;
}

// The field draw_field_surface reads for one slot: a voxel is inside when its label maps to slot
// target.
template <typename T> struct label_field {
    using Row = const T *;
    const T *data;
    int64_t n1, n2;
    const LabelSlots<T> *slots;
    int target;

    Row row(int64_t i0, int64_t i1) const { return data + (i0 * n1 + i1) * n2; }
    void inside_flags(Row r, int64_t i2, int64_t n, unsigned char flags[]) const {
        for (int64_t j = 0; j < n;) {
            int64_t run = same_run(r + i2 + j, n - j);
            // One slot lookup fills a whole run of flags with 0 or 1.
            std::memset(flags + j, slots->slot(r[i2 + j]) == target, (size_t)run);
            j += run;
        }
    }
    // The crossing is always the middle of the edge, since a label has no level to interpolate
    // towards.
    Real crossing(Row, int64_t, Row, int64_t) const { return 0.5; }
};

// The starting values make the box empty, because high[0] stays -1 until a first take. The first
// take then replaces every bound.
struct Box {
    int64_t low[3] = {INT64_MAX, INT64_MAX, INT64_MAX}, high[3] = {-1, -1, -1};
    bool empty() const { return high[0] < 0; }
    // Grows the box to hold one row run: plane i0, row i1, positions i2_low to i2_high.
    void take(int64_t i0, int64_t i1, int64_t i2_low, int64_t i2_high) {
        int64_t low_at[3] = {i0, i1, i2_low}, high_at[3] = {i0, i1, i2_high};
        for (int d = 0; d < 3; ++d) {
            low[d] = std::min(low[d], low_at[d]);
            high[d] = std::max(high[d], high_at[d]);
        }
    }
    // Merging only the two corners of a non-empty box is enough, since each axis grows
    // independently.
    void take(const Box &other) {
        if (other.empty()) return;
        take(other.low[0], other.low[1], other.low[2], other.low[2]);
        take(other.high[0], other.high[1], other.high[2], other.high[2]);
    }
};

// The boxes of the slots' voxels in planes first to end, merged into boxes.
template <typename T>
void find_piece_boxes(const T *data, int64_t n1, int64_t n2, const LabelSlots<T> &slots,
                      int n_slots, int64_t first, int64_t end, std::vector<Box> &boxes,
                      std::mutex &merging) {
    // Each call keeps its own boxes and merges them into the shared ones once at the end. The
    // mutex is taken once per piece, not once per voxel.
    std::vector<Box> mine(n_slots);
    // row_low and row_high hold each slot's extent within the current row, and -1 in row_low means
    // the slot has not been met in this row. seen lists the slots met, so resetting costs as much
    // as the slots found, not n_slots.
    std::vector<int64_t> row_low(n_slots, -1), row_high(n_slots, -1);
    std::vector<int> seen;
    for (int64_t i0 = first; i0 < end; ++i0)
        for (int64_t i1 = 0; i1 < n1; ++i1) {
            const T *row = data + (i0 * n1 + i1) * n2;
            for (int64_t i2 = 0, run; i2 < n2; i2 += run) {
                run = same_run(row + i2, n2 - i2);
                int s = slots.slot(row[i2]);
                if (s < 0) continue;
                // Runs come in rising i2, so the first run sets the row's low end and each later
                // run moves its high end.
                if (row_low[s] < 0) {
                    row_low[s] = i2;
                    seen.push_back(s);
                }
                row_high[s] = i2 + run - 1;
            }
            for (int s : seen) {
                mine[s].take(i0, i1, row_low[s], row_high[s]);
                // Only row_low needs resetting, because row_high is always rewritten by the run
                // that sets row_low.
                row_low[s] = -1;
            }
            seen.clear();
        }
    std::lock_guard<std::mutex> hold(merging);
    for (int s = 0; s < n_slots; ++s)
        boxes[s].take(mine[s]);
}

// The box of each slot's voxels, in one pass over the volume.
template <typename T>
std::vector<Box> find_boxes(const T *data, const int sizes[3], const LabelSlots<T> &slots,
                            int n_slots) {
    std::vector<Box> boxes(n_slots);
    std::mutex merging;
    const int64_t n1 = sizes[1], n2 = sizes[2];
    bool short_of_memory = false;
    // Pieces of four planes on the configured number of threads (0 asks for that). work must not
    // throw, so a bad_alloc is caught here, flagged under the mutex and thrown again once every
    // piece is done.
    run_in_pieces(sizes[0], 4, 0, [&](int64_t first, int64_t end) {
        try {
            find_piece_boxes(data, n1, n2, slots, n_slots, first, end, boxes, merging);
        } catch (const std::bad_alloc &) {
            std::lock_guard<std::mutex> hold(merging);
            short_of_memory = true;
        }
    });
    if (short_of_memory) throw std::bad_alloc();
    return boxes;
}

// Draws each slot's surface over its box into meshes[slot].
template <typename T>
Status draw_slots(const T *data, const int sizes[3], Real scale, Real translation,
                  const std::vector<int> &labels, const std::vector<int> &slots, int n_slots,
                  const surface_grid_struct &whole, std::vector<polygons_struct> &meshes) {
    LabelSlots<T> lookup(scale, translation, labels, slots);
    std::vector<Box> boxes = find_boxes(data, sizes, lookup, n_slots);
    // Slots whose label no voxel carries keep the empty mesh they were given.
    for (int s = 0; s < n_slots; ++s) {
        if (boxes[s].empty()) continue;
        surface_grid_struct grid = whole;
        for (int d = 0; d < 3; ++d) {
            // The box grows by one voxel on each side, so the outside voxels the surface closes
            // against are read, but never past the volume. For a dimension of size 10, a box from
            // 4 to 9 gives first 3 and last min(10, 9) = 9, that is size 7. A box from 0 to 5
            // gives first 0, last 6, size 7.
            grid.first[d] = std::max<int64_t>(boxes[s].low[d] - 1, 0);
            grid.size[d] =
                std::min<int64_t>(boxes[s].high[d] + 1, sizes[d] - 1) - grid.first[d] + 1;
        }
        // Every slot shares the one lookup and reads the same data; only the target slot changes.
        label_field<T> field{data, sizes[1], sizes[2], &lookup, s};
        if (draw_field_surface(field, grid, &meshes[s]) != OK) return ERROR;
    }
    return OK;
}

Status draw_all(Volume volume, const std::vector<int> &labels, const std::vector<int> &slots,
                int n_slots, const surface_grid_struct &grid,
                std::vector<polygons_struct> &meshes) {
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);
    const void *data = get_volume_data_start(volume);
    // Without voxels in memory, a copy of the values is read with scale 1 and translation 0. An
    // empty copy is taken as a failure.
    if (data == nullptr) {
        std::vector<Real> values = copy_real_values("extract_label_surfaces", volume);
        if (values.empty()) return ERROR;
        return draw_slots<Real>(values.data(), sizes, 1.0, 0.0, labels, slots, n_slots, grid,
                                meshes);
    }
    // A volume with no real range set has voxel values that count as real values directly.
    Real scale = volume->real_range_set ? volume->real_value_scale : 1.0;
    Real translation = volume->real_range_set ? volume->real_value_translation : 0.0;
#define ZAVPL_DRAW_SLOTS(TYPE, T)                                                                  \
    case TYPE:                                                                                     \
        return draw_slots<T>(static_cast<const T *>(data), sizes, scale, translation, labels,      \
                             slots, n_slots, grid, meshes);
    switch (get_volume_data_type(volume)) {
        ZAVPL_DRAW_SLOTS(UNSIGNED_BYTE, unsigned char)
        ZAVPL_DRAW_SLOTS(SIGNED_BYTE, signed char)
        ZAVPL_DRAW_SLOTS(UNSIGNED_SHORT, unsigned short)
        ZAVPL_DRAW_SLOTS(SIGNED_SHORT, short)
        ZAVPL_DRAW_SLOTS(UNSIGNED_INT, uint32_t)
        ZAVPL_DRAW_SLOTS(SIGNED_INT, int32_t)
        ZAVPL_DRAW_SLOTS(FLOAT, float)
        ZAVPL_DRAW_SLOTS(DOUBLE, double)
    default:
        print_error("extract_label_surfaces: the volume's voxels have no known type.\n");
        return ERROR;
    }
#undef ZAVPL_DRAW_SLOTS
}

// Deletes each surface and initialises it again, so that every error leaves the caller's meshes
// empty, as they were on entry.
void empty_all(int n, polygons_struct surfaces[]) {
    for (int i = 0; i < n; ++i) {
        delete_polygons(&surfaces[i]);
        initialize_polygons(&surfaces[i], make_Colour(255, 255, 255), nullptr);
    }
}

// Every label a voxel of type T carries, other than 0, into found; false
// when there are too many.
template <typename T>
bool gather_labels(const T *data, uint64_t n_voxels, Real scale, Real translation,
                   std::set<int> *found) {
    // Label 0 is never collected. add answers false as soon as the set holds more than
    // max_distinct_labels, which stops the scan.
    auto add = [&](Real real) {
        int label;
        if (label_of_real(real, &label) && label != 0) found->insert(label);
        return found->size() <= max_distinct_labels;
    };
    // For 1- and 2-byte integers, one pass marks which raw values occur. Only those are converted
    // and rounded, at most 65536 of them, however large the volume is.
    if constexpr (std::is_integral<T>::value && sizeof(T) <= 2) {
        const int64_t low = std::numeric_limits<T>::min();
        std::vector<char> present((size_t)(std::numeric_limits<T>::max() - low + 1), 0);
        for (uint64_t v = 0; v < n_voxels; ++v)
            present[(size_t)((int64_t)data[v] - low)] = 1;
        for (size_t v = 0; v < present.size(); ++v)
            if (present[v] && !add((Real)((int64_t)v + low) * scale + translation)) return false;
        return true;
    } else {
        for (uint64_t v = 0; v < n_voxels; ++v)
            if (!add((Real)data[v] * scale + translation)) return false;
        return true;
    }
}

bool gather_volume_labels(Volume volume, std::set<int> *found) {
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);
    // The product is taken in 64 bits, as three int sizes can overflow an int.
    const uint64_t n_voxels = (uint64_t)sizes[0] * (uint64_t)sizes[1] * (uint64_t)sizes[2];
    const void *data = get_volume_data_start(volume);
    if (data == nullptr) {
        std::vector<Real> values = copy_real_values("get_volume_labels", volume);
        return !values.empty() && gather_labels<Real>(values.data(), n_voxels, 1.0, 0.0, found);
    }
    Real scale = volume->real_range_set ? volume->real_value_scale : 1.0;
    Real translation = volume->real_range_set ? volume->real_value_translation : 0.0;
#define ZAVPL_GATHER(TYPE, T)                                                                      \
    case TYPE:                                                                                     \
        return gather_labels<T>(static_cast<const T *>(data), n_voxels, scale, translation, found);
    switch (get_volume_data_type(volume)) {
        ZAVPL_GATHER(UNSIGNED_BYTE, unsigned char)
        ZAVPL_GATHER(SIGNED_BYTE, signed char)
        ZAVPL_GATHER(UNSIGNED_SHORT, unsigned short)
        ZAVPL_GATHER(SIGNED_SHORT, short)
        ZAVPL_GATHER(UNSIGNED_INT, uint32_t)
        ZAVPL_GATHER(SIGNED_INT, int32_t)
        ZAVPL_GATHER(FLOAT, float)
        ZAVPL_GATHER(DOUBLE, double)
    default:
        // An unknown voxel type counts as unreadable, and the caller reports it.
        return false;
    }
#undef ZAVPL_GATHER
}

} // namespace

Status extract_label_surfaces(Volume volume, int n_labels, const int labels[],
                              BOOLEAN one_per_label, const surface_options_struct *options,
                              polygons_struct surfaces[]) {
    const char *caller = "extract_label_surfaces";
    // With one_per_label FALSE there is one output mesh, whatever n_labels is.
    const int n_surfaces = one_per_label ? n_labels : 1;
    // The outputs are initialised before any check, so every ERROR return leaves them as valid
    // empty meshes.
    for (int i = 0; i < n_surfaces; ++i)
        initialize_polygons(&surfaces[i], make_Colour(255, 255, 255), nullptr);
    if (n_labels < 1 || labels == nullptr) {
        print_error("%s: no labels given.\n", caller);
        return ERROR;
    }
    surface_grid_struct grid;
    if (!start_surface_grid(caller, volume, options, &grid)) return ERROR;

    Status status = ERROR;
    std::vector<polygons_struct> meshes;
    try {
        // The wanted labels rising without repeats, each with its slot: its
        // own, or slot 0 for all when one surface takes them all.
        std::vector<int> unique(labels, labels + n_labels), slots;
        // Duplicates collapse: labels {7, 3, 7} give unique {3, 7}. Their slots are {0, 1} with
        // one_per_label, otherwise {0, 0} with n_slots 1, so one surface encloses both.
        std::sort(unique.begin(), unique.end());
        unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
        for (size_t i = 0; i < unique.size(); ++i)
            slots.push_back(one_per_label ? (int)i : 0);
        const int n_slots = one_per_label ? (int)unique.size() : 1;
        // The working meshes are initialised at once, so the cleanup below can delete them on any
        // failure.
        meshes.resize(n_slots);
        for (polygons_struct &mesh : meshes)
            initialize_polygons(&mesh, make_Colour(255, 255, 255), nullptr);

        status = draw_all(volume, unique, slots, n_slots, grid, meshes);
        if (status == OK) {
            const surface_options_struct finishing = surface_options_or_defaults(options);
            for (polygons_struct &mesh : meshes)
                finish_surface(&mesh, finishing);
            // Each mesh goes to the first surface of its label, copies to
            // any repeats.
            std::vector<bool> handed(n_slots, false);
            for (int i = 0; i < n_surfaces; ++i) {
                // lower_bound finds the label's index in unique, and that index is its slot. With
                // labels {7, 3, 7}, surfaces[0] takes meshes[1], surfaces[1] takes meshes[0], and
                // surfaces[2] gets a copy of meshes[1].
                int s = one_per_label
                            ? (int)(std::lower_bound(unique.begin(), unique.end(), labels[i]) -
                                    unique.begin())
                            : 0;
                delete_polygons(&surfaces[i]);
                if (handed[s]) {
                    copy_polygons(&meshes[s], &surfaces[i]);
                } else {
                    // The struct assignment hands the mesh's storage to the surface. handed keeps
                    // it from being deleted below.
                    surfaces[i] = meshes[s];
                    handed[s] = true;
                }
            }
            // Deletes only meshes that went to no surface.
            for (int s = 0; s < n_slots; ++s)
                if (!handed[s]) delete_polygons(&meshes[s]);
            // Cleared so the cleanup loop does not delete meshes the surfaces now own. On failure
            // the vector is not cleared and the loop frees it.
            meshes.clear();
        }
    } catch (const std::bad_alloc &) {
        print_error("%s: not enough memory for the surfaces.\n", caller);
        status = ERROR;
    }
    for (polygons_struct &mesh : meshes)
        delete_polygons(&mesh);
    if (status != OK) empty_all(n_surfaces, surfaces);
    return status;
}

Status get_volume_labels(Volume volume, int *n_labels, int **labels) {
    *n_labels = 0;
    *labels = nullptr;
    surface_grid_struct grid;
    // The grid itself is unused; the call checks that the volume is 3-D and has voxels.
    if (!start_surface_grid("get_volume_labels", volume, nullptr, &grid)) return ERROR;
    std::set<int> found;
    bool gathered;
    // Running out of memory while gathering is reported with the same message as too many labels.
    try {
        gathered = gather_volume_labels(volume, &found);
    } catch (const std::bad_alloc &) {
        gathered = false;
    }
    if (!gathered) {
        print_error("get_volume_labels: the volume carries more than %zu labels, or they cannot "
                    "be read.\n",
                    max_distinct_labels);
        return ERROR;
    }
    // No labels other than 0 gives OK, with n_labels 0 and labels null.
    if (found.empty()) return OK;
    ALLOC(*labels, found.size());
    if (*labels == nullptr) return ERROR;
    // std::set iterates in rising order, so the array is rising and has no repeats.
    for (int label : found)
        (*labels)[(*n_labels)++] = label;
    return OK;
}
