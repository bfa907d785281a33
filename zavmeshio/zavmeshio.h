#ifndef ZAVMESHIO_H
#define ZAVMESHIO_H

// Surfaces to and from the files of other tools: glTF, PLY, STL, GIFTI and
// an interactive HTML page written from object lists; PLY, STL and GIFTI
// read into polygon meshes, and GIFTI's values per vertex and labels read
// and written.

#include <zavpl.h>

#include "gifti_files.h"
#include "mesh_files.h"
#include "mesh_readers.h"

#endif
