// Checks the picture the renderer made of the slice scene of the guide: on
// the black background, a grey quad whose shade rises from left to right,
// as the slice's voxels do along x (40 at the left, 250 at the right).
//
//   check_slice_picture PICTURE.png
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb; // three bytes a pixel, top row first
    const unsigned char *at(int x, int y) const { return &rgb[3 * ((size_t)y * width + x)]; }
};

bool read_picture(const char *path, Picture *picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) return false;
    image.format = PNG_FORMAT_RGB;
    picture->width = (int)image.width;
    picture->height = (int)image.height;
    picture->rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture->rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    return true;
}

bool grey(const unsigned char *p) {
    return std::abs(p[0] - p[1]) <= 2 && std::abs(p[1] - p[2]) <= 2;
}

} // namespace

int main(int argc, char **argv) {
    Picture picture;
    if (argc != 2 || !read_picture(argv[1], &picture)) {
        fprintf(stderr, "check_slice_picture: cannot read the picture\n");
        return 1;
    }
    // The quad's pixels along the middle row: everything not background.
    int row = picture.height / 2, left = -1, right = -1;
    for (int x = 0; x < picture.width; ++x) {
        const unsigned char *p = picture.at(x, row);
        if (p[0] + p[1] + p[2] == 0) continue;
        if (left < 0) left = x;
        right = x;
    }
    if (left < 0 || right - left < picture.width / 2) {
        fprintf(stderr, "check_slice_picture: no quad across the middle row\n");
        return 1;
    }
    // Mean shades of its outer quarters, every pixel of it grey.
    int quarter = (right - left + 1) / 4;
    double left_mean = 0.0, right_mean = 0.0;
    for (int x = left; x <= right; ++x) {
        const unsigned char *p = picture.at(x, row);
        if (!grey(p)) {
            fprintf(stderr, "check_slice_picture: pixel %d, %d is not grey\n", x, row);
            return 1;
        }
        if (x < left + quarter) left_mean += p[0];
        if (x > right - quarter) right_mean += p[0];
    }
    left_mean /= quarter;
    right_mean /= quarter;
    printf("quad from %d to %d, left quarter %.0f, right quarter %.0f\n", left, right, left_mean,
           right_mean);
    return left_mean < 110.0 && right_mean > 180.0 ? 0 : 1;
}
