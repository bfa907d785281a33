// Draws the surface of a label out of a label volume, samples a second
// volume on it, colours the surface by the samples and writes it.
#include <cmath>
#include <cstdio>

#include <zavpl.h>

// A 3-D volume of 1 mm voxels, 32 along each axis, voxel (16, 16, 16) at
// the world origin, holding f(x, y, z) at each voxel.
static Volume make_volume(nc_type type, Real (*f)(Real, Real, Real)) {
    Volume volume = create_volume(3, nullptr, type, FALSE, 0.0, 255.0);
    int sizes[] = {32, 32, 32};
    set_volume_sizes(volume, sizes);
    Real starts[] = {-16.0, -16.0, -16.0};
    set_volume_starts(volume, starts);
    if (alloc_volume_data(volume) != OK) return nullptr;
    set_volume_real_range(volume, 0.0, 255.0);
    for (int z = 0; z < 32; ++z)
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                set_volume_real_value(volume, z, y, x, 0, 0, f(x - 16.0, y - 16.0, z - 16.0));
    return volume;
}

static Real distance_from_origin(Real x, Real y, Real z) {
    return std::sqrt(x * x + y * y + z * z);
}

// Label 1 in a ball of radius 6 mm.
static Real ball_label(Real x, Real y, Real z) {
    return distance_from_origin(x, y, z) <= 6.0 ? 1.0 : 0.0;
}

int main() {
    Volume labels = make_volume(NC_BYTE, ball_label);
    Volume distances = make_volume(NC_FLOAT, distance_from_origin);
    if (labels == nullptr || distances == nullptr) return 1;

    // The surface of label 1: half way between its voxels and the others,
    // closed, its normals pointing out of the label.
    const int label = 1;
    polygons_struct surface;
    if (extract_label_surfaces(labels, 1, &label, TRUE, nullptr, &surface) != OK) return 1;
    Real enclosed = 0.0; // by the divergence theorem, over the triangles
    for (int t = 0; t < surface.n_items; ++t) {
        const float *a = surface.points[surface.indices[3 * t]].coords,
                    *b = surface.points[surface.indices[3 * t + 1]].coords,
                    *c = surface.points[surface.indices[3 * t + 2]].coords;
        enclosed += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                     a[2] * (b[0] * c[1] - b[1] * c[0])) /
                    6.0;
    }
    int n_voxels = 0;
    for (int z = 0; z < 32; ++z)
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                n_voxels += get_volume_real_value(labels, z, y, x, 0, 0) == label;
    printf("label %d: %d points, %d triangles, pieces: %d\n", label, surface.n_points,
           surface.n_items, count_polygons_pieces(&surface));
    printf("it encloses %.0f mm3; the label has %d voxels of 1 mm3\n", enclosed, n_voxels);

    // The distance from the centre, sampled at 5 places from 1 mm inside
    // to 1 mm outside along each point's normal, and averaged.
    sample_options_struct sampling;
    initialize_sample_options(&sampling);
    sampling.n_samples = 5;
    sampling.depth = 1.0;
    Real *values = nullptr;
    ALLOC(values, surface.n_points);
    if (sample_volume_on_polygons(distances, &surface, NORMAL_SAMPLES, &sampling, values) != OK)
        return 1;
    Real low = values[0], high = values[0];
    for (int p = 1; p < surface.n_points; ++p) {
        low = std::fmin(low, values[p]);
        high = std::fmax(high, values[p]);
    }
    printf("distance along the normals: %.1f to %.1f mm\n", low, high);

    // Coloured by the hot scale from 5.5 to 7 mm, the colours of its ends
    // below and above.
    colour_coding_struct coding;
    initialize_colour_coding(&coding, HOT_METAL, make_Colour(0, 0, 0), make_Colour(255, 255, 255),
                             5.5, 7.0);
    set_colour_coding_scale(&coding, HOT_METAL);
    Status coloured = colour_polygons_by_values(&surface, values, &coding, make_Colour(0, 0, 255));
    delete_colour_coding(&coding);
    FREE(values);

    object_struct *object = create_object(POLYGONS);
    *get_polygons_ptr(object) = surface; // the object now owns the mesh
    Status written = coloured == OK
                         ? output_graphics_file("label_surface.obj", BINARY_FORMAT, 1, &object)
                         : ERROR;
    delete_object(object);
    delete_volume(labels);
    delete_volume(distances);
    printf("label_surface.obj: written %s\n", written == OK ? "yes" : "no");
    return written == OK && enclosed > 0.97 * n_voxels && enclosed < 1.03 * n_voxels ? 0 : 1;
}
