// The result of a resampling: the source's dimensions with the grid's
// spatial geometry, and the type and value mapping it stores its values
// in; and grids made from numbers.

#include <cmath>

#include "Prog_utils/messages.h"
#include "Prog_utils/string_funcs.h"
#include "Volumes/resample_internal.h"
#include "Volumes/resample_output.h"
#include "Volumes/volume_fits.h"
#include "Volumes/voxel_to_world.h"

namespace {

// Indexed by spatial axis (x, y, z). The entries serve both as the result's dimension names and as
// the axis names in messages.
const char *const axis_names[3] = {"xspace", "yspace", "zspace"};

// The file type of a storage type, for a source that has none of its own.
void file_type_of(Data_types type, nc_type *nc, BOOLEAN *is_signed) {
    // Signed and unsigned integers of one width share a file type, and the sign goes out
    // separately through is_signed. FLOAT and any type not listed fall to NC_FLOAT. For example,
    // UNSIGNED_SHORT gives NC_SHORT with is_signed FALSE.
    switch (type) {
    case UNSIGNED_BYTE:
    case SIGNED_BYTE:
        *nc = NC_BYTE;
        break;
    case UNSIGNED_SHORT:
    case SIGNED_SHORT:
        *nc = NC_SHORT;
        break;
    case UNSIGNED_INT:
    case SIGNED_INT:
        *nc = NC_INT;
        break;
    case DOUBLE:
        *nc = NC_DOUBLE;
        break;
    default:
        *nc = NC_FLOAT;
        break;
    }
    *is_signed = type == SIGNED_BYTE || type == SIGNED_SHORT || type == SIGNED_INT ||
                 type == FLOAT || type == DOUBLE;
}

// Only for these two types does same_type in choose_resample_type ignore the sign flag.
bool is_real_type(nc_type type) {
    return type == NC_FLOAT || type == NC_DOUBLE;
}

// Whether the source's integer voxels are their own real values and value,
// a whole number, is one of them too.
bool identity_holds(Volume source, Real value) {
    // Equal voxel and real ranges mean the voxel-to-real mapping leaves each voxel unchanged. The
    // value must also be whole and inside the storage type's range to be stored as a voxel, so a
    // fill of 2.5 fails here.
    Real voxel_min, voxel_max, real_min, real_max, type_min, type_max;
    get_volume_voxel_range(source, &voxel_min, &voxel_max);
    get_volume_real_range(source, &real_min, &real_max);
    get_type_range(get_volume_data_type(source), &type_min, &type_max);
    return voxel_min == real_min && voxel_max == real_max && value == std::floor(value) &&
           value >= type_min && value <= type_max;
}

// Dimension to of the result takes the step and start of dimension from
// of another volume.
void copy_step_and_start(Volume from, int from_dim, Volume output, int to) {
    // The result's whole arrays are read, one entry is replaced and the arrays are written back.
    // This keeps the steps and starts already set for the other dimensions, so calls for different
    // dimensions can come in any order.
    Real separations[MAX_DIMENSIONS], starts[MAX_DIMENSIONS];
    get_volume_separations(output, separations);
    get_volume_starts(output, starts);
    separations[to] = from->separations[from_dim];
    starts[to] = from->starts[from_dim];
    set_volume_separations(output, separations);
    set_volume_starts(output, starts);
}

// The grid's geometry of its spatial dimension k (in its volume order).
void copy_spatial_geometry(Volume grid, const resample_axes &grid_axes, int k, Volume output,
                           int output_dim) {
    // k counts the grid's spatial dimensions in volume order, and d is the grid dimension it
    // stands for. The cosine is set as a unit cosine on the result.
    const int d = grid_axes.dims[k];
    copy_step_and_start(grid, d, output, output_dim);
    Real dir[3];
    get_volume_direction_cosine(grid, d, dir);
    set_volume_direction_unit_cosine(output, output_dim, dir);
}

// Non-spatial dimensions keep their index, so d names the same dimension in both volumes.
// Irregular starts and widths are copied only where the source has them.
void copy_frame_geometry(Volume source, int d, Volume output) {
    copy_step_and_start(source, d, output, d);
    const int size = source->array.sizes[d];
    if (source->irregular_starts[d] != nullptr)
        set_volume_irregular_starts(output, d, size, source->irregular_starts[d]);
    if (source->irregular_widths[d] != nullptr)
        set_volume_irregular_widths(output, d, size, source->irregular_widths[d]);
}

} // namespace

Status check_resample_grid(Volume grid, resample_axes *axes) {
    // A null grid and a grid lacking one of x, y or z get the same message.
    if (grid == nullptr || !get_resample_axes(grid, axes)) {
        print_error("resample_volume(): the target grid needs x, y and z dimensions.\n");
        return ERROR;
    }
    Real cosines[3][3];
    for (int k = 0; k < 3; ++k) {
        const int d = axes->dims[k];
        const char *name = axis_names[axes->world_axis[k]];
        if (axes->sizes[k] < 1) {
            print_error("resample_volume(): the target grid's %s size is %d.\n", name,
                        axes->sizes[k]);
            return ERROR;
        }
        const Real step = grid->separations[d], start = grid->starts[d];
        // A zero, infinite or NaN step, or a non-finite start, would make the voxel-to-world
        // mapping unusable.
        if (step == 0.0 || !std::isfinite(step) || !std::isfinite(start)) {
            print_error("resample_volume(): the target grid's %s step %g or start %g is "
                        "not usable.\n",
                        name, step, start);
            return ERROR;
        }
        get_volume_direction_cosine(grid, d, cosines[k]);
    }
    const Real(*c)[3] = cosines;
    // This is the determinant of the three cosines taken as rows. It is 0 when two of them are
    // parallel, for example when x and y both have (1, 0, 0).
    const Real det = c[0][0] * (c[1][1] * c[2][2] - c[1][2] * c[2][1]) -
                     c[0][1] * (c[1][0] * c[2][2] - c[1][2] * c[2][0]) +
                     c[0][2] * (c[1][0] * c[2][1] - c[1][1] * c[2][0]);
    // The comparison is negated so that a NaN determinant is rejected as well.
    if (!(std::fabs(det) > 1e-9)) {
        print_error("resample_volume(): the target grid's direction cosines do not span "
                    "space.\n");
        return ERROR;
    }
    return OK;
}

Status choose_resample_type(Volume source, Real fill_value, const resample_options *options,
                            resample_type_choice *choice) {
    nc_type source_type;
    BOOLEAN source_signed;
    file_type_of(get_volume_data_type(source), &source_type, &source_signed);
    // NC_NAT in the options means no type was asked for, so both the type and the sign come from
    // the source.
    choice->nc_data_type = options->nc_data_type == NC_NAT ? source_type : options->nc_data_type;
    choice->signed_flag = options->nc_data_type == NC_NAT ? source_signed : options->signed_flag;
    if (choice->nc_data_type != NC_BYTE && choice->nc_data_type != NC_SHORT &&
        choice->nc_data_type != NC_INT && !is_real_type(choice->nc_data_type)) {
        print_error("resample_volume(): unknown type %d for the result.\n",
                    (int)choice->nc_data_type);
        return ERROR;
    }
    const bool real_valued = is_real_type(choice->nc_data_type);
    // An integer result cannot store an infinite or NaN fill.
    if (!real_valued && !std::isfinite(fill_value)) {
        print_error("resample_volume(): the fill value %g needs a float or double result.\n",
                    fill_value);
        return ERROR;
    }
    // A range is taken as given only when min < max; equal or reversed bounds mean the source's
    // range is used.
    const bool explicit_range = options->real_min < options->real_max;
    if (explicit_range && !(std::isfinite(options->real_min) && std::isfinite(options->real_max))) {
        print_error("resample_volume(): the real range %g to %g is not finite.\n",
                    options->real_min, options->real_max);
        return ERROR;
    }
    // For float and double results the sign flag does not matter.
    choice->same_type = choice->nc_data_type == source_type &&
                        (real_valued || choice->signed_flag == source_signed);
    Real low, high;
    get_volume_real_range(source, &low, &high);
    choice->keep_source_mapping = false;
    choice->keep_identity = false;
    // The branches are tried in order. An explicit range wins. An integer fill inside the source's
    // real range keeps that range, and keeps the mapping only for the same type. Any other finite
    // fill widens the range: source 0..100 with fill -10 gives -10..100. A NaN fill on a real
    // result leaves the source's range unchanged.
    if (explicit_range) {
        low = options->real_min, high = options->real_max;
    } else if (!real_valued && fill_value >= low && fill_value <= high) {
        choice->keep_source_mapping = choice->same_type;
    } else if (std::isfinite(fill_value)) {
        low = std::fmin(low, fill_value);
        high = std::fmax(high, fill_value);
        // Labels and other integers that are their own values stay so: a
        // fill beyond them widens the voxel range with the real range.
        choice->keep_identity =
            !real_valued && choice->same_type && identity_holds(source, fill_value);
    }
    choice->real_min = low;
    choice->real_max = high;
    choice->explicit_range = explicit_range;
    return OK;
}

Volume create_resample_output(Volume source, const resample_axes &source_axes, Volume grid,
                              const resample_axes &grid_axes, BOOLEAN has_transform,
                              const resample_type_choice &choice, const char *output_filename) {
    const int n = get_volume_n_dimensions(source);
    // The source's dimensions, its spatial places filled with the grid's
    // spatial dimensions in the grid's order.
    const char *names[MAX_DIMENSIONS];
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(source, sizes);
    for (int d = 0; d < n; ++d)
        names[d] = source->dimension_names[d];
    // The result keeps the source's spatial places, and the k-th place takes the grid's k-th name
    // and size. Source {time, zspace, yspace, xspace} with grid {xspace, yspace, zspace} gives
    // {time, xspace, yspace, zspace}.
    int output_dims[3];
    for (int k = 0; k < 3; ++k) {
        output_dims[k] = source_axes.dims[k];
        names[output_dims[k]] = axis_names[grid_axes.world_axis[k]];
        sizes[output_dims[k]] = grid_axes.sizes[k];
    }

    Real voxel_min = 0.0, voxel_max = 0.0;
    // Only an integer result of the source's type and sign inherits the source's voxel range.
    if (choice.same_type && !is_real_type(choice.nc_data_type))
        get_volume_voxel_range(source, &voxel_min, &voxel_max);
    // With keep_identity, the voxel range becomes the widened real range, so voxels and real
    // values stay equal after the fill widens both.
    if (choice.keep_identity) voxel_min = choice.real_min, voxel_max = choice.real_max;
    Volume output =
        create_volume(n, names, choice.nc_data_type, choice.signed_flag, voxel_min, voxel_max);
    if (output == nullptr) return nullptr;
    set_volume_sizes(output, sizes);
    for (int k = 0; k < 3; ++k)
        copy_spatial_geometry(grid, grid_axes, k, output, output_dims[k]);
    // Dimensions whose names are not spatial take the source's frame geometry. The spatial
    // dimensions were already given the grid's geometry above.
    for (int d = 0; d < n; ++d) {
        int axis;
        if (!convert_dim_name_to_spatial_axis(names[d], &axis))
            copy_frame_geometry(source, d, output);
    }
    // The grid's own mapping where it is linear and current: a mapping set
    // from outside is not always what its geometry rebuilds.
    if (grid->voxel_to_world_transform_uptodate &&
        get_transform_type(&grid->voxel_to_world_transform) == LINEAR) {
        // The result's existing transform is deleted before the grid's copy replaces it.
        delete_general_transform(&output->voxel_to_world_transform);
        copy_general_transform(&grid->voxel_to_world_transform, &output->voxel_to_world_transform);
        output->voxel_to_world_transform_uptodate = TRUE;
    }

    // The space of the target world; a grid that does not know it, without
    // a transform, lies in the source's.
    STRING space = get_volume_space_type(grid);
    // The grid's space is used unless it is "unknown___" and there is no transform; only then does
    // the source's space apply.
    if (!has_transform && equal_strings(space, "unknown___")) {
        // Each string from get_volume_space_type is deleted once it has been used.
        delete_string(space);
        space = get_volume_space_type(source);
    }
    set_volume_space_type(output, space);
    delete_string(space);

    // The source's mapping fields are copied directly, including whether its real range was set at
    // all.
    if (choice.keep_source_mapping) {
        output->real_range_set = source->real_range_set;
        output->real_value_scale = source->real_value_scale;
        output->real_value_translation = source->real_value_translation;
    } else if (!is_real_type(choice.nc_data_type) || choice.explicit_range) {
        set_volume_real_range(output, choice.real_min, choice.real_max);
    }
    if (is_an_rgb_volume(source)) set_rgb_volume_flag(output, TRUE);
    // On failure the volume is deleted before returning, so the caller receives either a usable
    // volume or null.
    if (check_volume_fits(output, "the resampled volume", output_filename) != OK) {
        delete_volume(output);
        return nullptr;
    }
    // Both the status and the allocation state are checked before the result is returned.
    if (alloc_volume_data(output) != OK || !volume_is_alloced(output)) {
        print_error("resample_volume(): no memory for the result.\n");
        delete_volume(output);
        return nullptr;
    }
    return output;
}

Volume create_resample_grid(const int sizes[3], const Real steps[3], const Real starts[3],
                            const Real direction_cosines[3][3]) {
    // Every axis is checked before anything is created. The negated length test rejects zero and
    // NaN cosines.
    for (int c = 0; c < 3; ++c) {
        Real length2 = 0.0;
        for (int i = 0; i < 3; ++i)
            length2 += direction_cosines[c][i] * direction_cosines[c][i];
        if (sizes[c] < 1 || steps[c] == 0.0 || !std::isfinite(steps[c]) ||
            !std::isfinite(starts[c]) || !(length2 > 0.0) || !std::isfinite(length2)) {
            print_error("create_resample_grid(): the %s size %d, step %g, start %g or "
                        "direction cosine is not usable.\n",
                        axis_names[c], sizes[c], steps[c], starts[c]);
            return nullptr;
        }
    }
    // A byte volume with zero ranges and no allocated data; only its geometry is used.
    Volume grid = create_volume(3, nullptr, NC_BYTE, FALSE, 0.0, 0.0);
    if (grid == nullptr) return nullptr;
    // Dimension d of "zspace", "yspace", "xspace" holds axis 2 - d.
    int volume_sizes[3];
    Real volume_steps[3], volume_starts[3];
    // The x, y, z inputs are stored in reverse volume order. Sizes {10, 20, 30} for x, y, z become
    // volume sizes {30, 20, 10}.
    for (int d = 0; d < 3; ++d) {
        volume_sizes[d] = sizes[2 - d];
        volume_steps[d] = steps[2 - d];
        volume_starts[d] = starts[2 - d];
    }
    set_volume_sizes(grid, volume_sizes);
    set_volume_separations(grid, volume_steps);
    set_volume_starts(grid, volume_starts);
    // The cosines are reversed in the same way as the sizes, steps and starts.
    for (int d = 0; d < 3; ++d)
        set_volume_direction_cosine(grid, d, direction_cosines[2 - d]);
    resample_axes axes;
    // The full check also rejects cosines that do not span space, which the per-axis test cannot
    // detect. The axes it fills are discarded.
    if (check_resample_grid(grid, &axes) != OK) {
        delete_volume(grid);
        return nullptr;
    }
    return grid;
}
