// Pictures at the edges of a grid that is not a cube (6 x 8 x 10 voxels,
// dimensions z, y, x, each axis its own start): a glass view
// projects every plane, the last along each axis included, and the cut
// chosen at a map's peak finds the peak's voxel on every axis.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <zavpicture.h>

namespace {

// Steps alike: a glass view projects planes a step of the finest axis
// apart, which then meet every voxel's centre.
const int SIZES[3] = {6, 8, 10};          // z, y, x
const double STEPS[3] = {2.0, 2.0, 2.0};  // z, y, x
const double STARTS[3] = {-4.0, 3.0, -7.0};

Volume grid_volume(const std::function<double(int, int, int)> &value) {
    Volume volume = create_volume(3, nullptr, NC_FLOAT, TRUE, 0.0, 0.0);
    set_volume_sizes(volume, SIZES);
    const Real steps[3] = {STEPS[0], STEPS[1], STEPS[2]};
    const Real starts[3] = {STARTS[0], STARTS[1], STARTS[2]};
    set_volume_separations(volume, steps);
    set_volume_starts(volume, starts);
    EXPECT_EQ(alloc_volume_data(volume), OK);
    for (int i = 0; i < SIZES[0]; ++i)
        for (int j = 0; j < SIZES[1]; ++j)
            for (int k = 0; k < SIZES[2]; ++k)
                set_volume_real_value(volume, i, j, k, 0, 0, value(i, j, k));
    return volume;
}

// The world point (x, y, z) of voxel (i, j, k).
void world_of(int i, int j, int k, double cut[3]) {
    cut[0] = STARTS[2] + STEPS[2] * k;
    cut[1] = STARTS[1] + STEPS[1] * j;
    cut[2] = STARTS[0] + STEPS[0] * i;
}

class MapPictureEdges : public ::testing::Test {
  protected:
    void TearDown() override {
        for (Volume volume : made)
            delete_volume(volume);
    }
    Volume keep(Volume volume) {
        made.push_back(volume);
        return volume;
    }
    std::vector<unsigned char> draw(const VolumePictureInputs &inputs,
                                    const VolumePictureOptions &options) {
        RgbImage picture;
        std::string why;
        EXPECT_TRUE(draw_volume_picture(inputs, options, &picture, &why)) << why;
        return picture.pixels;
    }
    std::vector<Volume> made;
};

} // namespace

// One bright voxel in a dark volume: its glass view is the picture of the
// three slices through that voxel, wherever it lies: at the first corner,
// inside, and at the last corner (the last plane along every axis). The
// same for one voxel of a map over an even image.
TEST_F(MapPictureEdges, GlassViewProjectsTheFirstAndLastPlanes) {
    const int voxels[][3] = {{0, 0, 0}, {2, 5, 3}, {5, 7, 9}, {5, 0, 9}};
    Volume even = keep(grid_volume([](int, int, int) { return 100.0; }));
    for (const auto &v : voxels) {
        SCOPED_TRACE("voxel " + std::to_string(v[0]) + " " + std::to_string(v[1]) + " " +
                     std::to_string(v[2]));
        auto one = [&](double inside, double outside) {
            return [=](int i, int j, int k) {
                return i == v[0] && j == v[1] && k == v[2] ? inside : outside;
            };
        };
        VolumePictureOptions image_options;
        image_options.annotations = false;
        image_options.scale = 2;
        VolumePictureOptions map_options = image_options;
        map_options.threshold_given = true;
        map_options.threshold = 1;
        map_options.stat_range_given = true;
        map_options.stat_range[0] = 1;
        map_options.stat_range[1] = 10;

        VolumePictureInputs image_only;
        image_only.image = keep(grid_volume(one(1000.0, 0.0)));
        VolumePictureInputs with_map;
        with_map.image = even;
        with_map.stat = keep(grid_volume(one(5.0, 0.0)));
        for (const VolumePictureInputs *inputs : {&image_only, &with_map}) {
            SCOPED_TRACE(inputs == &image_only ? "image" : "map");
            const VolumePictureOptions &options = inputs == &image_only ? image_options : map_options;
            VolumePictureOptions glass = options;
            glass.glass = true;
            VolumePictureOptions slices = options;
            slices.cut_given = true;
            world_of(v[0], v[1], v[2], slices.cut);
            const std::vector<unsigned char> projected = draw(*inputs, glass);
            EXPECT_TRUE(projected == draw(*inputs, slices));
            // Slices a step away miss the voxel: the pictures differ.
            slices.cut[1] += STEPS[1] * (v[1] == 0 ? 1 : -1);
            EXPECT_FALSE(projected == draw(*inputs, slices));
        }
    }
}

// A map whose only cluster peaks at voxel (2, 5, 3): the picture without a
// cut is the one cut at that voxel, on a grid where the axes' sizes differ
// so that an index taken from the wrong axis lands elsewhere.
TEST_F(MapPictureEdges, TheCutAtTheMapsPeakFindsItsVoxel) {
    const int peaks[][3] = {{2, 5, 3}, {4, 1, 8}};
    for (const auto &p : peaks) {
        SCOPED_TRACE("peak " + std::to_string(p[0]) + " " + std::to_string(p[1]) + " " +
                     std::to_string(p[2]));
        VolumePictureInputs inputs;
        inputs.image = keep(grid_volume([](int i, int j, int k) { return 10 * i + 3 * j + k; }));
        inputs.stat = keep(grid_volume([&](int i, int j, int k) {
            const int d = std::abs(i - p[0]) + std::abs(j - p[1]) + std::abs(k - p[2]);
            return d <= 2 ? 9.0 - d : 0.0;
        }));
        VolumePictureOptions options;
        options.annotations = false;
        options.scale = 2;
        const std::vector<unsigned char> chosen = draw(inputs, options);
        options.cut_given = true;
        world_of(p[0], p[1], p[2], options.cut);
        EXPECT_TRUE(draw(inputs, options) == chosen);
        for (int axis = 0; axis < 3; ++axis) {
            SCOPED_TRACE("axis " + std::to_string(axis));
            VolumePictureOptions off = options;
            off.cut[axis] += STEPS[2 - axis];
            EXPECT_FALSE(draw(inputs, off) == chosen);
        }
    }
}
