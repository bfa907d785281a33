// From a volume to numbers: the statistics of two labels, a smoothing in
// mm, an expression over two volumes, and a mask's largest piece.
#include <cmath>
#include <cstdio>

#include <dezava_vo.h>

// A 20 x 20 x 20 volume of 2 mm voxels, from the world origin, holding
// value(x, y, z) at each voxel's indices.
static Volume make(nc_type type, Real (*value)(int, int, int)) {
    Volume volume = create_volume(3, nullptr, type, TRUE, 0.0, 0.0);
    int sizes[] = {20, 20, 20};
    Real steps[] = {2.0, 2.0, 2.0};
    set_volume_sizes(volume, sizes);
    set_volume_separations(volume, steps);
    if (alloc_volume_data(volume) != OK) return nullptr;
    for (int z = 0; z < 20; ++z)
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                set_volume_real_value(volume, z, y, x, 0, 0, value(x, y, z));
    return volume;
}

// Signal rising along x; label 1 on the left half, 2 on the right, and
// two blobs of a "t map": a big one and a small one.
static Real signal(int x, int, int) { return 100.0 + x; }
static Real halves(int x, int, int) { return x < 10 ? 1.0 : 2.0; }
static Real blobs(int x, int y, int z) {
    if (x >= 2 && x < 6 && y >= 2 && y < 6 && z >= 2 && z < 6) return 4.0;
    return x >= 14 && x < 16 && y >= 14 && y < 16 && z >= 14 && z < 16 ? 5.0 : 0.5;
}

int main() {
    Volume data = make(NC_FLOAT, signal), labels = make(NC_BYTE, halves);
    Volume map = make(NC_FLOAT, blobs);
    if (data == nullptr || labels == nullptr || map == nullptr) return 1;

    // Per label: voxels, mm^3, mean, standard deviation, median, centroid.
    int64_t n_rows = 0;
    label_statistics_row *rows = nullptr;
    if (compute_label_statistics(data, labels, nullptr, nullptr, &n_rows, &rows) != OK) return 1;
    for (int64_t r = 0; r < n_rows; ++r)
        printf("label %lld: %lld voxels, %g mm3, mean %g, std %.4f, median %g, centroid x %g\n",
               (long long)rows[r].label, (long long)rows[r].n_voxels, rows[r].volume_mm3,
               rows[r].mean, rows[r].std_dev, rows[r].median, rows[r].centroid[0]);

    // A Gaussian of 6 mm FWHM: a ramp stays a ramp inside, and its ends
    // are pulled in a little, since the edge voxel repeats beyond them.
    const Real fwhm[3] = {6.0, 6.0, 6.0};
    Volume smooth = smooth_volume(data, fwhm, nullptr);
    if (smooth == nullptr) return 1;
    printf("smoothed: %g in the middle, %.3f at the first voxel\n",
           get_volume_real_value(smooth, 10, 10, 10, 0, 0),
           get_volume_real_value(smooth, 10, 10, 0, 0, 0));

    // The signal where the map passes 3, else 0; then the map's mask
    // above 3 with only its largest piece.
    const char *names[] = {"signal", "t"};
    Volume volumes[] = {data, map};
    Volume masked = evaluate_voxel_expression("t > 3 ? signal : 0", 2, names, volumes, nullptr);
    Volume mask = threshold_volume(map, 3.0, INFINITY, TRUE, 0);
    if (masked == nullptr || mask == nullptr) return 1;
    int64_t kept = 0;
    for (int z = 0; z < 20; ++z)
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                kept += get_volume_real_value(mask, z, y, x, 0, 0) != 0;
    printf("masked signal at (3, 3, 3): %g, at (10, 10, 10): %g; largest piece: %lld voxels\n",
           get_volume_real_value(masked, 3, 3, 3, 0, 0),
           get_volume_real_value(masked, 10, 10, 10, 0, 0), (long long)kept);

    bool ok = n_rows == 2 && rows[0].mean == 104.5 && rows[1].median == 114.5 &&
              std::fabs(get_volume_real_value(smooth, 10, 10, 10, 0, 0) - 110.0) < 1e-4 &&
              kept == 64;
    delete_label_statistics(rows);
    Volume made[] = {data, labels, map, smooth, masked, mask};
    for (Volume v : made)
        delete_volume(v);
    return ok ? 0 : 1;
}
