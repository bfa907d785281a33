#ifndef DEZAVA_VO_VORN_OUTPUT_OPTIONS_H
#define DEZAVA_VO_VORN_OUTPUT_OPTIONS_H

// Options of volume file output. Callers pass a pointer; null means the
// defaults.

#include "Prog_utils/basic.h"
#include "Volumes/data_types.h"

struct vorn_output_options {
    // Real minimum and maximum for the whole file; unset while min >= max.
    Real global_image_range[2];
    // Dimension order of the output file (owned copies, null when unset).
    STRING dimension_names[MAX_DIMENSIONS];
    // TRUE once use_volume_starts_and_steps was chosen explicitly.
    BOOLEAN use_starts_set;
    // Take steps, starts and direction cosines from the volume's own fields
    // instead of decomposing its voxel-to-world transform.
    BOOLEAN use_volume_starts_and_steps;
    // Version of the file created: 1 (netCDF) or 2 (HDF5), or 0 for the
    // library's rule (the "VORN_FORCE_V2" switch, else version 2 once only
    // version 2 files have been opened, else version 1).
    int file_version;
    // Version 2 files: chunks of the image this many voxels long along each
    // dimension (at most the dimension), stored without compression and
    // without a chunk cache (for writers of whole chunks); 0 (the default)
    // for the environment's "VORN_CHUNKING" and "VORN_COMPRESS".
    int chunk_length;
    // Deflate level of the image: 0 to 9 for a VORN version 2 file, 0 to 12
    // for a compressed NIfTI file; -1 for the default ("VORN_COMPRESS" for
    // VORN files, 1 for NIfTI files, nibabel's level).
    int compression_level;
};
typedef vorn_output_options VIO_vorn_output_options;

// Writes the defaults: range (0, -1), no names, both flags FALSE, file
// version 0 (the library's rule), chunk length 0, compression level -1. Names the
// record held before are not freed.
void set_default_vorn_output_options(vorn_output_options *options);

// dest = src with its own copies of the names; a null src gives the defaults.
void copy_vorn_output_options(const vorn_output_options *src, vorn_output_options *dest);

// Frees the five names (they become null).
void delete_vorn_output_options(vorn_output_options *options);

// Replaces the first n_dimensions names (0 to 5) by copies of the given ones.
void set_vorn_output_dimensions_order(vorn_output_options *options, int n_dimensions,
                                      const char *const dimension_names[]);

void set_vorn_output_real_range(vorn_output_options *options, Real real_min, Real real_max);

// Sets use_volume_starts_and_steps to flag and use_starts_set to TRUE.
void set_vorn_output_use_volume_starts_and_steps_flag(vorn_output_options *options, BOOLEAN flag);

// Asks for version 1 or 2 files, overriding the library's rule either way,
// or 0 for the rule again. Any other version: message, ERROR, options
// unchanged.
Status set_vorn_output_file_version(vorn_output_options *options, int version);

// Asks version 2 files for chunks of length voxels along each dimension,
// uncompressed (lengths of 4 or less mean contiguous), or 0 for the
// environment's choice. A negative length: message, ERROR, options unchanged.
Status set_vorn_output_chunk_length(vorn_output_options *options, int length);

// Asks for a deflate level (see compression_level), or -1 for the default.
// A level outside -1 to 12: message, ERROR, options unchanged.
Status set_vorn_output_compression_level(vorn_output_options *options, int level);

// The creation mode bits that ask the file layer for the options' version
// (none for version 0); null options are the defaults.
int get_vorn_output_creation_mode(const vorn_output_options *options);

#endif
