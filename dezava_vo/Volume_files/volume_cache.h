#ifndef DEZAVA_VO_VOLUME_CACHE_H
#define DEZAVA_VO_VOLUME_CACHE_H

// The block cache of volumes too large to hold in memory: the volume is cut
// into rectangular blocks, a bounded number of which stay in memory, read
// from the file behind the cache on first touch and written back when
// modified blocks must make room.

#include <cstdint>

#include <netcdf.h>

#include "Prog_utils/basic.h"
#include "Volumes/data_types.h"
#include "Volumes/multidim_array.h"
#include "Volume_files/vorn_file_fwd.h"
#include "Volume_files/vorn_output_options.h"

struct volume_struct;
typedef volume_struct *Volume;
struct vorn_input_options;

typedef enum { SLICE_ACCESS = 0, RANDOM_VOLUME_ACCESS = 1 } Cache_block_size_hints;

// Per dimension and index: the index's share of the block number and of the
// voxel's position inside its block.
struct cache_lookup_struct {
    int64_t block_index_offset;
    int64_t block_offset;
};

struct cache_block_struct {
    int64_t block_index;
    signed char modified_flag;
    multidim_array array; // one dimension of total_block_size voxels
    cache_block_struct *prev_used;
    cache_block_struct *next_used;
    cache_block_struct **prev_hash; // the link that points to this block
    cache_block_struct *next_hash;
};

struct volume_cache_struct {
    int n_dimensions;
    // Index, in each file dimension, of the sub-volume being cached.
    long file_offset[VORN_MAX_FILE_DIMS];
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
    int64_t total_block_size;
    int block_sizes[MAX_DIMENSIONS];
    int blocks_per_dim[MAX_DIMENSIONS];
    BOOLEAN output_file_is_open;
    BOOLEAN must_read_blocks_before_use;
    Vorn_file vorn_file;
    int64_t n_blocks;
    int64_t max_cache_bytes;
    int64_t max_blocks;
    int64_t hash_table_size;
    cache_block_struct *head;
    cache_block_struct *tail;
    cache_block_struct **hash_table;
    cache_lookup_struct *lookup[MAX_DIMENSIONS];
    cache_block_struct *previous_block;
    int64_t previous_block_index;
    BOOLEAN debugging_on;
    int n_accesses;
    int output_every;
    int n_hits;
    int n_prev_hits;

    // The first write tried to open the output file (output_file_is_open
    // says whether it succeeded).
    BOOLEAN output_file_attempted;
    // For an output file made without an input: one bit per block, set once
    // the block is in the file (blocks not yet there read as the voxel
    // minimum). Null when every block is in the file.
    unsigned char *blocks_in_file;
};

// Process-wide settings, each read from the environment on first use
// unless set before.

// Volumes whose voxel bytes exceed the threshold are cached; a negative
// threshold caches none ("VOLUME_CACHE_THRESHOLD", default 100000000).
int64_t get_n_bytes_cache_threshold(void);
void set_n_bytes_cache_threshold(int64_t threshold);

// Bytes of blocks per cached volume ("VOLUME_CACHE_SIZE", default 100000000).
int64_t get_default_max_bytes_in_cache(void);
void set_default_max_bytes_in_cache(int64_t max_bytes);

// Block sizes of new caches; they override the hint until the hint is set.
void set_default_cache_block_sizes(const int block_sizes[]);
void set_cache_block_sizes_hint(Cache_block_size_hints hint);

// Set-up and tables.

// Sets up the cache of a volume that alloc_volume_data decided to cache:
// block sizes, budget and tables. ERROR after a message when the tables
// cannot be had.
Status initialize_volume_cache(volume_cache_struct *cache, Volume volume);

// Builds the lookup tables and the empty hash table for the current block
// sizes and budget.
Status alloc_volume_cache(volume_cache_struct *cache, Volume volume);

// TRUE when the cache's tables exist.
BOOLEAN volume_cache_is_alloced(volume_cache_struct *cache);

// The first voxel index of a block in each dimension.
void get_block_start(volume_cache_struct *cache, int64_t block_index, int block_start[]);

// The block holding a voxel, brought into memory (most recently used);
// *offset is the voxel's position inside it.
cache_block_struct *get_cache_block_for_voxel(Volume volume, int x, int y, int z, int t, int v,
                                              int64_t *offset);

// One voxel of a cached volume, in its storage type.
Real get_cached_volume_voxel(Volume volume, int x, int y, int z, int t, int v);
void set_cached_volume_voxel(Volume volume, int x, int y, int z, int t, int v, Real value);

// Writing modified blocks.
void write_cache_block(volume_cache_struct *cache, Volume volume, cache_block_struct *block);
void flush_cache_blocks(volume_cache_struct *cache, Volume volume, BOOLEAN deleting_volume_flag);
void flush_volume_cache(Volume volume);

// Drops every block after writing the modified ones.
void delete_cache_blocks(volume_cache_struct *cache, Volume volume, BOOLEAN deleting_volume_flag);

// Writes modified blocks unless they go to a temporary file, frees the blocks
// and tables and closes the file behind the cache.
void delete_volume_cache(volume_cache_struct *cache, Volume volume);

// Sizes of 0 or less or beyond the dimension become the dimension's size
// (block_sizes is updated); any change rebuilds the cache.
void set_volume_cache_block_sizes(Volume volume, int block_sizes[]);
void set_volume_cache_size(Volume volume, int64_t max_memory_bytes);

// The file behind the cache.

// Copies of what the output file of a later first write is to be made with:
// its name (null or empty: a temporary file), storage type and range, the
// file whose auxiliary data and history it takes, and the options.
void set_cache_output_volume_parameters(Volume volume, const char *filename,
                                        nc_type file_nc_data_type, BOOLEAN file_signed_flag,
                                        Real file_voxel_min, Real file_voxel_max,
                                        const char *original_filename, const char *history,
                                        const vorn_output_options *options);

// Opens filename for input as the file the blocks are read from. ERROR
// after a message when it cannot be opened.
Status open_cache_volume_input_file(volume_cache_struct *cache, Volume volume, const char *filename,
                                    const vorn_input_options *options);

// The sub-volume of a multi-volume file being cached, one index per file
// dimension; a change drops the blocks.
void set_cache_volume_file_offset(volume_cache_struct *cache, Volume volume,
                                  const long file_offset[]);

// Told of every change of a cached volume's voxel or real range.
void cache_volume_range_has_changed(Volume volume);

// TRUE when a file is behind the cache.
BOOLEAN cached_volume_has_been_modified(volume_cache_struct *cache);

// is_cached_volume of the volume.
BOOLEAN volume_is_cached(Volume volume);

// No statistics are kept.
void set_volume_cache_debugging(Volume volume, int output_every);

#endif
