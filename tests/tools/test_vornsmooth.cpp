// vornsmooth as a child process: the file it writes holds what the
// library's smoothing gives, on the input's grid, and bad input gets one
// line, status 1 and no output file (an older one left as it was).

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Volumes/volume_access.h"
#include "run_tarvex.h"
#include "volume_program_files.h"

using tarvex_test::MathsGrid;
using tarvex_test::OwnedVolume;

namespace {

// Each test starts from a fresh input volume that SetUp writes into the test's temporary
// directory; the output path is only named here and never created, so the refusal test can check
// that it stays absent.
class Vornsmooth : public tarvex_test::TempDirTest {
  protected:
    void SetUp() override {
        // The loops and the byte count of the memcmp below hard-code these sizes (10, 12, 14), so
        // changing them here means changing those too.
        grid.sizes[0] = 10, grid.sizes[1] = 12, grid.sizes[2] = 14;
        grid.steps[0] = 3.0, grid.steps[1] = 2.0, grid.steps[2] = 1.0;
        // Signed shorts holding whole values from -20 to 29, since the sum mod 50 lies in 0..49;
        // for example i=1, j=2, k=3 gives 37+22+9 = 68, 68 % 50 = 18, and 18 - 20 = -2.
        tarvex_test::write_maths_volume(input, grid, NC_SHORT, TRUE, [](int i, int j, int k) {
            return (i * 37 + j * 11 + k * k) % 50 - 20.0;
        });
    }
    MathsGrid grid;
    // dir belongs to the base fixture, which is built before these members, so dir.file can be
    // called in their initialisers.
    const std::string input = dir.file("in.vrn"), output = dir.file("out.vrn");
};

} // namespace

TEST_F(Vornsmooth, WritesTheLibrarysSmoothingOnTheInputsGrid) {
    RunResult result = run_tarvex(dir, "vornsmooth", {input, output, "-fwhm", "4,5,6"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    OwnedVolume written(tarvex_test::read_maths_volume(output));
    OwnedVolume source(tarvex_test::read_maths_volume(input));
    ASSERT_NE(written.get(), nullptr);
    // The input is stored as shorts but the written volume must be FLOAT; the byte comparison of
    // the two runs at the end relies on this.
    EXPECT_EQ(get_volume_data_type(written.get()), FLOAT);
    // An empty answer is what the test takes as the same grid as the input.
    EXPECT_EQ(volume_grid_difference(written.get(), source.get()), "");
    const Real fwhm[3] = {4, 5, 6};
    // The expected values come from the input as read back from its file, so both sides start from
    // the same stored numbers.
    OwnedVolume expected(smooth_volume(source.get(), fwhm, nullptr));
    // Only the middle slice j = 6 is checked, over every i and k, and with exact equality rather
    // than a tolerance, so the program must give the library's values bit for bit.
    for (int i = 0; i < 10; ++i)
        for (int k = 0; k < 14; ++k)
            EXPECT_EQ(get_volume_real_value(written.get(), i, 6, k, 0, 0),
                      get_volume_real_value(expected.get(), i, 6, k, 0, 0));
    // One value is three equal ones.
    const std::string same = dir.file("same.vrn");
    ASSERT_EQ(run_tarvex(dir, "vornsmooth", {input, same, "-fwhm", "5"}).status, 0);
    const std::string three = dir.file("three.vrn");
    ASSERT_EQ(run_tarvex(dir, "vornsmooth", {input, three, "-fwhm", "5,5,5"}).status, 0);
    OwnedVolume a(tarvex_test::read_maths_volume(same)), b(tarvex_test::read_maths_volume(three));
    // Byte-for-byte comparison: a single width of 5 must give exactly the data of 5,5,5, counted
    // as 10*12*14 floats.
    EXPECT_EQ(0, memcmp(get_volume_data_start(a.get()), get_volume_data_start(b.get()),
                        10 * 12 * 14 * sizeof(float)));
}

TEST_F(Vornsmooth, RefusesWithOneLineAndWritesNothing) {
    const std::string kept = dir.file("kept.vrn");
    // kept already exists, so the case naming it without -overwrite meets an existing file.
    tarvex_test::write_file(kept, "old contents\n");
    // Each case pairs the arguments with a piece of the expected message; only that substring is
    // matched, not the whole line.
    struct Case {
        std::vector<std::string> args;
        const char *says;
    } cases[] = {
        {{input, output, "-fwhm", "0"}, "-fwhm takes one number of mm above 0"},
        {{input, output, "-fwhm", "-3"}, "-fwhm takes one number"},
        {{input, output, "-fwhm", "4,4"}, "or three separated by commas, not \"4,4\""},
        {{input, output, "-fwhm", "4,x,4"}, "not \"4,x,4\""},
        {{input, output}, "give the width as -fwhm"},
        {{input, output, "-fwhm", "4", "-truncate", "0"}, "-truncate takes a number"},
        {{input, kept, "-fwhm", "4"}, "exists (-overwrite replaces it)"},
        {{input, input, "-fwhm", "4", "-overwrite"}, "is the input file"},
        {{dir.file("absent.vrn"), output, "-fwhm", "4"}, "cannot read the volume file"},
        {{input, "-fwhm", "4"}, "usage: vornsmooth"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.says);
        RunResult result = run_tarvex(dir, "vornsmooth", c.args);
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        // Every case must leave output absent, including those whose target is kept or the input
        // itself.
        EXPECT_FALSE(tarvex_test::file_exists(output));
    }
    // The refusal left the existing file untouched.
    EXPECT_EQ(tarvex_test::read_file(kept), "old contents\n");
    // -overwrite replaces it.
    EXPECT_EQ(run_tarvex(dir, "vornsmooth", {input, kept, "-fwhm", "4", "-overwrite"}).status, 0);
    EXPECT_NE(tarvex_test::read_file(kept), "old contents\n");
}

// -help says what -version means for each kind of output.
TEST_F(Vornsmooth, HelpSaysWhatTheVersionChoosesForEachKind) {
    // The help text is read from standard error, and the program exits with status 0.
    RunResult help = run_tarvex(dir, "vornsmooth", {"-help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.err.find("VORN version 1 (netCDF) or 2 (HDF5); for a .nii or .nii.gz output NIfTI-1 or NIfTI-2"),
              std::string::npos)
        << help.err;
}
