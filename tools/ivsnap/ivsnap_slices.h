#ifndef IVSNAP_SLICES_H
#define IVSNAP_SLICES_H

// The slice renderer: a volume file drawn as three orthogonal panels through
// a world point, or as a montage of axial slices, with object files and a
// label volume over them, in memory and without a graphics library.

#include <string>

#include "ivsnap_options.h"
#include "ivsnap_render.h"

// Draws the volume in options.input_filename into *picture. False with *why
// on one line when an input cannot be read or an option does not fit it.
bool render_volume_slices(const SnapOptions &options, RgbImage *picture, std::string *why);

#endif
