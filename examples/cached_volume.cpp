// A volume held in the block cache instead of memory: made, written, and
// read back, with the cache's three settings made small so that a small
// volume shows it.
#include <cstdio>

#include <dezava_vo.h>

int main() {
    // Volumes of more than 1000 bytes of voxels are cached (default 100000000,
    // or VOLUME_CACHE_THRESHOLD; negative: never).
    set_n_bytes_cache_threshold(1000);
    // Each cached volume keeps at most 4096 bytes of blocks in memory
    // (default 100000000, or VOLUME_CACHE_SIZE).
    set_default_max_bytes_in_cache(4096);
    // Blocks of 8 voxels along each side (default 64, or
    // VOLUME_CACHE_BLOCK_SIZE). The array holds one size for each of the
    // MAX_DIMENSIONS (5) dimensions a volume can have.
    int block_sizes[MAX_DIMENSIONS] = {8, 8, 8, 8, 8};
    set_default_cache_block_sizes(block_sizes);

    // 32768 bytes of voxels: over the threshold, so cached. Its 64 blocks
    // take turns in 8 places in memory; the others wait in a temporary file.
    Volume volume = create_volume(3, nullptr, NC_BYTE, FALSE, 0.0, 255.0);
    int sizes[] = {32, 32, 32};
    set_volume_sizes(volume, sizes);
    if (alloc_volume_data(volume) != OK) return 1;
    for (int z = 0; z < 32; ++z)
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                set_volume_voxel_value(volume, z, y, x, 0, 0, x + y + z);
    printf("made: cached %s\n", volume_is_cached(volume) ? "yes" : "no");

    Status written = output_volume("cached.vrn", NC_NAT, FALSE, 0.0, 0.0, volume, nullptr, nullptr);
    delete_volume(volume);

    // Read back: cached too, so only the blocks touched are read from the file.
    Volume back = nullptr;
    if (written != OK ||
        input_volume("cached.vrn", 3, nullptr, NC_NAT, FALSE, 0.0, 0.0, TRUE, &back, nullptr) != OK)
        return 1;
    Real corner = get_volume_voxel_value(back, 31, 31, 31, 0, 0);
    Real middle = get_volume_voxel_value(back, 16, 8, 4, 0, 0);
    printf("read: cached %s, voxel (31, 31, 31) = %g, voxel (16, 8, 4) = %g\n",
           volume_is_cached(back) ? "yes" : "no", corner, middle);

    bool ok = volume_is_cached(back) && corner == 93.0 && middle == 28.0;
    delete_volume(back);
    return ok ? 0 : 1;
}
