// Makes a volume in memory, fills it and writes it twice: once as a version 1
// file and once as a version 2 file. Then reads both back.
#include <cmath>
#include <cstdio>
#include <cstring>

#include <dezava_vo.h>

// A version 1 file begins with the bytes "CDF", a version 2 file with "\x89HDF".
static bool file_begins_with(const char *path, const char *magic) {
    char head[4] = {0, 0, 0, 0};
    FILE *file = fopen(path, "rb");
    if (file == nullptr) return false;
    size_t n_read = fread(head, 1, sizeof(head), file);
    fclose(file);
    return n_read == sizeof(head) && memcmp(head, magic, strlen(magic)) == 0;
}

// The real value of voxel (z, y, x) of a file, read back whole.
static Real value_in_file(const char *path, int z, int y, int x) {
    Volume volume = nullptr;
    // NC_NAT: keep the file's storage type; TRUE: create the volume.
    if (input_volume(path, 3, nullptr, NC_NAT, FALSE, 0.0, 0.0, TRUE, &volume, nullptr) != OK)
        return -1.0;
    Real value = get_volume_real_value(volume, z, y, x, 0, 0);
    delete_volume(volume);
    return value;
}

int main() {
    // Dimensions slowest first. Unsigned shorts whose voxel values 0 to 1000
    // stand for the real values 0 to 100.
    const char *names[] = {"zspace", "yspace", "xspace"};
    Volume volume = create_volume(3, names, NC_SHORT, FALSE, 0.0, 1000.0);
    int sizes[] = {4, 5, 6}; // 4 slices of 5 rows of 6 voxels
    set_volume_sizes(volume, sizes);
    Real separations[] = {2.0, 1.0, 1.0}; // millimetres between voxel centres
    set_volume_separations(volume, separations);
    set_volume_real_range(volume, 0.0, 100.0);

    // Only now does the volume get memory for its voxels.
    if (alloc_volume_data(volume) != OK) return 1;
    for (int z = 0; z < sizes[0]; ++z)
        for (int y = 0; y < sizes[1]; ++y)
            for (int x = 0; x < sizes[2]; ++x)
                set_volume_real_value(volume, z, y, x, 0, 0, 10.0 * z + y + 0.5 * x);
    printf("voxel (3, 4, 5) holds %g, which stands for %g\n",
           get_volume_voxel_value(volume, 3, 4, 5, 0, 0),
           get_volume_real_value(volume, 3, 4, 5, 0, 0));

    // NC_NAT writes the volume's own type, sign and voxel range. The options
    // choose the file version; null options would follow the library's rule.
    vorn_output_options options;
    set_default_vorn_output_options(&options);
    set_vorn_output_file_version(&options, 1);
    Status v1 =
        output_volume("made_v1.vrn", NC_NAT, FALSE, 0.0, 0.0, volume, "make_volume\n", &options);
    set_vorn_output_file_version(&options, 2);
    Status v2 =
        output_volume("made_v2.vrn", NC_NAT, FALSE, 0.0, 0.0, volume, "make_volume\n", &options);
    delete_vorn_output_options(&options);
    delete_volume(volume);

    bool ok = v1 == OK && v2 == OK && file_begins_with("made_v1.vrn", "CDF") &&
              file_begins_with("made_v2.vrn", "\x89HDF");
    const char *paths[] = {"made_v1.vrn", "made_v2.vrn"};
    for (const char *path : paths) {
        Real value = value_in_file(path, 3, 4, 5);
        printf("%s: voxel (3, 4, 5) reads back as %g\n", path, value);
        ok = ok && std::fabs(value - 36.5) < 1e-9;
    }
    return ok ? 0 : 1;
}
