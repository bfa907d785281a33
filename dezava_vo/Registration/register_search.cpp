// The coarsest level's search over a grid of rotations.

#include "Registration/register_search.h"

#include <algorithm>
#include <vector>

namespace {

const int angles_per_axis = 5;

// start turned by rotation about the point start carries the centre to.
affine_map turned(const affine_map &start, const Real rotation[3][3]) {
    affine_map turn;
    for (int r = 0; r < 3; ++r) {
        turn.m[r][3] = start.m[r][3];
        for (int c = 0; c < 3; ++c) {
            turn.m[r][c] = rotation[r][c];
            turn.m[r][3] -= rotation[r][c] * start.m[c][3];
        }
    }
    return compose_affine(turn, start);
}

} // namespace

level_outcome search_rotations(const register_level &level, const affine_map &start,
                               Register_model model, Real degrees, int max_iterations) {
    struct candidate {
        Real cost;
        int index;
        affine_map map;
    };
    std::vector<candidate> candidates;
    for (int index = 0; index < angles_per_axis * angles_per_axis * angles_per_axis; ++index) {
        Real angles[3];
        int rest = index;
        for (int a = 0; a < 3; ++a, rest /= angles_per_axis)
            angles[a] = degrees * ((rest % angles_per_axis) - angles_per_axis / 2) /
                        (angles_per_axis / 2);
        Real rotation[3][3];
        rotation_of_angles(angles, rotation);
        const affine_map map = turned(start, rotation);
        candidates.push_back(candidate{level_cost_of_map(level, map), index, map});
    }
    // Ties go to the earlier rotation, so the order is fixed.
    std::sort(candidates.begin(), candidates.end(), [](const candidate &a, const candidate &b) {
        return a.cost < b.cost || (a.cost == b.cost && a.index < b.index);
    });

    const Register_model refine_model = model == REGISTER_RIGID ? REGISTER_RIGID : REGISTER_SIMILARITY;
    level_outcome best{start, HUGE_VAL, 0};
    for (int k = 0; k < SEARCH_REFINED_STARTS && k < (int)candidates.size(); ++k) {
        const register_model refine =
            make_register_model(refine_model, candidates[(size_t)k].map, level.samples->radius);
        const level_outcome outcome = optimise_level(level, refine, max_iterations);
        best.n_iterations += outcome.n_iterations;
        if (outcome.cost < best.cost) {
            best.map = outcome.map;
            best.cost = outcome.cost;
        }
    }
    return best;
}
