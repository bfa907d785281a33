#ifndef IVSNAP_VOLUME_H
#define IVSNAP_VOLUME_H

// A volume's picture from files: the volume, its map, labels, label names
// and overlays read as the options name them, then drawn by the picture
// library.

#include <string>

#include <zavpicture.h>

#include "ivsnap_options.h"

// Draws the volume in options.input_filename into *picture. False with *why
// on one line when an input cannot be read or an option does not fit it.
bool render_volume_slices(const SnapOptions &options, RgbImage *picture, std::string *why);

#endif
