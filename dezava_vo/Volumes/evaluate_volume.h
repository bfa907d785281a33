#ifndef DEZAVA_VO_EVALUATE_VOLUME_H
#define DEZAVA_VO_EVALUATE_VOLUME_H

// Interpolation of a volume at a non-integer voxel or world position, with
// optional first and second derivatives. degrees_continuity -1 is nearest
// voxel, 0 linear, 1 quadratic, 2 cubic. Results are real values.

#include <cstdint>

#include "Prog_utils/basic.h"
#include "Volumes/volume.h"

// Evaluates volume at voxel (one coordinate per dimension). Dimensions with
// interpolating_dimensions[d] FALSE are taken whole, giving one value per
// combination of their indexes (null: every dimension interpolates).
// first_deriv[value][i] and second_deriv[value][i][j] are along the
// interpolating dimensions in volume order, per voxel. Near the edge the
// degree falls to linear and nearest voxel when use_linear_at_edge is set;
// points outside take outside_value and zero derivatives. values,
// first_deriv and second_deriv may be null. Returns the number of values.
int evaluate_volume(Volume volume, const Real voxel[], const BOOLEAN interpolating_dimensions[],
                    int degrees_continuity, BOOLEAN use_linear_at_edge, Real outside_value,
                    Real values[], Real **first_deriv, Real ***second_deriv);

// The same at a world point with the three spatial dimensions interpolating;
// derivatives are along world x, y and z. Each output holds one entry per
// value and may be null. A volume without three spatial axes gives a
// message and no output.
void evaluate_volume_in_world(Volume volume, Real x, Real y, Real z, int degrees_continuity,
                              BOOLEAN use_linear_at_edge, Real outside_value, Real values[],
                              Real deriv_x[], Real deriv_y[], Real deriv_z[], Real deriv_xx[],
                              Real deriv_xy[], Real deriv_xz[], Real deriv_yy[], Real deriv_yz[],
                              Real deriv_zz[]);

// Above 0, evaluations without derivatives at points within tolerance of a
// voxel centre in every interpolating dimension take that voxel.
void set_volume_interpolation_tolerance(Real tolerance);

// Copies the real values of the voxels from start to end - 1 in every
// dimension, as far as they lie inside the volume, into coefs: voxel i at
// offset sum over d of (i[d] - start[d]) * inc[d]. Entries for voxels
// outside the volume are left as they are.
void extract_coefficients(Volume volume, const int start[], const int end[], Real coefs[],
                          const int64_t inc[]);

#endif
