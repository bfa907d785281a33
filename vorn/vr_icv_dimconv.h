#ifndef VORN_VR_ICV_DIMCONV_H
#define VORN_VR_ICV_DIMCONV_H

// Dimension conversion through an ICV: image dimensions presented flipped,
// resampled or centred, and a vector dimension averaged away. The access
// paths of the ICV call these for every attach, get and put.
//
// Image dimension i is variable dimension L - i, where L is the last
// variable dimension, or the one before it when the last is
// "vector_dimension": image dimension 0 varies fastest.

#include "vr_icv_struct.h"

// Set-up when an ICV with VR_ICV_DO_DIM_CONV is attached to cdfid/varid,
// after the plain attach and with the ICV detached: the image dimensions,
// their flips, factors, offsets, world steps and starts, the piece
// granularity and the copy tables. Attaches the ICV on success; 0 or -1.
int VR_icv_dimconv_init(vr_icv_type *icvp, int cdfid, int varid);

// Maps the ICV region icv_start/icv_count onto the variable's coordinates;
// without dimension conversion the two are the same. An image dimension's
// region must lie within its presented size (else "Invalid ICV
// coordinates", -1); the stored part it covers is clipped to the variable.
int VR_icv_coords_tovar(vr_icv_type *icvp, const long icv_start[], const long icv_count[],
                        long var_start[], long var_count[]);

// Moves one piece between the variable's layout and the caller's buffer:
// operation VR_PRIV_GET reads the piece buffer (bufstart/bufcount in the
// variable, in its type) into values, the caller's whole buffer over the
// ICV region of derv_icv_start/derv_icv_count; VR_PRIV_PUT fills the piece
// buffer from values. start and count are not used. 0.
int VR_icv_dimconvert(int operation, vr_icv_type *icvp, long start[], long count[], void *values,
                      long bufstart[], long bufcount[], void *buffer);

// The stored index of variable dimension vardim nearest to ICV coordinate
// icv_coord: itself outside the image dimensions; the first stored pixel
// behind a presented one, clamped to the stored range, within them.
long VR_icv_nearest_stored(const vr_icv_type *icvp, int vardim, long icv_coord);

// a / b rounded toward minus infinity, for b > 0: presented positions left
// of an image's first stored pixel are negative.
inline long VR_floor_div(long a, long b) {
    long quotient = a / b;
    return a % b != 0 && a < 0 ? quotient - 1 : quotient;
}

#endif
