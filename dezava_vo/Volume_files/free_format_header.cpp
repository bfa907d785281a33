// The header of a free-format volume: sizes, geometry and data files, and
// the preparation of the volume and of the input.

#include "Volume_files/free_format.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "Prog_utils/alloc.h"
#include "Prog_utils/file_open.h"
#include "Prog_utils/filenames.h"
#include "Prog_utils/messages.h"
#include "Prog_utils/string_funcs.h"
#include "Volume_files/free_format_internal.h"
#include "Volumes/volume.h"
#include "Volumes/voxel_to_world.h"

namespace {

// Longest token taken from a header (a file name).
constexpr size_t max_token_length = 4096;

// The next token of the header (separated by blanks, tabs, carriage returns
// or newlines); FALSE at the end or for a token beyond the longest allowed.
BOOLEAN read_token(FILE *file, std::string *token) {
    token->clear();
    int ch;
    while ((ch = getc(file)) != EOF && (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r'))
        ;
    while (ch != EOF && ch != ' ' && ch != '\t' && ch != '\n' && ch != '\r') {
        if (token->size() >= max_token_length) return FALSE;
        token->push_back(static_cast<char>(ch));
        ch = getc(file);
    }
    return !token->empty();
}

// Whole-token numbers only: "001.raw" is not the offset 1.
BOOLEAN parse_long(const std::string &token, long *value) {
    const char *first = token.data(), *last = token.data() + token.size();
    if (first != last && *first == '+') ++first;
    std::from_chars_result result = std::from_chars(first, last, *value);
    return first != last && result.ec == std::errc() && result.ptr == last;
}

BOOLEAN parse_int(const std::string &token, int *value) {
    long wide;
    if (!parse_long(token, &wide) || wide < INT_MIN || wide > INT_MAX) return FALSE;
    *value = static_cast<int>(wide);
    return TRUE;
}

BOOLEAN parse_real(const std::string &token, Real *value) {
    const char *first = token.data(), *last = token.data() + token.size();
    if (first != last && *first == '+') ++first;
    std::from_chars_result result = std::from_chars(first, last, *value);
    return first != last && result.ec == std::errc() && result.ptr == last;
}

BOOLEAN read_int(FILE *file, int *value) {
    std::string token;
    return read_token(file, &token) && parse_int(token, value);
}

BOOLEAN read_real(FILE *file, Real *value) {
    std::string token;
    return read_token(file, &token) && parse_real(token, value);
}

// The world axis of a letter, or -1.
int axis_of_letter(const std::string &token) {
    if (token.size() != 1) return -1;
    switch (token[0]) {
    case 'x':
    case 'X': return X_AXIS;
    case 'y':
    case 'Y': return Y_AXIS;
    case 'z':
    case 'Z': return Z_AXIS;
    default: return -1;
    }
}

void clear_free_format_fields(volume_input_struct *input) {
    input->volume_file = nullptr;
    input->slice_index = 0;
    for (int d = 0; d < MAX_DIMENSIONS; ++d) {
        input->sizes_in_file[d] = 0;
        input->axis_index_from_file[d] = -1;
    }
    input->file_data_type = NO_DATA_TYPE;
    input->one_file_per_slice = FALSE;
    input->directory = nullptr;
    input->slice_filenames = nullptr;
    input->slice_byte_offsets = nullptr;
    input->byte_slice_buffer = nullptr;
    input->short_slice_buffer = nullptr;
}

// Reads name and offset pairs to the end of the header.
Status read_slice_files(FILE *file, const char *header_name, volume_input_struct *input) {
    int n = 0;
    std::string token;
    BOOLEAN have = read_token(file, &token);
    while (have) {
        SET_ARRAY_SIZE(input->slice_filenames, n, n + 1, DEFAULT_CHUNK_SIZE);
        SET_ARRAY_SIZE(input->slice_byte_offsets, n, n + 1, DEFAULT_CHUNK_SIZE);
        input->slice_filenames[n] = create_string(token.c_str());
        input->slice_byte_offsets[n] = 0;
        ++n;
        input->sizes_in_file[0] = n;
        have = read_token(file, &token);
        long offset;
        if (have && parse_long(token, &offset)) {
            if (offset < 0) {
                print_error("Negative byte offset %ld in %s.\n", offset, header_name);
                return ERROR;
            }
            input->slice_byte_offsets[n - 1] = offset;
            have = read_token(file, &token);
        }
        if (n == INT_MAX) break;
    }
    if (n == 0) {
        print_error("No slice files given in %s.\n", header_name);
        return ERROR;
    }
    return OK;
}

// The one data file's name and byte offset.
Status read_data_file(FILE *file, const char *header_name, volume_input_struct *input,
                      STRING *data_filename, long *offset) {
    std::string token;
    if (!read_token(file, &token)) {
        print_error("Error reading the data file name from %s.\n", header_name);
        return ERROR;
    }
    *data_filename = get_absolute_filename(token.c_str(), input->directory);
    *offset = 0;
    if (read_token(file, &token) && (!parse_long(token, offset) || *offset < 0)) {
        print_error("Invalid byte offset \"%s\" in %s.\n", token.c_str(), header_name);
        return ERROR;
    }
    return OK;
}

// The geometry: sizes, separations and starts per volume axis. A negative
// separation puts the first voxel at the far end of the axis, so the
// axis's start moves there.
void set_free_format_geometry(Volume volume, const volume_input_struct *input,
                              const Real translations[N_DIMENSIONS],
                              const Real file_separations[N_DIMENSIONS],
                              const int file_axis[N_DIMENSIONS]) {
    Real separations[MAX_DIMENSIONS], starts[MAX_DIMENSIONS];
    get_volume_separations(volume, separations);
    get_volume_starts(volume, starts);
    for (int i = 0; i < N_DIMENSIONS; ++i) {
        int a = input->axis_index_from_file[i];
        Real separation = file_separations[i];
        separations[a] = separation;
        starts[a] = translations[file_axis[i]];
        if (separation < 0.0) starts[a] += -separation * (input->sizes_in_file[i] - 1);
    }
    set_volume_separations(volume, separations);
    set_volume_starts(volume, starts);
}

template <typename S> void value_range(const S *values, int64_t n, int *low, int *high) {
    S lo = values[0], hi = values[0];
    for (int64_t i = 0; i < n; ++i) {
        lo = values[i] < lo ? values[i] : lo;
        hi = values[i] > hi ? values[i] : hi;
    }
    *low = lo;
    *high = hi;
}

// Reads every slice once for the range of the stored values; the one data
// file is already open.
Status scan_value_range(long offset, volume_input_struct *input, Volume volume) {
    if (!input->one_file_per_slice && set_file_position(input->volume_file, offset) != OK)
        return ERROR;
    int64_t n_per_slice =
        static_cast<int64_t>(input->sizes_in_file[1]) * input->sizes_in_file[2];
    int min_value = 0, max_value = 0;
    BOOLEAN first = TRUE;
    int saved_failures = input->sizes_in_file[FREE_FORMAT_FAILED_SLICES];
    for (int s = 0; s < input->sizes_in_file[0]; ++s) {
        if (input_slice(input) != OK) {
            // One data file read in order: past a failed slice nothing more
            // can come, however many slices the header promised.
            if (!input->one_file_per_slice) break;
            continue;
        }
        if (n_per_slice == 0) continue;
        int low, high;
        if (input->file_data_type == UNSIGNED_BYTE)
            value_range(input->byte_slice_buffer, n_per_slice, &low, &high);
        else
            value_range(input->short_slice_buffer, n_per_slice, &low, &high);
        if (first || low < min_value) min_value = low;
        if (first || high > max_value) max_value = high;
        first = FALSE;
    }
    // Slices that fail here fail again when read, and are reported then.
    input->sizes_in_file[FREE_FORMAT_FAILED_SLICES] = saved_failures;
    input->axis_index_from_file[FREE_FORMAT_SCAN_MIN] = min_value;
    input->axis_index_from_file[FREE_FORMAT_SCAN_MAX] = max_value;
    set_volume_voxel_range(volume, min_value, max_value);
    input->slice_index = 0;
    return OK;
}

// Whether a file of this kind and size can give slice_bytes bytes from
// offset on: a regular file long enough, or a pipe or a device, which tells
// its length only by being read. A directory gives nothing.
bool can_hold(const struct stat &info, long offset, int64_t slice_bytes) {
    if (S_ISDIR(info.st_mode)) return false;
    if (!S_ISREG(info.st_mode)) return true;
    return info.st_size >= offset && info.st_size - offset >= slice_bytes;
}

// The slice buffer is sized from the header; a header asking for slices
// larger than any of its data files could give is refused before that
// buffer is made, so that a damaged header cannot ask for gigabytes. The
// one data file is already open; slice files are opened only when read.
bool data_can_hold_a_slice(const volume_input_struct *input, long offset, int64_t slice_bytes) {
    struct stat info;
    if (!input->one_file_per_slice)
        return fstat(fileno(input->volume_file), &info) == 0 &&
               can_hold(info, offset, slice_bytes);
    for (int s = 0; s < input->sizes_in_file[0]; ++s) {
        STRING name = get_absolute_filename(input->slice_filenames[s], input->directory);
        STRING expanded = name != nullptr ? expand_filename(name) : nullptr; // as opened
        bool holds = expanded != nullptr && stat(expanded, &info) == 0 &&
                     can_hold(info, input->slice_byte_offsets[s], slice_bytes);
        delete_string(expanded);
        delete_string(name);
        if (holds) return true;
    }
    return false;
}

} // namespace

Status initialize_free_format_input(const char *filename, Volume volume,
                                    volume_input_struct *input) {
    clear_free_format_fields(input);
    input->file_format = FREE_FORMAT;
    input->sizes_in_file[FREE_FORMAT_FAILED_SLICES] = 0;
    if (volume == nullptr || get_volume_n_dimensions(volume) != 3) {
        print_error("initialize_free_format_input: the volume must have 3 dimensions.\n");
        return ERROR;
    }
    FILE *file = nullptr;
    Status status = open_file_with_default_suffix(filename, "fre", READ_FILE, ASCII_FORMAT, &file);
    if (status != OK) return status;

    int bytes_per_voxel = 0;
    Real translations[N_DIMENSIONS] = {0.0, 0.0, 0.0};
    Real file_separations[N_DIMENSIONS] = {1.0, 1.0, 1.0};
    int file_axis[N_DIMENSIONS] = {-1, -1, -1};
    if (!read_int(file, &bytes_per_voxel) || (bytes_per_voxel != 1 && bytes_per_voxel != 2)) {
        print_error("Must be either 1 or 2 bytes per voxel.\n");
        status = ERROR;
    } else {
        input->file_data_type = bytes_per_voxel == 1 ? UNSIGNED_BYTE : UNSIGNED_SHORT;
    }
    if (status == OK)
        for (int c = 0; c < N_DIMENSIONS && status == OK; ++c)
            if (!read_real(file, &translations[c])) {
                print_error("Error reading x,y,z translations from %s.\n", filename);
                status = ERROR;
            }
    nc_type nc_data_type =
        get_volume_data_type(volume) != NO_DATA_TYPE ? volume->nc_data_type : NC_BYTE;

    if (volume->spatial_axes[0] < 0 || volume->spatial_axes[1] < 0 ||
        volume->spatial_axes[2] < 0) {
        print_error("warning initialize_free_format_input: setting spatial axes to XYZ.\n");
        for (int c = 0; c < N_DIMENSIONS; ++c)
            volume->spatial_axes[c] = c;
    }

    for (int i = 0; i < N_DIMENSIONS && status == OK; ++i) {
        std::string letter;
        if (!read_int(file, &input->sizes_in_file[i]) || !read_real(file, &file_separations[i]) ||
            !read_token(file, &letter)) {
            print_error("Error reading dimension %d from %s.\n", i + 1, filename);
            status = ERROR;
            break;
        }
        file_axis[i] = axis_of_letter(letter);
        if (file_axis[i] < 0) {
            print_error("Invalid axis.\n");
            status = ERROR;
            break;
        }
        input->axis_index_from_file[i] = volume->spatial_axes[file_axis[i]];
    }

    // The data go where the letters say, so the spatial axes stay; only the
    // directions are reset to the axes themselves.
    for (int c = 0; c < N_DIMENSIONS; ++c) {
        Real unit[N_DIMENSIONS] = {0.0, 0.0, 0.0};
        unit[c] = 1.0;
        set_volume_direction_unit_cosine(volume, volume->spatial_axes[c], unit);
    }

    if (status == OK && (file_axis[0] == file_axis[1] || file_axis[0] == file_axis[2] ||
                         file_axis[1] == file_axis[2])) {
        print_error("Two axis indices are equal.\n");
        status = ERROR;
    }
    if (status == OK)
        for (int i = 1; i < N_DIMENSIONS; ++i)
            if (input->sizes_in_file[i] < 1) {
                print_error("Invalid size %d of dimension %d in %s.\n", input->sizes_in_file[i],
                            i + 1, filename);
                status = ERROR;
            }
    if (status == OK && static_cast<int64_t>(input->sizes_in_file[1]) * input->sizes_in_file[2] >
                            INT_MAX) {
        print_error("Slices of %d by %d voxels in %s are too large.\n", input->sizes_in_file[1],
                    input->sizes_in_file[2], filename);
        status = ERROR;
    }

    STRING data_filename = nullptr;
    long offset = 0;
    if (status == OK) {
        input->directory = extract_directory(filename);
        if (input->sizes_in_file[0] < 1) {
            input->one_file_per_slice = TRUE;
            status = read_slice_files(file, filename, input);
        } else {
            input->one_file_per_slice = FALSE;
            status = read_data_file(file, filename, input, &data_filename, &offset);
        }
    }
    close_file(file);

    if (status == OK) set_free_format_geometry(volume, input, translations, file_separations, file_axis);

    int sizes[MAX_DIMENSIONS] = {0, 0, 0, 0, 0};
    if (status == OK)
        for (int i = 0; i < N_DIMENSIONS; ++i)
            sizes[input->axis_index_from_file[i]] = input->sizes_in_file[i];
    set_volume_type(volume, nc_data_type, FALSE, 0.0, 0.0);
    set_volume_sizes(volume, sizes);
    if (status != OK) {
        delete_string(data_filename);
        delete_free_format_input(input);
        return status;
    }

    size_t n_per_slice = static_cast<size_t>(input->sizes_in_file[1]) * input->sizes_in_file[2];
    int64_t slice_bytes = static_cast<int64_t>(n_per_slice) *
                          (input->file_data_type == UNSIGNED_BYTE ? 1 : 2);
    // The data file is opened before its size is looked at, so that a file
    // that cannot be opened is reported with the reason.
    if (!input->one_file_per_slice)
        status = open_file(data_filename, READ_FILE, BINARY_FORMAT, &input->volume_file);
    if (status == OK && !data_can_hold_a_slice(input, offset, slice_bytes)) {
        if (input->one_file_per_slice)
            print_error("No slice file of %s holds a slice of %d by %d voxels.\n", filename,
                        input->sizes_in_file[1], input->sizes_in_file[2]);
        else
            print_error("Data file %s does not hold a slice of %d by %d voxels from byte %ld.\n",
                        data_filename, input->sizes_in_file[1], input->sizes_in_file[2], offset);
        status = ERROR;
    }
    delete_string(data_filename);
    if (status == OK) {
        if (input->file_data_type == UNSIGNED_BYTE)
            ALLOC(input->byte_slice_buffer, n_per_slice);
        else
            ALLOC(input->short_slice_buffer, n_per_slice);
    }
    if (status == OK && get_volume_data_type(volume) != input->file_data_type)
        status = scan_value_range(offset, input, volume);
    if (status == OK && !input->one_file_per_slice)
        status = set_file_position(input->volume_file, offset);
    input->slice_index = 0;
    if (status != OK) delete_free_format_input(input);
    return status;
}
