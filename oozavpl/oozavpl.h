#ifndef OOZAVPL_H
#define OOZAVPL_H

// The object-oriented volume wrapper.

#include <zavpl.h>

#include "kel_base_volume.h"
#include "kel_volume.h"

#endif
