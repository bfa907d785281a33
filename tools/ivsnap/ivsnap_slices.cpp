#include "ivsnap_slices.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ivsnap_slices_colour.h"
#include "ivsnap_slices_labels.h"
#include "ivsnap_slices_layout.h"
#include "ivsnap_slices_overlay.h"
#include "ivsnap_slices_plane.h"
#include "ivsnap_slices_sampling.h"
#include "ivsnap_slices_volume.h"

namespace {

// Sagittal, coronal and axial through the cut point, or the montage's axial
// slices evenly spread through the volume's height, lowest first.
std::vector<SliceGrid> plan_grids(const SnapOptions &options, const SnapVolume &image,
                                  const double cut[3]) {
    std::vector<SliceGrid> grids;
    if (options.montage > 0) {
        double extent = image.hi[2] - image.lo[2];
        for (int k = 0; k < options.montage; ++k) {
            double z = image.lo[2] + (k + 0.5) * extent / options.montage;
            grids.push_back(make_slice_grid(2, z, image.lo, image.hi, image.step));
        }
    } else {
        for (int axis = 0; axis < 3; ++axis)
            grids.push_back(make_slice_grid(axis, cut[axis], image.lo, image.hi, image.step));
    }
    return grids;
}

int montage_columns(int n) {
    int columns = (int)std::ceil(std::sqrt((double)n));
    return std::max(1, columns);
}

std::string point_text(const double p[3]) {
    char text[100];
    snprintf(text, sizeof(text), "%g %g %g", p[0], p[1], p[2]);
    return text;
}

// The background everywhere: the first row pixel by pixel, the others
// copies of it.
void fill_picture(const unsigned char background[3], RgbImage *picture) {
    size_t row_bytes = 3 * (size_t)picture->width;
    if (picture->pixels.empty() || row_bytes == 0) return;
    unsigned char *first = picture->pixels.data();
    for (size_t i = 0; i < row_bytes; i += 3)
        std::copy(background, background + 3, first + i);
    for (size_t at = row_bytes; at < picture->pixels.size(); at += row_bytes)
        memcpy(first + at, first, row_bytes);
}

} // namespace

bool render_volume_slices(const SnapOptions &options, RgbImage *picture, std::string *why) {
    // Every input is read before any drawing, so that a bad one costs little.
    // Set in the environment, every sample takes the library's evaluation of
    // the whole volume: the path the faster ones are compared with.
    const bool general = getenv("IVSNAP_GENERAL_SAMPLING") != nullptr;
    SnapVolume image;
    if (!open_snap_volume(options.input_filename, "volume", &image, why)) return false;
    double cut[3];
    for (int c = 0; c < 3; ++c)
        cut[c] = options.cut_given ? options.cut[c] : (image.lo[c] + image.hi[c]) / 2;
    if (options.cut_given && options.montage == 0 && !world_point_in_volume(image.volume, cut)) {
        *why = "cut point " + point_text(cut) + " is outside the volume " + options.input_filename;
        return false;
    }
    std::vector<SliceGrid> grids = plan_grids(options, image, cut);
    // Linear sampling needs only the voxels around the planes, read as
    // blocks of their own; the other degrees read those voxels into the
    // volume, and evaluate it.
    std::vector<VoxelBox> boxes;
    if (!general)
        for (const SliceGrid &grid : grids)
            boxes.push_back(grid_voxel_box(image.volume, grid, options.degrees_continuity));
    std::vector<VoxelBlock> blocks;
    why->clear();
    if (!(options.degrees_continuity == 0 &&
          read_snap_blocks(&image, "volume", boxes, &blocks, why))) {
        if (!why->empty()) return false;
        blocks.clear();
        if (!read_snap_voxels(&image, "volume", boxes, why)) return false;
    }
    SnapVolume labels;
    if (!options.labels.empty() && !read_snap_volume(options.labels, "label volume", &labels, why))
        return false;
    SliceOverlays overlays;
    for (const std::string &path : options.overlays)
        if (!overlays.add_file(path, why)) return false;
    if (options.overlay_colour_given) overlays.set_colour(options.overlay_colour);
    ValueColours colours;
    if (!colours.set_scale(options.colour_coding, why)) return false;

    unsigned char background[3];
    for (int c = 0; c < 3; ++c)
        background[c] = (unsigned char)std::lround(options.background[c] * 255.0);
    int columns = options.montage > 0 ? montage_columns(options.montage) : 3;
    std::vector<PanelPlace> places = place_panels(grids, columns, options.size_given, options.width,
                                                  options.height, IVSNAP_MAX_SIZE, picture);

    SliceWork work;
    work.volume = image.volume;
    work.grids = &grids;
    work.blocks = &blocks;
    work.degrees_continuity = options.degrees_continuity;
    work.general = general;
    work.overlays = &overlays;
    work.places = &places;
    work.width = picture->width;
    work.height = picture->height;
    std::vector<SliceSamples> samples;
    ValueHistogram histogram;
    std::vector<PixelWrite> overlay_pixels;
    sample_and_draw(work, &samples, &histogram, &overlay_pixels);
    double low = options.range[0], high = options.range[1];
    if (!options.range_given) percentile_range(samples, histogram, &low, &high);
    colours.set_range(low, high);

    fill_picture(background, picture);
    // One buffer for all panels: fresh pages cost more than the painting.
    std::vector<unsigned char> rgb;
    std::vector<int> values;
    for (size_t k = 0; k < grids.size(); ++k) {
        colours.paint(samples[k], background, &rgb);
        if (labels.volume != nullptr) {
            sample_labels(labels.volume, grids[k], &values);
            blend_labels(values, grids[k].nh, grids[k].nv, options.label_opacity, &rgb);
        }
        paint_panel(rgb, grids[k], places[k], picture);
    }
    apply_pixel_writes(overlay_pixels, picture);
    return true;
}
