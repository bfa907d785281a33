// Draws a picture of a volume made in memory, with a statistics map and a
// marker over it, into pixels of its own; writes it as head.png, and the
// volume's interactive page as head.html.
#include <cmath>
#include <cstdio>

#include <zavpicture.h>

// A 40 by 48 by 40 volume of 2 mm voxels centred on the world origin, each
// voxel value(x, y, z) in mm; dimensions z, y, x, the last fastest.
static Volume make(nc_type type, double (*value)(double, double, double)) {
    Volume volume = create_volume(3, nullptr, type, TRUE, 0.0, 0.0);
    int sizes[3] = {40, 48, 40};
    set_volume_sizes(volume, sizes);
    Real steps[3] = {2, 2, 2}, starts[3] = {-39, -47, -39};
    set_volume_separations(volume, steps);
    set_volume_starts(volume, starts);
    if (type == NC_SHORT) set_volume_real_range(volume, 0, 1000);
    if (alloc_volume_data(volume) != OK) return nullptr;
    for (int k = 0; k < 40; ++k)
        for (int j = 0; j < 48; ++j)
            for (int i = 0; i < 40; ++i)
                set_volume_real_value(
                    volume, k, j, i, 0, 0,
                    value(starts[2] + 2 * i, starts[1] + 2 * j, starts[0] + 2 * k));
    return volume;
}

// A head: brighter inside an ellipsoid, brightest in a ball left of centre.
static double head(double x, double y, double z) {
    double r = std::sqrt(x * x / 1296 + y * y / 2025 + z * z / 1296);
    double ball = std::hypot(x + 15, y - 5, z - 10);
    return r > 1 ? 0 : ball < 8 ? 900 : 300 + 200 * (1 - r);
}

// A t map: a peak of 6 at the ball.
static double tmap(double x, double y, double z) {
    double d = std::hypot(x + 15, y - 5, z - 10);
    return 6 * std::exp(-d * d / 60);
}

int main() {
    Volume image = make(NC_SHORT, head);
    Volume stat = make(NC_FLOAT, tmap);
    if (image == nullptr || stat == nullptr) return 1;
    object_struct *marker = create_object(MARKER);
    initialize_marker(get_marker_ptr(marker), SPHERE_MARKER, make_Colour(0, 128, 255));
    fill_Point(get_marker_ptr(marker)->position, -15, 5, 10);
    get_marker_ptr(marker)->size = 3;

    // What to draw, all of it yours and in memory; and how, as ivsnap's
    // options: -cut -15 5 10 -stat ... -threshold 2 -title "...".
    VolumePictureInputs inputs;
    inputs.image = image;
    inputs.stat = stat;
    inputs.overlays.push_back({1, &marker});
    VolumePictureOptions options;
    options.cut_given = true;
    options.cut[0] = -15;
    options.cut[1] = 5;
    options.cut[2] = 10;
    options.threshold_given = true;
    options.threshold = 2;
    options.title = "t > 2 at the ball";

    RgbImage picture;
    std::string why;
    if (!draw_volume_picture(inputs, options, &picture, &why)) {
        fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    printf("picture: %d by %d pixels\n", picture.width, picture.height);
    // The pixels are yours: three bytes each, the top row first.
    const unsigned char *corner = &picture.pixels[0];
    printf("top left pixel: %d %d %d\n", corner[0], corner[1], corner[2]);
    if (!write_png_file("head.png", picture, PngColours::FEWEST, &why) ||
        !write_volume_page("head.html", inputs, options, &why)) {
        fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    printf("wrote head.png and head.html\n");
    delete_object(marker);
    delete_volume(image);
    delete_volume(stat);
    return 0;
}
