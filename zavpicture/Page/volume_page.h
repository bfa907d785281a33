#ifndef ZAVPICTURE_PAGE_VOLUME_PAGE_H
#define ZAVPICTURE_PAGE_VOLUME_PAGE_H

// The volume page: one HTML file that shows a volume as three orthogonal
// slices in world orientation with their letters; a click or drag moves the
// crosshair in all three, and the page says the world point (mm), the voxel
// and the values there (the map's, and the label's name); a slider sets the
// map's threshold; a colour bar; surfaces in a fourth, 3-D panel. It holds
// everything it shows (the voxels at their own resolution, up to
// PAGE_VOXEL_LIMIT voxels a volume, every step-th voxel beyond, as the page
// says) and loads nothing, from a file: URL too.

#include <string>

#include "file_contents.h"
#include "volume_picture.h"

// The page of the inputs (the image's voxels in memory: no reader), with
// the options a page takes: background, cut (the first crosshair), range,
// colour_coding, the map's threshold, two_sided, stat_colour_coding and
// stat_range, label_opacity, title. A volume of more than limit voxels is
// held every step-th voxel. False with *why on one line when the inputs or
// options cannot make a page.
bool volume_page_contents(const VolumePictureInputs &inputs, const VolumePictureOptions &options,
                          int64_t limit, FileContents *contents, std::string *why);

// The page written to path ("-" for standard output): whole, under a
// temporary name renamed into place, or not at all. False with *why on one
// line.
bool write_volume_page(const std::string &path, const VolumePictureInputs &inputs,
                       const VolumePictureOptions &options, std::string *why);

#endif
