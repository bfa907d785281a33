// A level's cost as a function of a model's parameters, for the optimiser.

#include "Registration/register_level.h"

#include <algorithm>
#include <cmath>

namespace {

// Carried through minimise_function's data pointer to both callbacks.
struct level_problem {
    const register_level *level;
    const register_model *model;
};

// These are the source's world-to-voxel rows as an affine_map.
affine_map source_to_voxel(const register_image &source) {
    affine_map v;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            v.m[r][c] = source.to_voxel[r][c];
    return v;
}

// The cost sees sample point to source voxel, which is to_voxel after the model's map M(x). by_map
// receives d cost / d map only when a gradient is asked for.
Real parameters_cost(void *data, const Real x[], Real gradient[]) {
    const level_problem &p = *static_cast<const level_problem *>(data);
    const affine_map to_voxel = source_to_voxel(*p.level->source);
    const affine_map map = compose_affine(to_voxel, model_map(*p.model, x));
    affine_map by_map;
    const Real value = p.level->cost->evaluate(map, gradient != nullptr ? &by_map : nullptr, nullptr);
    if (gradient == nullptr) return value;
    // d cost / d x_k = sum over the map's numbers of (d cost / d map) times
    // (d map / d x_k), d map = to_voxel's linear part times d M.
    affine_map derivatives[REGISTER_MAX_PARAMETERS];
    model_derivatives(*p.model, x, derivatives);
    const int n = model_n_parameters(p.model->kind);
    for (int k = 0; k < n; ++k) {
        Real sum = 0.0;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) {
                Real d = 0.0;
                for (int m = 0; m < 3; ++m)
                    d += to_voxel.m[r][m] * derivatives[k].m[m][c];
                sum += by_map.m[r][c] * d;
            }
        // A cost that is not finite gives a zero gradient rather than a non-finite one.
        gradient[k] = std::isfinite(value) ? sum : 0.0;
    }
    return value;
}

// The optimiser measures a step by how far it moves the samples' box, in mm.
Real parameters_move(void *data, const Real from[], const Real to[]) {
    const level_problem &p = *static_cast<const level_problem *>(data);
    return largest_corner_move(*p.level->samples, model_map(*p.model, from),
                               model_map(*p.model, to));
}

} // namespace

Real largest_corner_move(const register_samples &samples, const affine_map &a,
                         const affine_map &b) {
    Real most = 0.0;
    // Bits 0, 1 and 2 of corner pick the high end in x, y and z. For example, corner 5 (binary
    // 101) is (high x, low y, high z).
    for (int corner = 0; corner < 8; ++corner) {
        const Real point[3] = {corner & 1 ? samples.high[0] : samples.low[0],
                               corner & 2 ? samples.high[1] : samples.low[1],
                               corner & 4 ? samples.high[2] : samples.low[2]};
        Real pa[3], pb[3];
        apply_affine(a, point, pa);
        apply_affine(b, point, pb);
        const Real dx = pb[0] - pa[0], dy = pb[1] - pa[1], dz = pb[2] - pa[2];
        most = std::max(most, std::sqrt(dx * dx + dy * dy + dz * dz));
    }
    return most;
}

Real level_cost_of_map(const register_level &level, const affine_map &map) {
    return level.cost->evaluate(compose_affine(source_to_voxel(*level.source), map), nullptr,
                                nullptr);
}

level_outcome optimise_level(const register_level &level, const register_model &model,
                             int max_iterations) {
    level_problem problem{&level, &model};
    // All-zero parameters make model_map return model.start, so each level begins from the start.
    Real x[REGISTER_MAX_PARAMETERS] = {};
    const optimiser_settings settings{max_iterations, level.tolerance, level.max_step};
    optimiser_result result;
    minimise_function(model_n_parameters(model.kind), x, parameters_cost, parameters_move,
                      &problem, &settings, &result);
    return level_outcome{model_map(model, x), result.value, result.n_iterations};
}
