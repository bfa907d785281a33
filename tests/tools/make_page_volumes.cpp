// Writes, with the project's own writers, the volumes the browser tests of
// the volume page draw (web/test/volume_page.test.mjs), and prints what the
// library says lies at a few voxels: the facts the page must show.
// Usage: make_page_volumes DIR
//
// - image.vrn: 24 by 36 by 30 voxels (x, y, z) of 2 mm, x running from
//   right to left, stored as 16-bit integers scaled to real values of -8000
//   to 18000: no two voxels alike, and none a round number; image.nii the
//   same volume as a NIfTI file;
// - stat.vrn: a map on a 3 mm grid of its own: 6 in a box, -5 in another,
//   0 elsewhere;
// - labels.vrn: labels 1 and 2 in two boxes, on the image's grid;
//   names.txt their names;
// - sphere.obj: a sphere's surface, for the 3-D panel;
// - stepped.html: the image's page at most 1,000 voxels a volume, every
//   3rd voxel.
// Standard output: a JSON list of probes, each a voxel (in the image's
// dimension order z, y, x), its world point, and the image's value, the
// map's and the label there, as the library's nearest-voxel evaluation
// gives them.

#include <cstdio>
#include <functional>
#include <string>

#include <zavpicture.h>

namespace {

Volume make_volume(nc_type type, const int sizes[3], const Real steps[3], const Real starts[3],
                   double real_min, double real_max,
                   const std::function<double(int, int, int)> &value) {
    Volume volume = create_volume(3, nullptr, type, type == NC_SHORT, 0.0, 0.0); // z, y, x
    set_volume_sizes(volume, sizes);
    set_volume_separations(volume, steps);
    set_volume_starts(volume, starts);
    if (type != NC_FLOAT) {
        set_volume_voxel_range(volume, type == NC_BYTE ? 0 : -32768, type == NC_BYTE ? 255 : 32767);
        set_volume_real_range(volume, real_min, real_max);
    }
    if (alloc_volume_data(volume) != OK) return nullptr;
    for (int z = 0; z < sizes[0]; ++z)
        for (int y = 0; y < sizes[1]; ++y)
            for (int x = 0; x < sizes[2]; ++x)
                set_volume_real_value(volume, z, y, x, 0, 0, value(x, y, z));
    return volume;
}

bool write(const std::string &path, Volume volume) {
    return volume != nullptr &&
           output_volume(path.c_str(), NC_NAT, FALSE, 0.0, 0.0, volume, nullptr, nullptr) == OK;
}

bool in_box(double x, double y, double z, const double lo[3], const double hi[3]) {
    return x >= lo[0] && x <= hi[0] && y >= lo[1] && y <= hi[1] && z >= lo[2] && z <= hi[2];
}

double nearest_value(Volume volume, const Real world[3]) {
    Real value = 0;
    evaluate_volume_in_world(volume, world[0], world[1], world[2], -1, TRUE, NAN, &value, nullptr,
                             nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr);
    return value;
}

} // namespace

int main(int argc, char *argv[]) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 1;
    }
    const std::string dir = argv[1];
    const int image_sizes[3] = {30, 36, 24};
    const Real image_steps[3] = {2, 2, -2}, image_starts[3] = {-29, -35, 23};
    Volume image = make_volume(NC_SHORT, image_sizes, image_steps, image_starts, -8000, 18000,
                               [](int x, int y, int z) { return x + 24.0 * y + 864.0 * z - 8000; });
    const int stat_sizes[3] = {20, 24, 16};
    const Real stat_steps[3] = {3, 3, 3}, stat_starts[3] = {-28, -34, -22};
    const double plus_lo[3] = {-20, -10, -6}, plus_hi[3] = {-4, 10, 14};
    const double minus_lo[3] = {6, -20, -10}, minus_hi[3] = {18, 0, 4};
    Volume stat =
        make_volume(NC_FLOAT, stat_sizes, stat_steps, stat_starts, 0, 0, [&](int x, int y, int z) {
            double wx = -22 + 3 * x, wy = -34 + 3 * y, wz = -28 + 3 * z;
            if (in_box(wx, wy, wz, plus_lo, plus_hi)) return 6.0;
            if (in_box(wx, wy, wz, minus_lo, minus_hi)) return -5.0;
            return 0.0;
        });
    Volume labels = make_volume(
        NC_BYTE, image_sizes, image_steps, image_starts, 0, 255, [](int x, int y, int z) {
            if (x >= 14 && x <= 20 && y >= 14 && y <= 22 && z >= 13 && z <= 21) return 1.0;
            if (x >= 2 && x <= 8 && y >= 9 && y <= 15 && z >= 10 && z <= 16) return 2.0;
            return 0.0;
        });
    FILE *names = fopen((dir + "/names.txt").c_str(), "w");
    bool written = names != nullptr && fputs("1 left box\n2 right box\n", names) >= 0;
    if (names != nullptr) written = fclose(names) == 0 && written;
    object_struct *sphere = create_object(POLYGONS);
    Point centre;
    fill_Point(centre, -10, 0, 4);
    create_tetrahedral_sphere(&centre, 12, 12, 12, 320, get_polygons_ptr(sphere));
    compute_polygon_normals(get_polygons_ptr(sphere));
    written = written && write(dir + "/image.vrn", image) && write(dir + "/image.nii", image) &&
              write(dir + "/stat.vrn", stat) &&
              write(dir + "/labels.vrn", labels) &&
              output_graphics_file((dir + "/sphere.obj").c_str(), ASCII_FORMAT, 1, &sphere) == OK;

    VolumePictureInputs inputs;
    inputs.image = image;
    VolumePictureOptions options;
    options.title = "stepped";
    FileContents page;
    std::string why;
    if (!written || !volume_page_contents(inputs, options, 1000, &page, &why)) {
        fprintf(stderr, "make_page_volumes: cannot write the files %s\n", why.c_str());
        return 1;
    }
    FILE *stepped = fopen((dir + "/stepped.html").c_str(), "w");
    if (stepped == nullptr || !page.write(stepped) || fclose(stepped) != 0) return 1;

    // Voxels (z, y, x): in label 1 and the map's positive box; in label 2
    // and the map's negative box; in neither; on the image's far corner.
    const int probes[][3] = {{17, 18, 17}, {13, 12, 5}, {3, 30, 10}, {29, 35, 23}};
    printf("[");
    for (size_t k = 0; k < sizeof probes / sizeof probes[0]; ++k) {
        Real voxel[MAX_DIMENSIONS] = {(Real)probes[k][0], (Real)probes[k][1], (Real)probes[k][2], 0,
                                      0};
        Real world[3];
        convert_voxel_to_world(image, voxel, &world[0], &world[1], &world[2]);
        printf("%s{\"voxel\": [%d, %d, %d], \"world\": [%.17g, %.17g, %.17g], \"value\": %.17g, "
               "\"map\": %.17g, \"label\": %.17g}",
               k > 0 ? ", " : "", probes[k][0], probes[k][1], probes[k][2], world[0], world[1],
               world[2], nearest_value(image, world), nearest_value(stat, world),
               nearest_value(labels, world));
    }
    printf("]\n");
    delete_object(sphere);
    delete_volume(image);
    delete_volume(stat);
    delete_volume(labels);
    return 0;
}
