// Whether two volumes lie on one grid: every voxel at the same place in the
// world, however the steps and cosines that say so are written.

#include <gtest/gtest.h>

#include <string>

#include <dezava_vo.h>

#include "maths_volumes.h"
#include "owned_volume.h"

using tarvex_test::make_maths_volume;
using tarvex_test::MathsGrid;
using tarvex_test::OwnedVolume;

namespace {

// A grid whose x axis runs along -x: with a step of -2 along the cosine
// (1, 0, 0) from 32, or written the other way, a step of 2 along (-1, 0, 0)
// from -32 (the start is along the cosine).
Volume x_running_down(bool negative_step) {
    MathsGrid grid;
    grid.steps[2] = negative_step ? -2.0 : 2.0;
    grid.starts[2] = negative_step ? 32.0 : -32.0;
    Volume volume = make_maths_volume(grid, NC_FLOAT, TRUE, [](int, int, int k) { return k; });
    if (!negative_step) {
        const Real down[3] = {-1.0, 0.0, 0.0};
        set_volume_direction_unit_cosine(volume, 2, down);
    }
    return volume;
}

TEST(VolumeGrids, OneGridHoweverItsAxesAreWritten) {
    OwnedVolume negative(x_running_down(true)), opposite(x_running_down(false));
    EXPECT_EQ(volume_grid_difference(negative.get(), opposite.get()), "");
    EXPECT_EQ(volume_grid_difference(opposite.get(), negative.get()), "");
}

TEST(VolumeGrids, TheFirstThingThatDiffersIsNamed) {
    OwnedVolume down(x_running_down(true));
    const struct {
        const char *name;
        MathsGrid grid;
        const char *difference;
    } cases[] = {
        // x along +x from 32: the same steps, the axis the other way.
        {"flipped", [] { MathsGrid g; g.steps[2] = 2.0; g.starts[2] = 32.0; return g; }(),
         "directions of xspace 1 0 0 against -1 0 0"},
        {"coarser", [] { MathsGrid g; g.steps[2] = -3.0; g.starts[2] = 32.0; return g; }(),
         "steps 1 1 -3 against 1 1 -2"},
        {"moved", [] { MathsGrid g; g.steps[2] = -2.0; g.starts[2] = 30.0; return g; }(),
         "first voxels at 30 0 0 against 32 0 0 mm"},
        {"larger", [] { MathsGrid g; g.sizes[0] = 7; g.steps[2] = -2.0; return g; }(),
         "sizes 7 5 4 against 6 5 4"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        OwnedVolume other(make_maths_volume(c.grid, NC_FLOAT, TRUE, [](int, int, int) { return 0; }));
        EXPECT_EQ(volume_grid_difference(other.get(), down.get()), c.difference);
    }
}

} // namespace
