#ifndef DEZAVA_VO_VOLUME_CACHE_H
#define DEZAVA_VO_VOLUME_CACHE_H

// The block cache of volumes too large to hold in memory: the volume is cut
// into rectangular blocks, a bounded number of which stay in memory, read
// from the file behind the cache on first touch and written back when
// modified blocks must make room.

#include <netcdf.h>

#include "Prog_utils/basic.h"
#include "Volumes/data_types.h"
#include "Volumes/multidim_array.h"
#include "Volumes/vorn_file_fwd.h"
#include "Volumes/vorn_output_options.h"

struct volume_struct;
typedef volume_struct *Volume;

typedef enum { SLICE_ACCESS = 0, RANDOM_VOLUME_ACCESS = 1 } Cache_block_size_hints;

// Per dimension and index: the index's share of the block number and of the
// voxel's position inside its block.
struct cache_lookup_struct {
    int block_index_offset;
    int block_offset;
};

struct cache_block_struct {
    int block_index;
    signed char modified_flag;
    multidim_array array; // one dimension of total_block_size voxels
    cache_block_struct *prev_used;
    cache_block_struct *next_used;
    cache_block_struct **prev_hash; // the link that points to this block
    cache_block_struct *next_hash;
};

struct volume_cache_struct {
    int n_dimensions;
    int file_offset[MAX_DIMENSIONS];
    STRING input_filename;
    STRING output_filename;
    nc_type file_nc_data_type;
    BOOLEAN file_signed_flag;
    Real file_voxel_min;
    Real file_voxel_max;
    STRING original_filename;
    STRING history;
    vorn_output_options options;
    BOOLEAN writing_to_temp_file;
    int total_block_size;
    int block_sizes[MAX_DIMENSIONS];
    int blocks_per_dim[MAX_DIMENSIONS];
    BOOLEAN output_file_is_open;
    BOOLEAN must_read_blocks_before_use;
    Vorn_file vorn_file;
    int n_blocks;
    int max_cache_bytes;
    int max_blocks;
    int hash_table_size;
    cache_block_struct *head;
    cache_block_struct *tail;
    cache_block_struct **hash_table;
    cache_lookup_struct *lookup[MAX_DIMENSIONS];
    cache_block_struct *previous_block;
    int previous_block_index;
    BOOLEAN debugging_on;
    int n_accesses;
    int output_every;
    int n_hits;
    int n_prev_hits;
};

// Volumes whose voxel bytes exceed the threshold are cached; a negative
// threshold caches none.
int get_n_bytes_cache_threshold(void);
void set_n_bytes_cache_threshold(int threshold);

// Sets up the cache of a volume that alloc_volume_data decided to cache.
void initialize_volume_cache(volume_cache_struct *cache, Volume volume);

// TRUE when the cache's tables exist.
BOOLEAN volume_cache_is_alloced(volume_cache_struct *cache);

// Writes modified blocks unless they go to a temporary file, frees the blocks
// and tables and closes the file behind the cache.
void delete_volume_cache(volume_cache_struct *cache, Volume volume);

// One voxel of a cached volume, in its storage type.
Real get_cached_volume_voxel(Volume volume, int x, int y, int z, int t, int v);
void set_cached_volume_voxel(Volume volume, int x, int y, int z, int t, int v, Real value);

// Told of every change of a cached volume's voxel or real range.
void cache_volume_range_has_changed(Volume volume);

// is_cached_volume of the volume.
BOOLEAN volume_is_cached(Volume volume);

#endif
