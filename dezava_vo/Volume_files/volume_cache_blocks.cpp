// Blocks of the volume cache: lookup through the hash table, the
// least-recently-used list and eviction, reading blocks from the file behind
// the cache, voxel access, and writing and dropping blocks.

#include "Volume_files/volume_cache_internal.h"

#include <algorithm>
#include <cstdint>

#include "Prog_utils/alloc.h"
#include "Prog_utils/messages.h"
#include "Volumes/volume.h"
#include "Volume_files/vorn_input.h"

namespace {

namespace detail = volume_access_detail;

int64_t bucket_of(const volume_cache_struct *cache, int64_t block_index) {
    // The bucket is the fractional part of the block index times a constant below one, scaled by
    // the table size. With 12 buckets, block 1 gives 0.618·12 → 7, and block 2 gives 0.236·12 → 2.
    double product = (double)block_index * 0.6180339887498949;
    double fraction = product - (double)(int64_t)product;
    int64_t bucket = (int64_t)(fraction * (double)cache->hash_table_size);
    // Floating-point rounding could push the product up to the table size itself, so the result is
    // clamped to the last bucket.
    return bucket < cache->hash_table_size ? bucket : cache->hash_table_size - 1;
}

// The list runs from head (most recently used) to tail (least recently used); a null neighbour
// means the block was the head or the tail, so that end moves.
void unlink_used(volume_cache_struct *cache, cache_block_struct *block) {
    if (block->prev_used != nullptr)
        block->prev_used->next_used = block->next_used;
    else
        cache->head = block->next_used;
    if (block->next_used != nullptr)
        block->next_used->prev_used = block->prev_used;
    else
        cache->tail = block->prev_used;
    block->prev_used = block->next_used = nullptr;
}

// The first block linked into an empty list becomes both head and tail.
void link_used_at_head(volume_cache_struct *cache, cache_block_struct *block) {
    block->prev_used = nullptr;
    block->next_used = cache->head;
    if (cache->head != nullptr) cache->head->prev_used = block;
    cache->head = block;
    if (cache->tail == nullptr) cache->tail = block;
}

// prev_hash points either at the bucket slot or at the previous block's next_hash, so unlinking
// needs neither the bucket nor a special case for the first block in the chain.
void unlink_hash(cache_block_struct *block) {
    *block->prev_hash = block->next_hash;
    if (block->next_hash != nullptr) block->next_hash->prev_hash = block->prev_hash;
    block->prev_hash = nullptr;
    block->next_hash = nullptr;
}

void link_hash_at_front(cache_block_struct **bucket, cache_block_struct *block) {
    block->next_hash = *bucket;
    // The old front block's back link must now point into the new block's next_hash.
    if (*bucket != nullptr) (*bucket)->prev_hash = &block->next_hash;
    *bucket = block;
    block->prev_hash = bucket;
}

} // namespace

// The value is converted to the storage type once and then copied n_voxels times; an unknown data
// type leaves the block untouched.
void fill_cache_block(cache_block_struct *block, int64_t n_voxels, Real voxel) {
    void *data = block->array.data;
    switch (block->array.data_type) {
#define DEZAVA_VO_FILL_CASE(TYPE, T)                                                               \
    case TYPE:                                                                                     \
        std::fill_n(static_cast<T *>(data), n_voxels, detail::to_storage<T>(voxel));               \
        break;
        DEZAVA_VO_FILL_CASE(UNSIGNED_BYTE, unsigned char)
        DEZAVA_VO_FILL_CASE(SIGNED_BYTE, signed char)
        DEZAVA_VO_FILL_CASE(UNSIGNED_SHORT, unsigned short)
        DEZAVA_VO_FILL_CASE(SIGNED_SHORT, short)
        DEZAVA_VO_FILL_CASE(UNSIGNED_INT, uint32_t)
        DEZAVA_VO_FILL_CASE(SIGNED_INT, int32_t)
        DEZAVA_VO_FILL_CASE(FLOAT, float)
        DEZAVA_VO_FILL_CASE(DOUBLE, double)
#undef DEZAVA_VO_FILL_CASE
    default:
        break;
    }
}

// The region of the file that holds the block: its voxels at the cache's
// offset, clipped to the volume, one index along file dimensions the
// volume does not have.
void get_block_file_region(volume_cache_struct *cache, Volume volume, Vorn_file file,
                           const cache_block_struct *block, long start[], long count[]) {
    int block_start[MAX_DIMENSIONS];
    get_block_start(cache, block->block_index, block_start);
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);
    // to_volume_index maps each file dimension to a volume dimension, or to a negative value where
    // there is none. On a dimension of 100 with blocks of 64, the block starting at 64 reads a
    // count of 36.
    for (int d = 0; d < file->n_file_dimensions; ++d) {
        int k = file->to_volume_index[d];
        if (k >= 0) {
            start[d] = cache->file_offset[d] + block_start[k];
            count[d] = std::min(cache->block_sizes[k], sizes[k] - block_start[k]);
        } else {
            start[d] = cache->file_offset[d];
            count[d] = 1;
        }
    }
}

void read_cache_block(volume_cache_struct *cache, Volume volume, cache_block_struct *block) {
    Vorn_file file = cache->vorn_file;
    // The block is filled with the minimum when reading is not needed, when no file is open, or
    // when the block has not yet been written into the file.
    if (!cache->must_read_blocks_before_use || file == nullptr ||
        !cache_block_is_in_file(cache, block->block_index)) {
        fill_cache_block(block, cache->total_block_size, get_volume_voxel_min(volume));
        return;
    }
    long start[VORN_MAX_FILE_DIMS], count[VORN_MAX_FILE_DIMS];
    get_block_file_region(cache, volume, file, block, start, count);
    // The block sizes give the layout of the block's full-size array, while start and count limit
    // what is read from the file.
    if (input_vorn_hyperslab(file, get_volume_data_type(volume), cache->n_dimensions,
                             cache->block_sizes, block->array.data, file->to_volume_index, start,
                             count) != OK) {
        print_error("Error: cannot read a block of the cached volume from \"%s\"; it reads as "
                    "the voxel minimum.\n",
                    file->filename != nullptr ? file->filename : "");
        // After a failed read the block is still handed out, holding the minimum.
        fill_cache_block(block, cache->total_block_size, get_volume_voxel_min(volume));
    }
}

namespace {

// A new block, or the least recently used one after writing it if modified.
cache_block_struct *free_block(volume_cache_struct *cache, Volume volume) {
    // A new block is made while under the budget, or when the list is empty and there is nothing
    // to reuse.
    if (cache->n_blocks < cache->max_blocks || cache->tail == nullptr) {
        cache_block_struct *block;
        ALLOC(block, 1);
        if (block == nullptr) return nullptr;
        *block = cache_block_struct{};
        // This fits in an int because alloc_volume_cache kept a block's size in bytes within
        // INT_MAX.
        int size = (int)cache->total_block_size;
        if (create_multidim_array(&block->array, 1, &size, get_volume_data_type(volume)) != OK) {
            FREE(block);
            return nullptr;
        }
        ++cache->n_blocks;
        return block;
    }
    cache_block_struct *block = cache->tail;
    // A modified least recently used block is written before its memory is reused; the caller then
    // refills it.
    if (block->modified_flag) write_cache_block(cache, volume, block);
    // The returned block is linked into neither the list nor a bucket, so the caller must link it.
    unlink_used(cache, block);
    unlink_hash(block);
    return block;
}

template <typename T> inline Real block_value(const cache_block_struct *block, int64_t offset) {
    return (Real) static_cast<const T *>(block->array.data)[offset];
}

} // namespace

namespace {

// The block of a block index that is not the previous one: found in its
// bucket, or brought in. Kept out of line so that the hit on the previous
// block stays small enough to inline.
__attribute__((noinline)) cache_block_struct *find_block(volume_cache_struct *cache, Volume volume,
                                                         int64_t block_index) {
    // The chain is searched for the exact block index, because distinct blocks can share a bucket.
    cache_block_struct **bucket = &cache->hash_table[bucket_of(cache, block_index)];
    cache_block_struct *block = *bucket;
    while (block != nullptr && block->block_index != block_index)
        block = block->next_hash;

    if (block != nullptr) {
        // A hit moves the block to the head of the list, which keeps it away from eviction.
        if (block != cache->head) {
            unlink_used(cache, block);
            link_used_at_head(cache, block);
        }
        // A hit also moves the block to the front of its bucket, so repeated lookups stop at once.
        if (block != *bucket) {
            unlink_hash(block);
            link_hash_at_front(bucket, block);
        }
    } else {
        block = free_block(cache, volume);
        // When no block can be had, null is returned and the previous-block memo is left
        // untouched.
        if (block == nullptr) return nullptr;
        block->modified_flag = 0;
        block->block_index = block_index;
        // The block is filled before it is linked, so it is complete once it can be found.
        read_cache_block(cache, volume, block);
        link_hash_at_front(bucket, block);
        link_used_at_head(cache, block);
    }
    // The memo lets block_for_voxel return this block without hashing on the next access to it.
    cache->previous_block = block;
    cache->previous_block_index = block_index;
    return block;
}

} // namespace

// Looks up a block without reordering anything or reading from the file; the result is null when
// the tables are absent or the block is not in memory.
cache_block_struct *find_cache_block_in_memory(const volume_cache_struct *cache,
                                               int64_t block_index) {
    if (cache->hash_table == nullptr) return nullptr;
    cache_block_struct *block = cache->hash_table[bucket_of(cache, block_index)];
    while (block != nullptr && block->block_index != block_index)
        block = block->next_hash;
    return block;
}

namespace {

inline cache_block_struct *block_for_voxel(volume_cache_struct *cache, Volume volume, int x, int y,
                                           int z, int t, int v, int64_t *offset) {
    int64_t block_index = 0, block_offset = 0;
    // Each index must lie within its dimension, since lookup has one entry per index. For voxel
    // (70,10,200) in the 100x256x256 example, the block is 16+0+3 = 19 and the offset is
    // 24576+640+8 = 25224.
    auto add = [&](int d, int index) {
        const cache_lookup_struct &entry = cache->lookup[d][index];
        block_index += entry.block_index_offset;
        block_offset += entry.block_offset;
    };
    if (cache->n_dimensions == 3) {
        // The common case without a loop over an array of the indices.
        add(0, x);
        add(1, y);
        add(2, z);
    } else {
        const int indices[MAX_DIMENSIONS] = {x, y, z, t, v};
        for (int d = 0; d < cache->n_dimensions; ++d)
            add(d, indices[d]);
    }
    *offset = block_offset;
    // After a reset the memo is -1, which no block index matches.
    if (__builtin_expect(block_index == cache->previous_block_index, 1))
        return cache->previous_block;
    return find_block(cache, volume, block_index);
}

} // namespace

cache_block_struct *get_cache_block_for_voxel(Volume volume, int x, int y, int z, int t, int v,
                                              int64_t *offset) {
    return block_for_voxel(&volume->cache, volume, x, y, z, t, v, offset);
}

Real get_cached_volume_voxel(Volume volume, int x, int y, int z, int t, int v) {
    volume_cache_struct *cache = &volume->cache;
    // Nothing behind the cache and nothing written: every voxel is the
    // minimum, and no block need be made to say so.
    if (cache->hash_table == nullptr || (cache->vorn_file == nullptr && cache->n_blocks == 0))
        return get_volume_voxel_min(volume);
    int64_t offset;
    cache_block_struct *block = block_for_voxel(cache, volume, x, y, z, t, v, &offset);
    // When no block can be had, the voxel reads as the minimum.
    if (block == nullptr) return get_volume_voxel_min(volume);
    switch (block->array.data_type) {
    case UNSIGNED_BYTE:
        return block_value<unsigned char>(block, offset);
    case SIGNED_BYTE:
        return block_value<signed char>(block, offset);
    case UNSIGNED_SHORT:
        return block_value<unsigned short>(block, offset);
    case SIGNED_SHORT:
        return block_value<short>(block, offset);
    case UNSIGNED_INT:
        return block_value<uint32_t>(block, offset);
    case SIGNED_INT:
        return block_value<int32_t>(block, offset);
    case FLOAT:
        return block_value<float>(block, offset);
    case DOUBLE:
        return block_value<double>(block, offset);
    default:
        // An unknown data type reads as 0.
        return 0.0;
    }
}

void set_cached_volume_voxel(Volume volume, int x, int y, int z, int t, int v, Real value) {
    volume_cache_struct *cache = &volume->cache;
    if (cache->hash_table == nullptr) return; // not allocated
    // The output file is opened before the first write, once only.
    if (!cache->output_file_attempted) open_cache_output_file(cache, volume);
    int64_t offset;
    cache_block_struct *block = block_for_voxel(cache, volume, x, y, z, t, v, &offset);
    if (block == nullptr) return;
    void *data = block->array.data;
    switch (block->array.data_type) {
#define DEZAVA_VO_STORE_CASE(TYPE, T)                                                              \
    case TYPE:                                                                                     \
        static_cast<T *>(data)[offset] = detail::to_storage<T>(value);                             \
        break;
        DEZAVA_VO_STORE_CASE(UNSIGNED_BYTE, unsigned char)
        DEZAVA_VO_STORE_CASE(SIGNED_BYTE, signed char)
        DEZAVA_VO_STORE_CASE(UNSIGNED_SHORT, unsigned short)
        DEZAVA_VO_STORE_CASE(SIGNED_SHORT, short)
        DEZAVA_VO_STORE_CASE(UNSIGNED_INT, uint32_t)
        DEZAVA_VO_STORE_CASE(SIGNED_INT, int32_t)
        DEZAVA_VO_STORE_CASE(FLOAT, float)
        DEZAVA_VO_STORE_CASE(DOUBLE, double)
#undef DEZAVA_VO_STORE_CASE
    default:
        return;
    }
    // Only a completed store of a known type marks the block for writing.
    block->modified_flag = 1;
}

void flush_cache_blocks(volume_cache_struct *cache, Volume volume, BOOLEAN deleting_volume_flag) {
    // A temporary file dies with the volume.
    if (deleting_volume_flag && cache->writing_to_temp_file) return;
    // Blocks are written in order from most to least recently used; clearing the flag keeps a
    // later flush from writing them again.
    for (cache_block_struct *block = cache->head; block != nullptr; block = block->next_used) {
        if (block->modified_flag) {
            write_cache_block(cache, volume, block);
            block->modified_flag = 0;
        }
    }
}

void flush_volume_cache(Volume volume) {
    if (volume == nullptr || !volume->is_cached_volume) return;
    flush_cache_blocks(&volume->cache, volume, FALSE);
}

void delete_cache_blocks(volume_cache_struct *cache, Volume volume, BOOLEAN deleting_volume_flag) {
    // Modified blocks are written before any memory is freed.
    flush_cache_blocks(cache, volume, deleting_volume_flag);
    cache_block_struct *block = cache->head;
    while (block != nullptr) {
        // The next pointer is read before the block is freed.
        cache_block_struct *next = block->next_used;
        delete_multidim_array(&block->array);
        FREE(block);
        block = next;
    }
    // The buckets are cleared, because their chains point into the freed blocks.
    if (cache->hash_table != nullptr)
        for (int64_t b = 0; b < cache->hash_table_size; ++b)
            cache->hash_table[b] = nullptr;
    cache->head = cache->tail = nullptr;
    cache->n_blocks = 0;
    // Resetting the memo keeps block_for_voxel from returning a freed block.
    cache->previous_block = nullptr;
    cache->previous_block_index = -1;
}
