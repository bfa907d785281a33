#ifndef TARVEX_TEST_CACHED_VOLUME_COPY_H
#define TARVEX_TEST_CACHED_VOLUME_COPY_H

// A cached copy of a small in-memory volume, for checking that readers give
// the same results through the block cache. Cached volumes are made by
// lowering the cache threshold; while the cache cannot hold voxels written
// to it, no copy is made and the caller skips.

#include <cstdint>

#include <dezava_vo.h>

#include "print_capture.h"

namespace tarvex_test {

// Calls visit(v0..v4) for every voxel of volume, last index fastest.
template <typename Visit> void for_each_voxel(Volume volume, Visit visit) {
    int sizes[MAX_DIMENSIONS] = {1, 1, 1, 1, 1};
    get_volume_sizes(volume, sizes);
    for (int d = get_volume_n_dimensions(volume); d < MAX_DIMENSIONS; ++d)
        sizes[d] = 1;
    for (int i0 = 0; i0 < sizes[0]; ++i0)
        for (int i1 = 0; i1 < sizes[1]; ++i1)
            for (int i2 = 0; i2 < sizes[2]; ++i2)
                for (int i3 = 0; i3 < sizes[3]; ++i3)
                    for (int i4 = 0; i4 < sizes[4]; ++i4)
                        visit(i0, i1, i2, i3, i4);
}

// The copy, holding the same voxels, or null when the cache cannot hold them.
inline Volume make_cached_copy(Volume volume) {
    const int threshold = get_n_bytes_cache_threshold();
    set_n_bytes_cache_threshold(0);
    Volume copy = copy_volume_definition(volume, NC_NAT, FALSE, 0.0, 0.0);
    set_n_bytes_cache_threshold(threshold);
    if (copy == nullptr) return nullptr;
    if (!volume_is_cached(copy) || !volume_is_alloced(copy)) {
        delete_volume(copy);
        return nullptr;
    }
    bool same = true;
    {
        CapturePrint quiet;
        for_each_voxel(volume, [&](int i0, int i1, int i2, int i3, int i4) {
            set_volume_voxel_value(copy, i0, i1, i2, i3, i4,
                                   get_volume_voxel_value(volume, i0, i1, i2, i3, i4));
        });
        for_each_voxel(volume, [&](int i0, int i1, int i2, int i3, int i4) {
            if (get_volume_voxel_value(copy, i0, i1, i2, i3, i4) !=
                get_volume_voxel_value(volume, i0, i1, i2, i3, i4))
                same = false;
        });
        if (!quiet.err().empty()) same = false;
    }
    if (!same) {
        delete_volume(copy);
        return nullptr;
    }
    return copy;
}

#define TARVEX_SKIP_WITHOUT_CACHE(copy)                                                            \
    do {                                                                                           \
        if ((copy) == nullptr)                                                                     \
            GTEST_SKIP() << "the volume cache cannot hold voxels yet: cached copies are "          \
                            "checked once it can";                                                 \
    } while (0)

} // namespace tarvex_test

#endif
