// Reading the image of an open VORN input in slabs, moving through the
// volumes of a multi-volume file, and closing the input.

#include "Volume_files/vorn_input.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <vorn.h>

#include "Geometry/transform_constructors.h"
#include "Prog_utils/filenames.h"
#include "Prog_utils/messages.h"
#include "Prog_utils/string_funcs.h"
#include "Volumes/volume.h"
#include "Volume_files/volume_files.h"
#include "Volume_files/vorn_input_internal.h"
#include "Volumes/voxel_to_world.h"

namespace {

// The voxel that stands for values the file could not give: the fill value
// of the conversion, in the storage type.
Real fill_voxel(Vorn_file file) {
    if (file->converting_to_colour) return 0.0;
    Data_types type = get_volume_data_type(file->volume);
    Real fill = -DBL_MAX;
    vricv_inqdbl(file->vorn_icv, VR_ICV_FILLVALUE, &fill);
    Real type_min, type_max;
    get_type_range(type, &type_min, &type_max);
    if (fill < type_min) fill = type_min;
    if (fill > type_max) fill = type_max;
    if (type != FLOAT && type != DOUBLE) fill = std::round(fill);
    return fill;
}

// Sets every voxel of the region start/count (volume indices) to voxel.
void fill_region(Volume volume, const int start[], const int count[], Real voxel) {
    int n = get_volume_n_dimensions(volume);
    int at[MAX_DIMENSIONS] = {0, 0, 0, 0, 0};
    for (int k = 0; k < n; ++k)
        at[k] = start[k];
    while (true) {
        set_volume_voxel_value(volume, at[0], at[1], at[2], at[3], at[4], voxel);
        int k = n - 1;
        while (k >= 0 && ++at[k] == start[k] + count[k]) {
            at[k] = start[k];
            --k;
        }
        if (k < 0) return;
    }
}

// The first slab read attaches the volume's storage; a cached volume gets
// its cache's file instead. FALSE when neither can be had.
bool prepare_storage(Vorn_file file) {
    Volume volume = file->volume;
    if (volume_is_alloced(volume)) return true;
    if (alloc_volume_data(volume) != OK) return false;
    if (!volume->is_cached_volume) return true;
    if (file->filename == nullptr) {
        print_error("Error: a cached volume reads its file on demand, but this input was set up "
                    "without a file name.\n");
        return false;
    }
    return open_cache_volume_input_file(&volume->cache, volume, file->filename,
                                        &file->original_input_options) == OK;
}

// The region of the slab at the current indices, in file coordinates: the
// n_slab_dims fastest dimensions in the volume whole, one index of every
// other. Answers the number of values in it.
int64_t slab_region(Vorn_file file, long start[], long count[]) {
    int64_t values = 1;
    int n_slab = 0;
    for (int d = file->n_file_dimensions - 1; d >= 0; --d) {
        start[d] = file->indices[d];
        count[d] = 1;
        if (file->to_volume_index[d] < 0 || n_slab == file->n_slab_dims) continue;
        start[d] = 0;
        count[d] = file->sizes_in_file[d];
        values *= count[d];
        ++n_slab;
    }
    return values;
}

// The region start/count in volume indices.
void volume_region(Vorn_file file, const long start[], const long count[], int vstart[],
                   int vcount[]) {
    for (int k = 0; k < get_volume_n_dimensions(file->volume); ++k) {
        vstart[k] = (int)start[file->to_file_index[k]];
        vcount[k] = (int)count[file->to_file_index[k]];
    }
}

// Reads the slab at the current indices; on failure its voxels take the fill
// value.
void read_slab(Vorn_file file) {
    Volume volume = file->volume;
    long start[VORN_MAX_FILE_DIMS], count[VORN_MAX_FILE_DIMS];
    slab_region(file, start, count);
    int n_volume = get_volume_n_dimensions(volume);
    int vstart[MAX_DIMENSIONS] = {0, 0, 0, 0, 0}, vcount[MAX_DIMENSIONS] = {1, 1, 1, 1, 1};
    volume_region(file, start, count, vstart, vcount);
    void *at = get_multidim_element_address(&volume->array, vstart);
    if (at != nullptr &&
        input_vorn_hyperslab(file, get_volume_data_type(volume), n_volume, volume->array.sizes, at,
                             file->to_volume_index, start, count) == OK)
        return;
    print_error("Error: could not read part of the image of VORN file \"%s\"; it is filled with "
                "the fill value.\n",
                file->filename != nullptr ? file->filename : "");
    fill_region(volume, vstart, vcount, fill_voxel(file));
    file->input_failed = TRUE;
}

void set_cache_offset(Vorn_file file) {
    Volume volume = file->volume;
    if (volume->is_cached_volume && volume_is_alloced(volume))
        set_cache_volume_file_offset(&volume->cache, volume, file->indices);
}

} // namespace

void move_to_current_volume(Vorn_file file) {
    Volume volume = file->volume;
    Real xyz[N_DIMENSIONS];
    for (int c = 0; c < N_DIMENSIONS; ++c) {
        int d = file->spatial_axes[c];
        xyz[c] = d >= 0 ? (Real)file->indices[d] : 0.0;
    }
    Real new_origin[N_DIMENSIONS], old_origin[N_DIMENSIONS];
    general_transform_point(&file->voxel_to_world_transform, xyz[0], xyz[1], xyz[2], &new_origin[0],
                            &new_origin[1], &new_origin[2]);
    Real zero[MAX_DIMENSIONS] = {0.0, 0.0, 0.0, 0.0, 0.0};
    convert_voxel_to_world(volume, zero, &old_origin[0], &old_origin[1], &old_origin[2]);

    Transform translation;
    make_translation_transform(new_origin[0] - old_origin[0], new_origin[1] - old_origin[1],
                               new_origin[2] - old_origin[2], &translation);
    General_transform shift, moved;
    create_linear_transform(&shift, &translation);
    concat_general_transforms(get_voxel_to_world_transform(volume), &shift, &moved);
    delete_general_transform(&shift);
    set_voxel_to_world_transform(volume, &moved);
}

namespace {

// The quick input reads about this many voxels at a time: few enough that
// progress is still reported, many enough to share among threads.
const int64_t default_group_values = 16 * 1024 * 1024;
int64_t group_values = default_group_values;

// The fastest file dimension in the volume outside the slab, or -1.
int group_dimension(Vorn_file file) {
    int n_slab = 0;
    for (int d = file->n_file_dimensions - 1; d >= 0; --d) {
        if (file->to_volume_index[d] < 0) continue;
        if (n_slab++ < file->n_slab_dims) continue;
        return d;
    }
    return -1;
}

// Reads the slab at the current indices together with the following ones
// along the next dimension, about group_values voxels, in one quick read.
// Answers how many slabs were read: 0 when they are to be read one by one.
long read_slab_group(Vorn_file file) {
    Volume volume = file->volume;
    int g = group_dimension(file);
    if (file->no_quick_groups || volume->is_cached_volume || file->converting_to_colour || g < 0)
        return 0;
    long start[VORN_MAX_FILE_DIMS], count[VORN_MAX_FILE_DIMS];
    int64_t slab_values = slab_region(file, start, count);
    long slabs = std::min<int64_t>(file->sizes_in_file[g] - file->indices[g],
                                   std::max<int64_t>(1, group_values / slab_values));
    if (slabs < 2) return 0;
    count[g] = slabs;

    int n_volume = get_volume_n_dimensions(volume);
    int vstart[MAX_DIMENSIONS] = {0, 0, 0, 0, 0}, vcount[MAX_DIMENSIONS] = {1, 1, 1, 1, 1};
    volume_region(file, start, count, vstart, vcount);
    void *at = get_multidim_element_address(&volume->array, vstart);
    if (at == nullptr || input_vorn_hyperslab_quickly(file, get_volume_data_type(volume), n_volume,
                                                      volume->array.sizes, at,
                                                      file->to_volume_index, start, count) != OK) {
        // Not to be tried again: the slabs are read one by one, as the
        // ordinary input reads them.
        file->no_quick_groups = TRUE;
        return 0;
    }
    return slabs;
}

// Moves the indices past n_read slabs, like an odometer over the volume's
// dimensions outside the slab, fastest first. FALSE, with the volume
// complete, when they wrap.
BOOLEAN advance_slabs(Vorn_file file, long n_read, Real *fraction_done) {
    int n = file->n_file_dimensions;
    bool carry = false; // the last step wrapped every index
    for (long step = 0; step < n_read && !(step > 0 && carry); ++step) {
        int n_slab = 0;
        carry = true;
        for (int d = n - 1; d >= 0 && carry; --d) {
            if (file->to_volume_index[d] < 0) continue;
            if (n_slab < file->n_slab_dims) {
                ++n_slab;
                continue;
            }
            if (++file->indices[d] < file->sizes_in_file[d])
                carry = false;
            else
                file->indices[d] = 0;
        }
    }
    if (carry) {
        *fraction_done = 1.0;
        file->end_volume_flag = TRUE;
        return FALSE;
    }
    int n_slab = 0;
    int64_t n_done = 0, total = 1;
    for (int d = n - 1; d >= 0; --d) {
        if (file->to_volume_index[d] < 0) continue;
        if (n_slab < file->n_slab_dims) {
            ++n_slab;
            continue;
        }
        n_done += file->indices[d] * total;
        total *= file->sizes_in_file[d];
    }
    *fraction_done = (Real)n_done / (Real)total;
    return TRUE;
}

BOOLEAN input_more(Vorn_file file, Real *fraction_done, bool quickly, const char *caller) {
    if (file == nullptr) {
        print_error("%s(): NULL file.\n", caller);
        return FALSE;
    }
    if (file->end_volume_flag) {
        print_error("End of file in %s()\n", caller);
        return FALSE;
    }
    Volume volume = file->volume;
    if (!prepare_storage(file)) {
        file->input_failed = TRUE;
        file->end_volume_flag = TRUE;
        *fraction_done = 1.0;
        return FALSE;
    }
    if (volume->is_cached_volume) {
        *fraction_done = 1.0;
        file->end_volume_flag = TRUE;
        return FALSE;
    }
    long n_read = quickly ? read_slab_group(file) : 0;
    if (n_read == 0) {
        read_slab(file);
        n_read = 1;
    }
    return advance_slabs(file, n_read, fraction_done);
}

} // namespace

void set_quick_input_voxels(int64_t n_voxels) {
    group_values = n_voxels > 0 ? n_voxels : default_group_values;
}

BOOLEAN input_more_vorn_file(Vorn_file file, Real *fraction_done) {
    return input_more(file, fraction_done, false, "input_more_vorn_file");
}

BOOLEAN input_more_vorn_file_quickly(Vorn_file file, Real *fraction_done) {
    return input_more(file, fraction_done, true, "input_more_vorn_file_quickly");
}

BOOLEAN advance_input_volume(Vorn_file file) {
    if (file == nullptr) {
        print_error("advance_input_volume(): NULL file.\n");
        return TRUE;
    }
    for (int d = file->n_file_dimensions - 1; d >= 0; --d) {
        if (file->to_volume_index[d] >= 0) continue;
        if (++file->indices[d] < file->sizes_in_file[d]) {
            for (int e = 0; e < file->n_file_dimensions; ++e)
                if (file->to_volume_index[e] >= 0) file->indices[e] = 0;
            file->end_volume_flag = FALSE;
            move_to_current_volume(file);
            set_cache_offset(file);
            return file->end_volume_flag;
        }
        file->indices[d] = 0;
    }
    file->end_volume_flag = TRUE;
    return file->end_volume_flag;
}

void reset_input_volume(Vorn_file file) {
    if (file == nullptr) return;
    for (int d = 0; d < VORN_MAX_FILE_DIMS; ++d)
        file->indices[d] = 0;
    file->end_volume_flag = FALSE;
    // Back where the first volume lies (the indices may have wrapped to it
    // already, the volume not).
    for (int c = 0; c < N_DIMENSIONS; ++c) {
        int d = file->spatial_axes[c];
        if (d >= 0 && file->to_volume_index[d] < 0) {
            move_to_current_volume(file);
            break;
        }
    }
    set_cache_offset(file);
}

Status close_vorn_input(Vorn_file file) {
    if (file == nullptr) {
        print_error("close_vorn_input(): NULL file.\n");
        return ERROR;
    }
    Status status = vrclose(file->cdfid) < 0 ? ERROR : OK;
    free_vorn_input_record(file);
    return status;
}

BOOLEAN vorn_input_failed(Vorn_file file) {
    return file != nullptr && file->input_failed ? TRUE : FALSE;
}

int get_n_input_volumes(Vorn_file file) {
    return file->n_volumes_in_file;
}

int get_vorn_file_id(Vorn_file file) {
    return file->cdfid;
}

int get_vorn_file_n_dimensions(const char *filename) {
    ncopts = NC_VERBOSE;
    STRING expanded = expand_filename(filename);
    int id = open_volume_file_saying_why(expanded, "Error opening %s\n");
    if (id < 0) {
        delete_string(expanded);
        return -1;
    }
    int ndims = -1;
    int image;
    {
        vorn_ncopts_scope quiet(0);
        image = VR2varid(id, "image");
    }
    if (image < 0 || VR2varinq(id, image, nullptr, nullptr, &ndims, nullptr, nullptr) < 0) {
        print_error("Error: VORN file \"%s\" has no \"image\" variable.\n", expanded);
        ndims = -1;
    }
    vrclose(id);
    delete_string(expanded);
    return ndims;
}
