#ifndef VOLUME_HEADERS_H
#define VOLUME_HEADERS_H

// Volume files read by the volume programs in the file's own dimension
// order, a vector dimension included (the volume input would otherwise
// average it away).

#include <string>

#include <dezava_vo.h>

// The volume of path with its geometry, type and ranges but no voxels;
// with input (not null) the input is left open for the caller to look at
// and delete with delete_volume_input. Null after the library's messages.
Volume read_volume_header(const std::string &path, volume_input_struct *input = nullptr);

// The whole volume of path, stored as in the file; a volume too big for
// memory comes in the block cache. Null after the library's messages.
Volume read_whole_volume(const std::string &path);

#endif
