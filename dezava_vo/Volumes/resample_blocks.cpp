// The blocks of a cached source that the points of a band of rows need. A
// block already in the cache is used where it lies (nothing touches the
// cache while the resampling runs); any other is read from the cache's file
// into a block of our own, held while later bands still need it and dropped,
// least recently used first, beyond the cache's byte budget. So each block
// is read once per pass when the transform keeps neighbouring rows near
// each other in the source, as linear transforms do.

#include <algorithm>
#include <cmath>
#include <vector>

#include "Prog_utils/alloc.h"
#include "Prog_utils/messages.h"
#include "Volumes/resample_internal.h"
#include "Volume_files/volume_cache_internal.h"

struct resample_block_table {
    Data_types type;
    Real voxel_min;
    // Null when the cache has no tables: every voxel is the voxel minimum.
    const cache_lookup_struct *spatial[3];
    // Per frame: its share of the block index and of the offset inside it.
    std::vector<int64_t> frame_block, frame_offset;
    // Per block index: its voxels, or null while absent.
    std::vector<const void *> data;
};

namespace {

// A block read by the window itself, and when a band last needed it.
struct held_block {
    cache_block_struct block{};
    int64_t last_band = 0;
};

template <typename T> Real element(const void *data, int64_t offset) {
    return (Real) static_cast<const T *>(data)[offset];
}

} // namespace

Real get_resample_block_voxel(const resample_block_table *table, int64_t frame, int i, int j,
                              int k) {
    if (table->spatial[0] == nullptr) return table->voxel_min;
    const cache_lookup_struct &li = table->spatial[0][i], &lj = table->spatial[1][j],
                              &lk = table->spatial[2][k];
    const int64_t block = table->frame_block[frame] + li.block_index_offset +
                          lj.block_index_offset + lk.block_index_offset;
    const int64_t offset =
        table->frame_offset[frame] + li.block_offset + lj.block_offset + lk.block_offset;
    const void *data = table->data[block];
    switch (table->type) {
    case UNSIGNED_BYTE:
        return element<unsigned char>(data, offset);
    case SIGNED_BYTE:
        return element<signed char>(data, offset);
    case UNSIGNED_SHORT:
        return element<unsigned short>(data, offset);
    case SIGNED_SHORT:
        return element<short>(data, offset);
    case UNSIGNED_INT:
        return element<uint32_t>(data, offset);
    case SIGNED_INT:
        return element<int32_t>(data, offset);
    case FLOAT:
        return element<float>(data, offset);
    case DOUBLE:
        return element<double>(data, offset);
    default:
        return 0.0;
    }
}

// The window's own blocks, by block index.
struct resample_block_window_state {
    std::vector<held_block *> held;
    std::vector<int64_t> needed;
    int64_t band = 0;
    int64_t n_held = 0;
};

resample_block_window::resample_block_window(Volume source, const resample_plan *plan)
    : source_(source), plan_(plan), table_(new resample_block_table), state_(nullptr) {
    volume_cache_struct *cache = &source->cache;
    table_->type = get_volume_data_type(source);
    table_->voxel_min = get_volume_voxel_min(source);
    const bool has_tables = cache->hash_table != nullptr;
    for (int k = 0; k < 3; ++k)
        table_->spatial[k] = has_tables ? cache->lookup[plan->source_axes.dims[k]] : nullptr;
    // Each frame's indexes along the dimensions that are not spatial.
    table_->frame_block.assign((size_t)plan->n_frames, 0);
    table_->frame_offset.assign((size_t)plan->n_frames, 0);
    if (has_tables) {
        for (int64_t frame = 0; frame < plan->n_frames; ++frame) {
            int64_t rest = frame;
            for (int f = plan->n_frame_dims - 1; f >= 0; --f) {
                const int index = (int)(rest % plan->frame_sizes[f]);
                rest /= plan->frame_sizes[f];
                const cache_lookup_struct &entry = cache->lookup[plan->frame_dims[f]][index];
                table_->frame_block[(size_t)frame] += entry.block_index_offset;
                table_->frame_offset[(size_t)frame] += entry.block_offset;
            }
        }
        int64_t n_blocks = 1;
        for (int d = 0; d < cache->n_dimensions; ++d)
            n_blocks *= cache->blocks_per_dim[d];
        table_->data.assign((size_t)n_blocks, nullptr);
    }
    state_ = new resample_block_window_state;
    state_->held.assign(table_->data.size(), nullptr);
}

resample_block_window::~resample_block_window() {
    for (held_block *h : state_->held)
        if (h != nullptr) {
            delete_multidim_array(&h->block.array);
            delete h;
        }
    delete state_;
    delete table_;
}

namespace {

// The block indexes a sample at position p may read, along one spatial
// dimension: its voxel range clipped to the volume, as first and last
// index; false when it reads nothing there.
bool sample_range(Real p, int size, int below, int above, int *first, int *last) {
    if (!(p > -3.0 && p < size + 2.0)) return false;
    const int base = (int)std::floor(p);
    *first = std::max(base - below, 0);
    *last = std::min(base + above, size - 1);
    return *first <= *last;
}

} // namespace

Status resample_block_window::gather(const Real positions[], int64_t n_points) {
    if (table_->spatial[0] == nullptr) return OK;
    volume_cache_struct *cache = &source_->cache;
    resample_block_window_state &s = *state_;
    ++s.band;
    // Linear reads the voxel at and after the point; nearest one of those;
    // quadratic and cubic one before and two after at most.
    const int below = plan_->degrees >= 1 ? 1 : 0, above = plan_->degrees >= 1 ? 2 : 1;
    const int *sizes = plan_->source_axes.sizes;

    // The spatial blocks the band touches, then each in every frame.
    s.needed.clear();
    int64_t previous = -1;
    for (int64_t n = 0; n < n_points; ++n) {
        const Real *p = positions + 3 * n;
        // The distinct blocks along each dimension (at most four).
        int64_t parts[3][4];
        int n_parts[3] = {0, 0, 0};
        bool reads = true;
        for (int k = 0; k < 3 && reads; ++k) {
            int first, last;
            reads = sample_range(p[k], sizes[k], below, above, &first, &last);
            for (int i = first; reads && i <= last; ++i) {
                const int64_t part = table_->spatial[k][i].block_index_offset;
                if (n_parts[k] == 0 || parts[k][n_parts[k] - 1] != part)
                    parts[k][n_parts[k]++] = part;
            }
        }
        if (!reads) continue;
        for (int a = 0; a < n_parts[0]; ++a)
            for (int b = 0; b < n_parts[1]; ++b)
                for (int c = 0; c < n_parts[2]; ++c) {
                    const int64_t block = parts[0][a] + parts[1][b] + parts[2][c];
                    if (block == previous) continue;
                    previous = block;
                    s.needed.push_back(block);
                }
    }
    std::sort(s.needed.begin(), s.needed.end());
    s.needed.erase(std::unique(s.needed.begin(), s.needed.end()), s.needed.end());

    const int64_t block_bytes = cache->total_block_size * (int64_t)get_type_size(table_->type);
    for (int64_t spatial_block : s.needed)
        for (int64_t frame = 0; frame < plan_->n_frames; ++frame) {
            const int64_t index = spatial_block + table_->frame_block[(size_t)frame];
            if (s.held[(size_t)index] != nullptr) {
                s.held[(size_t)index]->last_band = s.band;
                continue;
            }
            if (table_->data[(size_t)index] != nullptr) continue;
            const cache_block_struct *in_cache = find_cache_block_in_memory(cache, index);
            if (in_cache != nullptr) {
                table_->data[(size_t)index] = in_cache->array.data;
                continue;
            }
            held_block *h = new held_block;
            int size = (int)cache->total_block_size;
            if (create_multidim_array(&h->block.array, 1, &size, table_->type) != OK) {
                delete h;
                print_error("resample_volume(): no memory for a block of the source.\n");
                return ERROR;
            }
            h->block.block_index = index;
            read_cache_block(cache, source_, &h->block);
            h->last_band = s.band;
            s.held[(size_t)index] = h;
            table_->data[(size_t)index] = h->block.array.data;
            ++s.n_held;
            ++n_read_;
        }

    // Beyond the budget, drop the blocks this band does not need, those
    // needed longest ago first.
    const int64_t budget = cache->max_cache_bytes > 0 ? cache->max_cache_bytes : 0;
    if (s.n_held * block_bytes > budget) {
        std::vector<held_block *> idle;
        for (held_block *h : s.held)
            if (h != nullptr && h->last_band < s.band) idle.push_back(h);
        std::sort(idle.begin(), idle.end(), [](const held_block *x, const held_block *y) {
            return x->last_band < y->last_band;
        });
        for (held_block *h : idle) {
            if (s.n_held * block_bytes <= budget) break;
            const int64_t index = h->block.block_index;
            table_->data[(size_t)index] = nullptr;
            s.held[(size_t)index] = nullptr;
            delete_multidim_array(&h->block.array);
            delete h;
            --s.n_held;
        }
    }
    return OK;
}
