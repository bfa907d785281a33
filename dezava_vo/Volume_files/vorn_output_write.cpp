// Writing voxels into a volume output file: hyperslabs from a caller's
// array, whole volumes in slabs (in file order or at given positions), and
// closing the file.

#include "Volume_files/vorn_output.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include <vorn.h>

#include "Prog_utils/alloc.h"
#include "Prog_utils/messages.h"
#include "Prog_utils/progress.h"
#include "Prog_utils/string_funcs.h"
#include "Volumes/volume.h"
#include "Volume_files/volume_cache_internal.h"
#include "Volume_files/vorn_output_internal.h"

namespace {

// Slabs grow until they hold this many values, and give back their slowest
// dimension when that makes them larger than the maximum.
constexpr int64_t slab_threshold = 10000;
// A slab is counted in values, not bytes. For example, a 100 by 90 fastest pair holds 9000 values,
// which is under slab_threshold, so the next dimension of 50 is added. That gives 450000, which is
// over this limit, so output_the_volume drops that dimension again and writes 9000-value slabs.
constexpr int64_t max_slab_size = 200000;

// The values must be in the volume's real-to-voxel form, because to_storage<T> only narrows each
// Real to T. The buffer must hold values.size() items of T.
template <typename T> void store_values(void *buffer, const std::vector<Real> &values) {
    T *out = static_cast<T *>(buffer);
    for (size_t i = 0; i < values.size(); ++i)
        out[i] = volume_access_detail::to_storage<T>(values[i]);
}

// values converted to type, as the volume would store them.
void store_as_type(Data_types type, void *buffer, const std::vector<Real> &values) {
    // Each case casts the buffer to the C type whose size get_type_size gives for that tag, which
    // output_cached_slab relies on when it sizes the buffer.
    switch (type) {
    case UNSIGNED_BYTE: store_values<unsigned char>(buffer, values); break;
    case SIGNED_BYTE: store_values<signed char>(buffer, values); break;
    case UNSIGNED_SHORT: store_values<unsigned short>(buffer, values); break;
    case SIGNED_SHORT: store_values<short>(buffer, values); break;
    case UNSIGNED_INT: store_values<uint32_t>(buffer, values); break;
    case SIGNED_INT: store_values<int32_t>(buffer, values); break;
    case FLOAT: store_values<float>(buffer, values); break;
    case DOUBLE: store_values<double>(buffer, values); break;
    default: break;
    }
}

// Writes the volume's real range into every slice-range element of the
// region (when no global range is set).
Status write_slice_ranges(Vorn_file file, Volume volume, const int to_volume[],
                          const long file_start[], const long counts[]) {
    // When image_range holds a real interval, the file has one global range and no per-slice range
    // variables to fill.
    if (file->image_range[0] < file->image_range[1]) return OK;
    // Range variables span only the first n_range file dimensions, so start and count are built
    // for those alone.
    int n_range = vorn_output_n_range_dimensions(file);
    long start[VORN_MAX_FILE_DIMS], count[VORN_MAX_FILE_DIMS];
    size_t n_values = 1;
    for (int d = 0; d < n_range; ++d) {
        start[d] = file_start[d];
        // File dimensions that the volume lacks are written one position wide at file_start.
        // Volume dimensions cover the whole region, so every slice in it gets the same min and
        // max.
        count[d] = to_volume[d] >= 0 ? counts[d] : 1;
        n_values *= static_cast<size_t>(count[d]);
    }
    Real real_min, real_max;
    get_volume_real_range(volume, &real_min, &real_max);
    vorn_output_ncopts verbose(VORN_OUTPUT_VERBOSE);
    std::vector<double> values(n_values, real_min);
    // The same start/count region receives real_min in the min variable and then, after the buffer
    // is refilled, real_max in the max variable. A failure of either returns ERROR to the caller,
    // which reports a possibly full disk.
    if (vrvarput(file->cdfid, file->min_id, start, count, NC_DOUBLE, nullptr, values.data()) < 0)
        return ERROR;
    values.assign(n_values, real_max);
    if (vrvarput(file->cdfid, file->max_id, start, count, NC_DOUBLE, nullptr, values.data()) < 0)
        return ERROR;
    return OK;
}

// One slab of a cached volume, read voxel by voxel (its voxels are not in
// one block of memory) into an array in file order, then written.
Status output_cached_slab(Vorn_file file, Volume volume, const int to_volume[],
                          const int position[], const long start[], const long count[]) {
    // The array has one dimension for each volume-mapped file dimension, in file order, sized by
    // that dimension's count. Because of that layout, output_vorn_hyperslab later finds the
    // mapping in order and without gaps, and writes the buffer directly.
    int n_file = file->n_file_dimensions;
    int n_vol = get_volume_n_dimensions(volume);
    int array_sizes[MAX_DIMENSIONS];
    int to_array[VORN_MAX_FILE_DIMS];
    int array_dim_of_volume[MAX_DIMENSIONS];
    int n_array = 0;
    size_t n_values = 1;
    for (int d = 0; d < n_file; ++d) {
        to_array[d] = -1;
        int v = to_volume[d];
        if (v < 0) continue;
        // array_dim_of_volume lets each volume dimension find its offset in the file-ordered
        // odometer below.
        array_dim_of_volume[v] = n_array;
        to_array[d] = n_array;
        array_sizes[n_array++] = static_cast<int>(count[d]);
        n_values *= static_cast<size_t>(count[d]);
    }
    std::vector<Real> values(n_values);
    int offset[MAX_DIMENSIONS] = {0, 0, 0, 0, 0};
    int voxel[MAX_DIMENSIONS] = {0, 0, 0, 0, 0};
    // offset walks the array's positions like an odometer, with the last array dimension fastest.
    // With counts {3,4}, i runs 0..11, offset[1] cycles 0..3, and offset[0] steps once every 4
    // values. Each values[i] is therefore the voxel at i in file order.
    for (size_t i = 0; i < n_values; ++i) {
        for (int v = 0; v < n_vol; ++v)
            voxel[v] = position[v] + offset[array_dim_of_volume[v]];
        // get_volume_voxel_value goes through the cache one voxel at a time. Unused trailing
        // entries of voxel stay 0.
        values[i] = get_volume_voxel_value(volume, voxel[0], voxel[1], voxel[2], voxel[3], voxel[4]);
        for (int k = n_array - 1; k >= 0; --k) {
            if (++offset[k] < array_sizes[k]) break;
            offset[k] = 0;
        }
    }
    Data_types type = get_volume_data_type(volume);
    // Values are converted back to the volume's own data type so that the file's conversion
    // receives them in the same form as an in-memory volume's bytes.
    std::vector<unsigned char> buffer(n_values * static_cast<size_t>(get_type_size(type)));
    store_as_type(type, buffer.data(), values);
    return output_vorn_hyperslab(file, type, n_array, array_sizes, buffer.data(), to_array, start,
                                 count);
}

} // namespace

Status output_vorn_hyperslab(Vorn_file file, Data_types data_type, int n_array_dims,
                             const int array_sizes[], void *array_data_ptr, const int to_array[],
                             const long file_start[], const long file_count[]) {
    if (file == nullptr) {
        print_error("output_vorn_hyperslab(): NULL file.\n");
        return ERROR;
    }
    // A file filled by a volume cache must not also take writes from here.
    if (file->ignoring_because_cached) {
        print_error("output_vorn_hyperslab(): the file is written by a volume cache.\n");
        return ERROR;
    }
    Status status = check_vorn_output_variables(file);
    if (status != OK) return status;
    int type_size = get_type_size(data_type);
    // type_size also rejects data types that have no storage size.
    if (type_size <= 0 || n_array_dims < 1 || n_array_dims > MAX_DIMENSIONS ||
        array_data_ptr == nullptr) {
        print_error("output_vorn_hyperslab(): invalid array.\n");
        return ERROR;
    }

    int n_file = file->n_file_dimensions;
    int array_counts[MAX_DIMENSIONS];
    int temp_place[MAX_DIMENSIONS];
    // Array dimensions that no file dimension maps to keep count 1 and have no place in the copy.
    for (int k = 0; k < n_array_dims; ++k) {
        array_counts[k] = 1;
        temp_place[k] = -1;
    }
    // A direct write needs the region to lie in the caller's array in file
    // order without gaps: dimensions with more than one value in the order
    // of the array, and none of them slower than a dimension that covers
    // only part of the array's extent.
    BOOLEAN direct = TRUE;
    BOOLEAN partial_seen = FALSE;
    BOOLEAN used[MAX_DIMENSIONS] = {FALSE, FALSE, FALSE, FALSE, FALSE};
    int expected = n_array_dims - 1;
    int found[MAX_DIMENSIONS]; // array dimensions of more than one value, fastest first
    int n_found = 0;
    // The walk goes from the fastest file dimension to the slowest, so expected names the array
    // dimension that must match next. Take array sizes {10,20}: file counts 20 on array dim 1 and
    // then 5 on dim 0 allow a direct write. A count of 15 on dim 1 marks it partial, and the later
    // count of 5 then forces a copy.
    for (int d = n_file - 1; d >= 0; --d) {
        int k = to_array[d];
        if (k < 0) continue;
        // Each array dimension may be mapped once, and its count must fit within its extent. Zero
        // counts are rejected here, so callers must drop empty regions first, as output_the_volume
        // does.
        if (k >= n_array_dims || used[k] || file_count[d] < 1 ||
            file_count[d] > array_sizes[k]) {
            print_error("output_vorn_hyperslab(): invalid dimension mapping or count.\n");
            return ERROR;
        }
        used[k] = TRUE;
        long count = file_count[d];
        array_counts[k] = static_cast<int>(count);
        if (count > 1) {
            if (k != expected || partial_seen) direct = FALSE;
            found[n_found++] = k;
        }
        if (count < array_sizes[k]) partial_seen = TRUE;
        --expected;
    }

    vorn_output_ncopts verbose(VORN_OUTPUT_VERBOSE);
    if (direct) {
        // array_data_ptr must already point at the region's first element, because only counts,
        // not offsets into the array, are given here.
        if (vricv_put(file->vorn_icv, file_start, file_count, array_data_ptr) < 0) {
            print_error("Error writing the volume to %s.\n", file->filename);
            return ERROR;
        }
        return OK;
    }

    // Copy the region into an array of its own in file order.
    int n_dest = n_found > 0 ? n_found : 1;
    int dest_sizes[MAX_DIMENSIONS] = {1, 1, 1, 1, 1};
    size_t n_values = 1;
    // found is fastest first, so place reverses it. The fastest array dimension with more than one
    // value becomes the last, fastest, dimension of temp, which matches the file order vricv_put
    // expects.
    for (int j = 0; j < n_found; ++j) {
        int place = n_found - 1 - j;
        dest_sizes[place] = array_counts[found[j]];
        temp_place[found[j]] = place;
        n_values *= static_cast<size_t>(dest_sizes[place]);
    }
    std::vector<unsigned char> temp(n_values * static_cast<size_t>(type_size));
    // temp_place sends each array dimension with several values to its temp dimension, and the -1
    // entries carry the dimensions that hold a single value. Copying array_counts elements from
    // the caller's array yields a dense block of n_values elements.
    if (copy_multidim_data_reordered(type_size, temp.data(), n_dest, dest_sizes, array_data_ptr,
                                     n_array_dims, array_sizes, array_counts, temp_place,
                                     TRUE) != OK)
        return ERROR;
    if (vricv_put(file->vorn_icv, file_start, file_count, temp.data()) < 0) {
        print_error("Error writing the volume to %s.\n", file->filename);
        return ERROR;
    }
    return OK;
}

Status output_the_volume(Vorn_file file, Volume volume, const int volume_count[],
                         const long file_start[]) {
    if (file == nullptr || volume == nullptr) {
        print_error("output_the_volume(): NULL file or volume.\n");
        return ERROR;
    }
    Status status = check_vorn_output_variables(file);
    if (status != OK) return status;

    int n_file = file->n_file_dimensions;
    int n_vol = get_volume_n_dimensions(volume);
    // Every volume dimension needs a file dimension of its own. Extra file dimensions are written
    // one position at a time.
    if (n_vol > n_file) {
        print_error("output_volume_to_vorn_file_position:");
        print_error(" volume (%d) has more dimensions than file (%d).\n", n_vol, n_file);
        return ERROR;
    }
    int to_volume[VORN_MAX_FILE_DIMS];
    int to_file[MAX_DIMENSIONS];
    STRING *volume_names = get_volume_dimension_names(volume);
    if (volume_names == nullptr) return ERROR;
    status = get_dimension_ordering(n_vol, volume_names, n_file, file->dim_names, to_volume,
                                    to_file);
    // The names are released before the status is checked, so they are freed on both paths.
    delete_dimension_names(volume, volume_names);
    if (status != OK) return ERROR;

    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);
    long counts[VORN_MAX_FILE_DIMS];
    BOOLEAN empty = FALSE;
    for (int d = 0; d < n_file; ++d) {
        int v = to_volume[d];
        if (v >= 0) {
            // A count of 0 is allowed and makes the whole write empty. The file position is still
            // checked for every dimension.
            if (volume_count[v] < 0 || volume_count[v] > sizes[v]) {
                print_error("output_the_volume: invalid volume count.\n");
                print_error("    count[%d] = %d\n", v, volume_count[v]);
                return ERROR;
            }
            counts[d] = volume_count[v];
            if (counts[d] == 0) empty = TRUE;
        } else {
            counts[d] = 1;
        }
        // The region must fit inside the file. For example, start 90 with count 20 on a file
        // dimension of size 100 is rejected.
        if (file_start[d] < 0 || file_start[d] + counts[d] > file->sizes_in_file[d]) {
            print_error("output_the_volume:  invalid vorn file position.\n");
            print_error("    start[%d] = %ld     count[%d] = %ld\n", d, file_start[d], d,
                        counts[d]);
            return ERROR;
        }
    }
    // An empty region returns before anything is written, including the slice ranges.
    if (empty) return OK;
    if (!volume->is_cached_volume && volume->array.data == nullptr) {
        print_error("output_the_volume: the volume has no voxels.\n");
        return ERROR;
    }

    if (write_slice_ranges(file, volume, to_volume, file_start, counts) != OK) {
        print_error("Error outputting volume: possibly disk full?\n");
        return ERROR;
    }

    // The fastest volume dimensions go out whole in each slab.
    int n_slab_dims = 0;
    int64_t slab_size = 1;
    int slab_dims[MAX_DIMENSIONS];
    // Starting from the fastest file dimension, whole volume dimensions are added until the slab
    // reaches slab_threshold values. For example, 256 then 256 gives 65536 values and stops, and
    // that stays within max_slab_size, so each slab is a full 256 by 256 slice.
    for (int d = n_file - 1; d >= 0 && slab_size < slab_threshold; --d) {
        if (to_volume[d] < 0) continue;
        slab_dims[n_slab_dims++] = d;
        slab_size *= counts[d];
    }
    // Only the last dimension added is given back, and a slab keeps at least one dimension even if
    // it alone exceeds the maximum.
    if (slab_size > max_slab_size && n_slab_dims > 1) --n_slab_dims;
    // The chosen slab depth is kept on the file record.
    file->n_slab_dims = n_slab_dims;
    BOOLEAN in_slab[VORN_MAX_FILE_DIMS];
    for (int d = 0; d < n_file; ++d)
        in_slab[d] = FALSE;
    for (int j = 0; j < n_slab_dims; ++j)
        in_slab[slab_dims[j]] = TRUE;

    // A cached volume goes out a block of its cache at a time.
    if (volume->is_cached_volume &&
        output_cached_volume_blocks(file, volume, to_volume, volume_count, file_start, &status))
        return status;

    // Progress counts one step per slab, which is the product of the counts of the volume
    // dimensions outside the slab. The report's step count is clamped to int range.
    int64_t n_steps = 1;
    for (int d = 0; d < n_file; ++d)
        if (to_volume[d] >= 0 && !in_slab[d]) n_steps *= counts[d];
    int report_steps = n_steps > INT32_MAX ? INT32_MAX : static_cast<int>(n_steps);
    progress_struct progress;
    initialize_progress_report(&progress, FALSE, report_steps, "Outputting Volume");

    long index[VORN_MAX_FILE_DIMS];
    long slab_count[VORN_MAX_FILE_DIMS];
    for (int d = 0; d < n_file; ++d) {
        index[d] = file_start[d];
        // Slab dimensions go out whole, and every other dimension one position per step.
        slab_count[d] = in_slab[d] ? counts[d] : 1;
    }
    int to_array[VORN_MAX_FILE_DIMS];
    for (int d = 0; d < n_file; ++d)
        to_array[d] = to_volume[d];
    int64_t step = 0;
    status = OK;
    for (;;) {
        int position[MAX_DIMENSIONS] = {0, 0, 0, 0, 0};
        // position is the slab's first voxel in the volume. File-only dimensions contribute
        // nothing to it.
        for (int d = 0; d < n_file; ++d)
            if (to_volume[d] >= 0)
                position[to_volume[d]] = static_cast<int>(index[d] - file_start[d]);
        if (volume->is_cached_volume) {
            status = output_cached_slab(file, volume, to_volume, position, index, slab_count);
        } else {
            // The pointer to the slab's first voxel lets output_vorn_hyperslab take the region as
            // starting there.
            void *data = get_multidim_element_address(&volume->array, position);
            status = output_vorn_hyperslab(file, get_volume_data_type(volume), n_vol,
                                           volume->array.sizes, data, to_array, index,
                                           slab_count);
        }
        if (status != OK) break;

        BOOLEAN done = TRUE;
        // index advances like an odometer over the non-slab volume dimensions, fastest first, and
        // resets a dimension to file_start when it passes its count. Once every such dimension has
        // wrapped, the region is complete. With no such dimensions, one step covers everything.
        for (int d = n_file - 1; d >= 0; --d) {
            if (to_volume[d] < 0 || in_slab[d]) continue;
            if (++index[d] < file_start[d] + counts[d]) {
                done = FALSE;
                break;
            }
            index[d] = file_start[d];
        }
        ++step;
        if (n_steps > 1) update_progress_report(&progress, static_cast<int>(step));
        if (done) break;
    }
    terminate_progress_report(&progress);
    return status;
}

Status output_vorn_volume(Vorn_file file) {
    if (file == nullptr) {
        print_error("output_vorn_volume(): NULL file.\n");
        return ERROR;
    }
    // A cache-written file reports success without writing, as output_volume_to_vorn_file_position
    // does.
    if (file->ignoring_because_cached) return OK;
    int n_file = file->n_file_dimensions;
    // Once every position has been written the slowest outer index stays
    // at its size, so further calls fail instead of overwriting the first.
    BOOLEAN full = file->entire_file_written;
    // Only the slowest file dimension that the volume lacks is tested, because that is the one set
    // to its size once the file is complete.
    for (int d = 0; d < n_file && !full; ++d)
        if (file->to_volume_index[d] < 0) {
            full = file->indices[d] >= file->sizes_in_file[d];
            break;
        }
    if (full) {
        print_error("output_vorn_volume: attempted to write too many subvolumes.\n");
        return ERROR;
    }
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(file->volume, sizes);
    // file->indices is the start in every file dimension. Volume dimensions stay at 0, and the
    // loop below advances only the others.
    if (output_the_volume(file, file->volume, sizes, file->indices) != OK) return ERROR;

    // The outer positions step like an odometer, fastest first. For a time dimension of 3 over a
    // z, y, x volume, calls write times 0, 1 and 2. The third call wraps time to 0, marks the file
    // complete and parks the index at 3, so a fourth call fails.
    for (int d = n_file - 1; d >= 0; --d) {
        if (file->to_volume_index[d] >= 0) continue;
        if (++file->indices[d] < file->sizes_in_file[d]) return OK;
        file->indices[d] = 0;
    }
    // With no outer dimensions, the first call already reaches this point and completes the file.
    file->entire_file_written = TRUE;
    for (int d = 0; d < n_file; ++d)
        if (file->to_volume_index[d] < 0) {
            file->indices[d] = file->sizes_in_file[d];
            break;
        }
    return OK;
}

Status output_volume_to_vorn_file_position(Vorn_file file, Volume volume, const int volume_count[],
                                           const long file_start[]) {
    if (file == nullptr) {
        print_error("output_volume_to_vorn_file_position(): NULL file.\n");
        return ERROR;
    }
    if (file->ignoring_because_cached) return OK;
    // Writing at chosen positions means close_vorn_output cannot tell whether the file is full, so
    // it does not warn.
    file->outputting_in_order = FALSE;
    return output_the_volume(file, volume, volume_count, file_start);
}

Status set_vorn_output_random_order(Vorn_file file) {
    if (file == nullptr) {
        print_error("set_vorn_output_random_order(): NULL file.\n");
        return ERROR;
    }
    Status status = check_vorn_output_variables(file);
    // The flag is cleared even when the check fails, and the check's status is still returned.
    file->outputting_in_order = FALSE;
    return status;
}

Status close_vorn_output(Vorn_file file) {
    if (file == nullptr) {
        print_error("close_vorn_output(): NULL file.\n");
        return ERROR;
    }
    Status status = OK;
    if (!file->ignoring_because_cached) {
        // Only in-order writing tracks completion, so only that mode can report an unfinished
        // file.
        BOOLEAN unfinished = file->outputting_in_order && !file->entire_file_written;
        if (unfinished) {
            print_error("Warning:  the VORN file has been ");
            print_error("closed without writing part of it.\n");
        }
        vorn_output_ncopts verbose(VORN_OUTPUT_VERBOSE);
        // A file written only in part keeps "complete" at "false".
        if (file->img_var_id >= 0 && !unfinished &&
            vrattputstr(file->cdfid, file->img_var_id, "complete", "true_") < 0) {
            print_error("Error marking %s complete.\n", file->filename);
            status = ERROR;
        }
        // The conversion is freed and the handles reset before the record is freed, and even after
        // an earlier error, so nothing is closed twice.
        if (file->vorn_icv >= 0) {
            vricv_free(file->vorn_icv);
            file->vorn_icv = -1;
        }
        if (file->cdfid >= 0 && vrclose(file->cdfid) < 0) {
            print_error("Error closing VORN file %s.\n", file->filename);
            status = ERROR;
        }
        file->cdfid = -1;
        // Only a file closed whole replaces an older one of its name; a
        // failed one is removed.
        status = finish_file_replacement(&file->replacement, status);
    }
    // The record is freed on every path, including for cache-written files, so file must not be
    // used after this call.
    free_vorn_output_record(file);
    return status;
}

void unlink_vorn_output(Vorn_file file) {
    // Finishing as failed removes the temporary file; a file written in
    // place is not a regular file and has no name to lose.
    if (file != nullptr) finish_file_replacement(&file->replacement, ERROR);
}
