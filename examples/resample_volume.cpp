// Carries a volume through a turn onto a finer grid given in numbers, and
// then onto the grid of another volume, and checks that the identity onto
// the volume's own grid gives it back.
#include <cmath>
#include <cstdio>

#include <dezava_vo.h>

int main() {
    // A 16-cubed short volume of 2 mm voxels from (0, 0, 0): real values of
    // 10 times the x index, so a point's value says where it came from.
    Volume ramp = create_volume(3, nullptr, NC_SHORT, TRUE, 0.0, 0.0);
    int sizes[] = {16, 16, 16};
    Real steps[] = {2.0, 2.0, 2.0};
    set_volume_sizes(ramp, sizes);
    set_volume_separations(ramp, steps);
    if (alloc_volume_data(ramp) != OK) return 1;
    set_volume_real_range(ramp, 0.0, 150.0);
    for (int z = 0; z < 16; ++z)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                set_volume_real_value(ramp, z, y, x, 0, 0, 10.0 * x);

    // The target grid in numbers, x, y, z order: 1 mm voxels over the same
    // box, the axes along the world's.
    int grid_sizes[] = {31, 31, 31};
    Real grid_steps[] = {1.0, 1.0, 1.0}, grid_starts[] = {0.0, 0.0, 0.0};
    Real cosines[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Volume fine = create_resample_grid(grid_sizes, grid_steps, grid_starts, cosines);

    // A quarter turn about z, counterclockwise, through the box's middle
    // (15, 15, 15): it takes the volume's world to the target's, as a tag
    // fit or a transform file gives it. Each target point goes back through
    // its inverse.
    Transform turn, to_middle, from_middle, step;
    make_translation_transform(-15.0, -15.0, -15.0, &to_middle);
    // (make_rotation_transform turns clockwise for positive angles).
    make_rotation_transform(-std::acos(0.0), Z_AXIS, &turn);
    make_translation_transform(15.0, 15.0, 15.0, &from_middle);
    concat_transforms(&step, &to_middle, &turn);
    concat_transforms(&step, &step, &from_middle);
    General_transform transform;
    create_linear_transform(&transform, &step);

    // Linear interpolation into floats; outside the source, -1.
    resample_options options;
    set_default_resample_options(&options);
    options.nc_data_type = NC_FLOAT;
    Volume turned = resample_volume(ramp, &transform, fine, 0, -1.0, &options);
    if (turned == nullptr) return 1;
    int out_sizes[3];
    get_volume_sizes(turned, out_sizes);
    // After the turn the ramp runs along y: target (x, y, z) = (4, 7, 9) came
    // from source x 7 mm, which holds 10 * 3.5.
    Real value = get_volume_real_value(turned, 9, 7, 4, 0, 0);
    printf("turned: %d x %d x %d floats, at (4, 7, 9) mm: %g\n", out_sizes[0], out_sizes[1],
           out_sizes[2], value);

    // The grid of another volume (its voxels are not read): back onto the
    // ramp's own, nearest voxel, the transform applied as it is.
    options.use_transform_as_given = TRUE;
    options.nc_data_type = NC_NAT; // the source's type and mapping: floats
    Volume back = resample_volume(turned, &transform, ramp, -1, 0.0, &options);
    if (back == nullptr) return 1;
    printf("back on the ramp's grid: at voxel x 5: %g\n",
           get_volume_real_value(back, 3, 8, 5, 0, 0));

    // The identity onto the volume's own grid returns its values exactly.
    Volume same = resample_volume(ramp, nullptr, ramp, 2, 0.0, nullptr);
    bool identical = same != nullptr;
    for (int x = 0; identical && x < 16; ++x)
        identical = get_volume_voxel_value(same, 4, 9, x, 0, 0) ==
                    get_volume_voxel_value(ramp, 4, 9, x, 0, 0);
    printf("cubic identity gives the volume back: %s\n", identical ? "yes" : "no");

    bool ok = std::fabs(value - 35.0) < 1e-9 &&
              get_volume_real_value(back, 3, 8, 5, 0, 0) == 50.0 && identical;
    delete_general_transform(&transform);
    Volume made[] = {ramp, fine, turned, back, same};
    for (Volume v : made)
        if (v != nullptr) delete_volume(v);
    return ok ? 0 : 1;
}
