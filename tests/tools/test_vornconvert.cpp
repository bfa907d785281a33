// vornconvert as a child process: a volume carried through VORN versions 1
// and 2 and NIfTI-1 and NIfTI-2 files, plain and compressed, keeps its
// stored type, values, scaling, geometry, time axis and history; the type
// asked for is the one stored; bad input and refused outputs get one line,
// status 1 and no output file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "run_tarvex.h"
#include "volume_program_files.h"

#include <vorn.h>
#include <zlib.h>

using tarvex_test::OwnedVolume;

namespace {

// This is the dimension order used to write and read every 4-D volume here: time first, xspace
// last.
const char *const names[] = {"time", "zspace", "yspace", "xspace"};

// A 4-D int16 volume with a scaling, an oblique grid and a time axis.
Volume series() {
    // The data is stored as signed shorts with a voxel range of -30000..30000; the real range of
    // -300..300 is set below.
    Volume volume = create_volume(4, names, NC_SHORT, TRUE, -30000.0, 30000.0);
    const int sizes[] = {3, 4, 5, 6};
    set_volume_sizes(volume, sizes);
    set_volume_real_range(volume, -300.0, 300.0);
    // These are indexed in the order of names: time has step 2.5 and start 0.5, then z, y and x
    // follow.
    const Real steps[] = {2.5, 2.0, -1.5, 1.25}, starts[] = {0.5, -40.0, 30.0, 12.0};
    set_volume_separations(volume, steps);
    set_volume_starts(volume, starts);
    // These are unit vectors for zspace and yspace that are orthogonal to each other (0.48 − 0.48
    // = 0) and not along any axis, which makes the grid oblique.
    const Real z[] = {0.0, 0.6, 0.8}, y[] = {0.0, 0.8, -0.6};
    set_volume_direction_unit_cosine(volume, 1, z);
    set_volume_direction_unit_cosine(volume, 2, y);
    alloc_volume_data(volume);
    // Each voxel value is built from its indices, from -2000 at t = i = j = k = 0 up to 345 at t =
    // 2, i = 3, j = 4, k = 5.
    for (int t = 0; t < 3; ++t)
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 5; ++j)
                for (int k = 0; k < 6; ++k)
                    set_volume_voxel_value(volume, t, i, j, k, 0,
                                           1000.0 * t + 100.0 * i + 10.0 * j + k - 2000.0);
    return volume;
}

// Reads all four dimensions in the file's own type and returns null on failure, so callers can
// assert on the result.
Volume read_whole(const std::string &path) {
    Volume volume = nullptr;
    if (input_volume(path.c_str(), 4, names, NC_NAT, FALSE, 0.0, 0.0, TRUE, &volume, nullptr) !=
        OK)
        return nullptr;
    return volume;
}

// Returns up to the first four bytes of the raw file, still compressed if the file is.
std::string head_of(const std::string &path) {
    return tarvex_test::read_file(path).substr(0, 4);
}

// The first bytes a gzip file unpacks to.
std::string unpacked_head(const std::string &path) {
    // Returns an empty string when the file cannot be opened or nothing is read, and fewer than
    // four bytes for a shorter file.
    gzFile file = gzopen(path.c_str(), "rb");
    char bytes[4] = {0, 0, 0, 0};
    int got = file != nullptr ? gzread(file, bytes, 4) : 0;
    if (file != nullptr) gzclose(file);
    return std::string(bytes, got > 0 ? (size_t)got : 0);
}

class Vornconvert : public tarvex_test::TempDirTest {
  protected:
    // Every test starts from first.vrn, a version 1 file of the series with a one-line history.
    void SetUp() override {
        OwnedVolume volume(series());
        vorn_output_options options;
        set_default_vorn_output_options(&options);
        set_vorn_output_file_version(&options, 1);
        ASSERT_EQ(output_volume(first.c_str(), NC_NAT, FALSE, 0.0, 0.0, volume.get(),
                                "made by the test\n", &options),
                  OK);
    }
    const std::string first = dir.file("first.vrn");
};

} // namespace

TEST_F(Vornconvert, KeepsEverythingThroughEveryKindOfFile) {
    OwnedVolume original(read_whole(first));
    ASSERT_NE(original.get(), nullptr);
    // Each step converts the previous step's output, so the loop checks that nothing is lost
    // across a whole chain of formats, not just one conversion.
    struct step {
        const char *name;
        std::vector<std::string> options;
        std::string head; // the file's first bytes
    } steps[] = {
        {"second.nii.gz", {"-compress", "9"}, "\x1f\x8b"},
        // A compressed VORN file is a version 2 file.
        {"third.vrn", {"-compress", "4"}, "\x89HDF"},
        {"fourth.nii", {"-version", "2"}, std::string("\x1c\x02\0\0", 4)},
        {"fifth.vrn", {"-version", "1"}, "CDF"},
    };
    std::string from = first;
    for (const step &s : steps) {
        SCOPED_TRACE(s.name);
        std::vector<std::string> words = {from, dir.file(s.name)};
        words.insert(words.end(), s.options.begin(), s.options.end());
        RunResult result = run_tarvex(dir, "vornconvert", words);
        ASSERT_EQ(result.status, 0) << result.err;
        // A successful conversion writes nothing to stderr.
        EXPECT_EQ(result.err, "");
        // Only as many leading bytes as the expected header holds are compared. The fourth.nii
        // entry is built with an explicit length of 4 because its bytes include zeros, which would
        // end a C string.
        EXPECT_EQ(head_of(dir.file(s.name)).compare(0, s.head.size(), s.head), 0);

        OwnedVolume back(read_whole(dir.file(s.name)));
        ASSERT_NE(back.get(), nullptr);
        BOOLEAN is_signed;
        // The stored type stays signed short through every format, since no -type is given.
        EXPECT_EQ(get_volume_nc_data_type(back.get(), &is_signed), NC_SHORT);
        EXPECT_TRUE(is_signed);
        // The corners along i and k at j = 2 are sampled for every time point and compared with
        // the original within 1e-3.
        for (int t = 0; t < 3; ++t)
            for (int i = 0; i < 4; i += 3)
                for (int k = 0; k < 6; k += 5)
                    EXPECT_NEAR(get_volume_real_value(back.get(), t, i, 2, k, 0),
                                get_volume_real_value(original.get(), t, i, 2, k, 0), 1e-3);
        Real steps_back[MAX_DIMENSIONS], starts_back[MAX_DIMENSIONS];
        get_volume_separations(back.get(), steps_back);
        get_volume_starts(back.get(), starts_back);
        // The time axis's step and start are checked exactly; the spatial axes are checked through
        // world coordinates below.
        EXPECT_DOUBLE_EQ(steps_back[0], 2.5);
        EXPECT_DOUBLE_EQ(starts_back[0], 0.5);
        for (Real corner : {0.0, 3.0}) {
            // Voxel (t 0, z 0 or 3, y 4, x 5) is converted to world coordinates in both volumes,
            // which tests the steps, starts and oblique cosines together.
            Real voxel[] = {0, corner, 4, 5, 0}, want[3], got[3];
            convert_voxel_to_world(original.get(), voxel, &want[0], &want[1], &want[2]);
            convert_voxel_to_world(back.get(), voxel, &got[0], &got[1], &got[2]);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(got[c], want[c], 1e-5);
        }
        // The next step reads this file.
        from = dir.file(s.name);
    }
    // -compress leaves a NIfTI file NIfTI-1; -version 2 makes NIfTI-2.
    EXPECT_EQ(unpacked_head(dir.file("second.nii.gz")), std::string("\x5c\x01\0\0", 4));
    // The history came along, with a line for each conversion.
    int fd = vropen(dir.file("fifth.vrn").c_str(), NC_NOWRITE);
    ASSERT_GE(fd, 0);
    // The history is a global attribute, read from fifth.vrn through the low-level file calls.
    char history[4096] = "";
    vrattgetstr(fd, NC_GLOBAL, "history", sizeof(history), history);
    vrclose(fd);
    // The last conversion read fourth.nii, so its command line must appear in the history carried
    // into fifth.vrn.
    EXPECT_NE(std::string(history).find("vornconvert " + dir.file("fourth.nii")),
              std::string::npos)
        << history;
}

TEST_F(Vornconvert, StoresTheTypeAskedFor) {
    // -type float stores the data as floats whatever the input type.
    RunResult result =
        run_tarvex(dir, "vornconvert", {first, dir.file("floats.nii"), "-type", "float"});
    ASSERT_EQ(result.status, 0) << result.err;
    OwnedVolume original(read_whole(first));
    OwnedVolume floats(read_whole(dir.file("floats.nii")));
    ASSERT_NE(floats.get(), nullptr);
    EXPECT_EQ(get_volume_data_type(floats.get()), FLOAT);
    // The expected value is the original's real value rounded through float.
    EXPECT_EQ(get_volume_real_value(floats.get(), 2, 3, 4, 5, 0),
              (Real)(float)get_volume_real_value(original.get(), 2, 3, 4, 5, 0));
}

TEST_F(Vornconvert, RefusesWithOneLineAndWritesNothing) {
    // These 300 bytes cannot begin a NIfTI header.
    tarvex_test::write_file(dir.file("cut.nii"), std::string(300, 'n'));
    tarvex_test::write_file(dir.file("taken.nii"), "taken");
    tarvex_test::write_file(dir.file("text.vrn"), "this is not a volume file\n");
    // Its first dimension is named echo instead of time, and converting it to NIfTI is refused.
    const char *const odd[] = {"echo", "zspace", "yspace", "xspace"};
    Volume foreign = create_volume(4, odd, NC_BYTE, FALSE, 0.0, 0.0);
    const int sizes[] = {2, 1, 2, 2};
    set_volume_sizes(foreign, sizes);
    alloc_volume_data(foreign);
    ASSERT_EQ(output_volume(dir.file("echo.vrn").c_str(), NC_NAT, FALSE, 0, 0, foreign, nullptr,
                            nullptr),
              OK);
    delete_volume(foreign);

    // This is the output path most refusals use; no case may create it.
    const std::string out = dir.file("out.nii.gz");
    struct refusal {
        std::vector<std::string> words;
        std::string message;
    } refusals[] = {
        {{first, first, "-overwrite"}, "is the input file"},
        {{first, dir.file("taken.nii")}, "exists (-overwrite replaces it)"},
        {{first, dir.file("plain.nii"), "-compress", "3"}, "-compress goes with a .nii.gz"},
        {{first, out, "-compress", "13"}, "-compress must be 0 to 12"},
        {{first, dir.file("v.vrn"), "-version", "1", "-compress", "3"}, "-compress goes with"},
        {{first, out, "-version", "3"}, "-version must be 1 or 2"},
        {{first, out, "-type", "half"}, "-type must be byte, short"},
        {{dir.file("cut.nii"), out}, "\": not a NIfTI file: it does not start with"},
        {{dir.file("text.vrn"), out}, "text.vrn\": not a volume file\n"},
        {{dir.file("absent.nii"), out}, "No such file or directory"},
        {{dir.file("absent.vrn"), out}, "absent.vrn\": No such file or directory\n"},
        {{first, dir.file("nofolder/x.nii.gz")},
         "cannot write \"" + dir.file("nofolder/x.nii.gz") +
             "\": No such file or directory (no folder \"" + dir.file("nofolder") + "\")\n"},
        {{first, dir.file("taken.nii/x.vrn")}, "(\"" + dir.file("taken.nii") + "\" is not a folder)"},
        {{dir.file("echo.vrn"), out}, "are not those of a NIfTI image"},
        {{first}, "usage: vornconvert"},
    };
    // Every refusal must exit 1 and write a single line that starts with "vornconvert: ". out and
    // plain.nii must stay uncreated, and version 1 combined with -compress is among the refusals.
    for (const refusal &r : refusals) {
        RunResult result = run_tarvex(dir, "vornconvert", r.words);
        EXPECT_EQ(result.status, 1) << r.message;
        EXPECT_NE(result.err.find(r.message), std::string::npos) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        // rfind from position 0 returns 0 only when err begins with the prefix.
        EXPECT_EQ(result.err.rfind("vornconvert: ", 0), 0u) << result.err;
        // The libraries' lines are told without their labels.
        for (const char *label : {"Error", "():", "entry point", "(from "})
            EXPECT_EQ(result.err.find(label), std::string::npos) << result.err;
        EXPECT_FALSE(tarvex_test::file_exists(out));
        EXPECT_FALSE(tarvex_test::file_exists(dir.file("plain.nii")));
    }
    // taken.nii, refused as an output without -overwrite, still holds its contents.
    EXPECT_EQ(tarvex_test::read_file(dir.file("taken.nii")), "taken");
    // -help goes to stderr with status 0 and mentions -compress.
    RunResult help = run_tarvex(dir, "vornconvert", {"-help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.err.find("-compress"), std::string::npos);
}
