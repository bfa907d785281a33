// Writes the project's sample volume data into DIR. Usage: make_sample_volume DIR
//
// DIR/sample_head.vrn: a head-like phantom, 80 by 96 by 80 voxels of 2 mm
// (16-bit), centred on the world origin: scalp, skull, brain with grey and
// white matter, two ventricles, a nose pointing anterior (+y) and a bright
// sphere of radius 16 mm in the left hemisphere (x < 0), so that every
// panel shows which way round it is.
// DIR/sample_sphere.obj: that sphere's surface, a tessellated sphere mesh.
// DIR/sample_labels.vrn: a byte label volume on the same grid: label 1 where
// the sphere surface is scanned into it, label 2 the ventricles.
// DIR/sample_label_names.txt: the labels' names, a line "value name" each.
// DIR/sample_stat.vrn: a statistics map on a grid of its own (4 mm voxels,
// offset by 1 mm), as an analysis writes one: a positive peak of 6 at the
// sphere, a negative one of -4.5 in the right hemisphere, weak smooth
// values elsewhere in the brain and NaN outside it.

#include <cmath>
#include <cstdio>
#include <string>

#include <zavpl.h>

namespace {

constexpr int NX = 80, NY = 96, NZ = 80;
constexpr double STEP = 2.0;
const double sphere_centre[3] = {-30, 10, 20};
constexpr double sphere_radius = 16;

// Squared distance scaled by the ellipsoid's radii: below 1 inside.
double ellipsoid(double x, double y, double z, double cx, double cy, double cz, double rx,
                 double ry, double rz) {
    double dx = (x - cx) / rx, dy = (y - cy) / ry, dz = (z - cz) / rz;
    return dx * dx + dy * dy + dz * dz;
}

bool in_ventricle(double x, double y, double z) {
    return ellipsoid(x, y, z, -9, 0, 10, 5, 22, 9) < 1 ||
           ellipsoid(x, y, z, 9, 0, 10, 5, 22, 9) < 1;
}

// Real value of the phantom at a world point.
double phantom(double x, double y, double z) {
    double dx = x - sphere_centre[0], dy = y - sphere_centre[1], dz = z - sphere_centre[2];
    double head = ellipsoid(x, y, z, 0, 0, 0, 70, 86, 72);
    double nose = ellipsoid(x, y, z, 0, 86, -10, 10, 14, 16);
    if (head >= 1 && nose >= 1) return 0;
    if (head >= 1) return 600;                                    // the nose
    if (ellipsoid(x, y, z, 0, 0, 0, 64, 80, 66) >= 1) return 600; // scalp
    if (ellipsoid(x, y, z, 0, 0, 0, 59, 75, 61) >= 1) return 80;  // skull
    if (ellipsoid(x, y, z, 0, 0, 2, 54, 70, 56) >= 1) return 200; // fluid
    if (dx * dx + dy * dy + dz * dz < sphere_radius * sphere_radius) return 1000;
    if (in_ventricle(x, y, z)) return 200;
    // Wavy white matter inside grey matter.
    double wave = 4 * std::sin(x / 7.0) * std::sin(y / 9.0) * std::sin(z / 8.0);
    return ellipsoid(x, y, z, 0, 0, 4, 42 + wave, 58 + wave, 42 + wave) < 1 ? 720 : 460;
}

double world_start(int n) {
    return -(n - 1) * STEP / 2;
}

Volume make_grid_volume(nc_type type, double voxel_max) {
    const char *names[3] = {"zspace", "yspace", "xspace"};
    Volume volume = create_volume(3, names, type, FALSE, 0.0, voxel_max);
    int sizes[3] = {NZ, NY, NX};
    set_volume_sizes(volume, sizes);
    Real separations[3] = {STEP, STEP, STEP};
    set_volume_separations(volume, separations);
    Real starts[3] = {world_start(NZ), world_start(NY), world_start(NX)};
    set_volume_starts(volume, starts);
    set_volume_real_range(volume, 0.0, voxel_max);
    alloc_volume_data(volume);
    return volume;
}

bool write_volume(const std::string &path, Volume volume, nc_type type, double voxel_max) {
    if (output_volume(path.c_str(), type, FALSE, 0.0, voxel_max, volume,
                      "make_sample_volume: the sample phantom\n", nullptr) != OK) {
        fprintf(stderr, "make_sample_volume: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// The map's value at a world point: two smooth peaks over weak ripples,
// NaN outside the brain's mask.
double statistic(double x, double y, double z) {
    if (ellipsoid(x, y, z, 0, 0, 2, 54, 70, 56) >= 1) return NAN;
    auto peak = [&](double cx, double cy, double cz, double width) {
        double d = ellipsoid(x, y, z, cx, cy, cz, width, width, width);
        return std::exp(-d / 2);
    };
    double ripple = 1.2 * std::sin(x / 11.0) * std::sin(y / 13.0) * std::sin(z / 9.0);
    return 6 * peak(sphere_centre[0], sphere_centre[1], sphere_centre[2], 10) -
           4.5 * peak(30, -30, 20, 10) + ripple;
}

bool write_stat_map(const std::string &path) {
    const int n[3] = {40, 48, 40}; // x, y, z
    const double step = 4, offset = 1;
    const char *names[3] = {"zspace", "yspace", "xspace"};
    Volume map = create_volume(3, names, NC_FLOAT, TRUE, -10.0, 10.0);
    int sizes[3] = {n[2], n[1], n[0]};
    set_volume_sizes(map, sizes);
    Real separations[3] = {step, step, step};
    set_volume_separations(map, separations);
    Real starts[3];
    for (int d = 0; d < 3; ++d)
        starts[d] = -(sizes[d] - 1) * step / 2 + offset;
    set_volume_starts(map, starts);
    set_volume_real_range(map, -10.0, 10.0);
    alloc_volume_data(map);
    for (int k = 0; k < n[2]; ++k)
        for (int j = 0; j < n[1]; ++j)
            for (int i = 0; i < n[0]; ++i)
                set_volume_real_value(map, k, j, i, 0, 0,
                                      statistic(starts[2] + i * step, starts[1] + j * step,
                                                starts[0] + k * step));
    bool ok = output_volume(path.c_str(), NC_FLOAT, TRUE, -10.0, 10.0, map,
                            "make_sample_volume: a statistics map of the sample phantom\n",
                            nullptr) == OK;
    delete_volume(map);
    if (!ok) fprintf(stderr, "make_sample_volume: cannot write %s\n", path.c_str());
    return ok;
}

bool write_label_names(const std::string &path) {
    FILE *file = fopen(path.c_str(), "w");
    bool ok = file != nullptr && fputs("1 sphere surface\n2 ventricles\n", file) >= 0;
    if (file != nullptr && fclose(file) != 0) ok = false;
    if (!ok) fprintf(stderr, "make_sample_volume: cannot write %s\n", path.c_str());
    return ok;
}

} // namespace

int main(int argc, char *argv[]) {
    if (argc != 2) {
        fprintf(stderr, "usage: make_sample_volume DIR\n");
        return 1;
    }
    std::string dir = argv[1];

    Volume head = make_grid_volume(NC_SHORT, 1000);
    Volume labels = make_grid_volume(NC_BYTE, 255);
    for (int k = 0; k < NZ; ++k)
        for (int j = 0; j < NY; ++j)
            for (int i = 0; i < NX; ++i) {
                double x = world_start(NX) + i * STEP, y = world_start(NY) + j * STEP,
                       z = world_start(NZ) + k * STEP;
                set_volume_real_value(head, k, j, i, 0, 0, phantom(x, y, z));
                set_volume_voxel_value(labels, k, j, i, 0, 0, in_ventricle(x, y, z) ? 2 : 0);
            }

    object_struct *sphere = create_object(POLYGONS);
    Point centre;
    fill_Point(centre, sphere_centre[0], sphere_centre[1], sphere_centre[2]);
    create_tetrahedral_sphere(&centre, sphere_radius, sphere_radius, sphere_radius, 5120,
                              get_polygons_ptr(sphere));
    compute_polygon_normals(get_polygons_ptr(sphere));
    get_polygons_ptr(sphere)->colours[0] = make_Colour(40, 220, 255);
    scan_object_to_volume(sphere, head, labels, 1, 0.5 * STEP);

    int n_objects = 0;
    object_struct **list = nullptr;
    add_object_to_list(&n_objects, &list, sphere);
    std::string obj = dir + "/sample_sphere.obj";
    bool ok = output_graphics_file(obj.c_str(), ASCII_FORMAT, n_objects, list) == OK;
    if (!ok) fprintf(stderr, "make_sample_volume: cannot write %s\n", obj.c_str());
    ok = write_volume(dir + "/sample_head.vrn", head, NC_SHORT, 1000) && ok;
    ok = write_volume(dir + "/sample_labels.vrn", labels, NC_BYTE, 255) && ok;
    ok = write_label_names(dir + "/sample_label_names.txt") && ok;
    ok = write_stat_map(dir + "/sample_stat.vrn") && ok;
    delete_object_list(n_objects, list);
    delete_volume(head);
    delete_volume(labels);
    return ok ? 0 : 1;
}
