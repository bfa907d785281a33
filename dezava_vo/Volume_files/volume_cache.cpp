// Set-up of the volume cache: block sizes, budget, lookup and hash tables,
// the file behind the cache, and the end of the cache.

#include "Volume_files/volume_cache_internal.h"

#include <climits>

#include "Prog_utils/alloc.h"
#include "Prog_utils/messages.h"
#include "Prog_utils/string_funcs.h"
#include "Volumes/volume.h"
#include "Volume_files/vorn_input.h"

namespace {

// A block size of 0 or less, or beyond the dimension, covers the dimension.
int usable_block_size(int block_size, int dimension_size) {
    // For example, a block size of 64 on a dimension of 30 voxels gives one block of 30, and a
    // size of 0 on a dimension of 200 gives one block of 200.
    return block_size <= 0 || block_size > dimension_size ? dimension_size : block_size;
}

// Blocks of the cache, however many its budget allows, need no more hash
// buckets than this: three per block of the volume, or per block of a few
// thousand when the volume has fewer.
const int64_t min_block_cap = 4096;

} // namespace

// Clearing the whole struct first leaves every pointer (tables, file names, blocks_in_file) null
// and file_offset zero, which the free and delete functions test for.
Status initialize_volume_cache(volume_cache_struct *cache, Volume volume) {
    *cache = volume_cache_struct{};
    cache->n_dimensions = get_volume_n_dimensions(volume);
    cache->writing_to_temp_file = FALSE;
    cache->output_file_is_open = FALSE;
    cache->must_read_blocks_before_use = FALSE;
    cache->vorn_file = nullptr;
    set_default_vorn_output_options(&cache->options);
    // Block indices are never negative, so -1 matches no block and the first access goes through
    // the hash table.
    cache->previous_block_index = -1;

    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);
    int block_sizes[MAX_DIMENSIONS];
    // When no default sizes are in force, the sizes come from the hint: whole slices, or cubes
    // whose edge is taken from the environment.
    if (!get_default_cache_block_sizes(block_sizes)) {
        int64_t from_environment = 0;
        // The environment value is used only when it lies in 1..INT_MAX; otherwise each edge is
        // 64.
        int random_size =
            read_cache_environment_value("VOLUME_CACHE_BLOCK_SIZE", &from_environment) &&
                    from_environment > 0 && from_environment <= INT_MAX
                ? (int)from_environment
                : 64;
        for (int d = 0; d < MAX_DIMENSIONS; ++d) {
            // With slice access, the last two dimensions are whole and the others are 1, so a
            // 100x256x256 volume gets blocks of 1x256x256, one slice each.
            if (get_cache_block_sizes_hint() == SLICE_ACCESS)
                block_sizes[d] = d >= cache->n_dimensions - 2 ? sizes[d] : 1;
            else
                block_sizes[d] = random_size;
        }
    }
    // Only the volume's own dimensions are kept; each size is clipped to its dimension.
    for (int d = 0; d < cache->n_dimensions; ++d)
        cache->block_sizes[d] = usable_block_size(block_sizes[d], sizes[d]);

    cache->max_cache_bytes = get_default_max_bytes_in_cache();
    return alloc_volume_cache(cache, volume);
}

Status alloc_volume_cache(volume_cache_struct *cache, Volume volume) {
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);
    int64_t index_stride = 1, offset_stride = 1;
    // Walking from the last dimension makes it vary fastest, both in block numbering and inside a
    // block. For sizes 100x256x256 with blocks of 64: blocks_per_dim is 2,4,4; index strides are
    // 16,4,1; offset strides are 4096,64,1.
    for (int d = cache->n_dimensions - 1; d >= 0; --d) {
        int size = sizes[d], block_size = cache->block_sizes[d];
        // Each failure frees whatever tables were already built, so no half-built cache is left
        // behind.
        if (size < 1 || block_size < 1) {
            print_error("Error: cannot cache a volume with a dimension of size %d.\n", size);
            free_volume_cache_tables(cache);
            return ERROR;
        }
        // This is a ceiling division: a size of 100 with blocks of 64 gives (99/64)+1 = 2 blocks,
        // the second holding 36 valid voxels.
        cache->blocks_per_dim[d] = (size - 1) / block_size + 1;
        ALLOC(cache->lookup[d], (size_t)size);
        if (cache->lookup[d] == nullptr) {
            free_volume_cache_tables(cache);
            return ERROR;
        }
        for (int i = 0; i < size; ++i) {
            // Summing these two entries over all dimensions gives a voxel's block number and its
            // position inside the block.
            cache->lookup[d][i].block_index_offset = (int64_t)(i / block_size) * index_stride;
            cache->lookup[d][i].block_offset = (int64_t)(i % block_size) * offset_stride;
        }
        // Both strides stay below the volume's voxel count, itself a product
        // of five ints: checked, not assumed.
        if (__builtin_mul_overflow(offset_stride, (int64_t)block_size, &offset_stride) ||
            __builtin_mul_overflow(index_stride, (int64_t)cache->blocks_per_dim[d],
                                   &index_stride)) {
            print_error("Error: volume too large to cache.\n");
            free_volume_cache_tables(cache);
            return ERROR;
        }
    }
    int type_size = get_type_size(get_volume_data_type(volume));
    // A block is one array, whose size is an int.
    if (type_size <= 0 || offset_stride > INT_MAX / type_size) {
        print_error("Error: cache blocks of %lld voxels are too large.\n",
                    (long long)offset_stride);
        free_volume_cache_tables(cache);
        return ERROR;
    }
    // This is the voxel count of a full block; edge blocks are allocated at this size even when
    // part of them lies outside the volume.
    cache->total_block_size = offset_stride;

    // For example, a budget of 100000000 bytes with blocks of 262144 two-byte voxels gives
    // 100000000/262144 = 381, then 381/2 = 190 blocks.
    int64_t max_blocks = cache->max_cache_bytes / cache->total_block_size / type_size;
    // At least one block is allowed, even when a single block exceeds the budget or the budget is
    // zero or negative.
    if (max_blocks < 1) max_blocks = 1;
    // The cap is the number of blocks in the volume, or 4096 when the volume has fewer blocks than
    // that.
    int64_t cap = index_stride > min_block_cap ? index_stride : min_block_cap;
    if (max_blocks > cap) max_blocks = cap;
    cache->max_blocks = max_blocks;
    cache->hash_table_size = 3 * max_blocks;
    ALLOC(cache->hash_table, (size_t)cache->hash_table_size);
    if (cache->hash_table == nullptr) {
        free_volume_cache_tables(cache);
        return ERROR;
    }
    // Every bucket starts as an empty, null-terminated chain, which the lookups walk until they
    // reach null.
    for (int64_t b = 0; b < cache->hash_table_size; ++b)
        cache->hash_table[b] = nullptr;

    // The block list and the previous-block memo are reset here, so any blocks must already have
    // been deleted, as the resizing functions do first.
    cache->n_blocks = 0;
    cache->head = cache->tail = nullptr;
    cache->previous_block = nullptr;
    cache->previous_block_index = -1;
    return OK;
}

// Only the tables are freed, not the blocks. Nulling the pointers lets this function run again and
// makes volume_cache_is_alloced report FALSE.
void free_volume_cache_tables(volume_cache_struct *cache) {
    if (cache->hash_table != nullptr) FREE(cache->hash_table);
    cache->hash_table = nullptr;
    for (int d = 0; d < MAX_DIMENSIONS; ++d) {
        if (cache->lookup[d] != nullptr) FREE(cache->lookup[d]);
        cache->lookup[d] = nullptr;
    }
}

// The hash table is allocated last, so its presence means all the tables were built.
BOOLEAN volume_cache_is_alloced(volume_cache_struct *cache) {
    return cache->hash_table != nullptr ? TRUE : FALSE;
}

// This reverses the numbering built in alloc_volume_cache. With blocks_per_dim 2,4,4 and blocks of
// 64, block 22 gives 22%4=2 → 128, then 5%4=1 → 64, then 1%2=1 → 64, so the start is (64,64,128).
void get_block_start(volume_cache_struct *cache, int64_t block_index, int block_start[]) {
    for (int d = cache->n_dimensions - 1; d >= 0; --d) {
        block_start[d] = (int)(block_index % cache->blocks_per_dim[d]) * cache->block_sizes[d];
        block_index /= cache->blocks_per_dim[d];
    }
}

void delete_volume_cache(volume_cache_struct *cache, Volume volume) {
    // TRUE skips writing when the blocks would go to a temporary file. The blocks go before the
    // tables because deleting them walks and clears the hash table.
    if (volume_cache_is_alloced(cache)) delete_cache_blocks(cache, volume, TRUE);
    free_volume_cache_tables(cache);
    delete_string(cache->input_filename);
    delete_string(cache->output_filename);
    delete_string(cache->original_filename);
    delete_string(cache->history);
    cache->input_filename = cache->output_filename = nullptr;
    cache->original_filename = cache->history = nullptr;
    delete_vorn_output_options(&cache->options);
    if (cache->blocks_in_file != nullptr) FREE(cache->blocks_in_file);
    cache->blocks_in_file = nullptr;
    // The file is closed last, after any modified blocks have been written into it.
    close_cache_file(cache);
}

void set_volume_cache_block_sizes(Volume volume, int block_sizes[]) {
    if (volume == nullptr || !volume->is_cached_volume) return;
    volume_cache_struct *cache = &volume->cache;
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);
    bool changed = false;
    // The caller's array is normalised in place, so it reports the sizes actually used.
    for (int d = 0; d < cache->n_dimensions; ++d) {
        block_sizes[d] = usable_block_size(block_sizes[d], sizes[d]);
        if (block_sizes[d] != cache->block_sizes[d]) changed = true;
    }
    // Unchanged sizes keep the blocks already in memory.
    if (!changed) return;
    // FALSE writes modified blocks even to a temporary file, because the volume lives on.
    if (volume_cache_is_alloced(cache)) delete_cache_blocks(cache, volume, FALSE);
    // Blocks are numbered anew: the file must hold them all first.
    complete_cache_output_file(cache, volume);
    free_volume_cache_tables(cache);
    for (int d = 0; d < cache->n_dimensions; ++d)
        cache->block_sizes[d] = block_sizes[d];
    // The tables are rebuilt for the new sizes under the same byte budget.
    alloc_volume_cache(cache, volume);
}

void set_volume_cache_size(Volume volume, int64_t max_memory_bytes) {
    if (volume == nullptr || !volume->is_cached_volume) return;
    volume_cache_struct *cache = &volume->cache;
    // The cache is rebuilt even when the budget is unchanged, so every block is written if
    // modified and then dropped.
    if (volume_cache_is_alloced(cache)) delete_cache_blocks(cache, volume, FALSE);
    free_volume_cache_tables(cache);
    cache->max_cache_bytes = max_memory_bytes;
    alloc_volume_cache(cache, volume);
}

Status open_cache_volume_input_file(volume_cache_struct *cache, Volume volume, const char *filename,
                                    const vorn_input_options *options) {
    // The name is recorded before the open is tried, so it stays even when the open fails.
    replace_string(&cache->input_filename, create_string(filename));
    Vorn_file file = initialize_vorn_input(filename, volume, options);
    if (file == nullptr) return ERROR;
    // The old file is closed only once the new one has opened, so a failure leaves the previous
    // file in place.
    close_cache_file(cache);
    cache->vorn_file = file;
    // From now on, blocks are filled from the file rather than with the voxel minimum.
    cache->must_read_blocks_before_use = TRUE;
    return OK;
}

void set_cache_volume_file_offset(volume_cache_struct *cache, Volume volume,
                                  const long file_offset[]) {
    bool changed = false;
    // Every file dimension up to VORN_MAX_FILE_DIMS is compared, including ones the volume does
    // not have.
    for (int d = 0; d < VORN_MAX_FILE_DIMS; ++d)
        if (cache->file_offset[d] != file_offset[d]) changed = true;
    if (!changed) return;
    // Modified blocks belong to the old position.
    if (volume_cache_is_alloced(cache)) delete_cache_blocks(cache, volume, FALSE);
    for (int d = 0; d < VORN_MAX_FILE_DIMS; ++d)
        cache->file_offset[d] = file_offset[d];
}

void cache_volume_range_has_changed(Volume) {
    // Blocks hold voxel values, which a range change does not alter.
}

BOOLEAN cached_volume_has_been_modified(volume_cache_struct *cache) {
    return cache->vorn_file != nullptr ? TRUE : FALSE;
}

BOOLEAN volume_is_cached(Volume volume) {
    return volume->is_cached_volume;
}

void set_volume_cache_debugging(Volume, int) {}
