// vorncalc as a child process: the file it writes holds the library's
// arithmetic over the volumes the expression names, in the type asked, and
// bad input gets one line, status 1 and no output file.

#include <gtest/gtest.h>

#include <cmath>

#include "run_tarvex.h"
#include "volume_program_files.h"

using tarvex_test::MathsGrid;
using tarvex_test::OwnedVolume;

namespace {

// Gives whole numbers from 0 to 199, stored as signed shorts; for example a_of(1, 2, 3) = 13 + 14
// + 9 = 36.
Real a_of(int i, int j, int k) {
    return (Real)((i * 13 + j * 7 + k * 3) % 200);
}
// Gives values between -10 and 10, stored as floats.
Real b_of(int i, int j, int k) {
    return std::cos(i + j * 0.5 + k * 0.25) * 10.0;
}

class Vorncalc : public tarvex_test::TempDirTest {
  protected:
    void SetUp() override {
        // Both inputs share this 8 × 9 × 10 grid, whose first step is set to 2, so an expression
        // can combine them voxel by voxel.
        grid.sizes[0] = 8, grid.sizes[1] = 9, grid.sizes[2] = 10;
        grid.steps[0] = 2.0;
        tarvex_test::write_maths_volume(a, grid, NC_SHORT, TRUE, a_of);
        tarvex_test::write_maths_volume(b, grid, NC_FLOAT, TRUE, b_of);
    }
    MathsGrid grid;
    const std::string a = dir.file("a.vrn"), b = dir.file("b.vrn"), output = dir.file("out.vrn");
};

} // namespace

TEST_F(Vorncalc, WritesTheExpressionsValueInTheTypeAsked) {
    // Where a exceeds 100 the output takes b; everywhere else it is 0.
    RunResult result = run_tarvex(
        dir, "vorncalc", {"-expr", "a > 100 ? b : 0", "a=" + a, "b=" + b, output});
    ASSERT_EQ(result.status, 0) << result.err;
    OwnedVolume written(tarvex_test::read_maths_volume(output));
    ASSERT_NE(written.get(), nullptr);
    // No -type is given, and the written type is checked to be FLOAT.
    EXPECT_EQ(get_volume_data_type(written.get()), FLOAT);
    // Only the slice j = 4 is checked. The expected value is rounded through float because the
    // output stores floats.
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 10; ++k)
            EXPECT_EQ(get_volume_real_value(written.get(), i, 4, k, 0, 0),
                      (Real)(float)(a_of(i, 4, k) > 100 ? b_of(i, 4, k) : 0.0));

    // Bytes; a volume named but unused is not read (its file need not be
    // there).
    const std::string bytes = dir.file("bytes.vrn");
    // z names a file that does not exist, but the expression uses only a, so the run must still
    // succeed.
    result = run_tarvex(dir, "vorncalc",
                        {"-expr", "a / 2", "a=" + a, "z=" + dir.file("absent.vrn"), bytes,
                         "-type", "byte"});
    ASSERT_EQ(result.status, 0) << result.err;
    OwnedVolume small(tarvex_test::read_maths_volume(bytes));
    EXPECT_EQ(get_volume_data_type(small.get()), UNSIGNED_BYTE);
    // Byte output rounds to the nearest whole number: a_of(1, 2, 3) = 36, 36 / 2 = 18, and
    // floor(18 + 0.5) = 18.
    EXPECT_EQ(get_volume_real_value(small.get(), 1, 2, 3, 0, 0),
              std::floor(a_of(1, 2, 3) / 2 + 0.5));
}

// -largest keeps the largest piece of a mask made by the expression.
TEST_F(Vorncalc, LargestKeepsTheLargestPiece) {
    const std::string blobs = dir.file("blobs.vrn");
    tarvex_test::write_maths_volume(blobs, grid, NC_BYTE, FALSE, [](int i, int j, int k) {
        // The big block covers i, j, k < 4 (64 voxels). The small one covers i 6..7, j 7..8 and k
        // 8..9 (8 voxels). Both exceed 100, every other voxel is 3, and a gap keeps the two blocks
        // apart.
        const bool big = i < 4 && j < 4 && k < 4, small = i > 5 && j > 6 && k > 7;
        return big ? 200.0 : small ? 150.0 : 3.0;
    });
    RunResult result = run_tarvex(
        dir, "vorncalc", {"-expr", "m > 100", "m=" + blobs, output, "-largest", "-type", "byte"});
    ASSERT_EQ(result.status, 0) << result.err;
    OwnedVolume mask(tarvex_test::read_maths_volume(output));
    // (0,0,0) lies in the big block and stays 1. (7,8,9) lies in the small block, which -largest
    // clears to 0.
    EXPECT_EQ(get_volume_real_value(mask.get(), 0, 0, 0, 0, 0), 1.0);
    EXPECT_EQ(get_volume_real_value(mask.get(), 7, 8, 9, 0, 0), 0.0);
}

TEST_F(Vorncalc, RefusesWithOneLineAndWritesNothing) {
    MathsGrid other = grid;
    // The sizes are the same but the step along axis 1 differs, so a volume on this grid has to be
    // refused when combined with a.
    other.steps[1] = 3.0;
    const std::string elsewhere = dir.file("elsewhere.vrn"), kept = dir.file("kept.vrn");
    tarvex_test::write_maths_volume(elsewhere, other, NC_FLOAT, TRUE, b_of);
    tarvex_test::write_file(kept, "old contents\n");
    struct Case {
        std::vector<std::string> args;
        const char *says;
    } cases[] = {
        {{"-expr", "a + c", "a=" + a, output}, "names c, which is not given (given: a)"},
        {{"-expr", "a +", "a=" + a, output}, "does not parse"},
        {{"-expr", "a + b", "a=" + a, "b=" + elsewhere, output},
         "the volume b lies on another grid than the volume a: steps"},
        {{"-expr", "a", "a" + a, output}, "is not name=file"},
        {{"-expr", "a", "a=" + a, "b=" + b}, "the last operand names the output file"},
        {{"-expr", "a", "a=" + a, output, "-type", "long"}, "-type must be byte, short"},
        {{"a=" + a, output}, "give the expression as -expr"},
        {{"-expr", "a", "a=" + a, kept}, "exists (-overwrite replaces it)"},
        {{"-expr", "a", "a=" + a, a, "-overwrite"}, "is the input file"},
        {{"-expr", "a", "a=" + dir.file("absent.vrn"), output}, "cannot read the volume file"},
    };
    // Each case must exit 1 with one stderr line carrying its message, and output is never
    // created. The cases include an operand without '=' and a name=file word in the place of the
    // output.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.says);
        RunResult result = run_tarvex(dir, "vorncalc", c.args);
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_FALSE(tarvex_test::file_exists(output));
    }
    // The case that named kept as the output without -overwrite left its contents untouched.
    EXPECT_EQ(tarvex_test::read_file(kept), "old contents\n");
}

// -help says what -version means for each kind of output.
TEST_F(Vorncalc, HelpSaysWhatTheVersionChoosesForEachKind) {
    // -help writes to stderr and exits 0.
    RunResult help = run_tarvex(dir, "vorncalc", {"-help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.err.find("VORN version 1 (netCDF) or 2 (HDF5); for a .nii or .nii.gz output NIfTI-1 or NIfTI-2"),
              std::string::npos)
        << help.err;
}
