// The write side of the volume cache: the output file opened by the first
// write (named by the caller, or a temporary one), and the writing of
// modified blocks into it.

#include "Volume_files/volume_cache_internal.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <vorn.h>

#include "Prog_utils/alloc.h"
#include "Prog_utils/file_ops.h"
#include "Prog_utils/filenames.h"
#include "Prog_utils/messages.h"
#include "Prog_utils/progress.h"
#include "Prog_utils/size_limits.h"
#include "Prog_utils/string_funcs.h"
#include "Volumes/volume.h"
#include "Volumes/volume_fits.h"
#include "Volume_files/vorn_input.h"
#include "Volume_files/vorn_input_internal.h"
#include "Volume_files/vorn_output.h"
#include "Volume_files/vorn_output_internal.h"
#include "Volumes/voxel_to_world.h"

void set_cache_output_volume_parameters(Volume volume, const char *filename,
                                        nc_type file_nc_data_type, BOOLEAN file_signed_flag,
                                        Real file_voxel_min, Real file_voxel_max,
                                        const char *original_filename, const char *history,
                                        const vorn_output_options *options) {
    if (volume == nullptr || !volume->is_cached_volume) return;
    volume_cache_struct *cache = &volume->cache;
    replace_string(&cache->output_filename,
                   filename != nullptr ? create_string(filename) : nullptr);
    cache->file_nc_data_type = file_nc_data_type;
    cache->file_signed_flag = file_signed_flag;
    cache->file_voxel_min = file_voxel_min;
    cache->file_voxel_max = file_voxel_max;
    replace_string(&cache->original_filename,
                   original_filename != nullptr ? create_string(original_filename) : nullptr);
    replace_string(&cache->history, history != nullptr ? create_string(history) : nullptr);
    vorn_output_options copy;
    copy_vorn_output_options(options, &copy);
    delete_vorn_output_options(&cache->options);
    cache->options = copy;
}

void close_cache_file(volume_cache_struct *cache) {
    Vorn_file file = cache->vorn_file;
    cache->vorn_file = nullptr;
    if (file == nullptr) return;
    if (file->file_is_being_read)
        close_vorn_input(file);
    else
        close_vorn_output(file);
}

namespace {

bool unusable_name(STRING names[], int d) {
    if (names[d] == nullptr || names[d][0] == '\0') return true;
    for (int e = 0; e < d; ++e)
        if (names[e] != nullptr && strcmp(names[e], names[d]) == 0) return true;
    return false;
}

// A temporary file is the cache's own and only needs names that tell its
// dimensions apart, but the output matches the volume's dimensions to the
// file's by name. Dimensions the volume leaves unnamed (a default 4-D or 5-D
// volume) or names twice are named "dimension_<d>" in the file's list and,
// until restore_names, in the volume as well. Returns whether any was.
bool name_every_dimension(Volume volume, int n, STRING names[], STRING saved[], bool changed[]) {
    bool renamed = false;
    for (int d = 0; d < n; ++d) {
        changed[d] = false;
        if (!unusable_name(names, d)) continue;
        changed[d] = true;
        std::string name = "dimension_" + std::to_string(d);
        replace_string(&names[d], create_string(name.c_str()));
        saved[d] = volume->dimension_names[d];
        volume->dimension_names[d] = create_string(name.c_str());
        renamed = true;
    }
    return renamed;
}

void restore_names(Volume volume, int n, STRING saved[], const bool changed[]) {
    for (int d = 0; d < n; ++d)
        if (changed[d]) replace_string(&volume->dimension_names[d], saved[d]);
}

} // namespace

void open_cache_output_file(volume_cache_struct *cache, Volume volume) {
    cache->output_file_attempted = TRUE;
    int n = cache->n_dimensions;
    int sizes[MAX_DIMENSIONS];
    STRING *names;
    nc_type type;
    BOOLEAN signed_flag;
    Real voxel_min, voxel_max;
    char *temporary = nullptr;
    const char *name;
    if (cache->output_filename != nullptr && cache->output_filename[0] != '\0') {
        cache->writing_to_temp_file = FALSE;
        names = create_output_dim_names(volume, cache->original_filename, &cache->options, sizes);
        if (names != nullptr)
            order_output_dimensions_for_file(cache->output_filename,
                                             get_volume_n_dimensions(volume), names, sizes);
        type = cache->file_nc_data_type;
        signed_flag = cache->file_signed_flag;
        voxel_min = cache->file_voxel_min;
        voxel_max = cache->file_voxel_max;
        name = cache->output_filename;
    } else {
        cache->writing_to_temp_file = TRUE;
        temporary = get_temporary_filename();
        // Each block one chunk of a version 2 file: a block goes to and
        // from the file in one piece, not a block's row at a time.
        // Chunks are one length along every dimension, cut to the
        // dimension's size, as blocks are.
        int length = 0;
        int volume_sizes[MAX_DIMENSIONS];
        get_volume_sizes(volume, volume_sizes);
        for (int d = 0; d < n; ++d)
            length = std::max(length, cache->block_sizes[d]);
        bool blocks_are_chunks = length > 4;
        for (int d = 0; d < n; ++d)
            blocks_are_chunks =
                blocks_are_chunks && cache->block_sizes[d] == std::min(length, volume_sizes[d]);
        if (blocks_are_chunks) {
            set_vorn_output_file_version(&cache->options, 2);
            set_vorn_output_chunk_length(&cache->options, length);
        }
        names = get_volume_dimension_names(volume);
        get_volume_sizes(volume, sizes);
        type = get_volume_nc_data_type(volume, &signed_flag);
        get_volume_voxel_range(volume, &voxel_min, &voxel_max);
        name = temporary;
    }
    // The file will hold every voxel: refused at once when it cannot.
    char described[256];
    describe_volume_sizes(volume, described, sizeof(described));
    const std::string what = std::string("the file of a cached volume (") + described + ")";
    if (names == nullptr || name == nullptr ||
        check_size_fits(what.c_str(), get_volume_n_bytes(volume), name) != OK) {
        print_error("Error: cannot set up the output file of a cached volume; its modified "
                    "voxels cannot be written.\n");
        if (names != nullptr) delete_dimension_names(volume, names);
        if (temporary != nullptr) {
            remove_file(temporary);
            free(temporary);
        }
        return;
    }

    Real real_min, real_max;
    get_volume_real_range(volume, &real_min, &real_max);
    set_vorn_output_real_range(&cache->options, real_min, real_max);
    STRING saved[MAX_DIMENSIONS];
    bool changed[MAX_DIMENSIONS];
    bool renamed = temporary != nullptr && name_every_dimension(volume, n, names, saved, changed);
    Vorn_file output =
        initialize_vorn_output(name, n, names, sizes, type, signed_flag, voxel_min, voxel_max,
                               get_voxel_to_world_transform(volume), volume, &cache->options);
    if (renamed) restore_names(volume, n, saved, changed);
    delete_dimension_names(volume, names);
    Status status = output != nullptr ? OK : ERROR;
    // A temporary file is never read where nothing was written (the block
    // bits say where it was, and an input is copied in whole), so its image
    // need not be filled first.
    if (status == OK && temporary != nullptr) {
        vorn_ncopts_scope quiet(0);
        VR2setfill(output->cdfid, NC_NOFILL);
    }
    if (status == OK)
        status = copy_volume_auxiliary_and_history(output, name, cache->original_filename,
                                                   cache->history);
    // The open file stays usable without its name.
    if (temporary != nullptr) {
        if (output != nullptr) unlink_vorn_output(output);
        remove_file(temporary);
        free(temporary);
    }
    if (status == OK) status = set_vorn_output_random_order(output);
    // The voxels of the input go into the output first, read through the
    // cache while the input is still behind it.
    if (status == OK && cache->vorn_file != nullptr) status = output_vorn_volume(output);
    if (status != OK) {
        print_error("Error: cannot open the output file of a cached volume; its modified voxels "
                    "cannot be written.\n");
        if (output != nullptr) close_vorn_output(output);
        return;
    }
    bool had_input = cache->vorn_file != nullptr;
    close_cache_file(cache);
    cache->vorn_file = output;
    cache->output_file_is_open = TRUE;
    cache->must_read_blocks_before_use = TRUE;
    if (!had_input) {
        // Nothing of the new file holds voxels yet.
        int64_t n_blocks = 1;
        for (int d = 0; d < cache->n_dimensions; ++d)
            n_blocks *= cache->blocks_per_dim[d];
        size_t n_bytes = (size_t)((n_blocks + 7) / 8);
        ALLOC(cache->blocks_in_file, n_bytes);
        if (cache->blocks_in_file != nullptr)
            for (size_t i = 0; i < n_bytes; ++i)
                cache->blocks_in_file[i] = 0;
    }
    // The output holds exactly the volume.
    for (int d = 0; d < VORN_MAX_FILE_DIMS; ++d)
        cache->file_offset[d] = 0;
}

void write_cache_block(volume_cache_struct *cache, Volume volume, cache_block_struct *block) {
    Vorn_file file = cache->vorn_file;
    if (!cache->output_file_is_open || file == nullptr || file->file_is_being_read) {
        print_error("Error: a modified block of a cached volume cannot be written: the cache has "
                    "no output file.\n");
        return;
    }
    long start[VORN_MAX_FILE_DIMS], count[VORN_MAX_FILE_DIMS];
    get_block_file_region(cache, volume, file, block, start, count);
    if (output_vorn_hyperslab(file, get_volume_data_type(volume), cache->n_dimensions,
                              cache->block_sizes, block->array.data, file->to_volume_index, start,
                              count) != OK) {
        print_error("Error: cannot write a block of the cached volume to \"%s\".\n",
                    file->filename != nullptr ? file->filename : "");
    } else if (cache->blocks_in_file != nullptr) {
        cache->blocks_in_file[block->block_index / 8] |=
            (unsigned char)(1u << (block->block_index % 8));
    }
    cache->must_read_blocks_before_use = TRUE;
}

BOOLEAN cache_block_is_in_file(const volume_cache_struct *cache, int64_t block_index) {
    if (cache->blocks_in_file == nullptr) return TRUE;
    return (cache->blocks_in_file[block_index / 8] >> (block_index % 8)) & 1u ? TRUE : FALSE;
}

void complete_cache_output_file(volume_cache_struct *cache, Volume volume) {
    if (cache->blocks_in_file == nullptr) return;
    int64_t n_blocks = 1;
    for (int d = 0; d < cache->n_dimensions; ++d)
        n_blocks *= cache->blocks_per_dim[d];
    cache_block_struct filler{};
    int size = (int)cache->total_block_size;
    if (create_multidim_array(&filler.array, 1, &size, get_volume_data_type(volume)) == OK) {
        for (int64_t b = 0; b < n_blocks; ++b) {
            if (cache_block_is_in_file(cache, b)) continue;
            filler.block_index = b;
            fill_cache_block(&filler, cache->total_block_size, get_volume_voxel_min(volume));
            write_cache_block(cache, volume, &filler);
        }
        delete_multidim_array(&filler.array);
    }
    FREE(cache->blocks_in_file);
    cache->blocks_in_file = nullptr;
}

namespace {

// Blocks that go out together along the file's fastest dimension are copied
// into one array of at most this many bytes (at least one block), so that
// each slice of the file is written in long runs rather than a block's width
// at a time.
int64_t max_group_bytes = 4 << 20;

// The block of index block_index: the one in memory, or scratch holding it
// as read from the file behind the cache.
cache_block_struct *block_to_output(volume_cache_struct *cache, Volume volume, int64_t block_index,
                                    cache_block_struct *scratch) {
    cache_block_struct *block = find_cache_block_in_memory(cache, block_index);
    if (block != nullptr) return block;
    scratch->block_index = block_index;
    read_cache_block(cache, volume, scratch);
    return scratch;
}

// TRUE when every block of a group is in the file behind the cache and none
// in memory: the group's region is then read from the file at once, in runs
// as long as the file's rows, not a block's row at a time.
bool group_is_all_in_file(const volume_cache_struct *cache, int64_t base_index, int64_t step,
                          int first_block, int n_blocks) {
    if (!cache->must_read_blocks_before_use || cache->vorn_file == nullptr) return false;
    for (int k = 0; k < n_blocks; ++k) {
        const int64_t index = base_index + (first_block + k) * step;
        if (find_cache_block_in_memory(cache, index) != nullptr ||
            !cache_block_is_in_file(cache, index))
            return false;
    }
    return true;
}

// The region first .. first + counts of the volume, from the file behind
// the cache into the group's array.
Status read_group_from_file(volume_cache_struct *cache, Volume volume, const int first[],
                            const int counts[], const int group_sizes[], void *group_data) {
    Vorn_file behind = cache->vorn_file;
    long start[VORN_MAX_FILE_DIMS], count[VORN_MAX_FILE_DIMS];
    for (int d = 0; d < behind->n_file_dimensions; ++d) {
        const int k = behind->to_volume_index[d];
        start[d] = cache->file_offset[d] + (k >= 0 ? first[k] : 0);
        count[d] = k >= 0 ? counts[k] : 1;
    }
    if (input_vorn_hyperslab(behind, get_volume_data_type(volume), cache->n_dimensions, group_sizes,
                             group_data, behind->to_volume_index, start, count) == OK)
        return OK;
    print_error("Error: cannot read blocks of the cached volume from \"%s\".\n",
                behind->filename != nullptr ? behind->filename : "");
    return ERROR;
}

} // namespace

int64_t set_cache_output_group_bytes(int64_t n_bytes) {
    int64_t previous = max_group_bytes;
    max_group_bytes = n_bytes;
    return previous;
}

BOOLEAN output_cached_volume_blocks(Vorn_file file, Volume volume, const int to_volume[],
                                    const int volume_count[], const long file_start[],
                                    Status *status) {
    volume_cache_struct *cache = &volume->cache;
    if (!volume_cache_is_alloced(cache) || cache->total_block_size < 1) return FALSE;
    int n = cache->n_dimensions;
    const int *block_sizes = cache->block_sizes;
    Data_types type = get_volume_data_type(volume);
    int type_size = get_type_size(type);
    int n_file = file->n_file_dimensions;

    // The volume dimension of the file's fastest one, along which blocks
    // are grouped.
    int along = n - 1;
    for (int d = n_file - 1; d >= 0; --d)
        if (to_volume[d] >= 0) {
            along = to_volume[d];
            break;
        }
    // The blocks that hold part of the region, the step of the block index
    // along each dimension, and the groups along that one.
    int blocks[MAX_DIMENSIONS], at[MAX_DIMENSIONS], group_sizes[MAX_DIMENSIONS];
    int64_t index_step[MAX_DIMENSIONS];
    int64_t step = 1;
    for (int d = n - 1; d >= 0; --d) {
        blocks[d] = (volume_count[d] + block_sizes[d] - 1) / block_sizes[d];
        index_step[d] = step;
        step *= cache->blocks_per_dim[d];
        at[d] = 0;
        group_sizes[d] = block_sizes[d];
    }
    int64_t block_bytes = cache->total_block_size * type_size;
    int per_group =
        (int)std::max<int64_t>(1, std::min<int64_t>(blocks[along], max_group_bytes / block_bytes));
    group_sizes[along] = per_group * block_sizes[along];
    int n_groups_along = (blocks[along] + per_group - 1) / per_group;
    int64_t n_groups = 1;
    for (int d = 0; d < n; ++d)
        n_groups *= d == along ? n_groups_along : blocks[d];

    cache_block_struct scratch{};
    int size = (int)cache->total_block_size;
    multidim_array group{};
    if (create_multidim_array(&scratch.array, 1, &size, type) != OK) return FALSE;
    if (create_multidim_array(&group, n, group_sizes, type) != OK) {
        delete_multidim_array(&scratch.array);
        return FALSE;
    }
    // Arrays of several dimensions keep their voxels in one run behind a
    // table of rows: the run starts at the first element.
    const int origin[MAX_DIMENSIONS] = {0, 0, 0, 0, 0};
    void *group_data = get_multidim_element_address(&group, origin);
    progress_struct progress;
    int report_steps = n_groups > INT32_MAX ? INT32_MAX : (int)n_groups;
    initialize_progress_report(&progress, FALSE, report_steps, "Outputting Volume");
    int identity[MAX_DIMENSIONS];
    for (int d = 0; d < n; ++d)
        identity[d] = d;
    *status = OK;
    // at[along] counts groups; the other entries count blocks.
    for (int64_t done = 0; done < n_groups && *status == OK;) {
        int first[MAX_DIMENSIONS], counts[MAX_DIMENSIONS];
        for (int d = 0; d < n; ++d) {
            first[d] = at[d] * (d == along ? group_sizes[d] : block_sizes[d]);
            counts[d] =
                std::min(d == along ? group_sizes[d] : block_sizes[d], volume_count[d] - first[d]);
        }
        // Each block of the group into its place in the group's array, or
        // the whole group from the file.
        int64_t base_index = 0;
        for (int d = 0; d < n; ++d)
            if (d != along) base_index += at[d] * index_step[d];
        const int group_first_block = at[along] * per_group;
        const int in_group = std::min(per_group, blocks[along] - group_first_block);
        const bool from_file =
            group_is_all_in_file(cache, base_index, index_step[along], group_first_block, in_group);
        if (from_file)
            *status = read_group_from_file(cache, volume, first, counts, group_sizes, group_data);
        for (int k = 0; k < per_group && *status == OK && !from_file; ++k) {
            int block_along = at[along] * per_group + k;
            if (block_along >= blocks[along]) break;
            cache_block_struct *block = block_to_output(
                cache, volume, base_index + block_along * index_step[along], &scratch);
            int block_counts[MAX_DIMENSIONS], place[MAX_DIMENSIONS];
            for (int d = 0; d < n; ++d) {
                block_counts[d] = counts[d];
                place[d] = 0;
            }
            place[along] = k * block_sizes[along];
            block_counts[along] =
                std::min(block_sizes[along], volume_count[along] - (first[along] + place[along]));
            *status = copy_multidim_data_reordered(
                type_size, get_multidim_element_address(&group, place), n, group_sizes,
                block->array.data, n, block_sizes, block_counts, identity, TRUE);
        }
        long start[VORN_MAX_FILE_DIMS], count[VORN_MAX_FILE_DIMS];
        for (int d = 0; d < n_file; ++d) {
            int v = to_volume[d];
            start[d] = file_start[d] + (v >= 0 ? first[v] : 0);
            count[d] = v >= 0 ? counts[v] : 1;
        }
        if (*status == OK)
            *status = output_vorn_hyperslab(file, type, n, group_sizes, group_data, to_volume,
                                            start, count);
        ++done;
        if (n_groups > 1)
            update_progress_report(&progress, (int)std::min<int64_t>(done, INT32_MAX));
        for (int d = n - 1; d >= 0; --d) {
            if (++at[d] < (d == along ? n_groups_along : blocks[d])) break;
            at[d] = 0;
        }
    }
    terminate_progress_report(&progress);
    delete_multidim_array(&group);
    delete_multidim_array(&scratch.array);
    return TRUE;
}
