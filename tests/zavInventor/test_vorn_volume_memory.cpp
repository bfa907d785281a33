// The slice texture class on volumes built in memory: value truncation,
// slice shapes, sizes a texture cannot hold, the node's reference count,
// objects without a volume or without slices, and a database not yet
// initialised.

#include <gtest/gtest.h>

#include <type_traits>

#include "print_capture.h"
#include "test_vorn_volume_support.h"

using tarvex_test::CapturePrint;
using tarvex_test::expected_slice;
using tarvex_test::image_read_back;
using tarvex_test::pattern;
using tarvex_test::SliceProbe;
using tarvex_test::TextureImage;
using tarvex_test::xyz_volume;

namespace {

static_assert(!std::is_copy_constructible_v<inventorVornVolume> &&
                  !std::is_copy_assignable_v<inventorVornVolume>,
              "the object holds one reference to its node and owns its buffer");

// A volume with no image set reads back 0 by 0 with no components.
void expect_no_image(SoTexture2 *texture) {
    TextureImage image = image_read_back(texture);
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.height, 0);
    EXPECT_EQ(image.components, 0);
}

class SliceTextureMemory : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { SoDB::init(); }
};

TEST_F(SliceTextureMemory, FractionalAndWideValuesKeepTheLowByteOfTheirTruncation) {
    const Real values[] = {200.9, 0.99, 255.5, 300.7, -1.5, 1e12, -0.5, 17.0};
    const unsigned char bytes[] = {200, 0, 255, 44, 255, 0, 0, 17};
    SliceProbe object(xyz_volume(NC_FLOAT, 2, 2, 2,
                                 [&](int x, int y, int z) { return values[z * 4 + x * 2 + y]; }));
    object.setTransverseSliceTexture(1);
    TextureImage image = image_read_back(object.getTexture());
    ASSERT_EQ(image.pixels.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(image.pixels[i], bytes[4 + i]) << "value " << values[4 + i];
    object.setTransverseSliceTexture(0);
    image = image_read_back(object.getTexture());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(image.pixels[i], bytes[i]) << "value " << values[i];
}

struct Shape {
    int nx, ny, nz;
};

class SliceShapes : public SliceTextureMemory, public ::testing::WithParamInterface<Shape> {};

// Every slice of every shape: the image is y wide and x high, one
// component, each pixel its voxel.
TEST_P(SliceShapes, EverySliceFillsTheWholeImage) {
    Shape s = GetParam();
    SliceProbe object(xyz_volume(NC_BYTE, s.nx, s.ny, s.nz,
                                 [](int x, int y, int z) { return pattern(x, y, z); }));
    for (int z = 0; z < s.nz; ++z) {
        object.setTransverseSliceTexture(z);
        EXPECT_EQ(object.getCurrentZ(), z);
        TextureImage image = image_read_back(object.getTexture());
        EXPECT_EQ(image.width, s.ny);
        EXPECT_EQ(image.height, s.nx);
        EXPECT_EQ(image.components, 1);
        EXPECT_EQ(image.pixels,
                  expected_slice(s.nx, s.ny, [&](int x, int y) { return pattern(x, y, z); }))
            << "slice " << z;
    }
}

// Non-square slices are laid out as square ones are, so the same anatomy
// keeps its orientation whatever the x and y sizes: voxel (x, y) in row x,
// column y. A 3 by 2 slice spelt out.
TEST_F(SliceTextureMemory, NonSquareSlicesFollowTheSquareLayout) {
    SliceProbe object(
        xyz_volume(NC_BYTE, 3, 2, 1, [](int x, int y, int) { return 10 * x + y + 1; }));
    object.setTransverseSliceTexture(0);
    TextureImage image = image_read_back(object.getTexture());
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 3);
    EXPECT_EQ(image.pixels, (std::vector<unsigned char>{1, 2, 11, 12, 21, 22}));
}

INSTANTIATE_TEST_SUITE_P(Sizes, SliceShapes,
                         ::testing::Values(Shape{4, 4, 3}, Shape{7, 3, 2}, Shape{3, 7, 2},
                                           Shape{1, 5, 1}, Shape{5, 1, 1}));

// Texture sizes are 16-bit: a slice wider or taller than 32767 gets no
// buffer, and slice calls say so without touching the texture.
TEST_F(SliceTextureMemory, SlicesBeyondTextureSizesAreRefused) {
    const Shape too_large[] = {{32768, 1, 2}, {1, 32768, 2}};
    for (Shape s : too_large) {
        SliceProbe object(xyz_volume(NC_BYTE, s.nx, s.ny, s.nz, [](int, int, int) { return 9; }));
        EXPECT_EQ(object.textureArray, nullptr);
        CapturePrint capture;
        object.setTransverseSliceTexture(0);
        object.setNextTransverseSliceTexture();
        std::string line = "inventorVornVolume: a slice of " + std::to_string(s.nx) + " by " +
                           std::to_string(s.ny) + " voxels is too large for a texture.\n";
        EXPECT_EQ(capture.err(), line + line);
        EXPECT_EQ(object.getCurrentZ(), 1);
        expect_no_image(object.getTexture());
    }

    SliceProbe widest(
        xyz_volume(NC_BYTE, 32767, 2, 1, [](int x, int y, int) { return (x + y) % 256; }));
    widest.setTransverseSliceTexture(0);
    TextureImage image = image_read_back(widest.getTexture());
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 32767);
    EXPECT_EQ(image.pixels, expected_slice(32767, 2, [](int x, int y) { return (x + y) % 256; }));
}

TEST_F(SliceTextureMemory, TheObjectHoldsOneReferenceToItsNode) {
    SoSeparator *root = new SoSeparator;
    root->ref();
    SoTexture2 *texture;
    {
        SliceProbe object(
            xyz_volume(NC_BYTE, 3, 3, 2, [](int x, int y, int z) { return pattern(x, y, z); }));
        texture = object.getTexture();
        EXPECT_EQ(texture->getRefCount(), 1);
        root->addChild(texture);
        EXPECT_EQ(texture->getRefCount(), 2);
        object.setTransverseSliceTexture(1);
    }
    // The scene keeps the node, image and all, after the object is gone.
    EXPECT_EQ(texture->getRefCount(), 1);
    TextureImage image = image_read_back(root);
    EXPECT_EQ(image.pixels, expected_slice(3, 3, [](int x, int y) { return pattern(x, y, 1); }));
    root->unref();
}

TEST_F(SliceTextureMemory, AnObjectOutlivesTheSceneThatHeldItsNode) {
    SliceProbe object(
        xyz_volume(NC_BYTE, 3, 2, 2, [](int x, int y, int z) { return pattern(x, y, z); }));
    SoSeparator *root = new SoSeparator;
    root->ref();
    root->addChild(object.getTexture());
    root->unref(); // frees the scene, not the node
    EXPECT_EQ(object.getTexture()->getRefCount(), 1);
    object.setTransverseSliceTexture(0);
    EXPECT_EQ(image_read_back(object.getTexture()).pixels,
              expected_slice(3, 2, [](int x, int y) { return pattern(x, y, 0); }));
}

TEST_F(SliceTextureMemory, WithoutAVolumeOrWithoutSlicesNothingIsShown) {
    SliceProbe none(Volume{nullptr});
    SliceProbe empty(xyz_volume(NC_BYTE, 3, 3, 0, [](int, int, int) { return 0; }));
    for (SliceProbe *object : {&none, &empty}) {
        CapturePrint capture;
        object->setTransverseSliceTexture(0);
        object->setNextTransverseSliceTexture();
        object->setPreviousTransverseSliceTexture();
        EXPECT_EQ(capture.err(), "");
        EXPECT_EQ(object->getCurrentZ(), 0);
        ASSERT_NE(object->getTexture(), nullptr);
        expect_no_image(object->getTexture());
    }
    EXPECT_EQ(none.textureArray, nullptr);
    EXPECT_EQ(none.getCurrentX(), 0);
    EXPECT_EQ(none.getCurrentY(), 0);
    EXPECT_EQ(none.getVolume(), nullptr);
    // A volume taken over from memory was not read from a file.
    EXPECT_NE(empty.getVolume(), nullptr);
    EXPECT_FALSE(empty.fileWasRead());
    EXPECT_EQ(empty.getSize(0), 3);
    EXPECT_EQ(empty.getSize(2), 0);
}

// The node is made before anything else initialised the database; run in a
// fresh process so that no earlier test has done it.
TEST(SliceTextureDatabase, TheConstructorInitialisesTheDatabaseWhenNeeded) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            bool was_initialised = SoDB::isInitialized();
            bool shown;
            {
                SliceProbe object(xyz_volume(NC_BYTE, 2, 2, 1, [](int, int, int) { return 5; }));
                object.setTransverseSliceTexture(0);
                SbVec2s size;
                int nc;
                shown = object.getTexture()->image.getValue(size, nc) != nullptr && nc == 1;
            }
            _exit(!was_initialised && SoDB::isInitialized() && shown ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
