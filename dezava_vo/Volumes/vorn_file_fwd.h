#ifndef DEZAVA_VO_VORN_FILE_FWD_H
#define DEZAVA_VO_VORN_FILE_FWD_H

// The handle of a volume file open for input or output; the record itself is
// declared with volume file input.

struct vorn_file_struct;
typedef vorn_file_struct *Vorn_file;

#endif
