#include "Inputs/volume_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "Inputs/caught_messages.h"
#include "Slices/volume_box.h"

namespace {

// Dimensions named for a spatial axis in the file's image.
int count_spatial_dimensions(const char *path, bool *readable) {
    int n_dims = 0;
    STRING *names = nullptr;
    *readable = get_file_dimension_names(path, &n_dims, &names) == OK;
    int spatial = 0;
    for (int i = 0; i < n_dims; ++i) {
        int axis;
        if (convert_dim_name_to_spatial_axis(names[i], &axis)) ++spatial;
        delete_string(names[i]);
    }
    if (names != nullptr) FREE(names);
    return spatial;
}

std::string cannot_read(const char *what, const std::string &path, const std::string &said) {
    return "cannot read " + std::string(what) + " " + path + (said.empty() ? "" : ": " + said);
}

// The voxels the boxes hold, counting overlaps twice.
int64_t voxels_in(const std::vector<VoxelBox> &boxes) {
    int64_t total = 0;
    for (const VoxelBox &box : boxes) {
        int64_t n = 1;
        for (int d = 0; d < 3; ++d)
            n *= std::max(0, box.hi[d] - box.lo[d] + 1);
        total += n;
    }
    return total;
}

// Whether boxes of the volume can be read on their own: a file of exactly
// the volume's three dimensions whose voxels are not yet read, and boxes
// smaller than half of it.
bool boxes_readable(PictureVolumeFile *image, const std::vector<VoxelBox> &boxes) {
    if (!image->input_open || boxes.empty() || image->input.file_format != VRN_FORMAT) return false;
    Vorn_file file = get_volume_input_vorn_file(&image->input);
    Volume volume = image->volume;
    if (file == nullptr || file->n_file_dimensions != 3 || get_volume_n_dimensions(volume) != 3 ||
        volume_is_alloced(volume))
        return false;
    for (int d = 0; d < 3; ++d)
        if (file->to_volume_index[d] < 0) return false;
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);
    return voxels_in(boxes) < (int64_t)sizes[0] * sizes[1] * sizes[2] / 2;
}

// Whether allocating the 3-D volume's voxels will cache it, by the rule
// allocation follows.
bool will_be_cached(Volume volume) {
    const int *sizes = volume->array.sizes;
    uint64_t n_bytes = (uint64_t)get_type_size(get_volume_data_type(volume));
    for (int d = 0; d < 3; ++d)
        if (__builtin_mul_overflow(n_bytes, (uint64_t)std::max(0, sizes[d]), &n_bytes)) return true;
    int64_t threshold = get_n_bytes_cache_threshold();
    return threshold >= 0 && n_bytes > (uint64_t)threshold;
}

// Reads a box with the same call the library reads its slabs with, so the
// voxels hold what a whole read puts there; array_sizes is the size of the
// array at `at`, in the volume's order.
bool read_box(PictureVolumeFile *image, const VoxelBox &box, const int array_sizes[3], void *at) {
    Vorn_file file = get_volume_input_vorn_file(&image->input);
    long start[3], count[3];
    for (int d = 0; d < 3; ++d) {
        int v = file->to_volume_index[d];
        start[d] = box.lo[v];
        count[d] = box.hi[v] - box.lo[v] + 1;
        if (count[d] <= 0) return true;
    }
    Data_types type = get_volume_data_type(image->volume);
    return input_vorn_hyperslab_quickly(file, type, 3, array_sizes, at, file->to_volume_index,
                                        start, count) == OK ||
           input_vorn_hyperslab(file, type, 3, array_sizes, at, file->to_volume_index, start,
                                count) == OK;
}

// The boxes into the volume's own storage, when the library keeps it in
// memory (a cached volume reads its own blocks on demand).
bool read_boxes(PictureVolumeFile *image, const std::vector<VoxelBox> &boxes) {
    Volume volume = image->volume;
    if (alloc_volume_data(volume) != OK || volume->is_cached_volume) return false;
    for (const VoxelBox &box : boxes) {
        int vstart[MAX_DIMENSIONS] = {box.lo[0], box.lo[1], box.lo[2], 0, 0};
        void *at = get_multidim_element_address(&volume->array, vstart);
        if (at == nullptr || !read_box(image, box, volume->array.sizes, at)) return false;
    }
    return true;
}

// Ends the input after reading; *why as for a failed read.
bool finish_input(PictureVolumeFile *image, bool read, CaughtMessages *quiet, std::string *why) {
    delete_volume_input(&image->input);
    image->input_open = false;
    std::string said = quiet->finish();
    if (!read) *why = cannot_read(image->what, image->path, said);
    return read;
}

} // namespace

PictureVolumeFile::~PictureVolumeFile() {
    CaughtMessages quiet;
    if (input_open) delete_volume_input(&input);
    if (volume != nullptr) delete_volume(volume);
}

bool PictureVolumeFile::read(const std::string &path, const char *what, std::string *why) {
    return open(path, what, why) && read_voxels({}, why);
}

bool PictureVolumeFile::read_voxels(const std::vector<VoxelBox> &boxes, std::string *why) {
    PictureVolumeFile *image = this;
    if (!image->input_open) return true;
    CaughtMessages quiet;
    bool read;
    if (boxes_readable(image, boxes) && !will_be_cached(image->volume)) {
        read = read_boxes(image, boxes);
    } else {
        Real fraction_done = 0.0;
        while (input_more_of_volume_quickly(image->volume, &image->input, &fraction_done)) {
        }
        read = !volume_input_failed(&image->input);
    }
    return finish_input(image, read, &quiet, why);
}

bool PictureVolumeFile::read_blocks(const std::vector<VoxelBox> &boxes,
                                    std::vector<VoxelBlock> *blocks, LargeBuffer *memory,
                                    std::string *why) {
    PictureVolumeFile *image = this;
    if (!boxes_readable(image, boxes)) return false;
    CaughtMessages quiet;
    // One buffer for all the blocks, each block's bytes after the last's;
    // fewer than half the volume's voxels, so the sizes cannot overflow.
    const size_t type_size = (size_t)get_type_size(get_volume_data_type(image->volume));
    std::vector<size_t> starts(boxes.size() + 1, 0);
    std::vector<std::array<int, 3>> sizes(boxes.size());
    for (size_t k = 0; k < boxes.size(); ++k) {
        size_t bytes = type_size;
        for (int d = 0; d < 3; ++d) {
            sizes[k][d] = std::max(0, boxes[k].hi[d] - boxes[k].lo[d] + 1);
            bytes *= (size_t)sizes[k][d];
        }
        starts[k + 1] = starts[k] + bytes;
    }
    *memory = LargeBuffer(starts.back());
    bool read = true;
    blocks->assign(boxes.size(), VoxelBlock());
    for (size_t k = 0; k < boxes.size() && read; ++k) {
        VoxelBlock &block = (*blocks)[k];
        block.box = boxes[k];
        block.bytes = memory->data() + starts[k];
        read = read_box(image, boxes[k], sizes[k].data(), memory->data() + starts[k]);
    }
    return finish_input(image, read, &quiet, why);
}

bool PictureVolumeFile::open(const std::string &path, const char *what, std::string *why) {
    PictureVolumeFile *out = this;
    out->path = path;
    out->what = what;
    if (!out->source.open(path, why)) return false;
    const char *readable = out->source.readable_path().c_str();
    out->nifti = is_nifti_volume_file(readable) != FALSE;

    CaughtMessages quiet;
    bool dims_read;
    int spatial = count_spatial_dimensions(readable, &dims_read);
    if (!dims_read) {
        *why = cannot_read(what, path, quiet.finish());
        return false;
    }
    if (spatial < 3) {
        quiet.finish();
        *why = path + " has fewer than three spatial dimensions";
        return false;
    }
    // Any other dimensions are the file's further volumes (the first is
    // shown) or vector components (averaged).
    const char *names[3] = {"any_spatial_dimension", "any_spatial_dimension",
                            "any_spatial_dimension"};
    Status status = start_volume_input(readable, 3, names, NC_NAT, FALSE, 0.0, 0.0, TRUE,
                                       &out->volume, nullptr, &out->input);
    std::string said = quiet.finish();
    if (status != OK || out->volume == nullptr) {
        *why = cannot_read(what, path, said);
        return false;
    }
    out->input_open = true;
    *why = why_not_sliceable(out->volume, path);
    return why->empty();
}
