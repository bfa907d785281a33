// Creating a volume output file: its dimensions, dimension variables with
// the geometry, slice-range variables, and the matching of volume dimensions
// to file dimensions.

#include "Volume_files/vorn_output.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <vorn.h>

#include "Prog_utils/alloc.h"
#include "Prog_utils/failure_reasons.h"
#include "Prog_utils/filenames.h"
#include "Prog_utils/file_ops.h"
#include "Prog_utils/messages.h"
#include "Prog_utils/string_funcs.h"
#include "Volume_files/nifti_codes.h"
#include "Volume_files/nifti_files.h"
#include "Volumes/volume.h"
#include "Volume_files/volume_files.h"
#include "Volumes/voxel_to_world.h"
#include "Volume_files/vorn_output_internal.h"

namespace {

// Why a file cannot be made at expanded: what is wrong with its folder when
// something is (missing, not a folder, not writable), else the system's
// error (0: nothing to say, "").
std::string why_not_made(const char *expanded, int error) {
    std::string name = expanded;
    size_t slash = name.find_last_of('/');
    // The folder is everything before the last slash: "out.vorn" gives ".", "/out.vorn" gives "/",
    // and "a/b/out.vorn" gives "a/b".
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
    struct stat info;
    // A folder problem found here replaces the error passed in; the passed error is kept only when
    // the folder exists, is a folder, and can be written and searched.
    if (stat(folder.c_str(), &info) != 0)
        error = errno;
    else if (!S_ISDIR(info.st_mode))
        error = ENOTDIR;
    else if (access(folder.c_str(), W_OK | X_OK) != 0)
        error = errno;
    if (error == 0) return "";
    std::string why = strerror(error);
    // Only these two errors name the folder, since the folder is what they are about.
    if (error == ENOENT) return why + " (no folder \"" + folder + "\")";
    if (error == ENOTDIR) return why + " (\"" + folder + "\" is not a folder)";
    return why;
}

// Used for null dim_names with exactly 3 dimensions, slowest dimension first.
const char *const default_3d_names[] = {"zspace", "yspace", "xspace"};

BOOLEAN is_vector_dimension(const char *name) {
    return name != nullptr && strcmp(name, "vector_dimension") == 0;
}

BOOLEAN is_time_dimension(const char *name) {
    return name != nullptr && strcmp(name, "time") == 0;
}

// The volume dimension behind a file "time" dimension whose samples sit at
// irregular positions, else -1.
int irregular_time_dimension(Vorn_file file, int d) {
    // Only a file dimension the volume holds can qualify, and only one named exactly "time".
    int v = file->to_volume_index[d];
    if (v < 0 || !is_time_dimension(file->dim_names[d])) return -1;
    return is_volume_dimension_irregular(file->volume, v) ? v : -1;
}

// The "time" variable of a time dimension that the volume holds, with its
// step and start; an irregular one has a position per sample and, when the
// volume has them, a "time-width" variable of their widths. Its id, -2 when
// there is none to write, -1 after a failure.
int define_time_variable(Vorn_file file, int d, Volume volume) {
    // A time dimension outside the volume gets -2, so no variable is defined and dim_ids stays -1.
    int v = file->to_volume_index[d];
    if (v < 0) return -2;
    BOOLEAN irregular = irregular_time_dimension(file, d) >= 0;
    int cdfid = file->cdfid;
    int var =
        vrcreate_std_variable(cdfid, "time", NC_DOUBLE, irregular ? 1 : 0, &file->image_dims[d]);
    if (var < 0) return -1;
    // Step and start come from the volume's separations and starts, and are written for irregular
    // time as well.
    if (vrattputdbl(cdfid, var, "step", volume->separations[v]) < 0 ||
        vrattputdbl(cdfid, var, "start", volume->starts[v]) < 0)
        return -1;
    // The id of "time-width" is not kept; write_vorn_output_dimension_variables looks it up by
    // name when writing.
    if (irregular && volume->irregular_widths[v] != nullptr &&
        vrcreate_std_variable(cdfid, "time-width", NC_DOUBLE, 1, &file->image_dims[d]) < 0)
        return -1;
    return var;
}

// Writes n values of a volume's irregular array into a 1-D variable.
BOOLEAN put_positions(int cdfid, int var, const Real *values, int n) {
    // Writes from index 0 for n values; this covers the whole variable when n is its dimension's
    // size.
    long start[1] = {0}, count[1] = {n};
    return vrvarput(cdfid, var, start, count, NC_DOUBLE, nullptr, values) >= 0;
}

// The last two dimensions (three with a vector dimension), as far as the
// file has them.
int n_image_dimensions(int n_dimensions, const char *last_name) {
    // For example, 4 dimensions ending in "vector_dimension" give 3, 4 dimensions ending in
    // "xspace" give 2, and a 1-dimensional file gives 1.
    int n = is_vector_dimension(last_name) ? 3 : 2;
    return n < n_dimensions ? n : n_dimensions;
}

// The filename is copied, so the caller still owns and frees expanded. Every id starts at -1, so
// later code can tell what has been defined.
Vorn_file new_output_record(const char *expanded, int n_dimensions, Volume volume) {
    Vorn_file file;
    ALLOC(file, 1);
    if (file == nullptr) return nullptr;
    // Clearing first gives zero, FALSE or null to every field not set below, including dim_names
    // and end_def_done.
    memset(file, 0, sizeof(*file));
    file->file_is_being_read = FALSE;
    file->cdfid = -1;
    file->img_var = -1;
    file->n_file_dimensions = n_dimensions;
    file->volume = volume;
    file->vorn_icv = -1;
    file->img_var_id = -1;
    file->min_id = -1;
    file->max_id = -1;
    file->outputting_in_order = TRUE;
    file->entire_file_written = FALSE;
    file->ignoring_because_cached = FALSE;
    file->src_cdfid = -1;
    file->src_img_var = -1;
    file->filename = create_string(expanded);
    for (int d = 0; d < VORN_MAX_FILE_DIMS; ++d) {
        file->to_volume_index[d] = -1;
        file->dim_ids[d] = -1;
        file->image_dims[d] = -1;
    }
    for (int d = 0; d < MAX_DIMENSIONS; ++d)
        file->to_file_index[d] = -1;
    return file;
}

BOOLEAN same_file_name(Vorn_file file, const char *expanded) {
    return file != nullptr && file->filename != nullptr && strcmp(file->filename, expanded) == 0;
}

// The start, step and direction cosines of every spatial file dimension.
void compute_file_geometry(Vorn_file file, Volume volume, const vorn_output_options *options,
                           General_transform *voxel_to_world_transform, const int spatial_axis[],
                           Real starts[], Real steps[], Real dir_cosines[][N_DIMENSIONS]) {
    // File dimensions that are not spatial keep start 0, step 1 and all-zero cosines.
    int n = file->n_file_dimensions;
    for (int d = 0; d < n; ++d) {
        starts[d] = 0.0;
        steps[d] = 1.0;
        for (int c = 0; c < N_DIMENSIONS; ++c)
            dir_cosines[d][c] = 0.0;
    }
    // Gives each spatial file dimension the unit vector along its own world axis.
    auto unit_vectors = [&]() {
        for (int d = 0; d < n; ++d)
            if (spatial_axis[d] >= 0) dir_cosines[d][spatial_axis[d]] = 1.0;
    };

    // Volume geometry is copied directly. A spatial file dimension the volume lacks gets only the
    // unit vector, keeping start 0 and step 1.
    if (options->use_volume_starts_and_steps) {
        for (int d = 0; d < n; ++d) {
            if (spatial_axis[d] < 0) continue;
            int v = file->to_volume_index[d];
            if (v >= 0) {
                starts[d] = volume->starts[v];
                steps[d] = volume->separations[v];
                for (int c = 0; c < N_DIMENSIONS; ++c)
                    dir_cosines[d][c] = volume->direction_cosines[v][c];
            } else {
                dir_cosines[d][spatial_axis[d]] = 1.0;
            }
        }
        return;
    }
    // The fallback keeps start 0 and step 1 and uses unit cosines.
    if (voxel_to_world_transform == nullptr ||
        get_transform_type(voxel_to_world_transform) != LINEAR) {
        print_error("Cannot output null or non-linear transforms.  Using identity.\n");
        unit_vectors();
        return;
    }

    // The decomposition works on at most three dimensions: the (last) file
    // dimension of each world axis, gathered into a compact list.
    int file_dim_of_axis[N_DIMENSIONS] = {-1, -1, -1};
    // When two file dimensions name the same axis, the later one overwrites the earlier. For a
    // file with only yspace and xspace, compact_axes becomes {-1, 0, 1} and compact_to_file lists
    // those two file dimensions.
    for (int d = 0; d < n; ++d)
        if (spatial_axis[d] >= 0) file_dim_of_axis[spatial_axis[d]] = d;
    int compact_axes[N_DIMENSIONS];
    int compact_to_file[N_DIMENSIONS];
    int n_compact = 0;
    for (int c = 0; c < N_DIMENSIONS; ++c) {
        compact_axes[c] = -1;
        if (file_dim_of_axis[c] >= 0) {
            compact_axes[c] = n_compact;
            compact_to_file[n_compact++] = file_dim_of_axis[c];
        }
    }
    // Unit vectors are set first, so an axis's earlier duplicate dimension keeps identity cosines
    // instead of none.
    unit_vectors();
    if (n_compact == 0) return;
    Real c_starts[N_DIMENSIONS], c_steps[N_DIMENSIONS], c_cosines[N_DIMENSIONS][N_DIMENSIONS];
    // Results are indexed by compact position k and spread back to file dimensions through
    // compact_to_file.
    convert_transform_to_starts_and_steps(voxel_to_world_transform, n_compact, nullptr,
                                          compact_axes, c_starts, c_steps, c_cosines);
    for (int k = 0; k < n_compact; ++k) {
        int d = compact_to_file[k];
        starts[d] = c_starts[k];
        steps[d] = c_steps[k];
        for (int c = 0; c < N_DIMENSIONS; ++c)
            dir_cosines[d][c] = c_cosines[k][c];
    }
}

// Defines every dimension and variable but "image". FALSE after a message.
BOOLEAN define_file_contents(Vorn_file file, const char *const names[], const int sizes[],
                             Volume volume, const vorn_output_options *options,
                             General_transform *voxel_to_world_transform) {
    int n = file->n_file_dimensions;
    // "rootvariable" is defined before the dimensions.
    if (vrcreate_std_variable(file->cdfid, "rootvariable", NC_INT, 0, nullptr) < 0) {
        print_error("initialize_vorn_output: cannot define \"rootvariable\" in %s.\n",
                    file->filename);
        return FALSE;
    }
    // Dimensions are defined in file order, so image_dims[d] and sizes_in_file[d] line up with
    // file dimension d. This is what define_time_variable and the range variables rely on.
    for (int d = 0; d < n; ++d) {
        file->sizes_in_file[d] = sizes[d];
        file->indices[d] = 0;
        file->dim_names[d] = create_string(names[d]);
        file->image_dims[d] = VR2dimdef(file->cdfid, names[d], sizes[d]);
        if (file->image_dims[d] < 0) {
            print_error("initialize_vorn_output: cannot define dimension \"%s\" of size %d.\n",
                        names[d], sizes[d]);
            return FALSE;
        }
    }

    int spatial_axis[VORN_MAX_FILE_DIMS];
    for (int d = 0; d < n; ++d)
        if (!convert_dim_name_to_spatial_axis(names[d], &spatial_axis[d])) spatial_axis[d] = -1;
    Real starts[VORN_MAX_FILE_DIMS], steps[VORN_MAX_FILE_DIMS];
    Real dir_cosines[VORN_MAX_FILE_DIMS][N_DIMENSIONS];
    compute_file_geometry(file, volume, options, voxel_to_world_transform, spatial_axis, starts,
                          steps, dir_cosines);

    const char *space_type = volume->coordinate_system_name;
    // The coordinate system name is written as "spacetype" unless it is null, empty or
    // "unknown___".
    BOOLEAN write_space_type =
        space_type != nullptr && space_type[0] != '\0' && strcmp(space_type, "unknown___") != 0;
    for (int d = 0; d < n; ++d) {
        file->dim_ids[d] = -1;
        // Time dimensions never get spatial attributes. A -2 from define_time_variable leaves
        // dim_ids at -1, and only -1 is a failure.
        if (is_time_dimension(names[d])) {
            int var = define_time_variable(file, d, volume);
            if (var == -1) {
                print_error("initialize_vorn_output: cannot define the variables of \"time\".\n");
                return FALSE;
            }
            if (var >= 0) file->dim_ids[d] = var;
            continue;
        }
        // A dimension that is neither time nor spatial, such as "vector_dimension", gets no
        // variable.
        if (spatial_axis[d] < 0) continue;
        int var = vrcreate_std_variable(file->cdfid, names[d], NC_DOUBLE, 0, nullptr);
        file->dim_ids[d] = var;
        if (var < 0) {
            print_error("initialize_vorn_output: cannot define variable \"%s\".\n", names[d]);
            return FALSE;
        }
        // Each put's return is ORed in, so any negative result makes status nonzero. VR2attput's
        // result is first mapped to -1 or 0.
        int status = 0;
        status |= vrattputdbl(file->cdfid, var, "step", steps[d]);
        status |= vrattputdbl(file->cdfid, var, "start", starts[d]);
        BOOLEAN unit = TRUE;
        // "direction_cosines" is written only when they differ from the unit vector on the
        // dimension's own axis. For example, xspace with (1, 0, 0) writes none, and xspace with
        // (0.9, 0.1, 0) writes all three.
        for (int c = 0; c < N_DIMENSIONS; ++c)
            if (dir_cosines[d][c] != (c == spatial_axis[d] ? 1.0 : 0.0)) unit = FALSE;
        if (!unit)
            status |= VR2attput(file->cdfid, var, "direction_cosines", NC_DOUBLE, N_DIMENSIONS,
                                dir_cosines[d]) < 0
                          ? -1
                          : 0;
        // Units are always written as "mm".
        status |= vrattputstr(file->cdfid, var, "units", "mm");
        if (write_space_type) status |= vrattputstr(file->cdfid, var, "spacetype", space_type);
        if (status != 0) {
            print_error("initialize_vorn_output: cannot write the attributes of \"%s\".\n",
                        names[d]);
            return FALSE;
        }
    }

    if (!define_nifti_codes(file->cdfid, &volume->nifti_codes)) {
        print_error("initialize_vorn_output: cannot define \"%s\".\n", NIFTI_HEADER_VARIABLE);
        return FALSE;
    }

    int n_range_dims = vorn_output_n_range_dimensions(file);
    // With a global range (minimum below maximum), "image-min" and "image-max" are scalars.
    // Otherwise they span the leading range dimensions, taking the first n_range_dims ids of
    // image_dims.
    BOOLEAN global = file->image_range[0] < file->image_range[1];
    file->min_id = vrcreate_std_variable(file->cdfid, "image-min", NC_DOUBLE,
                                         global ? 0 : n_range_dims, file->image_dims);
    file->max_id = vrcreate_std_variable(file->cdfid, "image-max", NC_DOUBLE,
                                         global ? 0 : n_range_dims, file->image_dims);
    if (file->min_id < 0 || file->max_id < 0) {
        print_error("initialize_vorn_output: cannot define \"image-min\" and \"image-max\".\n");
        return FALSE;
    }
    return TRUE;
}

} // namespace

// Writes a single 0 at index 0 into each dimension variable except irregular time, which gets its
// per-sample positions and widths. It stops with FALSE at the first failed write. It also fails
// when the volume holds fewer positions or widths than the file dimension's size.
BOOLEAN write_vorn_output_dimension_variables(Vorn_file file) {
    long no_index[1] = {0};
    double zero = 0.0;
    for (int d = 0; d < file->n_file_dimensions; ++d) {
        int var = file->dim_ids[d];
        if (var < 0) continue;
        int v = irregular_time_dimension(file, d);
        if (v < 0) {
            if (vrvarput1(file->cdfid, var, no_index, NC_DOUBLE, nullptr, &zero) < 0) return FALSE;
            continue;
        }
        Volume volume = file->volume;
        int n = file->sizes_in_file[d];
        if (volume->n_irregular_starts[v] < n ||
            !put_positions(file->cdfid, var, volume->irregular_starts[v], n))
            return FALSE;
        if (volume->irregular_widths[v] != nullptr &&
            (volume->n_irregular_widths[v] < n ||
             !put_positions(file->cdfid, VR2varid(file->cdfid, "time-width"),
                            volume->irregular_widths[v], n)))
            return FALSE;
    }
    return TRUE;
}

// Range dimensions are all the file dimensions before the last two, or the last three when the
// last is "vector_dimension". For example, "time, zspace, yspace, xspace" gives 2. The result
// never goes below 0, so a 2-dimensional file gives 0.
int vorn_output_n_range_dimensions(Vorn_file file) {
    int n = file->n_file_dimensions;
    const char *last = n > 0 ? file->dim_names[n - 1] : nullptr;
    int n_range = n - (is_vector_dimension(last) ? 3 : 2);
    return n_range > 0 ? n_range : 0;
}

// The file id is not closed here; discard_vorn_output closes it before freeing.
void free_vorn_output_record(Vorn_file file) {
    if (file == nullptr) return;
    // A record freed before a successful close leaves no file behind.
    finish_file_replacement(&file->replacement, ERROR);
    if (file->vorn_icv >= 0) vricv_free(file->vorn_icv);
    // Only the first n_file_dimensions names are freed, since only those are ever set.
    for (int d = 0; d < file->n_file_dimensions && d < VORN_MAX_FILE_DIMS; ++d)
        delete_string(file->dim_names[d]);
    delete_string(file->filename);
    FREE(file);
}

void discard_vorn_output(Vorn_file file) {
    if (file == nullptr) return;
    // vorn_icv is reset to -1 so that free_vorn_output_record does not free it again.
    if (file->vorn_icv >= 0) {
        vricv_free(file->vorn_icv);
        file->vorn_icv = -1;
    }
    // A record that defers to a cache never opened a file, so there is nothing to close. The close
    // runs quietly because the output is being thrown away.
    if (file->cdfid >= 0 && !file->ignoring_because_cached) {
        vorn_output_ncopts quiet(VORN_OUTPUT_QUIET);
        vrclose(file->cdfid);
        file->cdfid = -1;
    }
    free_vorn_output_record(file);
}

Status get_dimension_ordering(int n_vol_dims, const char *const vol_dim_names[], int n_file_dims,
                              const char *const file_dim_names[], int to_volume[], int to_file[]) {
    // Everything starts at -1, so whatever stays unmatched reads -1. Null names compare as "".
    for (int d = 0; d < n_file_dims; ++d)
        to_volume[d] = -1;
    for (int v = 0; v < n_vol_dims; ++v)
        to_file[v] = -1;
    int n_found = 0;
    // For example, volume {zspace, yspace, xspace} against file {time, zspace, yspace, xspace}
    // gives to_volume {-1, 0, 1, 2} and to_file {1, 2, 3}.
    for (int v = 0; v < n_vol_dims; ++v) {
        const char *name = vol_dim_names[v] != nullptr ? vol_dim_names[v] : "";
        // One file dimension per volume dimension: a volume with two
        // dimensions of one name needs two such file dimensions.
        for (int d = 0; d < n_file_dims; ++d) {
            const char *file_name = file_dim_names[d] != nullptr ? file_dim_names[d] : "";
            if (to_volume[d] < 0 && strcmp(name, file_name) == 0) {
                to_volume[d] = v;
                to_file[v] = d;
                ++n_found;
                break;
            }
        }
    }
    // On ERROR, the arrays still hold whatever partial matches were made.
    if (n_found != n_vol_dims) {
        print_error("Unsuccessful matching of volume and output dimension names.\n");
        return ERROR;
    }
    return OK;
}

Vorn_file initialize_vorn_output(const char *filename, int n_dimensions,
                                 const char *const dim_names[], const int sizes[],
                                 nc_type file_nc_data_type, BOOLEAN file_signed_flag,
                                 Real file_voxel_min, Real file_voxel_max,
                                 General_transform *voxel_to_world_transform,
                                 Volume volume_to_attach, const vorn_output_options *options) {
    vorn_output_options defaults;
    set_default_vorn_output_options(&defaults);
    // Null options means default settings, which are used only for the length of this call.
    if (options == nullptr) options = &defaults;

    if (dim_names == nullptr) {
        if (n_dimensions != 3) {
            print_error("initialize_vorn_output: ");
            print_error("can't use NULL dim_names except with 3 dimensions.\n");
            return nullptr;
        }
        dim_names = default_3d_names;
    }
    if (volume_to_attach == nullptr) {
        print_error("initialize_vorn_output: no volume to attach.\n");
        return nullptr;
    }
    if (filename == nullptr || filename[0] == '\0') {
        print_error("initialize_vorn_output: no file name.\n");
        return nullptr;
    }
    if (n_dimensions < 1 || n_dimensions > VORN_MAX_FILE_DIMS) {
        print_error("initialize_vorn_output: %d dimensions requested, must be 1 to %d.\n",
                    n_dimensions, VORN_MAX_FILE_DIMS);
        return nullptr;
    }
    if (sizes == nullptr) {
        print_error("initialize_vorn_output: no dimension sizes.\n");
        return nullptr;
    }
    for (int d = 0; d < n_dimensions; ++d) {
        if (dim_names[d] == nullptr || dim_names[d][0] == '\0') {
            print_error("initialize_vorn_output: file dimension %d has no name.\n", d);
            return nullptr;
        }
        // A size of 0 would make netCDF's unlimited dimension.
        if (sizes[d] < 1) {
            print_error("initialize_vorn_output: size of dimension \"%s\" is %d, must be at "
                        "least 1.\n",
                        dim_names[d], sizes[d]);
            return nullptr;
        }
    }

    Volume volume = volume_to_attach;
    Real valid_range[2] = {file_voxel_min, file_voxel_max};
    // NC_NAT takes the volume's type, sign and voxel range. NC_FLOAT or NC_DOUBLE with
    // file_voxel_min >= file_voxel_max takes the volume's real range. Any other case keeps the
    // range given.
    if (file_nc_data_type == NC_NAT) {
        file_nc_data_type = get_volume_nc_data_type(volume, &file_signed_flag);
        get_volume_voxel_range(volume, &valid_range[0], &valid_range[1]);
    } else if ((file_nc_data_type == NC_FLOAT || file_nc_data_type == NC_DOUBLE) &&
               file_voxel_min >= file_voxel_max) {
        get_volume_real_range(volume, &valid_range[0], &valid_range[1]);
    }
    int n_volume_dims = get_volume_n_dimensions(volume);
    // The volume may have fewer dimensions than the file; the extra file dimensions are stepped
    // through by later volume outputs.
    if (n_volume_dims > n_dimensions) {
        print_error("initialize_vorn_output:");
        print_error(" volume (%d) has more dimensions than file (%d).\n", n_volume_dims,
                    n_dimensions);
        return nullptr;
    }

    STRING expanded = expand_filename(filename);
    Vorn_file file = new_output_record(expanded, n_dimensions, volume);
    if (file == nullptr) {
        delete_string(expanded);
        return nullptr;
    }

    // This applies only to a cached volume whose cache file has the same expanded name; names are
    // compared as strings.
    if (volume->is_cached_volume) {
        Vorn_file behind = volume->cache.vorn_file;
        if (behind != nullptr && same_file_name(behind, expanded)) {
            if (behind->file_is_being_read) {
                // Creating the file would truncate it before the cache has
                // read the voxels it is to write.
                print_error("initialize_vorn_output: cannot write a cached volume into the file "
                            "\"%s\" it is read from.\n",
                            expanded);
                delete_string(expanded);
                free_vorn_output_record(file);
                return nullptr;
            }
            // The cache writes this very file: its modified blocks are all
            // that is left to write.
            file->ignoring_because_cached = TRUE;
            // The returned record has no file id and no replacement. Only the names are kept, for
            // later calls that look at them.
            for (int d = 0; d < n_dimensions; ++d)
                file->dim_names[d] = create_string(dim_names[d]);
            delete_string(expanded);
            return file;
        }
    }

    STRING *volume_names = get_volume_dimension_names(volume);
    // A volume without dimension names counts as a failed match.
    Status matched =
        volume_names == nullptr
            ? ERROR
            : get_dimension_ordering(n_volume_dims, volume_names, n_dimensions, dim_names,
                                     file->to_volume_index, file->to_file_index);
    delete_dimension_names(volume, volume_names);
    if (matched != OK) {
        delete_string(expanded);
        free_vorn_output_record(file);
        return nullptr;
    }

    BOOLEAN global_range = options->global_image_range[0] < options->global_image_range[1];
    // Without a global range, ranges are kept per slice, so each image dimension (the last two or
    // three) must be in the volume. For example, a volume holding only xspace of a zspace, yspace,
    // xspace file is refused.
    if (!global_range) {
        int n_image = n_image_dimensions(n_dimensions, dim_names[n_dimensions - 1]);
        for (int d = n_dimensions - n_image; d < n_dimensions; ++d) {
            if (file->to_volume_index[d] < 0) {
                print_error("initialize_vorn_output: ");
                print_error("if outputting volumes which don't contain all image\n");
                print_error("dimensions, then must specify global image range.\n");
                delete_string(expanded);
                free_vorn_output_record(file);
                return nullptr;
            }
        }
    }

    int volume_sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, volume_sizes);
    // Each file dimension the volume holds must match the volume's size exactly.
    for (int d = 0; d < n_dimensions; ++d) {
        int v = file->to_volume_index[d];
        if (v >= 0 && volume_sizes[v] != sizes[d]) {
            print_error("initialize_vorn_output: ");
            print_error("volume size[%d]=%d does not match file[%d]=%d.\n", v, volume_sizes[v], d,
                        sizes[d]);
            delete_string(expanded);
            free_vorn_output_record(file);
            return nullptr;
        }
    }

    // Type, sign and ranges are stored for when definition ends and the conversion is set up.
    file->nc_data_type = file_nc_data_type;
    file->signed_flag = file_signed_flag;
    file->valid_range[0] = valid_range[0];
    file->valid_range[1] = valid_range[1];
    file->image_range[0] = options->global_image_range[0];
    file->image_range[1] = options->global_image_range[1];

    // Written beside its name until close_vorn_output: a failed output leaves
    // an older file of the name as it was.
    if (start_file_replacement(expanded, &file->replacement) != OK) {
        // errno is read straight after the failure, because why_not_made uses it when the folder
        // itself looks fine.
        const std::string why = why_not_made(expanded, errno);
        print_error("Error: opening VORN file \"%s\".\n", expanded);
        if (!why.empty()) print_failure_reason(expanded, why.c_str());
        delete_string(expanded);
        free_vorn_output_record(file);
        return nullptr;
    }
    vorn_output_ncopts verbose(VORN_OUTPUT_VERBOSE);
    // The file is created under the replacement's write name, while expanded is the name it will
    // finally take.
    file->cdfid =
        create_volume_file(expanded, replacement_write_name(&file->replacement), options);
    if (file->cdfid < 0) {
        const std::string why = why_not_made(expanded, errno);
        print_error("Error: opening VORN file \"%s\".\n", expanded);
        if (!why.empty()) print_failure_reason(expanded, why.c_str());
        delete_string(expanded);
        free_vorn_output_record(file);
        return nullptr;
    }
    delete_string(expanded);

    // discard_vorn_output closes the new file, and freeing the record finishes the replacement as
    // failed.
    if (!define_file_contents(file, dim_names, sizes, volume, options, voxel_to_world_transform)) {
        discard_vorn_output(file);
        return nullptr;
    }
    // "image" is still undefined at this point; end_file_def defines it later and ends define
    // mode.
    file->end_def_done = FALSE;
    file->variables_written = FALSE;
    return file;
}
