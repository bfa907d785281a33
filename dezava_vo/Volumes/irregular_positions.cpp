// Positions along irregularly sampled and non-spatial dimensions.

#include "Volumes/voxel_to_world.h"

#include <climits>
#include <cmath>

#include "Prog_utils/alloc.h"
#include "Prog_utils/messages.h"

namespace {

// A valid dimension is 0 up to, but not including, the volume's dimension count.
bool dimension_in_range(Volume volume, int idim) {
    return idim >= 0 && idim < get_volume_n_dimensions(volume);
}

// Replaces the array of idim by min(count, size) values; returns how many.
int store_positions(Volume volume, int idim, int count, const Real values[],
                    Real *arrays[MAX_DIMENSIONS], int counts[MAX_DIMENSIONS]) {
    // An out-of-range dimension returns 0 and leaves the arrays and counts untouched.
    if (!dimension_in_range(volume, idim)) return 0;
    // The old array is released first, so a null values pointer or a count of zero or less clears
    // the dimension: its count stays 0 and 0 is returned.
    if (arrays[idim] != nullptr) FREE(arrays[idim]);
    counts[idim] = 0;
    if (values == nullptr) return 0;

    // The count is clipped to the volume's size along idim. For example, a count of 10 on a
    // dimension of size 6 stores 6 values.
    int n = count < volume->array.sizes[idim] ? count : volume->array.sizes[idim];
    if (n <= 0) return 0;
    ALLOC(arrays[idim], n);
    // If allocation fails, the count stays 0 and 0 is returned.
    if (arrays[idim] == nullptr) return 0;
    for (int i = 0; i < n; ++i)
        arrays[idim][i] = values[i];
    counts[idim] = n;
    return n;
}

// Copies at most count of the stored values; returns how many.
int fetch_positions(Volume volume, int idim, int count, Real values[],
                    Real *const arrays[MAX_DIMENSIONS], const int counts[MAX_DIMENSIONS]) {
    if (!dimension_in_range(volume, idim) || arrays[idim] == nullptr) return 0;
    // n is the smaller of the requested and stored counts. A negative request skips the loop, and
    // the check below returns 0.
    int n = count < counts[idim] ? count : counts[idim];
    for (int i = 0; i < n; ++i)
        values[i] = arrays[idim][i];
    return n > 0 ? n : 0;
}

// Width of voxel i of an irregular dimension; the separation where no width
// was stored.
Real voxel_width(Volume volume, int idim, int i) {
    // The separation is used when no widths are stored or when i lies beyond the stored widths.
    if (volume->irregular_widths[idim] != nullptr && i >= 0 && i < volume->n_irregular_widths[idim])
        return volume->irregular_widths[idim][i];
    return volume->separations[idim];
}

// floor(value + 0.5) as an int, saturated; NaN gives 0.
int round_to_int(Real value) {
    // Adding 0.5 before floor rounds halves upward: 2.5 gives 3, and -2.5 gives -2.
    Real rounded = std::floor(value + 0.5);
    // A NaN compares unequal to itself, so this catches NaN before the int conversion.
    if (!(rounded == rounded)) return 0;
    if (rounded <= (Real)INT_MIN) return INT_MIN;
    if (rounded >= (Real)INT_MAX) return INT_MAX;
    return (int)rounded;
}

} // namespace

BOOLEAN is_volume_dimension_irregular(Volume volume, int idim) {
    // Only the starts array decides this; stored widths alone do not make a dimension irregular.
    return dimension_in_range(volume, idim) && volume->irregular_starts[idim] != nullptr;
}

int set_volume_irregular_starts(Volume volume, int idim, int count, const Real starts[]) {
    return store_positions(volume, idim, count, starts, volume->irregular_starts,
                           volume->n_irregular_starts);
}

int set_volume_irregular_widths(Volume volume, int idim, int count, const Real widths[]) {
    return store_positions(volume, idim, count, widths, volume->irregular_widths,
                           volume->n_irregular_widths);
}

int get_volume_irregular_starts(Volume volume, int idim, int count, Real starts[]) {
    return fetch_positions(volume, idim, count, starts, volume->irregular_starts,
                           volume->n_irregular_starts);
}

int get_volume_irregular_widths(Volume volume, int idim, int count, Real widths[]) {
    return fetch_positions(volume, idim, count, widths, volume->irregular_widths,
                           volume->n_irregular_widths);
}

Real nonspatial_voxel_to_world(Volume volume, int idim, int voxel) {
    if (!dimension_in_range(volume, idim)) {
        print_error("nonspatial_voxel_to_world(): dimension %d out of range.\n", idim);
        return 0.0;
    }
    // This is the regular case. With start 10 and separation 2, voxel 3 gives 16.
    if (!is_volume_dimension_irregular(volume, idim))
        return voxel * volume->separations[idim] + volume->starts[idim];

    const Real *starts = volume->irregular_starts[idim];
    int n = volume->n_irregular_starts[idim];
    // A negative voxel gives 0.0 whatever the stored starts are.
    if (voxel < 0) return 0.0;
    if (voxel < n) return starts[voxel];
    // Past the stored voxels: the end of the last one.
    return starts[n - 1] + voxel_width(volume, idim, n - 1);
}

int nonspatial_world_to_voxel(Volume volume, int idim, Real world) {
    if (!dimension_in_range(volume, idim)) {
        print_error("nonspatial_world_to_voxel(): dimension %d out of range.\n", idim);
        return 0;
    }
    if (!is_volume_dimension_irregular(volume, idim)) {
        // A zero separation gives voxel 0 rather than dividing by zero.
        if (volume->separations[idim] == 0.0) return 0;
        // With start 10 and separation 2, world 15 gives 2.5, which rounds to 3.
        return round_to_int((world - volume->starts[idim]) / volume->separations[idim]);
    }

    const Real *starts = volume->irregular_starts[idim];
    int n = volume->n_irregular_starts[idim];
    // The scan returns the first voxel whose end lies beyond world, so a world before the first
    // start gives 0. A world past every end gives n.
    for (int i = 0; i < n; ++i)
        if (world < starts[i] + voxel_width(volume, idim, i)) return i;
    return n;
}
