#ifndef DEZAVA_VO_VORN_FILE_FWD_H
#define DEZAVA_VO_VORN_FILE_FWD_H

// The handle of a volume file open for input or output; the record itself is
// declared with volume file input.

// Files may have more dimensions than a volume; the tables of an open file
// hold up to this many.
#define VORN_MAX_FILE_DIMS 100

struct vorn_file_struct;
typedef vorn_file_struct *Vorn_file;

#endif
