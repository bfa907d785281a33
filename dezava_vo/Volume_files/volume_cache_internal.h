#ifndef DEZAVA_VO_VOLUME_CACHE_INTERNAL_H
#define DEZAVA_VO_VOLUME_CACHE_INTERNAL_H

// Pieces shared by the sources of the volume cache.

#include "Volume_files/volume_cache.h"

// The leading integer of an environment variable in 64 bits; FALSE when it
// is absent, has no number or does not fit.
BOOLEAN read_cache_environment_value(const char *name, int64_t *value);

// The explicitly set default block sizes, or FALSE when there are none.
BOOLEAN get_default_cache_block_sizes(int block_sizes[]);
Cache_block_size_hints get_cache_block_sizes_hint(void);

// Frees the lookup and hash tables (the blocks must be gone).
void free_volume_cache_tables(volume_cache_struct *cache);

// The first write: opens the output file the modified blocks go to (after
// copying the input file into it) and makes it the file behind the cache.
void open_cache_output_file(volume_cache_struct *cache, Volume volume);

// Closes the file behind the cache as what it is, input or output.
void close_cache_file(volume_cache_struct *cache);

// Sets every voxel of a block of n_voxels to voxel, in the storage type.
void fill_cache_block(cache_block_struct *block, int64_t n_voxels, Real voxel);

// The region of file (start and count per file dimension) holding block.
void get_block_file_region(volume_cache_struct *cache, Volume volume, Vorn_file file,
                           const cache_block_struct *block, long start[], long count[]);

// TRUE when the block's voxels are in the file behind the cache.
BOOLEAN cache_block_is_in_file(const volume_cache_struct *cache, int64_t block_index);

// Writes every block not yet in the output file as the voxel minimum, so
// that the file holds the whole volume, and drops the block bits.
void complete_cache_output_file(volume_cache_struct *cache, Volume volume);

// Brings the block's voxels (its block_index set) from the file behind the
// cache; a block without file data, or whose read fails, holds the voxel
// minimum.
void read_cache_block(volume_cache_struct *cache, Volume volume, cache_block_struct *block);

// The block of that index when it is in memory, else null; the usage order
// is left as it is.
cache_block_struct *find_cache_block_in_memory(const volume_cache_struct *cache,
                                               int64_t block_index);

// Writes voxels [0, volume_count) of a cached volume into file at
// file_start (to_volume: the volume dimension of each file dimension, -1
// for none), from the blocks of the cache: blocks in memory as they are,
// the others read from the file behind the cache into a block of scratch,
// never through the cache, so nothing is evicted or written back. Blocks
// next to each other along the file's fastest dimension are gathered into
// one array of a few megabytes and written together. FALSE (nothing
// written) when the cache has no blocks to give; otherwise the status of
// the writes.
BOOLEAN output_cached_volume_blocks(Vorn_file file, Volume volume, const int to_volume[],
                                    const int volume_count[], const long file_start[],
                                    Status *status);

// Bytes of the blocks gathered for one write of output_cached_volume_blocks
// (at least one block goes); 4 MiB unless set. For tests of the gathering.
// Answers the previous value.
int64_t set_cache_output_group_bytes(int64_t n_bytes);

#endif
