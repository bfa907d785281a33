#ifndef IVSNAP_VOLUME_H
#define IVSNAP_VOLUME_H

// A volume's picture or page from files: the volume, its map, labels, label
// names and overlays read as the options name them, then drawn or written
// by the picture library.

#include <string>

#include <zavpicture.h>

#include "ivsnap_options.h"

// Draws the volume in options.input_filename into *picture. False with *why
// on one line when an input cannot be read or an option does not fit it.
bool render_volume_slices(const SnapOptions &options, RgbImage *picture, std::string *why);

// Writes the volume's interactive page to options.output_filename. False
// with *why on one line when an input cannot be read, an option is one for
// pictures only, or the page cannot be written.
bool write_volume_page_file(const SnapOptions &options, std::string *why);

// True when the output's name asks for a page: ".html" or ".htm", in
// either case.
bool output_is_page(const std::string &output_filename);

#endif
