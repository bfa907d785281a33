/*
 * Fills, copies, frees and sets the fields of a vorn_output_options record, which owns its
 * dimension name strings. Copying gives the destination its own name copies and deleting frees
 * them and nulls the pointers, but setting the defaults overwrites the pointers without freeing
 * them, so a record that holds names is deleted before its defaults are set again. The version,
 * compression and chunk length setters check their ranges and leave the record unchanged on ERROR,
 * and get_vorn_output_creation_mode turns the chosen version into creation mode bits.
 */
#include "Volume_files/vorn_output_options.h"

#include <vorn.h>

#include "Prog_utils/messages.h"
#include "Prog_utils/string_funcs.h"

void set_default_vorn_output_options(vorn_output_options *options) {
    options->global_image_range[0] = 0.0;
    // A maximum below the minimum is the unset state that the header describes (min >= max), not a
    // real range.
    options->global_image_range[1] = -1.0;
    for (int d = 0; d < MAX_DIMENSIONS; ++d)
        options->dimension_names[d] = nullptr;
    options->use_starts_set = FALSE;
    options->use_volume_starts_and_steps = FALSE;
    options->file_version = 0;
    options->chunk_length = 0;
    options->compression_level = -1;
}

void copy_vorn_output_options(const vorn_output_options *src, vorn_output_options *dest) {
    if (src == dest) return; // already a copy of itself; duplicating would leak
    if (src == nullptr) {
        set_default_vorn_output_options(dest);
        return;
    }
    *dest = *src;
    // The struct copy also copied src's name pointers, so each non-null one is replaced by a fresh
    // copy and the two records can be deleted separately; names dest held before are overwritten,
    // not freed.
    for (int d = 0; d < MAX_DIMENSIONS; ++d)
        if (src->dimension_names[d] != nullptr)
            dest->dimension_names[d] = create_string(src->dimension_names[d]);
}

void delete_vorn_output_options(vorn_output_options *options) {
    for (int d = 0; d < MAX_DIMENSIONS; ++d) {
        delete_string(options->dimension_names[d]);
        // Nulling each pointer makes a second delete, or a later replacement in
        // set_vorn_output_dimensions_order, see no stale string.
        options->dimension_names[d] = nullptr;
    }
}

void set_vorn_output_dimensions_order(vorn_output_options *options, int n_dimensions,
                                      const char *const dimension_names[]) {
    if (n_dimensions < 0 || n_dimensions > MAX_DIMENSIONS) {
        print_error("set_vorn_output_dimensions_order(): n_dimensions (%d) not in range 0 to "
                    "%d.\n",
                    n_dimensions, MAX_DIMENSIONS);
        return;
    }
    if (n_dimensions > 0 && dimension_names == nullptr) {
        print_error("set_vorn_output_dimensions_order(): no dimension names given.\n");
        return;
    }
    // Only the first n_dimensions names change; names past them keep their old values, and
    // n_dimensions 0 changes nothing.
    for (int d = 0; d < n_dimensions; ++d) {
        delete_string(options->dimension_names[d]);
        options->dimension_names[d] = create_string(dimension_names[d]);
    }
}

void set_vorn_output_real_range(vorn_output_options *options, Real real_min, Real real_max) {
    options->global_image_range[0] = real_min;
    options->global_image_range[1] = real_max;
}

void set_vorn_output_use_volume_starts_and_steps_flag(vorn_output_options *options, BOOLEAN flag) {
    options->use_volume_starts_and_steps = flag;
    // use_starts_set becomes TRUE even when flag is FALSE, so an explicit FALSE can be told apart
    // from the default FALSE.
    options->use_starts_set = TRUE;
}

Status set_vorn_output_file_version(vorn_output_options *options, int version) {
    // Valid versions are 0, 1 and 2; 0 keeps the library's own rule, and any other value returns
    // ERROR with the record unchanged.
    if (version < 0 || version > 2) {
        print_error("set_vorn_output_file_version(): version %d is not 1, 2 or 0 (the "
                    "default).\n",
                    version);
        return ERROR;
    }
    options->file_version = version;
    return OK;
}

Status set_vorn_output_compression_level(vorn_output_options *options, int level) {
    if (level < -1 || level > 12) {
        print_error("set_vorn_output_compression_level(): level %d is not 0 to 12, or -1 (the "
                    "default).\n",
                    level);
        return ERROR;
    }
    options->compression_level = level;
    return OK;
}

// Null options behave like the defaults, whose version 0 adds no bits.
int get_vorn_output_creation_mode(const vorn_output_options *options) {
    if (options == nullptr) return 0;
    switch (options->file_version) {
    case 1:
        return VR_CREATE_V1;
    case 2:
        return VR_CREATE_V2;
    default:
        return 0;
    }
}

Status set_vorn_output_chunk_length(vorn_output_options *options, int length) {
    // 0 is accepted and means the environment's choice; only negative lengths are refused.
    if (length < 0) {
        print_error("set_vorn_output_chunk_length(): length %d is below 0.\n", length);
        return ERROR;
    }
    options->chunk_length = length;
    return OK;
}
