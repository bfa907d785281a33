// Interim cache: blocks are not kept yet. By default no volume is cached;
// a volume made cached through the threshold reads as its voxel minimum and
// refuses writes with an internal error, so nothing is lost silently.

#include "Volumes/volume_cache.h"

#include "Prog_utils/messages.h"
#include "Prog_utils/string_funcs.h"
#include "Volumes/volume.h"

namespace {

int cache_threshold = -1;

} // namespace

int get_n_bytes_cache_threshold(void) {
    return cache_threshold;
}

void set_n_bytes_cache_threshold(int threshold) {
    cache_threshold = threshold;
}

void initialize_volume_cache(volume_cache_struct *cache, Volume volume) {
    *cache = volume_cache_struct{};
    cache->n_dimensions = get_volume_n_dimensions(volume);
    set_default_vorn_output_options(&cache->options);
    cache->previous_block_index = -1;
}

BOOLEAN volume_cache_is_alloced(volume_cache_struct *cache) {
    return cache->hash_table != nullptr ? TRUE : FALSE;
}

void delete_volume_cache(volume_cache_struct *cache, Volume) {
    delete_string(cache->input_filename);
    delete_string(cache->output_filename);
    delete_string(cache->original_filename);
    delete_string(cache->history);
    cache->input_filename = cache->output_filename = nullptr;
    cache->original_filename = cache->history = nullptr;
    delete_vorn_output_options(&cache->options);
}

Real get_cached_volume_voxel(Volume volume, int, int, int, int, int) {
    return volume->voxel_min; // no file behind the cache
}

void set_cached_volume_voxel(Volume, int, int, int, int, int, Real) {
    handle_internal_error("set_cached_volume_voxel: cached volumes cannot be written yet");
}

void cache_volume_range_has_changed(Volume) {
    // Blocks hold voxel values, which a range change does not alter.
}

BOOLEAN volume_is_cached(Volume volume) {
    return volume->is_cached_volume;
}
