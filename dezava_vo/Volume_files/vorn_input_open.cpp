// Setting up the input of a volume from a VORN file: dimensions matched by
// name, geometry, voxel type and ranges, and the conversion variable that
// reads the image in the volume's type and range.

#include "Volume_files/vorn_input.h"

#include <climits>
#include <cmath>
#include <memory>

#include <vorn.h>

#include "Prog_utils/alloc.h"
#include "Prog_utils/filenames.h"
#include "Prog_utils/messages.h"
#include "Prog_utils/string_funcs.h"
#include "Volume_files/nifti_codes.h"
#include "Volumes/volume.h"
#include "Volume_files/volume_files.h"
#include "Volume_files/vorn_input_internal.h"
#include "Volumes/voxel_to_world.h"

namespace {

// The name that marks the image's last dimension as a vector of components.
const char vector_dimension_name[] = "vector_dimension";
// A volume dimension name that accepts whichever spatial file dimension is still unclaimed.
const char any_spatial_dimension[] = "any_spatial_dimension";

// Answers null after releasing what set-up made so far.
Vorn_file fail(Vorn_file file) {
    // The record may be half set up; free_vorn_input_record releases what it holds and leaves the
    // file open.
    free_vorn_input_record(file);
    return nullptr;
}

// Reads the names and sizes of the image's dimensions; ndims is known to fit
// the tables.
bool read_image_dimensions(Vorn_file file, int ndims) {
    int dim_ids[VORN_MAX_FILE_DIMS];
    if (VR2varinq(file->cdfid, file->img_var, nullptr, nullptr, nullptr, dim_ids, nullptr) < 0) {
        print_error("Error: cannot inquire the image of a VORN file.\n");
        return false;
    }
    // The running voxel count serves only to refuse an image whose product of sizes overflows 64
    // bits.
    int64_t n_values = 1;
    for (int d = 0; d < ndims; ++d) {
        char name[NC_MAX_NAME + 1] = "";
        long size = -1;
        if (VR2diminq(file->cdfid, dim_ids[d], name, &size) < 0) {
            print_error("Error: cannot inquire dimension %d of the image of a VORN file.\n", d);
            return false;
        }
        // The name is stored before the size check, so a refused dimension's name is still freed
        // with the record.
        file->dim_names[d] = create_string(name);
        file->sizes_in_file[d] = size;
        // Volume sizes are ints and voxel counts 64-bit products; an empty
        // dimension holds no volume at all.
        if (size < 1 || size > INT_MAX) {
            print_error("Error: VORN file dimension \"%s\" has size %ld.\n", name, size);
            return false;
        }
        if (__builtin_mul_overflow(n_values, (int64_t)size, &n_values)) {
            print_error("Error: VORN file image is too large.\n");
            return false;
        }
    }
    return true;
}

// Sets up colour packing of a vector dimension of vector_size components.
bool set_up_colour(Vorn_file file, const vorn_input_options *options, long vector_size) {
    // Red, green, blue and alpha each take a component index or -1. An index outside the vector is
    // dropped, with a warning only for the three colours, since a missing alpha just means opaque.
    for (int c = 0; c < 4; ++c) {
        int index = options->rgba_indices[c];
        if (index < 0 || index >= vector_size) {
            index = -1;
            if (c < 3) print_error("Warning: rgba indices out of range.\n");
        }
        file->rgba_indices[c] = index;
    }
    Volume volume = file->volume;
    BOOLEAN is_signed;
    // Anything but unsigned NC_INT storage counts as another type here.
    if (get_volume_nc_data_type(volume, &is_signed) != NC_INT || is_signed) {
        // Allocated voxels of another size cannot take the colours.
        if (volume_is_alloced(volume)) free_volume_data(volume);
    }
    if (set_volume_type(volume, NC_INT, FALSE, 0.0, 0.0) != OK) return false;
    set_rgb_volume_flag(volume, TRUE);
    file->converting_to_colour = TRUE;
    return true;
}

// Links volume dimensions to file dimensions by name, in three passes, from
// the last dimension of each towards the first.
bool match_dimensions(Vorn_file file) {
    Volume volume = file->volume;
    int n_volume = get_volume_n_dimensions(volume);
    // -1 marks an unmatched dimension in both tables.
    for (int d = 0; d < VORN_MAX_FILE_DIMS; ++d)
        file->to_volume_index[d] = -1;
    for (int k = 0; k < MAX_DIMENSIONS; ++k)
        file->to_file_index[k] = -1;

    // Pass 0 matches exact names, pass 1 gives "any_spatial_dimension" a spatial file dimension,
    // and pass 2 gives a volume dimension with no name any file dimension left. Earlier passes
    // claim first, so a wildcard never takes a dimension wanted by exact name.
    for (int pass = 0; pass < 3; ++pass) {
        for (int k = n_volume - 1; k >= 0; --k) {
            if (file->to_file_index[k] >= 0) continue;
            const char *wanted = volume->dimension_names[k];
            // Both loops run from the last dimension and stop at the first fit, so each volume
            // dimension takes the latest unclaimed file dimension that fits; two wildcard names
            // over three spatial file dimensions take the last two.
            for (int d = file->n_file_dimensions - 1; d >= 0; --d) {
                if (file->to_volume_index[d] >= 0) continue;
                int axis;
                bool match = pass == 0 ? equal_strings(wanted, file->dim_names[d])
                             : pass == 1
                                 ? equal_strings(wanted, any_spatial_dimension) &&
                                       convert_dim_name_to_spatial_axis(file->dim_names[d], &axis)
                                 : wanted == nullptr || wanted[0] == '\0';
                if (match) {
                    file->to_volume_index[d] = k;
                    file->to_file_index[k] = d;
                    break;
                }
            }
        }
    }

    // Any volume dimension left unmatched fails set-up, after the requested and file names are
    // listed.
    bool all_matched = true;
    for (int k = 0; k < n_volume; ++k)
        if (file->to_file_index[k] < 0) all_matched = false;
    if (!all_matched) {
        print_error("Error:  dimension names did not match: \n");
        print_error("\n");
        print_error("Requested:\n");
        for (int k = 0; k < n_volume; ++k)
            print_error("%d: %s\n", k + 1,
                        volume->dimension_names[k] != nullptr ? volume->dimension_names[k] : "");
        print_error("\n");
        print_error("In File:\n");
        for (int d = 0; d < file->n_file_dimensions; ++d)
            print_error("%d: %s\n", d + 1, file->dim_names[d]);
        return false;
    }

    // Wildcard and empty names are replaced by the matched file dimension's name, so the volume
    // ends up named as in the file.
    for (int k = 0; k < n_volume; ++k) {
        const char *name = volume->dimension_names[k];
        if (name == nullptr || name[0] == '\0' || equal_strings(name, any_spatial_dimension))
            replace_string(&volume->dimension_names[k],
                           create_string(file->dim_names[file->to_file_index[k]]));
    }
    return true;
}

// Spatial axes of the file and of the volume, the file dimensions in the
// volume, and the number of volumes in the file.
bool record_axes(Vorn_file file) {
    Volume volume = file->volume;
    for (int c = 0; c < N_DIMENSIONS; ++c)
        file->spatial_axes[c] = -1;
    int n_valid = 0;
    int64_t n_volumes = 1;
    for (int d = 0; d < file->n_file_dimensions; ++d) {
        int axis;
        bool spatial = convert_dim_name_to_spatial_axis(file->dim_names[d], &axis);
        // Indexed by axis, this holds the file dimension along that axis, or -1 when the file has
        // none.
        if (spatial) file->spatial_axes[axis] = d;
        int k = file->to_volume_index[d];
        if (k >= 0) {
            // valid_file_axes lists the file dimensions that are in the volume, in file order.
            file->valid_file_axes[n_valid++] = d;
            if (spatial) volume->spatial_axes[axis] = k;
        } else {
            // Dimensions outside the volume multiply into the number of volumes, so an extra
            // dimension of 5 over a 3D volume gives 5. More than INT_MAX fails.
            n_volumes *= file->sizes_in_file[d];
            if (n_volumes > INT_MAX) {
                print_error("Error: VORN file holds too many volumes.\n");
                return false;
            }
        }
    }
    file->n_volumes_in_file = (int)n_volumes;
    return true;
}

// Geometry of the volume and of the file from the dimension variables.
void set_geometry(Vorn_file file, const vorn_file_geometry &geometry) {
    Volume volume = file->volume;
    int n_volume = get_volume_n_dimensions(volume);
    Real separations[MAX_DIMENSIONS], starts[MAX_DIMENSIONS];
    // Each volume dimension takes the step, start and direction of the file dimension it matched.
    for (int k = 0; k < n_volume; ++k) {
        size_t d = (size_t)file->to_file_index[k];
        separations[k] = geometry.steps[d];
        starts[k] = geometry.starts[d];
        set_volume_direction_unit_cosine(volume, k, geometry.cosines[d].data());
    }
    set_volume_separations(volume, separations);
    set_volume_starts(volume, starts);
    // The space type is set only when every non-empty spacetype agreed; when none was found, the
    // empty string is set.
    if (geometry.space_type_agreed) set_volume_space_type(volume, geometry.space_type.c_str());

    bool any_spatial = false;
    for (int c = 0; c < N_DIMENSIONS; ++c)
        if (file->spatial_axes[c] >= 0) any_spatial = true;
    if (any_spatial) {
        General_transform transform;
        // The transform code takes a plain array of triples, so the vector of std::array is
        // reinterpreted, and the assertion holds the layout that this needs.
        static_assert(sizeof(std::array<Real, N_DIMENSIONS>) == sizeof(Real[N_DIMENSIONS]),
                      "cosines are packed triples");
        const Real(*cosines)[N_DIMENSIONS] =
            reinterpret_cast<const Real(*)[N_DIMENSIONS]>(geometry.cosines.data());
        // The transform is built from all spatial file dimensions, including those outside the
        // volume. The old one is replaced only on success.
        if (compute_world_transform(file->spatial_axes, geometry.steps.data(), cosines,
                                    geometry.starts.data(), &transform) == OK) {
            delete_general_transform(&file->voxel_to_world_transform);
            file->voxel_to_world_transform = transform;
        }
    }
}

// The voxel whose real value is nearest to 0, for out-of-range values.
Real voxel_nearest_zero(Volume volume, Real real_min, Real real_max) {
    Real vmin, vmax;
    get_volume_voxel_range(volume, &vmin, &vmax);
    // A zero-width real range, or one wholly above 0, gives the lowest voxel; a range wholly below
    // 0 gives the highest.
    if (real_min == real_max || real_min > 0.0) return vmin;
    if (real_max < 0.0) return vmax;
    // Linear interpolation: voxels 0 to 255 over real values -1 to 1 give 0 + 255 * 1 / 2 = 127.5.
    return vmin + (vmax - vmin) * (0.0 - real_min) / (real_max - real_min);
}

// The conversion variable for the image; attached when this succeeds.
bool set_up_conversion(Vorn_file file, const vorn_input_options *options, bool had_type,
                       bool averaging_vector) {
    Volume volume = file->volume;
    int icv = vricv_create();
    if (icv < 0) {
        print_error("Error: cannot create an image conversion for a VORN file.\n");
        return false;
    }
    // Stored at once so that fail() frees it if a later step goes wrong.
    file->vorn_icv = icv;

    BOOLEAN is_signed = FALSE;
    nc_type type = get_volume_nc_data_type(volume, &is_signed);
    if (file->converting_to_colour) {
        // Colours are read as signed floats, one per component, and packed afterwards by
        // read_colours.
        type = NC_FLOAT;
        is_signed = TRUE;
    }
    int status = 0;
    // status collects the results by bitwise OR, so any negative answer leaves it non-zero and
    // fails the set-up below.
    status |= vricv_setint(icv, VR_ICV_TYPE, type);
    status |= vricv_setstr(icv, VR_ICV_SIGN, is_signed ? "signed__" : "unsigned");
    status |= vricv_setint(icv, VR_ICV_DO_NORM, TRUE);
    status |= vricv_setint(icv, VR_ICV_DO_FILLVALUE, TRUE);

    if (file->converting_to_colour) {
        // The voxels span every unsigned 32-bit value, as packed colours use the whole range.
        set_volume_voxel_range(volume, 0.0, 4294967295.0);
        status |= vricv_setdbl(icv, VR_ICV_VALID_MIN, 0.0);
        status |= vricv_setdbl(icv, VR_ICV_VALID_MAX, 1.0);
    } else {
        Real valid_range[2] = {0.0, 0.0};
        // The file's valid range is read only for a volume that had no type; if the read fails,
        // the range stays {0, 0}.
        if (!had_type && vrget_valid_range(file->cdfid, file->img_var, valid_range) < 0)
            valid_range[0] = valid_range[1] = 0.0;
        // A typed volume keeps its voxel range unless that range is empty. It then takes
        // valid_range, which is still {0, 0} because it was not read.
        if (!had_type || get_volume_voxel_max(volume) <= get_volume_voxel_min(volume))
            set_volume_voxel_range(volume, valid_range[0], valid_range[1]);
        status |= vricv_setdbl(icv, VR_ICV_VALID_MIN, get_volume_voxel_min(volume));
        status |= vricv_setdbl(icv, VR_ICV_VALID_MAX, get_volume_voxel_max(volume));
    }
    // A user real range applies only when its minimum is below its maximum.
    if (options->user_real_range[0] < options->user_real_range[1]) {
        status |= vricv_setint(icv, VR_ICV_USER_NORM, TRUE);
        status |= vricv_setdbl(icv, VR_ICV_IMAGE_MIN, options->user_real_range[0]);
        status |= vricv_setdbl(icv, VR_ICV_IMAGE_MAX, options->user_real_range[1]);
    }
    // Dimension conversion only to average the vector away, over no more
    // image dimensions than the file has.
    if (averaging_vector) {
        status |= vricv_setint(icv, VR_ICV_DO_DIM_CONV, TRUE);
        status |= vricv_setint(icv, VR_ICV_DO_SCALAR, TRUE);
        status |= vricv_setint(icv, VR_ICV_XDIM_DIR, 0);
        status |= vricv_setint(icv, VR_ICV_YDIM_DIR, 0);
        status |= vricv_setint(icv, VR_ICV_ZDIM_DIR, 0);
        status |= vricv_setint(icv, VR_ICV_KEEP_ASPECT, FALSE);
        // At most two image dimensions, and never more than the file keeps once the vector is left
        // out.
        status |= vricv_setint(icv, VR_ICV_NUM_IMGDIMS,
                               file->n_file_dimensions < 2 ? file->n_file_dimensions : 2);
    }
    if (status != 0 || vricv_attach(icv, file->cdfid, file->img_var) < 0) {
        print_error("Error: cannot set up the conversion of the image of a VORN file.\n");
        return false;
    }

    Real real_min = 0.0, real_max = 0.0;
    // The real range is known only once attached; the volume takes it unless it holds colours.
    vricv_inqdbl(icv, VR_ICV_NORM_MIN, &real_min);
    vricv_inqdbl(icv, VR_ICV_NORM_MAX, &real_max);
    if (!file->converting_to_colour) set_volume_real_range(volume, real_min, real_max);

    if (options->promote_invalid_to_zero_flag) {
        Real fill =
            file->converting_to_colour ? 0.0 : voxel_nearest_zero(volume, real_min, real_max);
        // The fill value depends on the real range found by the attach, so the conversion is
        // detached, given the voxel nearest zero for invalid values, and attached again.
        if (vricv_detach(icv) < 0 || vricv_setdbl(icv, VR_ICV_FILLVALUE, fill) < 0 ||
            vricv_attach(icv, file->cdfid, file->img_var) < 0) {
            print_error("Error: cannot set up the conversion of the image of a VORN file.\n");
            return false;
        }
    }
    return true;
}

// The number of fastest volume dimensions read per slab: about 10000 values,
// at most 400000 unless one dimension alone is larger.
int slab_dimensions(Vorn_file file) {
    int n_slab = 0;
    int64_t product = 1;
    // Volume dimensions are counted from the fastest file dimension. Sizes 100, 256, 256 stop
    // after two, at 65536 values. Sizes 2000 by 2000 reach 4000000, which is above 400000, so the
    // count drops back to one dimension.
    for (int d = file->n_file_dimensions - 1; d >= 0; --d) {
        if (file->to_volume_index[d] < 0) continue;
        ++n_slab;
        product *= file->sizes_in_file[d];
        if (product >= 10000) break;
    }
    if (product > 400000 && n_slab > 1) --n_slab;
    return n_slab;
}

} // namespace

void free_vorn_input_record(Vorn_file file) {
    if (file == nullptr) return;
    // Every name slot is released. vorn_icv is -1 until a conversion is created, so only a created
    // one is freed.
    for (int d = 0; d < VORN_MAX_FILE_DIMS; ++d)
        delete_string(file->dim_names[d]);
    if (file->vorn_icv >= 0) vricv_free(file->vorn_icv);
    delete_general_transform(&file->voxel_to_world_transform);
    delete_string(file->filename);
    FREE(file);
}

Vorn_file initialize_vorn_input_from_vorn_id(int vorn_id, Volume volume,
                                             const vorn_input_options *options) {
    if (volume == nullptr) {
        print_error("initialize_vorn_input(): null volume.\n");
        return nullptr;
    }
    Vorn_file file;
    ALLOC(file, 1);
    if (file == nullptr) return nullptr;
    *file = vorn_file_struct{};
    file->file_is_being_read = TRUE;
    file->cdfid = vorn_id;
    file->volume = volume;
    file->vorn_icv = -1;
    file->img_var_id = -1;
    file->min_id = file->max_id = -1;
    file->src_cdfid = file->src_img_var = -1;
    for (int c = 0; c < 4; ++c)
        file->rgba_indices[c] = -1;
    create_linear_transform(&file->voxel_to_world_transform, nullptr);
    if (options == nullptr)
        set_default_vorn_input_options(&file->original_input_options);
    else
        file->original_input_options = *options;
    // Every step below reads the record's own copy of the options.
    const vorn_input_options *opts = &file->original_input_options;

    // The volume's previous sizes and types, compared later to decide whether its storage must be
    // dropped.
    int n_volume = get_volume_n_dimensions(volume);
    int old_sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, old_sizes);
    BOOLEAN old_signed;
    nc_type old_type = get_volume_nc_data_type(volume, &old_signed);
    Data_types old_data_type = get_volume_data_type(volume);
    bool had_type = old_data_type != NO_DATA_TYPE;

    // The image and its dimensions; the count is checked before any table
    // is filled.
    {
        vorn_ncopts_scope quiet(0);
        // The lookup is quiet, so a missing image is reported only by the message below.
        file->img_var = VR2varid(vorn_id, "image");
    }
    if (file->img_var < 0) {
        print_error("Error: VORN file has no \"image\" variable.\n");
        return fail(file);
    }
    int ndims = -1;
    nc_type file_type = NC_NAT;
    if (VR2varinq(vorn_id, file->img_var, nullptr, &file_type, &ndims, nullptr, nullptr) < 0) {
        print_error("Error: cannot inquire the image of a VORN file.\n");
        return fail(file);
    }
    if (ndims > VORN_MAX_FILE_DIMS) {
        print_error("Error: VORN file has %d dims, can only handle %d.\n", ndims,
                    VORN_MAX_FILE_DIMS);
        return fail(file);
    }
    // A negative dimension count is treated as no dimensions.
    if (ndims < 0) ndims = 0;
    if (!read_image_dimensions(file, ndims)) return fail(file);

    // A vector dimension is packed into colours, averaged away, or kept.
    file->n_file_dimensions = ndims;
    bool averaging_vector = false;
    // Only a last dimension of that name is a vector. Colour needs the flag and a size within the
    // colour limits; failing that, the scalar flag averages it away; otherwise it stays an
    // ordinary dimension. Both conversions leave it out of n_file_dimensions, while sizes_in_file
    // still holds its size at that index.
    if (ndims > 0 && equal_strings(file->dim_names[ndims - 1], vector_dimension_name)) {
        long vector_size = file->sizes_in_file[ndims - 1];
        if (opts->convert_vector_to_colour_flag &&
            vector_size >= opts->dimension_size_for_colour_data &&
            vector_size <= opts->max_dimension_size_for_colour_data) {
            if (!set_up_colour(file, opts, vector_size)) return fail(file);
            file->n_file_dimensions = ndims - 1;
        } else if (opts->convert_vector_to_scalar_flag) {
            file->n_file_dimensions = ndims - 1;
            averaging_vector = true;
        }
    }

    // Every volume dimension needs a file dimension of its own.
    if (file->n_file_dimensions < n_volume) {
        print_error("Error: VORN file has only %d dims, volume requires %d.\n",
                    file->n_file_dimensions, n_volume);
        return fail(file);
    }
    if (!match_dimensions(file) || !record_axes(file)) return fail(file);

    vorn_file_geometry geometry;
    read_vorn_file_geometry(file, &geometry);
    set_geometry(file, geometry);
    read_nifti_codes(vorn_id, &volume->nifti_codes);
    // A volume of fewer spatial dimensions than the file (a slice of it)
    // starts where the first one lies, as each following one will.
    for (int c = 0; c < N_DIMENSIONS; ++c) {
        // If a spatial file dimension lies outside the volume, the volume is a slice, and its
        // mapping is moved once to the current indices.
        int d = file->spatial_axes[c];
        if (d >= 0 && file->to_volume_index[d] < 0) {
            move_to_current_volume(file);
            break;
        }
    }

    // Storage type: colours are packed in unsigned ints; a volume without a
    // type takes the file's.
    if (!file->converting_to_colour && !had_type) {
        int is_signed = TRUE;
        // A volume with no type takes the file's storage type and sign.
        if (vrget_datatype(vorn_id, file->img_var, &file_type, &is_signed) < 0 ||
            set_volume_type(volume, file_type, is_signed ? TRUE : FALSE, 0.0, 0.0) != OK) {
            print_error("Error: VORN file image of type %d cannot be read into a volume.\n",
                        (int)file_type);
            return fail(file);
        }
    }
    int sizes[MAX_DIMENSIONS] = {0, 0, 0, 0, 0};
    // Storage counts as changed when the data type, any size, or the netCDF type changed.
    bool changed = get_volume_data_type(volume) != old_data_type;
    for (int k = 0; k < n_volume; ++k) {
        sizes[k] = (int)file->sizes_in_file[file->to_file_index[k]];
        if (sizes[k] != old_sizes[k]) changed = true;
    }
    BOOLEAN new_signed;
    if (get_volume_nc_data_type(volume, &new_signed) != old_type) changed = true;
    // Storage of another shape is dropped (allocated again when read); so is
    // a cache that already holds voxels or a file of an earlier input.
    if (volume_is_alloced(volume)) {
        // A cached volume is also dropped if it already holds blocks or a file from an earlier
        // input.
        bool stale_cache = volume->is_cached_volume &&
                           (volume->cache.vorn_file != nullptr || volume->cache.n_blocks > 0);
        if (changed || stale_cache) free_volume_data(volume);
    }
    // Sizes are set before the irregular starts and widths, which give one value per index of the
    // new size.
    set_volume_sizes(volume, sizes);
    for (int k = 0; k < n_volume; ++k) {
        size_t d = (size_t)file->to_file_index[k];
        if (!geometry.irregular_starts[d].empty())
            set_volume_irregular_starts(volume, k, (int)geometry.irregular_starts[d].size(),
                                        geometry.irregular_starts[d].data());
        if (!geometry.irregular_widths[d].empty())
            set_volume_irregular_widths(volume, k, (int)geometry.irregular_widths[d].size(),
                                        geometry.irregular_widths[d].data());
    }

    // The conversion depends on the final type and voxel range set above, so it is made last.
    if (!set_up_conversion(file, opts, had_type, averaging_vector)) return fail(file);

    for (int d = 0; d < VORN_MAX_FILE_DIMS; ++d)
        file->indices[d] = 0;
    file->end_volume_flag = FALSE;
    file->n_slab_dims = slab_dimensions(file);
    // From here on, netCDF errors print and stop the process; this option is process-wide.
    ncopts = NC_VERBOSE | NC_FATAL;
    return file;
}

Vorn_file initialize_vorn_input(const char *filename, Volume volume,
                                const vorn_input_options *options) {
    // netCDF stays quiet while the file opens, so failures are reported through the message given.
    ncopts = 0;
    STRING expanded = expand_filename(filename);
    int id = open_volume_file_saying_why(expanded, "Error: opening VORN file \"%s\".\n");
    if (id < 0) {
        delete_string(expanded);
        return nullptr;
    }
    if (!prepare_volume_file_image(id)) {
        // A file that cannot be prepared is closed, and the expanded name is freed on every path.
        vrclose(id);
        delete_string(expanded);
        return nullptr;
    }
    Vorn_file file = initialize_vorn_input_from_vorn_id(id, volume, options);
    if (file == nullptr) {
        // A failed set-up leaves the id open, so it is closed here. On success the record holds
        // the id and keeps its own copy of the name.
        vrclose(id);
    } else {
        file->filename = create_string(expanded);
    }
    delete_string(expanded);
    return file;
}
