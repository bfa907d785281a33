#ifndef DEZAVA_VO_VOLUME_CACHE_INTERNAL_H
#define DEZAVA_VO_VOLUME_CACHE_INTERNAL_H

// Pieces shared by the sources of the volume cache.

#include "Volumes/volume_cache.h"

// The leading integer of an environment variable in 64 bits; FALSE when it
// is absent, has no number or does not fit.
BOOLEAN read_cache_environment_value(const char *name, int64_t *value);

// The explicitly set default block sizes, or FALSE when there are none.
BOOLEAN get_default_cache_block_sizes(int block_sizes[]);
Cache_block_size_hints get_cache_block_sizes_hint(void);

// Frees the lookup and hash tables (the blocks must be gone).
void free_volume_cache_tables(volume_cache_struct *cache);

#endif
