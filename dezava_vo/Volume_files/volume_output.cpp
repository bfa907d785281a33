// One-call volume output and the choice of the output file's dimension
// order.

#include "Volume_files/vorn_output.h"

#include <cstring>

#include <vorn.h>

#include "Prog_utils/alloc.h"
#include "Prog_utils/filenames.h"
#include "Prog_utils/messages.h"
#include "Prog_utils/string_funcs.h"
#include "Volumes/volume.h"
#include "Volume_files/volume_files.h"
#include "Volumes/voxel_to_world.h"
#include "Volume_files/vorn_output_internal.h"

namespace {

// Frees each of the n names and then the array itself. A null array is ignored.
void delete_name_list(int n, STRING names[]) {
    if (names == nullptr) return;
    for (int i = 0; i < n; ++i)
        delete_string(names[i]);
    FREE(names);
}

// A null name compares equal to the empty string, so two missing names match.
BOOLEAN same_name(const char *a, const char *b) {
    return strcmp(a != nullptr ? a : "", b != nullptr ? b : "") == 0;
}

// The names of original_filename's dimensions that the volume has, in the
// file's order: TRUE only when all n were found.
BOOLEAN names_in_file_order(const char *original_filename, int n, STRING volume_names[],
                            STRING names[]) {
    if (original_filename == nullptr || !file_exists(original_filename)) return FALSE;
    int n_file = 0;
    STRING *file_names = nullptr;
    if (get_file_dimension_names(original_filename, &n_file, &file_names) != OK) return FALSE;
    int n_found = 0;
    // Walks the file's dimensions in the file's order and takes each one the volume has. For
    // example, a file (time, zspace, yspace, xspace) and a volume (xspace, yspace, zspace) give
    // zspace, yspace, xspace, with time skipped. The outer loop stops once n names are found.
    for (int j = 0; j < n_file && n_found < n; ++j)
        for (int i = 0; i < n; ++i)
            if (same_name(file_names[j], volume_names[i])) {
                names[n_found++] = create_string(file_names[j]);
                break;
            }
    delete_name_list(n_file, file_names);
    // On a partial match, the strings made here are freed and the entries reset to null, so the
    // caller can fill names again from scratch.
    if (n_found == n) return TRUE;
    for (int i = 0; i < n_found; ++i) {
        delete_string(names[i]);
        names[i] = nullptr;
    }
    return FALSE;
}

} // namespace

// Opens the file, finds its "image" variable and reads the names of its dimensions in the file's
// order. On any failure, *n_dims stays 0 and *dim_names stays null, after a message.
Status get_file_dimension_names(const char *filename, int *n_dims, STRING *dim_names[]) {
    *n_dims = 0;
    *dim_names = nullptr;
    STRING expanded = expand_filename(filename);
    vorn_output_ncopts quiet(VORN_OUTPUT_QUIET);
    int cdfid = open_volume_file_saying_why(expanded, "Error: opening VORN file \"%s\".\n");
    if (cdfid < 0) {
        delete_string(expanded);
        return ERROR;
    }
    int img = VR2varid(cdfid, "image");
    int n = 0;
    int dims[NC_MAX_VAR_DIMS];
    // The count n must lie in 1..NC_MAX_VAR_DIMS before any dimension name is read; any other
    // count is reported as no image variable.
    if (img < 0 || VR2varinq(cdfid, img, nullptr, nullptr, &n, dims, nullptr) < 0 || n < 1 ||
        n > NC_MAX_VAR_DIMS) {
        print_error("Error: no image variable in \"%s\".\n", expanded);
        vrclose(cdfid);
        delete_string(expanded);
        return ERROR;
    }
    STRING *names;
    ALLOC(names, n);
    Status status = OK;
    for (int d = 0; d < n; ++d) {
        char name[NC_MAX_NAME + 1] = "";
        // A failed inquiry leaves name empty, and the loop still goes on. Every entry is therefore
        // a string that delete_name_list can free when the whole list is refused below.
        if (VR2diminq(cdfid, dims[d], name, nullptr) < 0) status = ERROR;
        names[d] = create_string(name);
    }
    vrclose(cdfid);
    if (status != OK) {
        print_error("Error: cannot read the dimensions of \"%s\".\n", expanded);
        delete_name_list(n, names);
    } else {
        *n_dims = n;
        *dim_names = names;
    }
    delete_string(expanded);
    return status;
}

// Chooses the output's dimension names. The options' names come first; failing those, the volume's
// names in the original file's order; failing that, the volume's own order. file_sizes[j] receives
// the volume's size along names[j]. Returns null after a message when the names do not match the
// volume's.
STRING *create_output_dim_names(Volume volume, const char *original_filename,
                                const vorn_output_options *options, int file_sizes[]) {
    int n = get_volume_n_dimensions(volume);
    STRING *volume_names = get_volume_dimension_names(volume);
    if (volume_names == nullptr) return nullptr;
    STRING *names;
    ALLOC(names, n);
    for (int i = 0; i < n; ++i)
        names[i] = nullptr;

    // The option names count only when the first one is non-empty, and then n of them are copied.
    if (options != nullptr && options->dimension_names[0] != nullptr &&
        options->dimension_names[0][0] != '\0') {
        for (int i = 0; i < n; ++i)
            names[i] = create_string(options->dimension_names[i]);
    } else if (!names_in_file_order(original_filename, n, volume_names, names)) {
        for (int i = 0; i < n; ++i)
            names[i] = create_string(volume_names[i]);
    }

    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);
    int n_matches = 0;
    // Counts matching pairs of chosen and volume names. A chosen name the volume lacks, such as
    // "time" for a volume of xspace, yspace and zspace, leaves the count below n, and the names
    // are refused.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (same_name(names[j], volume_names[i])) {
                file_sizes[j] = sizes[i];
                ++n_matches;
            }
    delete_dimension_names(volume, volume_names);
    if (n_matches != n) {
        print_error("create_output_dim_names: dimension name mismatch.\n");
        delete_name_list(n, names);
        return nullptr;
    }
    return names;
}

// Acts only for a NIfTI output name. It reorders names and sizes together into vector, time, z, y,
// x order, and leaves both untouched when a name is outside that set. The strings are moved, not
// copied, so names still holds each string once.
void order_output_dimensions_for_file(const char *filename, int n, STRING names[], int sizes[]) {
    // A NIfTI file stores its dimensions in one order only: an order the
    // options ask for cannot be kept there.
    if (filename == nullptr || !is_nifti_output_file(filename) || n > MAX_DIMENSIONS) return;
    const char *order[MAX_DIMENSIONS];
    if (!nifti_dimension_order(n, names, order)) return;
    STRING ordered[MAX_DIMENSIONS];
    int ordered_sizes[MAX_DIMENSIONS];
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            if (same_name(order[j], names[i])) {
                ordered[j] = names[i];
                ordered_sizes[j] = sizes[i];
            }
    for (int j = 0; j < n; ++j) {
        names[j] = ordered[j];
        sizes[j] = ordered_sizes[j];
    }
}

// Copies auxiliary data and history from the original file only when it exists under a name other
// than the output's. When the output replaces the original, or there is no original, only the
// history is added.
Status copy_volume_auxiliary_and_history(Vorn_file vorn_file, const char *filename,
                                         const char *original_filename, const char *history) {
    if (original_filename != nullptr) {
        STRING expanded_original = expand_filename(original_filename);
        STRING expanded = expand_filename(filename);
        BOOLEAN other = strcmp(expanded_original, expanded) != 0 && file_exists(expanded_original);
        delete_string(expanded);
        delete_string(expanded_original);
        if (other) return copy_auxiliary_data_from_vorn_file(vorn_file, original_filename, history);
    }
    if (history != nullptr) return add_vorn_history(vorn_file, history);
    return OK;
}

Status output_modified_volume(const char *filename, nc_type file_nc_data_type,
                              BOOLEAN file_signed_flag, Real file_voxel_min, Real file_voxel_max,
                              Volume volume, const char *original_filename, const char *history,
                              const vorn_output_options *options) {
    if (volume == nullptr) {
        print_error("output_modified_volume(): NULL volume.\n");
        return ERROR;
    }
    int n = get_volume_n_dimensions(volume);
    int sizes[MAX_DIMENSIONS];
    STRING *names = create_output_dim_names(volume, original_filename, options, sizes);
    if (names == nullptr) return ERROR;
    STRING expanded_name = expand_filename(filename);
    // Names and sizes are chosen first, regardless of the output's kind; a NIfTI name then
    // replaces the chosen order with its own.
    order_output_dimensions_for_file(expanded_name, n, names, sizes);
    delete_string(expanded_name);

    // A field-by-field copy: the names stay the caller's.
    vorn_output_options used;
    if (options != nullptr)
        used = *options;
    else
        set_default_vorn_output_options(&used);
    // An empty or inverted global range (minimum >= maximum) is replaced by the volume's real
    // range.
    if (used.global_image_range[0] >= used.global_image_range[1]) {
        Real real_min, real_max;
        get_volume_real_range(volume, &real_min, &real_max);
        set_vorn_output_real_range(&used, real_min, real_max);
    }
    General_transform *transform = get_voxel_to_world_transform(volume);
    // A linear voxel-to-world transform is written as starts and steps, unless the options already
    // chose either of those flags.
    if (!used.use_starts_set && !used.use_volume_starts_and_steps &&
        get_transform_type(transform) == LINEAR)
        set_vorn_output_use_volume_starts_and_steps_flag(&used, TRUE);

    Vorn_file file = initialize_vorn_output(filename, n, names, sizes, file_nc_data_type,
                                            file_signed_flag, file_voxel_min, file_voxel_max,
                                            transform, volume, &used);
    // The names are freed whether or not the output started.
    delete_name_list(n, names);
    if (file == nullptr) return ERROR;

    Status status = copy_volume_auxiliary_and_history(file, filename, original_filename, history);
    if (status == OK) status = output_vorn_volume(file);
    // A failure after the output has started discards the file instead of closing it.
    if (status != OK) {
        discard_vorn_output(file);
        return status;
    }
    // A file whose completion could not be recorded is not left looking
    // like a good one: the close removes it, and an older file stays.
    return close_vorn_output(file);
}

// With no original file, the names follow the volume's own order, and only the history is written.
Status output_volume(const char *filename, nc_type file_nc_data_type, BOOLEAN file_signed_flag,
                     Real file_voxel_min, Real file_voxel_max, Volume volume, const char *history,
                     const vorn_output_options *options) {
    return output_modified_volume(filename, file_nc_data_type, file_signed_flag, file_voxel_min,
                                  file_voxel_max, volume, nullptr, history, options);
}
