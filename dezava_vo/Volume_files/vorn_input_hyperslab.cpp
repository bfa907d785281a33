// Reading a region of a VORN file's image into an array whose dimensions may
// be ordered differently from the file's: straight into the array when the
// region lies in it as one run, otherwise through a block in file order.

#include "Volume_files/vorn_input.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include <vorn.h>

#include "Geometry/colour_pack.h"
#include "Prog_utils/messages.h"
#include "Volumes/multidim_array.h"
#include "Volume_files/vorn_input_internal.h"

namespace {

// A file region described against the destination array: to_array maps each file dimension to an
// array dimension, count holds the values read per file dimension, and n_values their product.
struct region_in_array {
    int n_file_dims;
    int n_array_dims;
    const int *array_sizes;
    const int *to_array;
    const long *count;
    uint64_t n_values;
};

// TRUE when the region, read in file order, is laid out in the array exactly
// as the array's own strides place it: every dimension read more than once
// must have the array stride of the values read faster than it.
bool lies_as_one_run(const region_in_array &region) {
    int64_t strides[MAX_DIMENSIONS];
    int64_t stride = 1;
    // Row-major strides of the array, with the last dimension fastest.
    for (int k = region.n_array_dims - 1; k >= 0; --k) {
        strides[k] = stride;
        stride *= region.array_sizes[k];
    }
    int64_t running = 1;
    // File dimensions are walked fastest first. Counts (1, 10, 20) into an array of sizes (10,
    // 20), with y to 0 and x to 1, give strides (20, 1): x needs 1, then y needs 20, so it is one
    // run. With the array sizes swapped to (20, 10), x would need stride 1 but have 10.
    for (int d = region.n_file_dims - 1; d >= 0; --d) {
        // A dimension read once adds no step, so it may map to any array dimension.
        if (region.count[d] <= 1) continue;
        if (strides[region.to_array[d]] != running) return false;
        running *= region.count[d];
    }
    return true;
}

// Copies values of the region, in file order, into the array.
Status place_in_array(const region_in_array &region, size_t type_size, const void *values,
                      void *array_data_ptr) {
    if (lies_as_one_run(region)) {
        // Values in file order already match the array layout, so one copy from the array's first
        // voxel places them all.
        memcpy(array_data_ptr, values, (size_t)region.n_values * type_size);
        return OK;
    }
    int block_sizes[MAX_DIMENSIONS], to_dest[MAX_DIMENSIONS];
    int n_block = 0;
    // The block keeps only the dimensions read more than once, in file order, each with its count
    // and destination array dimension.
    for (int d = 0; d < region.n_file_dims; ++d) {
        if (region.count[d] <= 1) continue;
        if (n_block == MAX_DIMENSIONS) {
            print_error("input_vorn_hyperslab(): the region has too many dimensions.\n");
            return ERROR;
        }
        block_sizes[n_block] = (int)region.count[d];
        to_dest[n_block] = region.to_array[d];
        ++n_block;
    }
    // block_sizes serves as both the block's shape and the extent copied, so the whole block is
    // reordered into the array.
    return copy_multidim_data_reordered((int)type_size, array_data_ptr, region.n_array_dims,
                                        region.array_sizes, values, n_block, block_sizes,
                                        block_sizes, to_dest, FALSE);
}

// Reads through the file's conversion; a damaged file is reported, never
// fatal.
bool read_values(Vorn_file file, const long start[], const long count[], void *values) {
    // NC_VERBOSE without NC_FATAL: netCDF prints the error but the call returns, and the failure
    // becomes false.
    vorn_ncopts_scope report_only(NC_VERBOSE);
    return vricv_get(file->vorn_icv, start, count, values) >= 0;
}

// Reads the colour components of the region and packs them.
bool read_colours(Vorn_file file, const region_in_array &region, const long start[],
                  std::vector<uint32_t> *colours) {
    int n = file->n_file_dimensions;
    // The vector dimension lies just past the counted file dimensions, so its size is at index n,
    // and the read spans all of its components.
    long vector_size = file->sizes_in_file[n];
    long vstart[VORN_MAX_FILE_DIMS], vcount[VORN_MAX_FILE_DIMS];
    for (int d = 0; d < n; ++d) {
        vstart[d] = start[d];
        vcount[d] = region.count[d];
    }
    vstart[n] = 0;
    vcount[n] = vector_size;
    // One float per component per voxel, with components fastest, as in the file.
    std::vector<float> components((size_t)region.n_values * (size_t)vector_size);
    if (!read_values(file, vstart, vcount, components.data())) return false;

    colours->resize((size_t)region.n_values);
    const int *rgba = file->rgba_indices;
    for (size_t i = 0; i < colours->size(); ++i) {
        const float *c = &components[i * (size_t)vector_size];
        // A missing index gives 0 for red, green or blue and 1 for alpha, so three components with
        // no alpha index pack as opaque colours.
        Real r = rgba[0] >= 0 ? c[rgba[0]] : 0.0;
        Real g = rgba[1] >= 0 ? c[rgba[1]] : 0.0;
        Real b = rgba[2] >= 0 ? c[rgba[2]] : 0.0;
        Real a = rgba[3] >= 0 ? c[rgba[3]] : 1.0;
        (*colours)[i] = make_rgba_Colour_0_1(r, g, b, a);
    }
    return true;
}

} // namespace

Status input_vorn_hyperslab_quickly(Vorn_file file, Data_types data_type, int n_array_dims,
                                    const int array_sizes[], void *array_data_ptr,
                                    const int to_array[], const long start[], const long count[]) {
    // Every check here fails silently; this path only answers ERROR and leaves any fallback to the
    // caller.
    if (file == nullptr || array_data_ptr == nullptr || file->converting_to_colour ||
        n_array_dims < 1 || n_array_dims > MAX_DIMENSIONS || get_type_size(data_type) <= 0)
        return ERROR;
    region_in_array region{file->n_file_dimensions, n_array_dims, array_sizes, to_array, count, 1};
    for (int d = 0; d < region.n_file_dims; ++d)
        if (count[d] < 1 || (count[d] > 1 && (to_array[d] < 0 || to_array[d] >= n_array_dims)))
            return ERROR;
    // Only a region that is one run can be read straight into the array.
    if (!lies_as_one_run(region)) return ERROR;
    vorn_ncopts_scope quiet(0);
    // Success only when the fast read answers 1.
    return vricv_get_fast(file->vorn_icv, start, count, array_data_ptr) == 1 ? OK : ERROR;
}

Status input_vorn_hyperslab(Vorn_file file, Data_types data_type, int n_array_dims,
                            const int array_sizes[], void *array_data_ptr, const int to_array[],
                            const long start[], const long count[]) {
    if (file == nullptr || array_data_ptr == nullptr || n_array_dims < 1 ||
        n_array_dims > MAX_DIMENSIONS) {
        print_error("input_vorn_hyperslab(): invalid arguments.\n");
        return ERROR;
    }
    int type_size = get_type_size(data_type);
    if (type_size <= 0 || (file->converting_to_colour && data_type != UNSIGNED_INT)) {
        print_error("input_vorn_hyperslab(): cannot read into voxels of type %d.\n",
                    (int)data_type);
        return ERROR;
    }

    region_in_array region{file->n_file_dimensions, n_array_dims, array_sizes, to_array, count, 1};
    for (int d = 0; d < region.n_file_dims; ++d) {
        // start plus count must stay inside each file dimension.
        if (count[d] < 1 || start[d] < 0 || start[d] + count[d] > file->sizes_in_file[d]) {
            print_error("input_vorn_hyperslab(): region outside the file.\n");
            return ERROR;
        }
        // to_array is checked only for dimensions read more than once, as lies_as_one_run and
        // place_in_array use only those.
        if (count[d] > 1 && (to_array[d] < 0 || to_array[d] >= n_array_dims)) {
            print_error("input_vorn_hyperslab(): region outside the array.\n");
            return ERROR;
        }
        // The 64-bit product of the counts is the region's value count, refused on overflow before
        // any buffer is sized.
        if (__builtin_mul_overflow(region.n_values, (uint64_t)count[d], &region.n_values)) {
            print_error("input_vorn_hyperslab(): region too large.\n");
            return ERROR;
        }
    }

    // Colour regions always pass through a buffer of packed unsigned ints, whatever their layout.
    if (file->converting_to_colour) {
        std::vector<uint32_t> colours;
        if (!read_colours(file, region, start, &colours)) return ERROR;
        return place_in_array(region, sizeof(uint32_t), colours.data(), array_data_ptr);
    }
    // When the region is one run, the conversion writes straight into the array with no buffer.
    if (lies_as_one_run(region))
        return read_values(file, start, count, array_data_ptr) ? OK : ERROR;

    // Otherwise the region is read in file order into a block of the voxel type, then reordered
    // into the array.
    std::vector<unsigned char> block((size_t)region.n_values * (size_t)type_size);
    if (!read_values(file, start, count, block.data())) return ERROR;
    return place_in_array(region, (size_t)type_size, block.data(), array_data_ptr);
}
