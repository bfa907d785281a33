// The coarsest level's search over a grid of rotations.

#include "Registration/register_search.h"

#include <algorithm>
#include <cmath>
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
                               Register_model model, Real degrees, int max_iterations,
                               const affine_map *other_start) {
    struct candidate {
        Real cost;
        int index;
        affine_map map;
    };
    // Every rotation about each start: index n_angles * s + the rotation's
    // number for start s.
    const int n_angles = angles_per_axis * angles_per_axis * angles_per_axis;
    const affine_map *starts[2] = {&start, other_start};
    const int n_starts = other_start != nullptr ? 2 : 1;
    std::vector<candidate> candidates;
    for (int index = 0; index < n_starts * n_angles; ++index) {
        Real angles[3];
        int rest = index % n_angles;
        for (int a = 0; a < 3; ++a, rest /= angles_per_axis)
            angles[a] = degrees * ((rest % angles_per_axis) - angles_per_axis / 2) /
                        (angles_per_axis / 2);
        Real rotation[3][3];
        rotation_of_angles(angles, rotation);
        const affine_map map = turned(*starts[index / n_angles], rotation);
        candidates.push_back(candidate{level_cost_of_map(level, map), index, map});
    }
    // Ties go to the earlier rotation, so the order is fixed.
    std::sort(candidates.begin(), candidates.end(), [](const candidate &a, const candidate &b) {
        return a.cost < b.cost || (a.cost == b.cost && a.index < b.index);
    });

    // The best few of each start's grid are refined, and each unturned
    // start always: volumes that need no turn are the common case, and a
    // coarse grid of costs can rank it low.
    std::vector<const candidate *> refined;
    int taken[2] = {0, 0};
    for (const candidate &c : candidates) {
        const int s = c.index / n_angles;
        if (taken[s] < SEARCH_REFINED_STARTS || c.index % n_angles == n_angles / 2) {
            refined.push_back(&c);
            ++taken[s];
        }
    }
    const Register_model first_model =
        model == REGISTER_RIGID ? REGISTER_RIGID : REGISTER_SIMILARITY;
    level_outcome best{start, HUGE_VAL, 0};
    for (const candidate *c : refined) {
        level_outcome outcome = optimise_level(
            level, make_register_model(first_model, c->map, level.samples->radius), max_iterations);
        if (model != first_model && std::isfinite(outcome.cost)) {
            const int steps = outcome.n_iterations;
            outcome = optimise_level(
                level, make_register_model(model, outcome.map, level.samples->radius),
                max_iterations);
            outcome.n_iterations += steps;
        }
        best.n_iterations += outcome.n_iterations;
        if (outcome.cost < best.cost) {
            best.map = outcome.map;
            best.cost = outcome.cost;
        }
    }
    return best;
}
