#ifndef DEZAVA_VO_REGISTER_MODEL_H
#define DEZAVA_VO_REGISTER_MODEL_H

// Inside the registration: the transform model and its parameters. The
// registration looks for the map from target world to source world (each
// target sample goes there); the model writes it as a change D of a start
// map: M = D after start, with
//
//   D(x) = pivot + t + R(w) S H (x - pivot)
//
// t the first three parameters (mm), w a rotation vector (the axis times the
// angle), S scales and H shears, the pivot where the start carries the
// target's centre. Rotation, scale and shear parameters are multiplied by
// the samples' radius, so that a unit of any parameter moves the target's
// points about 1 mm: the optimiser sees parameters of one kind, and all
// parameters 0 are the start. Each level and each start of the search
// begins a model of its own from the map found so far.

#include "Prog_utils/basic.h"
#include "Registration/register_affine.h"
#include "Registration/register_volumes.h"

#define REGISTER_MAX_PARAMETERS 12

struct register_model {
    Register_model kind;
    affine_map start; // target world minus the target's centre, to source world
    Real pivot[3];
    Real radius;
};

// 3, 6, 7 or 12.
int model_n_parameters(Register_model kind);

// The start and pivot for start, radius from the samples.
register_model make_register_model(Register_model kind, const affine_map &start, Real radius);

// The map M of parameters p.
affine_map model_map(const register_model &model, const Real p[]);

// The derivative of model_map by each parameter (central differences of a
// map that is smooth in its parameters, exact to about 1e-8 of its size).
void model_derivatives(const register_model &model, const Real p[],
                       affine_map derivatives[REGISTER_MAX_PARAMETERS]);

// The rotation of rotation vector w (axis times angle in radians), by
// Rodrigues' formula.
void rotation_of_vector(const Real w[3], Real rotation[3][3]);

// The rotation R = Rz(rz) Ry(ry) Rx(rx) of angles in degrees, each
// counterclockwise about its axis by the right-hand rule.
void rotation_of_angles(const Real degrees[3], Real rotation[3][3]);

#endif
