// Writes pairs of corresponding points to a tag file, reads them back, fits
// the rigid transform that maps the first points onto the second, and keeps
// it in a transform file.
#include <cmath>
#include <cstdio>

#include <zavpl.h>

static bool near(Real a, Real b) {
    return std::fabs(a - b) < 1e-6;
}

int main() {
    // Five points, and where a quarter turn about z and a shift of (1, 2, 3)
    // take them: (x, y, z) goes to (1 - y, 2 + x, 3 + z).
    Real first[5][3] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0, 10}, {5, 5, 5}};
    Real second[5][3];
    Real *tags1[5], *tags2[5];
    STRING labels[5];
    char label_text[5][16];
    for (int i = 0; i < 5; ++i) {
        second[i][0] = 1.0 - first[i][1];
        second[i][1] = 2.0 + first[i][0];
        second[i][2] = 3.0 + first[i][2];
        tags1[i] = first[i];
        tags2[i] = second[i];
        snprintf(label_text[i], sizeof(label_text[i]), "point %d", i + 1);
        labels[i] = label_text[i];
    }
    // Two volumes' points per tag; no weights or ids, one label each.
    if (output_tag_file("pairs.tag", "five pairs", 2, 5, tags1, tags2, nullptr, nullptr, nullptr,
                        labels) != OK)
        return 1;

    // The arrays a read returns are the caller's; free_tag_points frees them.
    int n_volumes, n_tags;
    Real **read1, **read2;
    STRING *read_labels;
    if (input_tag_file("pairs.tag", &n_volumes, &n_tags, &read1, &read2, nullptr, nullptr, nullptr,
                       &read_labels) != OK)
        return 1;
    printf("pairs.tag: %d volumes, %d tags, the last \"%s\"\n", n_volumes, n_tags,
           read_labels[n_tags - 1]);

    // The fit runs in a child process; the record it fills is the caller's.
    General_transform fit;
    Status fitted = safe_compute_transform_from_tags(n_tags, read1, read2, TRANS_LSQ6, &fit);
    free_tag_points(n_volumes, n_tags, read1, read2, nullptr, nullptr, nullptr, read_labels);
    Real x, y, z;
    general_transform_point(&fit, 10.0, 0.0, 0.0, &x, &y, &z);
    printf("the fit takes (10, 0, 0) to (%g, %g, %g)\n", x, y, z);

    // A linear transform in a transform file, and back.
    Status written = fitted == OK ? write_transform_file("fit.xfm", "rigid fit of pairs.tag",
                                                         get_linear_transform_ptr(&fit))
                                  : ERROR;
    delete_general_transform(&fit);
    Transform read;
    if (written != OK || read_transform_file("fit.xfm", &read) != OK) return 1;
    Real rx, ry, rz;
    transform_point(&read, 0.0, 10.0, 0.0, &rx, &ry, &rz);
    printf("fit.xfm takes (0, 10, 0) to (%g, %g, %g)\n", rx, ry, rz);

    bool ok = n_volumes == 2 && n_tags == 5 && near(x, 1.0) && near(y, 12.0) && near(z, 3.0) &&
              near(rx, -9.0) && near(ry, 2.0) && near(rz, 3.0);
    return ok ? 0 : 1;
}
