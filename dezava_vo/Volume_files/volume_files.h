#ifndef DEZAVA_VO_VOLUME_FILES_H
#define DEZAVA_VO_VOLUME_FILES_H

// The kind of a volume file, chosen once when it is opened or created: a
// NIfTI file (by the NIfTI header it starts with, else by a NIfTI name) or
// a VORN file. Either way the file answers the VORN library's calls on the
// identifier given here, so nothing above asks which kind it holds.

#include "Prog_utils/basic.h"
#include "Volume_files/vorn_output_options.h"

// Opens the volume file at the expanded name for reading: its identifier,
// or -1 after a message saying why (a file that is neither kind, one that
// is damaged or truncated, one the volume model cannot hold).
int open_volume_file(const char *expanded);

// TRUE when open_volume_file takes the file as NIfTI (and so has said why
// when it fails).
BOOLEAN is_nifti_volume_file(const char *expanded);

// open_volume_file, and when a file of the other kind cannot be opened,
// message (a format taking the name) printed, then the reason on a line of
// its own (print_failure_reason): the system's reason, not a volume file,
// or damaged or truncated.
int open_volume_file_saying_why(const char *expanded, const char *message);

// Readies the image of a file opened for volume input: a compressed NIfTI
// file is unpacked whole now, so that a damaged one is found before any
// voxel is read. FALSE after a message when it is damaged.
BOOLEAN prepare_volume_file_image(int id);

// TRUE when a file of this name is written as NIfTI: ".nii" or ".nii.gz".
BOOLEAN is_nifti_output_file(const char *name);

// Creates a volume file at write_name, of the kind name (the name it will
// have once complete) asks for, with the version and compression the options
// ask for (null: the defaults). Its identifier, or -1 after a message.
int create_volume_file(const char *name, const char *write_name,
                       const vorn_output_options *options);

// The dimension order a NIfTI file stores n volume dimensions in (vector,
// time, z, y, x, those present), into names; FALSE, leaving names alone,
// when a name is not one of those.
BOOLEAN nifti_dimension_order(int n, const char *const volume_names[], const char *names[]);

// What a NIfTI sform or qform code says ("unknown", "scanner", "aligned",
// "talairach", "mni", "template"), and an intent code ("t test", "label",
// ...), as nibabel names them; "" for a code without a name.
const char *nifti_form_name(int code);
const char *nifti_intent_name(int code);

#endif
