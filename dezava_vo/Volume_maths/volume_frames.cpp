// Frames of a series copied out to 3-D volumes and back, element by element
// in the stored type: a row at a time where the fastest dimension is
// spatial (the usual layout), so the copies cost about a memcpy.

#include "Volume_maths/volume_frames.h"

#include <cstring>

#include "Prog_utils/messages.h"
#include "Prog_utils/string_funcs.h"
#include "Volume_maths/volume_grids.h"
#include "Volume_files/volume_cache.h"
#include "Volumes/volume_access.h"
#include "Volumes/voxel_to_world.h"

namespace {

// Where frame's voxels start in a volume's data, and the strides of its
// spatial dimensions (in the volume's order), in elements.
struct frame_place {
    // Element offset, from the data start, of the frame's spatial voxel (0, 0, 0).
    int64_t first;
    int spatial[3];
    int64_t strides[3];
    int64_t sizes[3];
};

// The frame number is read as a mixed-radix number over the non-spatial sizes, with the last of
// them fastest; each digit times its dimension's stride adds to first. For example, with others
// time (size 10) then vector (size 3), frame 7 gives vector 1 and time 2. The spatial fields take
// the remaining dimensions in the volume's order.
frame_place place_of(const volume_data_layout &layout, const volume_frames &frames, int frame) {
    frame_place place{};
    // The frame number's digits, the last non-spatial dimension fastest.
    int64_t rest = frame;
    for (int o = frames.n_others - 1; o >= 0; --o) {
        const int64_t index = rest % frames.other_sizes[o];
        rest /= frames.other_sizes[o];
        place.first += index * layout.strides[frames.others[o]];
    }
    int s = 0;
    for (int d = 0; d < layout.n_dimensions; ++d) {
        bool other = false;
        for (int o = 0; o < frames.n_others; ++o)
            other = other || frames.others[o] == d;
        if (other) continue;
        place.spatial[s] = d;
        place.strides[s] = layout.strides[d];
        place.sizes[s] = layout.sizes[d];
        ++s;
    }
    return place;
}

// Copies the frame between the series' data and a 3-D volume's (contiguous).
void copy_frame(const volume_data_layout &series, const frame_place &place, char *flat,
                bool to_flat) {
    // The flat side is always packed in the order of the three spatial dimensions. A row along the
    // third spatial dimension is one memcpy when that dimension is contiguous (stride 1), and
    // element by element otherwise. to_flat chooses the direction.
    const size_t size = series.type_size;
    char *base = static_cast<char *>(series.start) + place.first * (int64_t)size;
    int64_t n = 0;
    for (int64_t a = 0; a < place.sizes[0]; ++a)
        for (int64_t b = 0; b < place.sizes[1]; ++b) {
            char *row = base + (a * place.strides[0] + b * place.strides[1]) * (int64_t)size;
            char *to = flat + n * (int64_t)size;
            // n moves on before the row is copied; to was taken first, so it points at this row's
            // start.
            n += place.sizes[2];
            if (place.strides[2] == 1) {
                if (to_flat)
                    memcpy(to, row, (size_t)place.sizes[2] * size);
                else
                    memcpy(row, to, (size_t)place.sizes[2] * size);
                continue;
            }
            for (int64_t c = 0; c < place.sizes[2]; ++c) {
                char *at = row + c * place.strides[2] * (int64_t)size;
                if (to_flat)
                    memcpy(to + c * (int64_t)size, at, size);
                else
                    memcpy(at, to + c * (int64_t)size, size);
            }
        }
}

} // namespace

Status get_volume_frames(const char *caller, Volume volume, const char *what,
                         volume_frames *frames) {
    if (check_volume_in_memory(caller, volume, what) != OK) return ERROR;
    const int n = get_volume_n_dimensions(volume);
    // A plain 3-D volume, or one lacking a spatial axis, gets check_spatial_volume's check and
    // message. A 4-D or 5-D volume with all three spatial axes passes on, and its frame count is
    // the product of its other sizes.
    if (n == 3 || volume->spatial_axes[0] < 0 || volume->spatial_axes[1] < 0 ||
        volume->spatial_axes[2] < 0)
        // The plain case, and the message for a volume without space.
        if (check_spatial_volume(caller, volume, what) != OK) return ERROR;
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);
    *frames = volume_frames{};
    frames->n_frames = 1;
    for (int d = 0; d < n; ++d) {
        if (d == volume->spatial_axes[0] || d == volume->spatial_axes[1] ||
            d == volume->spatial_axes[2])
            continue;
        frames->others[frames->n_others] = d;
        frames->other_sizes[frames->n_others] = sizes[d];
        ++frames->n_others;
        frames->n_frames *= sizes[d];
    }
    return OK;
}

Volume copy_volume_frame(Volume volume, const volume_frames &frames, int frame) {
    volume_data_layout layout;
    if (!get_volume_data_layout(volume, &layout)) return nullptr;
    const frame_place place = place_of(layout, frames, frame);
    const char *names[3];
    int sizes[MAX_DIMENSIONS] = {0, 0, 0, 0, 0};
    Real all_steps[MAX_DIMENSIONS], all_starts[MAX_DIMENSIONS];
    Real steps[MAX_DIMENSIONS] = {0}, starts[MAX_DIMENSIONS] = {0};
    get_volume_separations(volume, all_steps);
    get_volume_starts(volume, all_starts);
    // The copy's dimensions follow the series' spatial dimensions in their order, so copy_frame's
    // packed order matches the copy's own dimension order.
    for (int s = 0; s < 3; ++s) {
        names[s] = volume->dimension_names[place.spatial[s]];
        sizes[s] = (int)place.sizes[s];
        steps[s] = all_steps[place.spatial[s]];
        starts[s] = all_starts[place.spatial[s]];
    }
    BOOLEAN is_signed;
    const nc_type type = get_volume_nc_data_type(volume, &is_signed);
    // The copy keeps the series' stored type and voxel min and max, so the elements copied byte
    // for byte keep their meaning.
    Volume copy = create_volume(3, names, type, is_signed, get_volume_voxel_min(volume),
                                get_volume_voxel_max(volume));
    if (copy == nullptr) return nullptr;
    set_volume_sizes(copy, sizes);
    set_volume_separations(copy, steps);
    set_volume_starts(copy, starts);
    for (int s = 0; s < 3; ++s) {
        Real cosine[N_DIMENSIONS];
        get_volume_direction_cosine(volume, place.spatial[s], cosine);
        set_volume_direction_cosine(copy, s, cosine);
    }
    STRING space_type = get_volume_space_type(volume); // a copy, ours to free
    set_volume_space_type(copy, space_type);
    delete_string(space_type);
    if (volume->real_range_set)
        set_volume_real_range(copy, get_volume_real_min(volume), get_volume_real_max(volume));
    // All NIfTI codes are copied, the intent included.
    copy->nifti_codes = volume->nifti_codes;
    // In memory whatever the cache threshold, as the series is.
    const int64_t threshold = get_n_bytes_cache_threshold();
    set_n_bytes_cache_threshold(-1);
    const Status allocated = alloc_volume_data(copy);
    set_n_bytes_cache_threshold(threshold);
    if (allocated != OK || get_volume_data_start(copy) == nullptr) {
        print_error("copy_volume_frame: not enough memory for a frame.\n");
        delete_volume(copy);
        return nullptr;
    }
    copy_frame(layout, place, static_cast<char *>(get_volume_data_start(copy)), true);
    return copy;
}

// Only raw elements are copied, with no value conversion. frame_volume must therefore have the
// series' stored type and be packed with the frame's spatial sizes, as a copy_volume_frame result
// is.
void put_volume_frame(Volume volume, const volume_frames &frames, int frame, Volume frame_volume) {
    volume_data_layout layout;
    if (!get_volume_data_layout(volume, &layout)) return;
    copy_frame(layout, place_of(layout, frames, frame),
               static_cast<char *>(get_volume_data_start(frame_volume)), false);
}
