#ifndef ZAVPICTURE_VOLUME_PICTURE_H
#define ZAVPICTURE_VOLUME_PICTURE_H

// Pictures of a volume: three orthogonal panels through a world point, or
// a montage of axial slices, with a statistics map, a label volume and
// surfaces, lines and markers over them, and the text a figure needs
// (orientation letters, slice positions, a title, a colour bar, a legend of
// labels), drawn into 8-bit RGB pixels in memory, without a graphics
// library. The volumes and objects are the caller's, in memory; what is
// drawn is what ivsnap writes for the same files and options.

#include <map>
#include <string>
#include <vector>

#include <zavpl.h>

#include "Picture/large_buffer.h"
#include "Picture/rgb_image.h"
#include "Slices/plane.h"
#include "volume_picture_options.h"

// Where a volume's voxels come from when they are not yet in memory (a
// file read only where the slices pass): the picture asks for the voxels
// around its planes, once, before it samples them.
class PictureVoxelReader {
  public:
    virtual ~PictureVoxelReader() = default;
    // The voxels of the boxes as blocks of their own in *memory; false with
    // *why empty, having read nothing, when they cannot be read so (then
    // read_voxels); false with *why on one line when a read fails.
    virtual bool read_blocks(const std::vector<VoxelBox> &boxes, std::vector<VoxelBlock> *blocks,
                             LargeBuffer *memory, std::string *why) = 0;
    // At least the voxels of the boxes into the volume itself; false with
    // *why on one line when a read fails.
    virtual bool read_voxels(const std::vector<VoxelBox> &boxes, std::string *why) = 0;
};

// An object list of the caller's, drawn where it cuts the slices.
struct PictureObjects {
    int n_objects = 0;
    object_struct **objects = nullptr;
};

// What the picture shows. Every volume has exactly three dimensions, all
// spatial, and its voxels in memory (or, for the image, a reader).
struct VolumePictureInputs {
    Volume image = nullptr;
    PictureVoxelReader *image_reader = nullptr;
    // How messages name the volumes: "the volume head.vrn".
    std::string image_name = "the volume";
    // The image came from a NIfTI file: a page tells its voxels as NIfTI's
    // i, j, k (the fastest first); else in the volume's own order.
    bool image_in_nifti_order = false;
    // On any grid of their own: sampled at each pixel's world point.
    Volume labels = nullptr;
    std::string labels_name = "the label volume";
    Volume stat = nullptr;
    std::string stat_name = "the statistics map";
    // With label names (even none), a legend of the labels shown.
    const std::map<int, std::string> *label_names = nullptr;
    std::vector<PictureObjects> overlays;
};

// Draws the picture into *picture. False with *why on one line when an
// option is out of range or does not fit the inputs, a volume cannot be
// sliced, or the image's voxels cannot be read; *picture is then empty.
// Pictures of volumes of their own may be drawn on several threads at once
// (with named colour scales, not colour-coding files, and while the
// allocation checker, DEBUG_ALLOC, is off); the same inputs and options
// give the same pixels.
bool draw_volume_picture(const VolumePictureInputs &inputs, const VolumePictureOptions &options,
                         RgbImage *picture, std::string *why);

#endif
