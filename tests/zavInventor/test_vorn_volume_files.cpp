// The slice texture class on byte volumes written by the volume output in
// both file versions, stored "zspace", "yspace", "xspace" so that the class
// reads them through the reordering copy. After every slice change the
// texture node is written, read back by the Inventor reader and compared,
// pixel by pixel, with the voxels written.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "../oozavpl/volume_files.h"
#include "print_capture.h"
#include "test_vorn_volume_support.h"

using namespace tarvex_test;

namespace {

enum Operation { NONE, SET, NEXT, PREVIOUS, SAGITTAL, CORONAL };

struct Step {
    Operation operation;
    int argument;
    int current_z; // after the step
    int shown;     // slice in the texture after the step, -1 for no image
};

struct SliceCase {
    const char *label;
    int nx, ny, nz;
    std::vector<Step> steps;
};

const SliceCase slice_cases[] = {
    {"four_by_four_by_three",
     4,
     4,
     3,
     {{NONE, 0, 1, -1},
      {SET, 1, 1, 1},
      {NEXT, 0, 2, 2},
      {PREVIOUS, 0, 1, 1},
      {SAGITTAL, 0, 1, 1},
      {CORONAL, 3, 1, 1},
      {SAGITTAL, 9, 1, 1}}},
    {"wider_than_tall",
     5,
     3,
     4,
     {{NONE, 0, 2, -1}, {SET, 0, 0, 0}, {NEXT, 0, 1, 1}, {SET, 3, 3, 3}}},
    {"taller_than_wide", 3, 6, 2, {{SET, 1, 1, 1}, {PREVIOUS, 0, 0, 0}, {CORONAL, 1, 0, 0}}},
    {"past_either_end",
     4,
     4,
     3,
     {{SET, 7, 2, 2},
      {NEXT, 0, 2, 2},
      {NEXT, 0, 2, 2},
      {SET, -4, 0, 0},
      {PREVIOUS, 0, 0, 0},
      {PREVIOUS, 0, 0, 0},
      {NEXT, 0, 1, 1},
      {SET, INT_MAX, 2, 2},
      {SET, INT_MIN, 0, 0}}},
    {"single_slice", 2, 5, 1, {{NONE, 0, 0, -1}, {NEXT, 0, 0, 0}, {PREVIOUS, 0, 0, 0}}},
};

void apply(inventorVornVolume &object, const Step &step) {
    switch (step.operation) {
    case NONE:
        break;
    case SET:
        object.setTransverseSliceTexture(step.argument);
        break;
    case NEXT:
        object.setNextTransverseSliceTexture();
        break;
    case PREVIOUS:
        object.setPreviousTransverseSliceTexture();
        break;
    case SAGITTAL:
        object.setSagittalSliceTexture(step.argument);
        break;
    case CORONAL:
        object.setCoronalSliceTexture(step.argument);
        break;
    }
}

// Runs the steps of c on the volume in path, checking the position and the
// texture read back after each.
void run_steps(const std::string &path, const SliceCase &c) {
    SliceProbe object(path.c_str());
    ASSERT_NE(object.volume, nullptr) << c.label;
    EXPECT_TRUE(object.fileWasRead());
    EXPECT_EQ(object.getVolume(), object.volume);
    EXPECT_EQ(object.getNDimensions(), 3);
    EXPECT_EQ(object.getSize(0), c.nx);
    EXPECT_EQ(object.getSize(1), c.ny);
    EXPECT_EQ(object.getSize(2), c.nz);
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const Step &step = c.steps[i];
        apply(object, step);
        SCOPED_TRACE(std::string(c.label) + " step " + std::to_string(i));
        EXPECT_EQ(object.getCurrentX(), c.nx / 2);
        EXPECT_EQ(object.getCurrentY(), c.ny / 2);
        EXPECT_EQ(object.getCurrentZ(), step.current_z);
        TextureImage image = image_read_back(object.getTexture());
        if (step.shown < 0) {
            EXPECT_EQ(image.width, 0);
            EXPECT_EQ(image.height, 0);
            EXPECT_EQ(image.components, 0);
            continue;
        }
        EXPECT_EQ(image.width, c.ny);
        EXPECT_EQ(image.height, c.nx);
        EXPECT_EQ(image.components, 1);
        EXPECT_EQ(image.pixels, expected_slice(c.nx, c.ny, [&](int x, int y) {
                      return pattern(x, y, step.shown);
                  }));
    }
}

// Sets the process's cache threshold for a scope.
class CacheThreshold {
  public:
    explicit CacheThreshold(int bytes) : old_(get_n_bytes_cache_threshold()) {
        set_n_bytes_cache_threshold(bytes);
    }
    ~CacheThreshold() { set_n_bytes_cache_threshold(old_); }
    CacheThreshold(const CacheThreshold &) = delete;
    CacheThreshold &operator=(const CacheThreshold &) = delete;

  private:
    int old_;
};

struct FileCase {
    int version;
    const SliceCase *slices;
};

class SliceTextureFiles : public VolumeFileTest, public ::testing::WithParamInterface<FileCase> {
  protected:
    static void SetUpTestSuite() { SoDB::init(); }

    std::string write_pattern_volume(const SliceCase &c) {
        std::string path = dir.file(std::string(c.label) + ".vrn");
        Volume volume = zyx_byte_volume(c.nx, c.ny, c.nz, pattern);
        EXPECT_EQ(write_byte_file(path, GetParam().version, volume), OK);
        delete_volume(volume);
        EXPECT_EQ(file_version(path), GetParam().version) << path;
        return path;
    }
};

TEST_P(SliceTextureFiles, EachSliceChangeShowsTheVoxelsOfTheFile) {
    const SliceCase &c = *GetParam().slices;
    run_steps(write_pattern_volume(c), c);
}

// A volume above the cache threshold reads its blocks from the file on
// demand and gives the same images.
TEST_P(SliceTextureFiles, ACachedVolumeShowsTheSameBytes) {
    const SliceCase &c = *GetParam().slices;
    std::string path = write_pattern_volume(c);
    CacheThreshold low(8);
    {
        SliceProbe probe(path.c_str());
        EXPECT_TRUE(probe.volume != nullptr && volume_is_cached(probe.volume));
    }
    run_steps(path, c);
}

// The object writes the volume it shows; a new object on that file shows
// the same slices, in whichever version it was written.
TEST_P(SliceTextureFiles, OutputWritesWhatIsShown) {
    const SliceCase &c = *GetParam().slices;
    SliceProbe object(write_pattern_volume(c).c_str());
    const int version = 3 - GetParam().version;
    std::string copy = dir.file(std::string(c.label) + "-copy.vrn");
    ASSERT_EQ(object.output(copy.c_str(), version), OK);
    EXPECT_EQ(file_version(copy), version);
    SliceProbe back(copy.c_str());
    ASSERT_TRUE(back.fileWasRead());
    for (int z = 0; z < c.nz; ++z) {
        object.setTransverseSliceTexture(z);
        back.setTransverseSliceTexture(z);
        EXPECT_EQ(image_read_back(back.getTexture()).pixels,
                  image_read_back(object.getTexture()).pixels)
            << "slice " << z;
    }
}

std::vector<FileCase> file_cases() {
    // Version 1 first: see write_byte_file.
    std::vector<FileCase> cases;
    for (int version : {1, 2})
        for (const SliceCase &c : slice_cases)
            cases.push_back({version, &c});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Volumes, SliceTextureFiles, ::testing::ValuesIn(file_cases()),
                         [](const ::testing::TestParamInfo<FileCase> &info) {
                             return "version" + std::to_string(info.param.version) + "_" +
                                    info.param.slices->label;
                         });

class SliceTextureBadFiles : public VolumeFileTest {
  protected:
    static void SetUpTestSuite() { SoDB::init(); }
};

// The input says what is wrong; the object has no volume, no sizes and no
// buffer, its slice calls do nothing and its texture stays without an image.
TEST_F(SliceTextureBadFiles, AnUnreadableFileGivesAnObjectThatShowsNothing) {
    std::string flat = dir.file("flat.vrn");
    Volume two = byte_volume({"yspace", "xspace"}, {3, 4});
    ASSERT_EQ(write_byte_file(flat, 1, two), OK);
    delete_volume(two);
    std::string garbage = dir.file("garbage.vrn");
    write_file(garbage, std::string(64, '\x89'));
    for (const std::string &path : {dir.file("missing.vrn"), flat, garbage}) {
        CapturePrint capture;
        SliceProbe object(path.c_str());
        EXPECT_NE(capture.err(), "") << path;
        EXPECT_EQ(object.volume, nullptr);
        EXPECT_FALSE(object.fileWasRead());
        EXPECT_EQ(object.getVolume(), nullptr);
        EXPECT_EQ(object.getSize(0) + object.getSize(1) + object.getSize(2), 0);
        EXPECT_EQ(object.textureArray, nullptr);
        capture.clear();
        object.setTransverseSliceTexture(0);
        object.setNextTransverseSliceTexture();
        object.setPreviousTransverseSliceTexture();
        EXPECT_EQ(capture.err(), "") << path;
        EXPECT_EQ(object.getCurrentZ(), 0);
        TextureImage image = image_read_back(object.getTexture());
        EXPECT_EQ(image.width, 0);
        EXPECT_EQ(image.components, 0);
    }
}

} // namespace
