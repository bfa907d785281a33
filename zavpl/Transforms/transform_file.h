#ifndef ZAVPL_TRANSFORM_FILE_H
#define ZAVPL_TRANSFORM_FILE_H

// Linear transforms in transform files (default suffix "xfm").

#include <dezava_vo.h>

// Writes transform to filename (".xfm" added to a name without extension),
// with comments (may be null) as comment lines. A singular matrix is refused
// with a message before any file is made. ERROR when the open, a write or the
// close fails.
Status write_transform_file(const char *filename, const char *comments, Transform *transform);

// Reads a linear transform from filename (or, when that does not exist,
// filename with ".xfm"). A missing or damaged file, or one holding another
// kind of transform, is ERROR with a message, and transform is untouched.
Status read_transform_file(const char *filename, Transform *transform);

#endif
