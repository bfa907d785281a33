#ifndef ZAVINVENTOR_H
#define ZAVINVENTOR_H

// Graphics objects to Open Inventor nodes, and volume slices to textures.

#include <oozavpl.h>

#include "zav_to_iv.h"
#include "iv_scene_text.h"
#include "inventor_vorn_volume.h"

#endif
