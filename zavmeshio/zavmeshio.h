#ifndef ZAVMESHIO_H
#define ZAVMESHIO_H

// Surfaces to and from the files of other tools: glTF, PLY, STL and an
// interactive HTML page written from object lists; PLY and STL read into
// polygon meshes.

#include <zavpl.h>

#include "mesh_files.h"
#include "mesh_readers.h"

#endif
