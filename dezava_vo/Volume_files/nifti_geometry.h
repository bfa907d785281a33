#ifndef DEZAVA_VO_NIFTI_GEOMETRY_H
#define DEZAVA_VO_NIFTI_GEOMETRY_H

// Where a NIfTI image lies in the world, as the volume model holds it: the
// voxel-to-world affine the header gives (the sform when its code is above
// 0, else the qform when its code is, else the grid spacings alone, centred
// and with x flipped as nibabel places such an image), decomposed into a
// step, a start and a direction cosine per spatial axis; and the time axis.
// All in double precision.

#include "Volume_files/nifti_header.h"

// The affine of voxel index (i, j, k) to world (x, y, z): rows of the
// matrix and the translation in column 3.
void nifti_world_affine(const nifti_facts &facts, double affine[3][4]);

// The affine as the volume model's geometry of the x, y and z axes (image
// dimensions i, j and k): world = sum over axes of (start + step * index) *
// cosine.
struct nifti_axes {
    double step[3];
    double start[3];
    double cosine[3][3];
};
void nifti_axes_of_affine(const double affine[3][4], nifti_axes *axes);
// And back.
void nifti_affine_of_axes(const nifti_axes &axes, double affine[3][4]);

// The time axis in seconds: pixdim[4] and toffset in the units xyzt_units
// gives (seconds when it gives none; as they are for units of frequency).
// A step of 0 is 1.
void nifti_time_axis(const nifti_facts &facts, double *step, double *start);
// Seconds in one of the file's time units (1 for seconds, none, or hertz).
double nifti_seconds_per_time_unit(const nifti_facts &facts);

// The header's sform and qform fields for an affine: srow the affine itself,
// the quaternion and offsets of its nearest rotation, pixdim[0..3] the qfac
// and the column lengths.
void nifti_set_forms(const double affine[3][4], double srow[3][4], double quatern[3],
                     double qoffset[3], double pixdim[4]);

#endif
