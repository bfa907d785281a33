#ifndef DEZAVA_VO_NIFTI_FILES_H
#define DEZAVA_VO_NIFTI_FILES_H

// NIfTI files behind the VR2 calls of the VORN library: a file opened here
// gets an identifier from the library's registry of back ends, and answers
// every call as a VORN file of the same image would. Its image is "image";
// its dimensions are "xspace", "yspace" and "zspace" (always all three, of
// size 1 where the image has fewer), "time" for dim[4] and
// "vector_dimension" for dim[5], slowest first as the file stores them; each
// spatial dimension variable carries the step, start and direction cosines
// of the header's world affine; "image-min" and "image-max" carry the real
// range (scl_slope and scl_inter at the ends of an integer type's range, the
// values' own range for floating-point images); the variable "nifti_header"
// carries the form codes and the intent; the global "history" is the
// header's descrip.
//
// Writing goes the same way: the volume output defines a VORN file on an
// identifier made here, and the close writes the NIfTI file.

#include <string>

#include "Prog_utils/basic.h"

// Opens the NIfTI file at path (the header file or the image file of a
// pair) for reading: its identifier, or -1 after a message saying why.
int open_nifti_file(const char *path);

// Creates a NIfTI file at write_name: compressed (".nii.gz") or not, NIfTI
// version 1 or 2 (0: 1 unless the sizes need 2), packed at level (gzip
// levels 0 to 12; below 0: 1). Its identifier, or -1 after a message.
int create_nifti_file(const char *write_name, bool compressed, int version, int level);

// For an identifier of a compressed NIfTI file read, unpacks its image now
// (FALSE after a message when it is damaged); TRUE for any other identifier.
bool prepare_nifti_image(int id);

// The message for a NIfTI file that cannot be read, why being what
// read_nifti_header and the image readers say.
void print_nifti_failure(const char *path, const std::string &why);

#endif
