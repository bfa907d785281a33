// Reads a byte file stored z, y, x into a volume of floats in x, y, z order.
#include <cstdio>

#include <dezava_vo.h>

// Writes a 2 by 3 by 4 file of unsigned bytes, dimensions slowest first
// "zspace", "yspace", "xspace", whose voxel (z, y, x) holds 100 z + 10 y + x.
static Status make_file(const char *path) {
    Volume volume = create_volume(3, nullptr, NC_BYTE, FALSE, 0.0, 255.0);
    int sizes[] = {2, 3, 4};
    set_volume_sizes(volume, sizes);
    if (alloc_volume_data(volume) != OK) return ERROR;
    for (int z = 0; z < 2; ++z)
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                set_volume_voxel_value(volume, z, y, x, 0, 0, 100 * z + 10 * y + x);
    Status status = output_volume(path, NC_NAT, FALSE, 0.0, 0.0, volume, nullptr, nullptr);
    delete_volume(volume);
    return status;
}

int main() {
    if (make_file("zyx_bytes.vrn") != OK) return 1;

    // The names say which file dimension goes where: the volume is indexed
    // [x][y][z]. The type says how the voxels are held: floats, whose voxel
    // range 0 to 0 means the whole float range, so they hold real values.
    const char *xyz[] = {"xspace", "yspace", "zspace"};
    Volume volume = nullptr;
    Status read =
        input_volume("zyx_bytes.vrn", 3, xyz, NC_FLOAT, FALSE, 0.0, 0.0, TRUE, &volume, nullptr);
    if (read != OK) return 1;

    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);
    Real value = get_volume_real_value(volume, 3, 2, 1, 0, 0); // x 3, y 2, z 1
    printf("sizes %d %d %d, float storage: %s, voxel x 3, y 2, z 1 = %g\n", sizes[0], sizes[1],
           sizes[2], get_volume_data_type(volume) == FLOAT ? "yes" : "no", value);

    bool ok = sizes[0] == 4 && sizes[1] == 3 && sizes[2] == 2 &&
              get_volume_data_type(volume) == FLOAT && value == 123.0;
    delete_volume(volume);
    return ok ? 0 : 1;
}
