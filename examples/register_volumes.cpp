// Lines one volume up with another: finds the rigid transform that carries a
// turned and shifted copy of a volume back onto it, then resamples the copy
// through that transform onto the volume's grid.
#include <cmath>
#include <cstdio>

#include <dezava_vo.h>

// A smooth head-like pattern with blobs off its centre, so that every turn
// shows.
static Real pattern(Real x, Real y, Real z) {
    auto blob = [](Real dx, Real dy, Real dz, Real r) {
        return std::exp(-(dx * dx + dy * dy + dz * dz) / (r * r));
    };
    return 100.0 * blob(x / 1.0, y / 1.3, z / 1.1, 36.0) + 80.0 * blob(x - 15, y - 12, z - 6, 7.0) +
           60.0 * blob(x + 12, y + 18, z - 12, 6.0) - 50.0 * blob(x + 5, y - 20, z + 15, 8.0) +
           40.0 * blob(x - 20, y + 5, z + 10, 5.0);
}

// 28 by 32 by 28 float voxels of 4 mm centred on the world origin, each the
// pattern at carry(its world point) (carry null: at the point itself).
static Volume make_volume(const Transform *carry) {
    Volume volume = create_volume(3, nullptr, NC_FLOAT, FALSE, 0.0, 0.0);
    int sizes[] = {28, 32, 28}; // z, y, x
    Real steps[] = {4.0, 4.0, 4.0}, starts[] = {-54.0, -62.0, -54.0};
    set_volume_sizes(volume, sizes);
    set_volume_separations(volume, steps);
    set_volume_starts(volume, starts);
    if (alloc_volume_data(volume) != OK) return nullptr;
    for (int k = 0; k < sizes[0]; ++k)
        for (int j = 0; j < sizes[1]; ++j)
            for (int i = 0; i < sizes[2]; ++i) {
                Real x, y, z;
                convert_3D_voxel_to_world(volume, k, j, i, &x, &y, &z);
                if (carry != nullptr) transform_point(carry, x, y, z, &x, &y, &z);
                set_volume_real_value(volume, k, j, i, 0, 0, pattern(x, y, z));
            }
    set_volume_real_range(volume, 0.0, 200.0);
    return volume;
}

// The mean absolute difference of two volumes on one grid, away from the
// grid's edge (where a resampled volume may hold the fill value).
static Real mean_difference(Volume a, Volume b) {
    int sizes[3];
    get_volume_sizes(a, sizes);
    Real sum = 0.0;
    int n = 0;
    for (int k = 4; k < sizes[0] - 4; ++k)
        for (int j = 4; j < sizes[1] - 4; ++j)
            for (int i = 4; i < sizes[2] - 4; ++i, ++n)
                sum += std::fabs(get_volume_real_value(a, k, j, i, 0, 0) -
                                 get_volume_real_value(b, k, j, i, 0, 0));
    return sum / n;
}

// The mean distance between where two transforms carry the voxels of a
// volume's grid.
static Real mean_distance(const Transform &a, const Transform &b, Volume grid) {
    int sizes[3];
    get_volume_sizes(grid, sizes);
    Real sum = 0.0;
    for (int k = 0; k < sizes[0]; ++k)
        for (int j = 0; j < sizes[1]; ++j)
            for (int i = 0; i < sizes[2]; ++i) {
                Real p[3], pa[3], pb[3];
                convert_3D_voxel_to_world(grid, k, j, i, &p[0], &p[1], &p[2]);
                transform_point(&a, p[0], p[1], p[2], &pa[0], &pa[1], &pa[2]);
                transform_point(&b, p[0], p[1], p[2], &pb[0], &pb[1], &pb[2]);
                sum += std::sqrt((pa[0] - pb[0]) * (pa[0] - pb[0]) +
                                 (pa[1] - pb[1]) * (pa[1] - pb[1]) +
                                 (pa[2] - pb[2]) * (pa[2] - pb[2]));
            }
    return sum / (sizes[0] * sizes[1] * sizes[2]);
}

int main() {
    // The known answer: a turn of 12 degrees about z (counterclockwise) and
    // a shift of (6, -4, 3) mm, from the source's world to the target's.
    Transform turn, truth;
    make_rotation_transform(-12.0 * M_PI / 180.0, Z_AXIS, &turn);
    make_translation_transform(6.0, -4.0, 3.0, &truth);
    concat_transforms(&truth, &turn, &truth);
    Volume target = make_volume(nullptr);
    Volume source = make_volume(&truth); // truth carries it onto the target
    if (target == nullptr || source == nullptr) return 1;

    // Rotation and shift, measured by normalised correlation (the same
    // contrast in both); the rest as the defaults have it: levels from 8 mm
    // down, centres of mass aligned first, a search of 30 degrees.
    register_options options;
    set_default_register_options(&options);
    options.model = REGISTER_RIGID;
    options.cost = REGISTER_NORMALISED_CORRELATION;
    General_transform found;
    register_report report;
    if (register_volumes(source, target, &options, &found, &report) != OK) return 1;
    printf("levels:");
    for (int l = 0; l < report.n_levels; ++l)
        printf(" %g mm", report.level_steps[l]);
    // The parameters about the target's centre, to the nearest whole number.
    auto whole = [](Real v) { return std::round(v) + 0.0; }; // no "-0"
    printf("\nrotations: %.0f %.0f %.0f degrees\n", whole(report.rotations[0]),
           whole(report.rotations[1]), whole(report.rotations[2]));
    printf("translations: %.0f %.0f %.0f mm\n", whole(report.translations[0]),
           whole(report.translations[1]), whole(report.translations[2]));
    const Real error = mean_distance(*get_linear_transform_ptr(&found), truth, target);
    printf("mean distance from the truth: %s\n", error < 0.25 ? "below 0.25 mm" : "0.25 mm or more");

    // The transform maps source world to target world, as resample_volume
    // takes it: the source carried onto the target's grid lines up.
    Volume lined_up = resample_volume(source, &found, target, 0, 0.0, nullptr);
    if (lined_up == nullptr) return 1;
    const Real before = mean_difference(source, target), after = mean_difference(lined_up, target);
    printf("mean difference from the target: %s before, %s after\n",
           before > 2.0 ? "above 2" : "below 2", after < 0.5 ? "below 0.5" : "above 0.5");

    const bool ok = error < 0.25 && after < 0.5 && before > 2.0;
    delete_general_transform(&found);
    delete_volume(lined_up);
    delete_volume(source);
    delete_volume(target);
    return ok ? 0 : 1;
}
