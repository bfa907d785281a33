#ifndef DEZAVA_VO_REGISTER_LEVEL_H
#define DEZAVA_VO_REGISTER_LEVEL_H

// Inside the registration: one level of the pyramid, where a model's
// parameters meet the cost. The cost sees the map from sample points to
// the source level's voxels; the model's parameters are carried through
// it and its derivative back onto them, and the optimiser sees only a
// function of the parameters.

#include "Registration/register_costs.h"
#include "Registration/register_model.h"
#include "Registration/register_optimiser.h"

struct register_level {
    const register_image *source; // the source at this level
    const register_samples *samples;
    register_cost_function *cost;
    Real max_step;  // mm a step may move the samples' box
    Real tolerance; // mm of such a move that ends the level
};

struct level_outcome {
    affine_map map; // the best map found
    Real cost;
    int n_iterations;
};

// The cost of map (sample point to source world) at the level.
Real level_cost_of_map(const register_level &level, const affine_map &map);

// The model's parameters optimised at the level from model.start, for at
// most max_iterations steps.
level_outcome optimise_level(const register_level &level, const register_model &model,
                             int max_iterations);

// How far the map b moves the corners of the samples' box from where a
// puts them, in mm at most.
Real largest_corner_move(const register_samples &samples, const affine_map &a,
                         const affine_map &b);

#endif
