#ifndef DEZAVA_VO_REGISTER_SAMPLES_H
#define DEZAVA_VO_REGISTER_SAMPLES_H

// Inside the registration: the target's voxels a level measures the match
// at. Every voxel inside the target's mask, or a subset chosen with a fixed
// seed: the candidates, in their order, are cut into as many equal strata as
// samples are wanted and one voxel is drawn from each, so the subset is
// spread evenly over the target and the same from run to run.

#include <cstdint>
#include <vector>

#include "Prog_utils/basic.h"
#include "Registration/register_image.h"

struct register_samples {
    int64_t n = 0;
    std::vector<float> points; // 3 a sample: the voxel's world position minus the centre
    std::vector<float> values; // the target's value there
    // The box the points span, about the centre.
    Real low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
    // Their root mean square distance from the centre, in mm (at least 1).
    Real radius = 1.0;
};

// The next number of a splitmix64 sequence: small, fast and the same on
// every machine, unlike the standard library's distributions.
uint64_t next_random(uint64_t *state);

// The voxels of target (inside its mask when it has one) as samples about
// centre: all of them when max_samples is 0 or at least their number, else
// max_samples of them drawn with seed.
void choose_samples(const register_image &target, const Real centre[3], int64_t max_samples,
                    uint64_t seed, register_samples *samples);

#endif
