#ifndef ZAVPICTURE_H
#define ZAVPICTURE_H

// Pictures of volumes drawn in memory (three panels or a montage, with a
// statistics map, labels, surfaces and every annotation), the text and
// frame around them, PNG files, and the interactive page of a volume.

#include <zavpl.h>

#include "Frame/frame.h"
#include "Frame/orientation_axes.h"
#include "Inputs/object_files.h"
#include "Inputs/volume_file.h"
#include "Page/volume_page.h"
#include "Picture/colour_scales.h"
#include "Picture/png_encode.h"
#include "Picture/png_file.h"
#include "Picture/design_picture.h"
#include "Picture/rgb_image.h"
#include "Text/text_draw.h"
#include "volume_picture.h"
#include "volume_picture_options.h"

#endif
