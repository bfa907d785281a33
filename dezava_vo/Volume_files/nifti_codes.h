#ifndef DEZAVA_VO_NIFTI_CODES_H
#define DEZAVA_VO_NIFTI_CODES_H

// The codes of a NIfTI header a volume keeps (volume.h, nifti_codes) on their
// way through volume files: in the variable "nifti_header" of any volume
// file, a NIfTI file's own or a VORN file's written from such a volume.

#include "Volumes/volume.h"

// The codes in an open volume file, or codes->set FALSE when it has none.
void read_nifti_codes(int cdfid, nifti_codes_struct *codes);

// Defines the variable holding the codes in a file being defined; nothing
// for codes not set. FALSE when the file refuses it.
BOOLEAN define_nifti_codes(int cdfid, const nifti_codes_struct *codes);

#endif
