// The generic volume input: VORN files, and free-format files (extension
// "fre") through their own reader.

#include "Volume_files/volume_input.h"

#include <cmath>

#include "Prog_utils/filenames.h"
#include "Prog_utils/messages.h"
#include "Prog_utils/progress.h"
#include "Prog_utils/string_funcs.h"
#include "Volume_files/free_format.h"
#include "Volumes/volume.h"
#include "Volume_files/vorn_input.h"

// Resets *input_info before any other step, so that delete_volume_input sees a null vorn_file even
// when a later step fails. A caller's volume whose dimension count differs from n_dimensions keeps
// its structure but loses its voxels.
Status start_volume_input(const char *filename, int n_dimensions, const char *const dim_names[],
                          nc_type volume_nc_data_type, BOOLEAN volume_signed_flag,
                          Real volume_voxel_min, Real volume_voxel_max, BOOLEAN create_volume_flag,
                          Volume *volume, const vorn_input_options *options,
                          volume_input_struct *input_info) {
    if (volume == nullptr || input_info == nullptr || filename == nullptr) {
        print_error("start_volume_input(): null argument.\n");
        return ERROR;
    }
    *input_info = volume_input_struct{};

    bool created = false;
    if (create_volume_flag || *volume == nullptr) {
        // A count outside 1..MAX_DIMENSIONS is replaced by the file's own count of image
        // dimensions. That count is -1 when the file cannot be read, and the check below then ends
        // the call with ERROR.
        if (n_dimensions < 1 || n_dimensions > MAX_DIMENSIONS)
            n_dimensions = get_vorn_file_n_dimensions(filename);
        if (n_dimensions <= 0) return ERROR;
        if (dim_names == nullptr) dim_names = get_default_dim_names(n_dimensions);
        *volume = create_volume(n_dimensions, dim_names, volume_nc_data_type, volume_signed_flag,
                                volume_voxel_min, volume_voxel_max);
        if (*volume == nullptr) return ERROR;
        // Marks the volume as made by this call, so that a failure deletes only such a volume and
        // never the caller's own.
        created = true;
    } else if (n_dimensions != get_volume_n_dimensions(*volume) && volume_is_alloced(*volume)) {
        free_volume_data(*volume);
    }

    STRING expanded = expand_filename(filename);
    Status status;
    // Only the extension of the expanded name chooses the free-format reader; every other name
    // goes to the VORN reader.
    if (filename_extension_matches(expanded, "fre")) {
        input_info->file_format = FREE_FORMAT;
        status = initialize_free_format_input(expanded, *volume, input_info);
    } else {
        input_info->file_format = VRN_FORMAT;
        // When the name does not exist, a compressed form of it is looked for. expanded is passed
        // by address for that search and is deleted only after this branch.
        if (!file_exists(expanded)) file_exists_as_compressed(expanded, &expanded);
        input_info->vorn_file = initialize_vorn_input(expanded, *volume, options);
        status = input_info->vorn_file != nullptr ? OK : ERROR;
        // The VORN reader maps file axes through its own record, so the free-format axis map is
        // left as the identity here.
        for (int i = 0; i < MAX_DIMENSIONS; ++i)
            input_info->axis_index_from_file[i] = i;
    }
    delete_string(expanded);

    // The input state needs no cleanup here, because each reader reports failure before keeping
    // anything in it.
    if (status != OK && created) {
        delete_volume(*volume);
        *volume = nullptr;
    }
    return status;
}

// Dispatches on the format that start_volume_input recorded, so start_volume_input must come
// first.
BOOLEAN input_more_of_volume(Volume volume, volume_input_struct *input_info, Real *fraction_done) {
    if (input_info->file_format == FREE_FORMAT)
        return input_more_free_format_file(volume, input_info, fraction_done);
    return input_more_vorn_file(input_info->vorn_file, fraction_done);
}

BOOLEAN input_more_of_volume_quickly(Volume volume, volume_input_struct *input_info,
                                     Real *fraction_done) {
    // Free-format input has no faster path, so the ordinary slice reader serves both calls.
    if (input_info->file_format == FREE_FORMAT)
        return input_more_free_format_file(volume, input_info, fraction_done);
    return input_more_vorn_file_quickly(input_info->vorn_file, fraction_done);
}

BOOLEAN volume_input_failed(volume_input_struct *input_info) {
    if (input_info->file_format == FREE_FORMAT) return free_format_input_failed(input_info);
    return vorn_input_failed(input_info->vorn_file);
}

// Releases only the reader's state and keeps the volume. Setting vorn_file to null makes a second
// call do nothing for VORN input.
void delete_volume_input(volume_input_struct *input_info) {
    if (input_info->file_format == FREE_FORMAT) {
        delete_free_format_input(input_info);
    } else if (input_info->vorn_file != nullptr) {
        close_vorn_input(input_info->vorn_file);
        input_info->vorn_file = nullptr;
    }
}

void cancel_volume_input(Volume volume, volume_input_struct *input_info) {
    if (volume != nullptr) delete_volume(volume);
    delete_volume_input(input_info);
}

Status input_volume(const char *filename, int n_dimensions, const char *const dim_names[],
                    nc_type volume_nc_data_type, BOOLEAN volume_signed_flag, Real volume_voxel_min,
                    Real volume_voxel_max, BOOLEAN create_volume_flag, Volume *volume,
                    const vorn_input_options *options) {
    // This flag is computed before start_volume_input, because that call replaces a null *volume.
    // It decides whether a failure here must delete the volume.
    bool creating = volume != nullptr && (create_volume_flag || *volume == nullptr);
    volume_input_struct input_info;
    Status status = start_volume_input(filename, n_dimensions, dim_names, volume_nc_data_type,
                                       volume_signed_flag, volume_voxel_min, volume_voxel_max,
                                       create_volume_flag, volume, options, &input_info);
    if (status != OK) return status;

    progress_struct progress;
    // Progress is counted in thousandths and rounded to the nearest step. For example,
    // fraction_done 0.4567 gives floor(456.7 + 0.5) = 457.
    const int n_steps = 1000;
    initialize_progress_report(&progress, FALSE, n_steps, "Reading Volume");
    Real fraction_done = 0.0;
    while (input_more_of_volume_quickly(*volume, &input_info, &fraction_done))
        update_progress_report(&progress, (int)std::floor(fraction_done * n_steps + 0.5));
    terminate_progress_report(&progress);

    // The read loop ends the same way on success and on failure. The failure is therefore checked
    // separately, before delete_volume_input releases the state it reads.
    if (volume_input_failed(&input_info)) status = ERROR;
    delete_volume_input(&input_info);
    if (status != OK && creating) {
        delete_volume(*volume);
        *volume = nullptr;
    }
    return status;
}

Vorn_file get_volume_input_vorn_file(volume_input_struct *input_info) {
    return input_info->vorn_file;
}
