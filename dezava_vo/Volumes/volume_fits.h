#ifndef DEZAVA_VO_VOLUME_FITS_H
#define DEZAVA_VO_VOLUME_FITS_H

// Whether a volume about to be made (its sizes and type set, its voxels not
// yet allocated) fits where it will be held, through check_size_fits.

#include "Prog_utils/basic.h"
#include "Volumes/volume.h"

// OK when the volume's voxels fit: in memory, or, when alloc_volume_data
// will cache it, its blocks in memory and every voxel in the cache's
// temporary file (the maker will write them all); and, when output_filename
// is not null, every voxel in that file as well (on one file system, the
// two together). ERROR after one message naming what (e.g. "the resampled
// volume"), its sizes and what is available.
Status check_volume_fits(Volume volume, const char *what, const char *output_filename);

// The bytes of the volume's voxels in its storage type; UINT64_MAX when
// they cannot be counted.
uint64_t get_volume_n_bytes(Volume volume);

// "a x b x c voxels of n bytes" for the volume's sizes and storage type.
void describe_volume_sizes(Volume volume, char *text, size_t text_size);

#endif
