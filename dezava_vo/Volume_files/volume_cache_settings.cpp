// Process-wide settings of the volume cache: the size above which volumes
// are cached, the byte budget of each cache and the block sizes of new
// caches. Values from the environment are read once, on first use.

#include "Volume_files/volume_cache_internal.h"

#include <cerrno>
#include <cstdlib>

namespace {

const int64_t default_n_bytes = 100000000;

bool threshold_known = false;
int64_t threshold = default_n_bytes;
bool max_bytes_known = false;
int64_t max_bytes = default_n_bytes;

bool block_sizes_set = false;
int default_block_sizes[MAX_DIMENSIONS];
Cache_block_size_hints cache_block_sizes_hint = RANDOM_VOLUME_ACCESS;

} // namespace

// The leading integer of an environment variable, read as "%d" reads it
// but in 64 bits; FALSE when it is absent, has no number or does not fit.
BOOLEAN read_cache_environment_value(const char *name, int64_t *value) {
    const char *text = getenv(name);
    if (text == nullptr) return FALSE;
    char *end = nullptr;
    errno = 0;
    long long number = strtoll(text, &end, 10);
    if (end == text || errno == ERANGE) return FALSE;
    *value = (int64_t)number;
    return TRUE;
}

int64_t get_n_bytes_cache_threshold(void) {
    if (!threshold_known) {
        threshold_known = true;
        int64_t value;
        if (read_cache_environment_value("VOLUME_CACHE_THRESHOLD", &value)) threshold = value;
    }
    return threshold;
}

void set_n_bytes_cache_threshold(int64_t new_threshold) {
    threshold = new_threshold;
    threshold_known = true;
}

int64_t get_default_max_bytes_in_cache(void) {
    if (!max_bytes_known) {
        max_bytes_known = true;
        int64_t value;
        if (read_cache_environment_value("VOLUME_CACHE_SIZE", &value)) max_bytes = value;
    }
    return max_bytes;
}

void set_default_max_bytes_in_cache(int64_t new_max_bytes) {
    max_bytes = new_max_bytes;
    max_bytes_known = true;
}

void set_default_cache_block_sizes(const int block_sizes[]) {
    for (int d = 0; d < MAX_DIMENSIONS; ++d)
        default_block_sizes[d] = block_sizes[d];
    block_sizes_set = true;
}

void set_cache_block_sizes_hint(Cache_block_size_hints hint) {
    cache_block_sizes_hint = hint;
    block_sizes_set = false;
}

BOOLEAN get_default_cache_block_sizes(int block_sizes[]) {
    if (!block_sizes_set) return FALSE;
    for (int d = 0; d < MAX_DIMENSIONS; ++d)
        block_sizes[d] = default_block_sizes[d];
    return TRUE;
}

Cache_block_size_hints get_cache_block_sizes_hint(void) {
    return cache_block_sizes_hint;
}
