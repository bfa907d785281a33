// Reading the slices of a free-format volume into the volume.

#include "Volume_files/free_format.h"

#include <cstdint>

#include "Prog_utils/alloc.h"
#include "Prog_utils/file_open.h"
#include "Prog_utils/filenames.h"
#include "Prog_utils/messages.h"
#include "Prog_utils/string_funcs.h"
#include "Prog_utils/value_io.h"
#include "Volume_files/free_format_internal.h"
#include "Volumes/volume.h"
#include "Volumes/volume_access.h"

namespace {

// Rows times columns, computed in 64 bits. Initialization refuses slices of more than INT_MAX
// voxels, so narrowing this count to int in input_slice keeps its value.
int64_t slice_voxels(const volume_input_struct *input) {
    return static_cast<int64_t>(input->sizes_in_file[1]) * input->sizes_in_file[2];
}

// The stored value of element i of the slice buffer.
inline Real slice_value(const volume_input_struct *input, int64_t i) {
    // Only the buffer matching file_data_type is allocated at initialization, so the type test
    // picks the one that holds the slice.
    return input->file_data_type == UNSIGNED_BYTE ? input->byte_slice_buffer[i]
                                                  : input->short_slice_buffer[i];
}

// A stored value mapped onto 0..255 from the range the scan found; values
// outside that range (data changed since the scan) are clamped to it.
inline Real rescaled(Real stored, Real min_value, Real scale) {
    // For example, a scanned range of 100..300 gives a scale of 255/200 = 1.275. A stored 200 then
    // becomes 127.5, and a stored 50 gives -63.75, which is clamped to 0.
    Real value = (stored - min_value) * scale;
    return value < 0.0 ? 0.0 : value > 255.0 ? 255.0 : value;
}

// Stores the slice (or zeros) into volume slice `slice` through the array,
// row r and column c going to the axes the header named.
template <typename T, typename S>
void store_rows(const volume_data_layout &layout, const volume_input_struct *input, int slice,
                const S *values, BOOLEAN rescale, Real min_value, Real scale) {
    // Strides count elements of T. The slice dimension, rows and columns each step by the stride
    // of the volume axis the header named for them, so every axis order is written in place
    // without a transposed copy.
    T *base = static_cast<T *>(layout.start) + slice * layout.strides[input->axis_index_from_file[0]];
    int64_t row_stride = layout.strides[input->axis_index_from_file[1]];
    int64_t column_stride = layout.strides[input->axis_index_from_file[2]];
    int rows = input->sizes_in_file[1], columns = input->sizes_in_file[2];
    for (int r = 0; r < rows; ++r) {
        T *row = base + r * row_stride;
        // A null values pointer comes from a failed read. The slice is zeroed so it keeps no data
        // from an earlier read or from allocation.
        if (values == nullptr) { // a slice that could not be read
            for (int c = 0; c < columns; ++c)
                row[c * column_stride] = T(0);
            continue;
        }
        // The buffer holds the slice as it was read, row after row, so row r starts at element r
        // times columns.
        const S *in = values + static_cast<int64_t>(r) * columns;
        // Rescaling happens only when the volume's type differs from the file's. In that case
        // scan_value_range has stored the range used here.
        if (rescale) {
            for (int c = 0; c < columns; ++c)
                row[c * column_stride] =
                    volume_access_detail::to_storage<T>(rescaled(in[c], min_value, scale));
        } else {
            // The stored value is converted as it is, with no mapping.
            for (int c = 0; c < columns; ++c)
                row[c * column_stride] = volume_access_detail::to_storage<T>(in[c]);
        }
    }
}

// The file's type chooses the source buffer, so S is unsigned char for 1-byte files and unsigned
// short for 2-byte files.
template <typename T>
void store_slice_in_array(const volume_data_layout &layout, const volume_input_struct *input,
                          int slice, BOOLEAN have_data, BOOLEAN rescale, Real min_value,
                          Real scale) {
    // Passing null when have_data is FALSE makes store_rows write zeros.
    if (input->file_data_type == UNSIGNED_BYTE)
        store_rows<T>(layout, input, slice, have_data ? input->byte_slice_buffer : nullptr,
                      rescale, min_value, scale);
    else
        store_rows<T>(layout, input, slice, have_data ? input->short_slice_buffer : nullptr,
                      rescale, min_value, scale);
}

// The extra slots of axis_index_from_file hold the stored-value range found by the scan at
// initialization. When there was no rescale they are not read, since rescale is FALSE.
void store_slice(Volume volume, const volume_input_struct *input, int slice, BOOLEAN have_data) {
    BOOLEAN rescale = get_volume_data_type(volume) != input->file_data_type;
    Real min_value = input->axis_index_from_file[FREE_FORMAT_SCAN_MIN];
    Real max_value = input->axis_index_from_file[FREE_FORMAT_SCAN_MAX];
    // Constant data have no spread to scale: they read as 0.
    Real scale = max_value > min_value ? 255.0 / (max_value - min_value) : 0.0;

    // When the data lie in one array of a listed type, each case writes through it and returns.
    // Volumes with no layout, or of another type, fall through to the voxel-by-voxel path below.
    volume_data_layout layout;
    if (get_volume_data_layout(volume, &layout)) {
        switch (layout.data_type) {
#define FREE_FORMAT_STORE(TYPE, T)                                                                 \
    case TYPE:                                                                                     \
        store_slice_in_array<T>(layout, input, slice, have_data, rescale, min_value, scale);       \
        return;
            FREE_FORMAT_STORE(UNSIGNED_BYTE, unsigned char)
            FREE_FORMAT_STORE(SIGNED_BYTE, signed char)
            FREE_FORMAT_STORE(UNSIGNED_SHORT, unsigned short)
            FREE_FORMAT_STORE(SIGNED_SHORT, short)
            FREE_FORMAT_STORE(UNSIGNED_INT, uint32_t)
            FREE_FORMAT_STORE(SIGNED_INT, int32_t)
            FREE_FORMAT_STORE(FLOAT, float)
            FREE_FORMAT_STORE(DOUBLE, double)
#undef FREE_FORMAT_STORE
        default: break;
        }
    }
    // Cached volumes go voxel by voxel.
    int index[N_DIMENSIONS];
    // i walks the slice buffer in the same row-major order as the r and c loops, so element i is
    // row r, column c.
    int64_t i = 0;
    for (int r = 0; r < input->sizes_in_file[1]; ++r)
        for (int c = 0; c < input->sizes_in_file[2]; ++c, ++i) {
            Real value = 0.0;
            if (have_data) {
                value = slice_value(input, i);
                if (rescale) value = rescaled(value, min_value, scale);
            }
            // The three file dimensions map to three distinct volume axes (initialization rejects
            // a repeated letter), so each of the three index entries is set on every pass.
            index[input->axis_index_from_file[0]] = slice;
            index[input->axis_index_from_file[1]] = r;
            index[input->axis_index_from_file[2]] = c;
            set_volume_voxel_value(volume, index[0], index[1], index[2], 0, 0, value);
        }
}

// The voxel range over the whole volume.
void set_range_from_voxels(Volume volume) {
    // The range is seeded from voxel (0,0,0) rather than from 0, so a volume whose values are all
    // above zero gets its true minimum.
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);
    Real min_value = get_volume_voxel_value(volume, 0, 0, 0, 0, 0), max_value = min_value;
    volume_data_layout layout;
    // Byte volumes held as an array are scanned directly over all n_voxels. Any other volume is
    // read voxel by voxel through its sizes.
    if (get_volume_data_layout(volume, &layout) && layout.data_type == UNSIGNED_BYTE) {
        const unsigned char *data = static_cast<const unsigned char *>(layout.start);
        unsigned char low = data[0], high = data[0];
        for (uint64_t i = 0; i < layout.n_voxels; ++i) {
            low = data[i] < low ? data[i] : low;
            high = data[i] > high ? data[i] : high;
        }
        min_value = low;
        max_value = high;
    } else {
        for (int i = 0; i < sizes[0]; ++i)
            for (int j = 0; j < sizes[1]; ++j)
                for (int k = 0; k < sizes[2]; ++k) {
                    Real value = get_volume_voxel_value(volume, i, j, k, 0, 0);
                    if (value < min_value) min_value = value;
                    if (value > max_value) max_value = value;
                }
    }
    set_volume_voxel_range(volume, min_value, max_value);
}

} // namespace

// Past the last slice this returns ERROR without moving. Otherwise slice_index advances before the
// read, so a failed slice is skipped, not retried. With one data file the read continues from
// where the previous read stopped, which relies on the file position being set to the offset at
// initialization.
Status input_slice(volume_input_struct *input) {
    if (input->slice_index >= input->sizes_in_file[0]) return ERROR;
    int slice = input->slice_index++;
    FILE *file = input->volume_file;
    Status status = OK;
    // Each slice file is opened, positioned at its own byte offset, read and closed on every call.
    // No handle is kept between slices.
    if (input->one_file_per_slice) {
        STRING name = get_absolute_filename(input->slice_filenames[slice], input->directory);
        file = nullptr;
        status = open_file(name, READ_FILE, BINARY_FORMAT, &file);
        if (status == OK) status = set_file_position(file, input->slice_byte_offsets[slice]);
        delete_string(name);
    } else if (file == nullptr) {
        status = ERROR;
    }
    // This conversion cannot overflow because initialization refused slices above INT_MAX voxels.
    int n = static_cast<int>(slice_voxels(input));
    if (status == OK) {
        switch (input->file_data_type) {
        case UNSIGNED_BYTE:
            status = io_binary_data(file, READ_FILE, input->byte_slice_buffer, 1, n);
            break;
        case UNSIGNED_SHORT:
            status = io_binary_data(file, READ_FILE, input->short_slice_buffer, 2, n);
            break;
        default:
            handle_internal_error("input_slice");
            status = ERROR;
            break;
        }
    }
    // A per-slice file is closed whether or not the read succeeded. The one data file stays open
    // for the next slice.
    if (input->one_file_per_slice && file != nullptr) close_file(file);
    return status;
}

// Each call reads and stores one slice and reports progress as slices done over slices in total.
// The volume's data are allocated on the first call.
BOOLEAN input_more_free_format_file(Volume volume, volume_input_struct *input,
                                    Real *fraction_done) {
    int n_slices = input->sizes_in_file[0];
    if (input->slice_index >= n_slices) {
        *fraction_done = 1.0;
        return FALSE;
    }
    {
        // If allocation fails, nothing can be stored. All remaining slices are counted as failed
        // and slice_index is moved to the end, so later calls return FALSE at once.
        if (!volume_is_alloced(volume) && alloc_volume_data(volume) != OK) {
            // Nothing can be stored: every remaining slice fails.
            print_error("Error allocating the volume for free-format input.\n");
            input->sizes_in_file[FREE_FORMAT_FAILED_SLICES] += n_slices - input->slice_index;
            input->slice_index = n_slices;
            *fraction_done = 1.0;
            return FALSE;
        }
        int slice = input->slice_index;
        // The slice number is taken before input_slice advances slice_index, so the message and
        // the store use the slice just attempted.
        BOOLEAN read = input_slice(input) == OK;
        if (!read) {
            print_error("Error reading slice %d of the free-format volume.\n", slice);
            ++input->sizes_in_file[FREE_FORMAT_FAILED_SLICES];
        }
        store_slice(volume, input, slice, read);
        *fraction_done = static_cast<Real>(input->slice_index) / n_slices;
        // While slices remain, the caller gets TRUE. The range work below runs only once, after
        // the last slice.
        if (input->slice_index < n_slices) return TRUE;
    }
    *fraction_done = 1.0;

    // The voxel range comes from what was actually stored. For rescaled data the real range is
    // then set to the scanned stored range, so voxel values map back to the file's values.
    set_range_from_voxels(volume);
    // Rescaled voxels stand for the stored values they came from.
    if (get_volume_data_type(volume) != input->file_data_type)
        set_volume_real_range(volume, input->axis_index_from_file[FREE_FORMAT_SCAN_MIN],
                              input->axis_index_from_file[FREE_FORMAT_SCAN_MAX]);
    return FALSE;
}

// The count includes slices that failed to read and the slices given up after a failed allocation.
BOOLEAN free_format_input_failed(const volume_input_struct *input) {
    return input->sizes_in_file[FREE_FORMAT_FAILED_SLICES] > 0;
}

// The loop over slice names uses sizes_in_file[0] as the count. read_slice_files updates it after
// each stored name, so it matches the names allocated even when reading stopped with an error.
void delete_free_format_input(volume_input_struct *input) {
    if (input->byte_slice_buffer != nullptr) FREE(input->byte_slice_buffer);
    if (input->short_slice_buffer != nullptr) FREE(input->short_slice_buffer);
    delete_string(input->directory);
    input->directory = nullptr;
    if (input->volume_file != nullptr) {
        close_file(input->volume_file);
        input->volume_file = nullptr;
    }
    if (input->slice_filenames != nullptr) {
        for (int s = 0; s < input->sizes_in_file[0]; ++s)
            delete_string(input->slice_filenames[s]);
        FREE(input->slice_filenames);
    }
    if (input->slice_byte_offsets != nullptr) FREE(input->slice_byte_offsets);
}
