// Talairach grid coordinates: conversions with the default grid, and the
// settings file, which is read once per process (so each case runs in a
// process of its own).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include <zavpl.h>

#include "print_capture.h"
#include "test_helpers.h"

using namespace tarvex_test;

namespace {

// The conversions here must see the defaults: the settings are looked for
// from an empty directory without PET_ROI before any test converts.
class Talairach : public ::testing::Test {
  protected:
    // Runs once before any test of the suite. It switches to an empty temporary directory and
    // clears PET_ROI so that check_initialized finds no settings file and the defaults are kept
    // for the whole process. Anything printed meanwhile is captured. The old directory is restored
    // before `empty` goes out of scope, so the process never sits in a removed directory.
    static void SetUpTestSuite() {
        TempDir empty;
        ScopedEnv no_roi("PET_ROI", nullptr);
        // getcwd with a null buffer allocates the path, which is released with free after the
        // directory is restored.
        char *saved = getcwd(nullptr, 0);
        ASSERT_EQ(chdir(empty.path().c_str()), 0);
        {
            CapturePrint quiet;
            check_initialized();
        }
        ASSERT_EQ(chdir(saved), 0);
        free(saved);
    }
};

// Checks both directions for one point with a 1e-12 tolerance: grid to millimetres must give the
// expected mm, and those mm must give back the grid values.
void expect_mm(Real x_tal, Real y_tal, Real z_tal, Real x_mm, Real y_mm, Real z_mm) {
    Real x, y, z;
    convert_talairach_to_mm(x_tal, y_tal, z_tal, &x, &y, &z);
    EXPECT_NEAR(x, x_mm, 1e-12);
    EXPECT_NEAR(y, y_mm, 1e-12);
    EXPECT_NEAR(z, z_mm, 1e-12);
    convert_mm_to_talairach(x_mm, y_mm, z_mm, &x, &y, &z);
    EXPECT_NEAR(x, x_tal, 1e-12);
    EXPECT_NEAR(y, y_tal, 1e-12);
    EXPECT_NEAR(z, z_tal, 1e-12);
}

} // namespace

TEST_F(Talairach, DefaultGridToMillimetresAndBack) {
    struct Case {
        Real tal[3];
        Real mm[3];
    } cases[] = {
        // Grid x 64 is the middle of 128 planes; grid x 0 is at -1.28.
        {{64, 64, 0}, {0, -16, -37.5}},
        {{0, 0, 80}, {-85.76, -86 * 1.28 - 16, 82.5}},
        {{128, 128, 80 * 0.5 / 1.6}, {85.76, 86 * 1.28 - 16, 0}},
        {{-10, 200, 100}, {-85.76 - 10 * 1.34, 86 * 1.28 + 72 * 1.72 - 16, 82.5 + 20 * 1.5}},
    };
    // SCOPED_TRACE labels a failure with grid x, which differs in every case (64, 0, 128, -10).
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tal[0]);
        expect_mm(c.tal[0], c.tal[1], c.tal[2], c.mm[0], c.mm[1], c.mm[2]);
    }

    // The grid points round trip all over and beyond the grid.
    for (int i = -20; i <= 150; i += 7) {
        Real x, y, z, back[3];
        // i runs from -20 to 146 in steps of 7, so the points fall below zero and past the 128-
        // and 80-plane ends on every axis.
        convert_talairach_to_mm(i, i * 0.75, i * 0.5, &x, &y, &z);
        convert_mm_to_talairach(x, y, z, &back[0], &back[1], &back[2]);
        EXPECT_NEAR(back[0], i, 1e-12);
        EXPECT_NEAR(back[1], i * 0.75, 1e-12);
        EXPECT_NEAR(back[2], i * 0.5, 1e-12);
    }
}

// The grid conversions give exactly what the per-axis maps give for the
// default settings.
TEST_F(Talairach, GridConversionsAreThePerAxisMaps) {
    // 601 samples from -111 to 111 grid units and -123 to 123 mm. EXPECT_EQ asks for bit-equal
    // results, not just close ones.
    for (int i = -300; i <= 300; ++i) {
        Real tal = i * 0.37, x, y, z;
        convert_talairach_to_mm(tal, tal, tal, &x, &y, &z);
        EXPECT_EQ(x, convert_to_mm(tal, 128, -1.28, 1.28, -67, 67, -1, 1));
        EXPECT_EQ(y, convert_to_mm(tal, 128, -1.28, 1.28, -86, 86, -1, 1) - 16.0);
        EXPECT_EQ(z, convert_to_mm(tal, 80, -0.5, 1.1, 0, 75, 0, 1));
        Real mm = i * 0.41;
        convert_mm_to_talairach(mm, mm, mm, &x, &y, &z);
        EXPECT_EQ(x, convert_from_mm(mm, 128, -1.28, 1.28, -67, 67, -1, 1));
        EXPECT_EQ(y, convert_from_mm(mm + 16.0, 128, -1.28, 1.28, -86, 86, -1, 1));
        EXPECT_EQ(z, convert_from_mm(mm, 80, -0.5, 1.1, 0, 75, 0, 1));
    }
}

// Grid sizes are 128, 128 and 80 on x, y and z. Voxel 32 of 64 gives 32/64 × 128 = 64, and voxel
// 10 of 20 gives 10/20 × 80 = 40. In reverse, grid 64 of 128 in a 256-voxel axis gives 128.
TEST_F(Talairach, VoxelsAndGridByProportion) {
    Real x, y, z;
    convert_voxel_to_talairach(32, 16, 10, 64, 32, 20, &x, &y, &z);
    EXPECT_DOUBLE_EQ(x, 64);
    EXPECT_DOUBLE_EQ(y, 64);
    EXPECT_DOUBLE_EQ(z, 40);
    convert_talairach_to_voxel(64, 32, 80, 256, 256, 100, &x, &y, &z);
    EXPECT_DOUBLE_EQ(x, 128);
    EXPECT_DOUBLE_EQ(y, 64);
    EXPECT_DOUBLE_EQ(z, 100);

    // Voxel counts below 1 give 0 on their axis, in both directions.
    convert_voxel_to_talairach(5, 5, 5, 0, -3, 10, &x, &y, &z);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);
    EXPECT_DOUBLE_EQ(z, 40);
    convert_talairach_to_voxel(5, 5, 80, 10, 0, -1, &x, &y, &z);
    // Only y and z have counts below 1. Grid x 5 of 128 over 10 voxels gives 5/128 × 10.
    EXPECT_DOUBLE_EQ(x, 5.0 / 128 * 10);
    EXPECT_EQ(y, 0.0);
    EXPECT_EQ(z, 0.0);
}

// The arguments are the value, the plane count, the position range, and two mm values with the
// positions they belong to. Plane 5 of 10 over 0..2 is position 1, halfway between 100 and 300 mm,
// so 200.
TEST_F(Talairach, OneAxisMaps) {
    // 10 planes over 0..2; positions 0 and 2 are 100 and 300 mm.
    EXPECT_DOUBLE_EQ(convert_to_mm(5, 10, 0, 2, 100, 300, 0, 2), 200);
    EXPECT_DOUBLE_EQ(convert_from_mm(200, 10, 0, 2, 100, 300, 0, 2), 5);
    EXPECT_DOUBLE_EQ(convert_to_mm(0, 10, 0, 2, 100, 300, 0, 2), 100);
    EXPECT_DOUBLE_EQ(convert_from_mm(300, 10, 0, 2, 100, 300, 0, 2), 10);
    // Reversed extents.
    EXPECT_DOUBLE_EQ(convert_to_mm(2.5, 10, 1, -1, 50, -50, -1, 1), -25);
    EXPECT_DOUBLE_EQ(convert_from_mm(-25, 10, 1, -1, 50, -50, -1, 1), 2.5);
}

namespace {

// Settings that put grid (0, 50, 50) at (-50, -16, 100) mm.
const char CUSTOM[] = "0 the rest of this line is skipped\n"
                      "100 100 50  -1 1  -1 1  0 1  -50 50  -60 60  0 100\n";
// Grid x 0 is the low end, -50 mm. Grid y 50 of 100 is the middle, 0 mm, less the 16 mm shift.
// Grid z 50 of 50 is the top, 100 mm.
const Real CUSTOM_MM[3] = {-50, -16, 100};
// Under the defaults, grid (0, 50, 50) gives x = -1.28 × 67 = -85.76. y is position -0.28, so
// -0.28 × 86 - 16 = -40.08. z is position 0.5, so 0.5 × 75 = 37.5.
const Real DEFAULT_MM[3] = {-85.76, -40.08, 37.5};

// The values index the messages array in run_settings_case, so their order must match that array.
enum Expected { NO_MESSAGE, SETENV, CANNOT_OPEN_IN_ROI, BAD_IN_CWD, BAD_IN_ROI };

struct SettingsCase {
    const char *name;
    const char *cwd_file; // brain_size.dat in the current directory, or none
    bool set_roi;         // PET_ROI names a directory ...
    const char *roi_file; // ... holding this brain_size.dat, or none
    Expected message;
    // True when both conversions must give CUSTOM_MM; false when they must give DEFAULT_MM.
    bool custom;
};

// A function-local static collects every error message. Each case runs in a child process where
// nothing has been collected yet, so it starts empty.
std::string &collected() {
    static std::string text;
    return text;
}
void collect(const char *message) {
    collected() += message;
}

// Runs one case in the current process; 0 when everything came out as
// expected, otherwise 1 after saying what did not.
int run_settings_case(const SettingsCase &c) {
    // Return codes are 0 when all matched, 1 on a wrong message or coordinate, and 2 when changing
    // directory failed.
    int code = 0;
    {
        TempDir work, roi;
        if (chdir(work.path().c_str()) != 0) return 2;
        if (c.cwd_file != nullptr) write_file(work.file("brain_size.dat"), c.cwd_file);
        if (c.roi_file != nullptr) write_file(roi.file("brain_size.dat"), c.roi_file);
        if (c.set_roi)
            setenv("PET_ROI", roi.path().c_str(), 1);
        else
            unsetenv("PET_ROI");

        // The expected texts are indexed by Expected. The PET_ROI paths are built from this case's
        // temporary directory.
        const std::string messages[] = {
            "", "You have to setenv PET_ROI.\n", "Cannot open " + roi.file("brain_size.dat") + "\n",
            "Error reading info from brain_size.dat\n",
            "Error reading info from " + roi.file("brain_size.dat") + "\n"};
        // The handler is pushed and popped around the conversions, so only their messages are
        // collected. The first conversion is what reads the settings.
        push_print_error_function();
        set_print_error_function(collect);
        Real first[3], second[3];
        convert_talairach_to_mm(0, 50, 50, &first[0], &first[1], &first[2]);
        // Looked for once only: a file appearing later changes nothing.
        write_file(work.file("brain_size.dat"), CUSTOM);
        // Both locations, and PET_ROI, now point at CUSTOM. A second conversion that gave
        // CUSTOM_MM would show the settings had been read again.
        write_file(roi.file("brain_size.dat"), CUSTOM);
        setenv("PET_ROI", roi.path().c_str(), 1);
        convert_talairach_to_mm(0, 50, 50, &second[0], &second[1], &second[2]);
        pop_print_error_function();

        if (collected() != messages[c.message]) {
            fprintf(stderr, "messages: [%s], expected [%s]\n", collected().c_str(),
                    messages[c.message].c_str());
            code = 1;
        }
        const Real *expected = c.custom ? CUSTOM_MM : DEFAULT_MM;
        for (int axis = 0; axis < 3; ++axis) {
            // The first result gets a 1e-9 tolerance. The second must equal the first exactly.
            if (std::fabs(first[axis] - expected[axis]) > 1e-9 || second[axis] != first[axis]) {
                fprintf(stderr, "axis %d: %.17g then %.17g, expected %.17g\n", axis, first[axis],
                        second[axis], expected[axis]);
                code = 1;
            }
        }
        // The process leaves the work directory before `work` and `roi` are removed at the end of
        // the block.
        if (chdir("/") != 0) code = 2;
    }
    return code;
}

} // namespace

// EXPECT_EXIT runs each case in a child process, so every case sees a process whose settings have
// not been read yet.
TEST(TalairachSettingsDeathTest, SettingsFileIsLookedForOncePerProcess) {
    // The threadsafe style runs the child as a fresh execution of the test binary rather than a
    // plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // "current directory first" gives PET_ROI a file with equal limits, which would be refused, so
    // passing shows it was never read. The cases after "carriage returns" each damage one part of
    // a valid file and expect the defaults.
    const SettingsCase cases[] = {
        {"no file, no PET_ROI", nullptr, false, nullptr, SETENV, false},
        {"file in PET_ROI", nullptr, true, CUSTOM, NO_MESSAGE, true},
        {"PET_ROI without the file", nullptr, true, nullptr, CANNOT_OPEN_IN_ROI, false},
        {"current directory first", CUSTOM, true, "0\n1 1 1 0 1 0 1 0 1 0 1 0 1 0 1\n", NO_MESSAGE,
         true},
        {"first line 2 skips two more lines",
         "2 words 1 2 3\n1 2 3 4 5 6 7 8 9 10 11 12 13 14 15\nskipped too\n"
         "100 100 50 -1 1 -1 1 0 1 -50 50 -60 60 0 100\n",
         false, nullptr, NO_MESSAGE, true},
        {"carriage returns", "0\r\n100 100 50 -1 1 -1 1 0 1\r\n-50 50 -60 60 0 100\r\n", false,
         nullptr, NO_MESSAGE, true},
        {"short file", "0\n100 100 50 -1 1 -1 1 0 1 -50 50 -60 60 0\n", false, nullptr, BAD_IN_CWD,
         false},
        {"short file in PET_ROI", nullptr, true, "0\n100 100\n", BAD_IN_ROI, false},
        {"not numbers", "0\n100 100 fifty -1 1 -1 1 0 1 -50 50 -60 60 0 100\n", false, nullptr,
         BAD_IN_CWD, false},
        {"skip count beyond the file", "3\n100 100 50 -1 1 -1 1 0 1 -50 50 -60 60 0 100\n", false,
         nullptr, BAD_IN_CWD, false},
        {"negative skip count", "-1 100 100 50 -1 1 -1 1 0 1 -50 50 -60 60 0 100\n", false, nullptr,
         BAD_IN_CWD, false},
        {"no skip count", "", false, nullptr, BAD_IN_CWD, false},
        {"zero grid size", "0\n100 0 50 -1 1 -1 1 0 1 -50 50 -60 60 0 100\n", false, nullptr,
         BAD_IN_CWD, false},
        {"equal limits", "0\n100 100 50 -1 1 -1 1 1 1 -50 50 -60 60 0 100\n", false, nullptr,
         BAD_IN_CWD, false},
        {"equal distances", "0\n100 100 50 -1 1 -1 1 0 1 -50 50 60 60 0 100\n", false, nullptr,
         BAD_IN_CWD, false},
        {"infinite value", "0\n100 100 50 -1 inf -1 1 0 1 -50 50 -60 60 0 100\n", false, nullptr,
         BAD_IN_CWD, false},
    };
    for (const SettingsCase &c : cases) {
        SCOPED_TRACE(c.name);
        // _exit ends the child with the case's code without running exit handlers. The empty
        // pattern accepts any stderr.
        EXPECT_EXIT(_exit(run_settings_case(c)), ::testing::ExitedWithCode(0), "");
    }
}
