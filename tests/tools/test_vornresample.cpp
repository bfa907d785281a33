// The resampling program run as a child: on volume and transform files the
// project writes, its output read back and held to the library call on the
// same files; every refusal one line, exit status 1 and no output.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <zavpl.h>

#include "../dezava_vo/owned_volume.h"
#include "../dezava_vo/resample_fixtures.h"
#include "print_capture.h"
#include "run_tarvex.h"

using namespace tarvex_test;

namespace {

// Runs vornresample and holds its output, read back, to resample_volume called here on the same
// files. The inputs are a source volume, a grid volume in another dimension order and file
// version, and a rotation written as a transform file. SetUp writes these three files before each
// test, and expected() rebuilds the library's result from them with a chosen degree and
// interpolation kind. Other tests cover a grid given in numbers with -inverse, time and vector
// dimensions, -overwrite, refusals of one line that leave no output, size limits checked before
// any work, and the help text. zyx is the order the source is built in.
const std::vector<std::string> zyx = {"zspace", "yspace", "xspace"};

// True whenever stat succeeds, so any existing path counts, whatever its kind.
bool exists(const std::string &path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

int lines(const std::string &text) {
    return (int)std::count(text.begin(), text.end(), '\n');
}

// The version goes on the output options, so like.vrn can be written as version 1 while other
// volumes keep the default 2.
void write_volume(const std::string &path, Volume volume, int version = 2) {
    vorn_output_options options;
    set_default_vorn_output_options(&options);
    set_vorn_output_file_version(&options, version);
    ASSERT_EQ(output_volume(path.c_str(), NC_NAT, FALSE, 0.0, 0.0, volume, "made by the test\n",
                            &options),
              OK);
    delete_vorn_output_options(&options);
}

Volume read_volume(const std::string &path) {
    Volume volume = nullptr;
    EXPECT_EQ(input_volume_in_file_order(path.c_str(), &volume), OK);
    return volume;
}

class VornResample : public TempDirTest {
  protected:
    void SetUp() override {
        // The source is 9 x 10 x 11 signed shorts in zyx order on an oblique grid, its values
        // taken from wavy, with -50 and 150 passed along.
        OwnedVolume source(field_volume(zyx, {9, 10, 11}, NC_SHORT, TRUE,
                                        oblique_geometry(1.2, 0.9, 1.1, 3.0, 0.2), wavy, -50, 150));
        write_volume(dir.file("source.vrn"), source.get());
        // The grid volume differs from the source in dimension order, sizes, type and geometry,
        // and holds only zeros, since only its grid is used.
        OwnedVolume like(field_volume({"xspace", "zspace", "yspace"}, {8, 7, 6}, NC_BYTE, FALSE,
                                      oblique_geometry(1.3, 1.25, 1.4, 5.0, -0.15),
                                      [](const int *) { return 0.0; }));
        write_volume(dir.file("like.vrn"), like.get(), 1);
        // turn is kept for expected() and also written to turn.xfm for the program to read.
        turn = oblique_matrix(0.3);
        ASSERT_EQ(write_transform_file(dir.file("turn.xfm").c_str(), "a turn", &turn), OK);
    }
    RunResult run(std::vector<std::string> args) { return run_tarvex(dir, "vornresample", args); }

    // The library's own result for these files.
    Volume expected(int degrees, const Transform *matrix, Volume grid,
                    Interpolation_kinds kind = EVALUATION_SPLINES) {
        // Reads the source back from disk, wraps matrix as a general transform and resamples onto
        // grid with the given degrees and kind; the caller owns the returned volume.
        OwnedVolume source(read_volume(dir.file("source.vrn")));
        General_transform transform;
        create_linear_transform(&transform, matrix);
        resample_options options;
        set_default_resample_options(&options);
        options.interpolation = kind;
        Volume result = resample_volume(source.get(), &transform, grid, degrees, 0.0, &options);
        delete_general_transform(&transform);
        return result;
    }
    Transform turn;
};

// The real values of the program's output are the library's, and the file
// lies on the grid it was given, in that grid's order.
TEST_F(VornResample, OutputIsTheLibrarysResultOnTheLikeGrid) {
    // -interp cubic is compared below with expected() at degrees 2 and the default
    // EVALUATION_SPLINES.
    RunResult r = run({dir.file("source.vrn"), dir.file("out.vrn"), "-grid", dir.file("like.vrn"),
                       "-transform", dir.file("turn.xfm"), "-interp", "cubic"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, ""); // no progress when not on a terminal
    OwnedVolume like(read_volume(dir.file("like.vrn")));
    OwnedVolume want(expected(2, &turn, like.get()));
    OwnedVolume got(read_volume(dir.file("out.vrn")));
    ASSERT_NE(got.get(), nullptr);
    // The output keeps like.vrn's dimension order x, z, y, not the source's.
    const char *names[3] = {"xspace", "zspace", "yspace"};
    for (int d = 0; d < 3; ++d)
        EXPECT_STREQ(got->dimension_names[d], names[d]);
    // The type follows the source's signed shorts, not like.vrn's bytes.
    EXPECT_EQ(get_volume_data_type(got.get()), SIGNED_SHORT);
    int n_different = 0;
    for_each_voxel(want.get(), [&](int i, int j, int k, int, int) {
        const Real a = get_volume_real_value(want.get(), i, j, k, 0, 0);
        const Real b = get_volume_real_value(got.get(), i, j, k, 0, 0);
        // The tolerance is 1e-9 * 200 = 2e-7, with 200 being 150 minus -50, the two numbers given
        // to field_volume for the source.
        n_different += std::fabs(a - b) > 1e-9 * 200;
    });
    EXPECT_EQ(n_different, 0);
    // Voxel (2, 3, 4) must map to the same world point in the output as in like.vrn, so the grid's
    // geometry is carried over.
    const Real voxel[3] = {2, 3, 4};
    Real a[3], b[3];
    convert_voxel_to_world(like.get(), voxel, &a[0], &a[1], &a[2]);
    convert_voxel_to_world(got.get(), voxel, &b[0], &b[1], &b[2]);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(a[c], b[c], 1e-9);
    // The output's history ends with the command.
    EXPECT_NE(read_file(dir.file("out.vrn")).find("-interp cubic"), std::string::npos);
}

// The prefiltered B-splines are the library's too.
TEST_F(VornResample, BsplinesAreTheLibrarys) {
    OwnedVolume like(read_volume(dir.file("like.vrn")));
    // bspline pairs with degrees 2 and bspline2 with degrees 1, each compared against
    // PREFILTERED_BSPLINES.
    for (const auto &[name, degrees] :
         {std::pair<const char *, int>{"bspline", 2}, {"bspline2", 1}}) {
        SCOPED_TRACE(name);
        const std::string out = dir.file(std::string(name) + ".vrn");
        RunResult r = run({dir.file("source.vrn"), out, "-grid", dir.file("like.vrn"), "-transform",
                           dir.file("turn.xfm"), "-interp", name});
        ASSERT_EQ(r.status, 0) << r.err;
        OwnedVolume want(expected(degrees, &turn, like.get(), PREFILTERED_BSPLINES));
        // The same degrees with the default kind, used to show that the two kinds give different
        // values.
        OwnedVolume local(expected(degrees, &turn, like.get()));
        OwnedVolume got(read_volume(out));
        ASSERT_NE(got.get(), nullptr);
        int n_different = 0, n_unlike_local = 0;
        for_each_voxel(want.get(), [&](int i, int j, int k, int, int) {
            const Real b = get_volume_real_value(got.get(), i, j, k, 0, 0);
            // The output must be within 1e-7 of the prefiltered result at every voxel.
            n_different += std::fabs(get_volume_real_value(want.get(), i, j, k, 0, 0) - b) > 1e-7;
            n_unlike_local += get_volume_real_value(local.get(), i, j, k, 0, 0) != b;
        });
        EXPECT_EQ(n_different, 0);
        // At least one voxel must differ from the default kind; otherwise the check above could
        // not tell which kind the program used.
        EXPECT_GT(n_unlike_local, 0);
    }
}

// A grid in numbers, a chosen type and a file version; -inverse with the
// inverse matrix gives the same output as the matrix itself.
TEST_F(VornResample, GridInNumbersTypeVersionAndInverse) {
    Transform inverse;
    // back.xfm holds turn's inverse, so resampling through it with -inverse should equal
    // resampling through turn itself.
    ASSERT_TRUE(compute_transform_inverse(&turn, &inverse));
    ASSERT_EQ(write_transform_file(dir.file("back.xfm").c_str(), nullptr, &inverse), OK);
    // Sizes, steps and starts are listed x, y, z, and the nine cosines as three rows whose third
    // row is along z, unchanged.
    const std::vector<std::string> grid = {
        "-sizes", "5",        "6",   "7",   "-steps", "2",    "1.5", "-1", "-starts", "-4", "-3",
        "6",      "-cosines", "0.8", "0.6", "0",      "-0.6", "0.8", "0",  "0",       "0",  "1"};
    // The same command but for the output, the transform file and -inverse.
    auto command = [&](const char *out, const char *xfm, bool inverse) {
        std::vector<std::string> args = {dir.file("source.vrn"),
                                         dir.file(out),
                                         "-transform",
                                         dir.file(xfm),
                                         "-type",
                                         "float",
                                         "-fill",
                                         "nan",
                                         "-version",
                                         "1"};
        // Only the backward command gets -inverse; otherwise the two differ only in the output and
        // transform file.
        if (inverse) args.push_back("-inverse");
        args.insert(args.end(), grid.begin(), grid.end());
        return args;
    };
    const std::vector<std::string> forward = command("a.vrn", "turn.xfm", false);
    const std::vector<std::string> backward = command("b.vrn", "back.xfm", true);
    ASSERT_EQ(run(forward).status, 0);
    RunResult r = run(backward);
    ASSERT_EQ(r.status, 0) << r.err;
    // -version 1 gives a file that begins with the bytes CDF.
    EXPECT_EQ(read_file(dir.file("a.vrn")).substr(0, 3), "CDF");
    OwnedVolume a(read_volume(dir.file("a.vrn"))), b(read_volume(dir.file("b.vrn")));
    ASSERT_NE(b.get(), nullptr);
    EXPECT_EQ(get_volume_data_type(a.get()), FLOAT);
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(a.get(), sizes);
    // -sizes 5 6 7 lists x first while the file keeps z first, so sizes[0] is 7, sizes[2] is 5,
    // and the z step of -1 is separations[0].
    EXPECT_EQ(sizes[0], 7); // zspace first
    EXPECT_EQ(sizes[2], 5);
    EXPECT_DOUBLE_EQ(a->separations[0], -1.0);
    int n_nan = 0, n_far = 0;
    for_each_voxel(a.get(), [&](int i, int j, int k, int, int) {
        const Real x = get_volume_real_value(a.get(), i, j, k, 0, 0);
        const Real y = get_volume_real_value(b.get(), i, j, k, 0, 0);
        // NaN voxels are those filled by -fill nan; at least one must exist, so part of the grid
        // lies outside the source.
        n_nan += std::isnan(x);
        // A voxel counts as far unless both values are NaN or they differ by at most 1e-4. The
        // negated <= also catches a NaN on one side only, since any comparison with NaN is false.
        n_far += !(std::isnan(x) && std::isnan(y)) && !(std::fabs(x - y) <= 1e-4);
    });
    EXPECT_GT(n_nan, 0);
    EXPECT_EQ(n_far, 0);
}

// A vector dimension (last, as files keep it) and a time dimension come
// through: each component and time point resampled alike.
TEST_F(VornResample, VectorAndTimeDimensionsComeThrough) {
    const SpatialGeometry g = oblique_geometry(1.2, 0.9, 1.1, 3.0, 0.2);
    // Maps (time, z, y, x, component) to wavy at (z, y, x, 3 * time + component), so two time
    // points and three components give six distinct fields, numbered 0 to 5.
    auto field = [](const int p[]) {
        const int q[MAX_DIMENSIONS] = {p[1], p[2], p[3], 3 * p[0] + p[4], 0};
        return wavy(q);
    };
    // The volume has 2 time points, a 5 x 6 x 7 spatial grid and 3 components, with the component
    // dimension last.
    OwnedVolume source(field_volume({"time", "zspace", "yspace", "xspace", "vector_dimension"},
                                    {2, 5, 6, 7, 3}, NC_FLOAT, TRUE, g, field));
    write_volume(dir.file("vectors.vrn"), source.get());
    RunResult r = run({dir.file("vectors.vrn"), dir.file("out.vrn"), "-grid", dir.file("like.vrn"),
                       "-transform", dir.file("turn.xfm")});
    ASSERT_EQ(r.status, 0) << r.err;
    OwnedVolume got(read_volume(dir.file("out.vrn")));
    ASSERT_NE(got.get(), nullptr);
    // Both extra dimensions must survive in their places: time first, vector_dimension last.
    ASSERT_EQ(get_volume_n_dimensions(got.get()), 5);
    EXPECT_STREQ(got->dimension_names[0], "time");
    EXPECT_STREQ(got->dimension_names[4], "vector_dimension");
    OwnedVolume read(read_volume(dir.file("vectors.vrn")));
    OwnedVolume like(read_volume(dir.file("like.vrn")));
    General_transform transform;
    create_linear_transform(&transform, &turn);
    // The library call with degrees 0 and no options, which the program's output with no -interp
    // must match.
    OwnedVolume want(resample_volume(read.get(), &transform, like.get(), 0, 0.0, nullptr));
    delete_general_transform(&transform);
    EXPECT_TRUE(same_voxels(want.get(), got.get()));
}

TEST_F(VornResample, OverwriteReplacesAndItsAbsenceRefuses) {
    // An output already present; without -overwrite it must keep this text.
    write_file(dir.file("out.vrn"), "an older file");
    RunResult refused =
        run({dir.file("source.vrn"), dir.file("out.vrn"), "-grid", dir.file("like.vrn")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(lines(refused.err), 1) << refused.err;
    EXPECT_NE(refused.err.find("-overwrite"), std::string::npos);
    EXPECT_EQ(read_file(dir.file("out.vrn")), "an older file");
    RunResult replaced = run(
        {dir.file("source.vrn"), dir.file("out.vrn"), "-grid", dir.file("like.vrn"), "-overwrite"});
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    OwnedVolume got(read_volume(dir.file("out.vrn")));
    EXPECT_NE(got.get(), nullptr);
}

// Every failure: exit status 1, one line on standard error, no output file,
// and the inputs as they were.
TEST_F(VornResample, FailuresSayOneLineAndLeaveNoOutput) {
    // The six-number Linear_Transform cannot be read. flat.xfm does parse, but its third row is
    // all zeros, so its matrix is singular.
    write_file(dir.file("garbled.xfm"), "KEL Transform File\nTransform_Type = Linear;\n"
                                        "Linear_Transform = 1 0 0 0 0 1;\n");
    write_file(dir.file("flat.xfm"),
               "KEL Transform File\nTransform_Type = Linear;\n"
               "Linear_Transform =\n 1 0 0 0\n 0 1 0 0\n 0 0 0 0\n 0 0 0 1;\n");
    const std::string source_bytes = read_file(dir.file("source.vrn"));
    write_file(dir.file("cut.vrn"), source_bytes.substr(0, source_bytes.size() / 3));
    // A 2-D volume of ones in y and x only, refused for lacking x, y and z.
    OwnedVolume flat(field_volume({"yspace", "xspace"}, {4, 5}, NC_FLOAT, TRUE, plain_geometry(),
                                  [](const int *) { return 1.0; }));
    write_volume(dir.file("flat.vrn"), flat.get());
    const std::string src = dir.file("source.vrn"), out = dir.file("out.vrn"),
                      like = dir.file("like.vrn");
    // Each case holds its arguments and a phrase for the one error line. The -fill nan case is
    // refused because the output type stays the source's shorts.
    struct Case {
        const char *name;
        std::vector<std::string> args;
        const char *says;
    } cases[] = {
        {"output is the input", {src, src, "-grid", like, "-overwrite"}, "is the input file"},
        {"output is the grid", {src, like, "-grid", like, "-overwrite"}, "is the input file"},
        {"transform does not parse",
         {src, out, "-grid", like, "-transform", dir.file("garbled.xfm")},
         "cannot read transform file"},
        {"singular transform",
         {src, out, "-grid", like, "-transform", dir.file("flat.xfm")},
         "singular"},
        {"no such transform",
         {src, out, "-grid", like, "-transform", dir.file("none.xfm")},
         "cannot read transform file"},
        {"zero size", {src, out, "-sizes", "4", "0", "-5"}, "sizes must be 1 or more, not 4 0 -5"},
        {"zero step", {src, out, "-sizes", "4", "4", "4", "-steps", "1", "0", "1"}, "step"},
        {"2-D source", {dir.file("flat.vrn"), out, "-grid", like}, "x, y and z"},
        {"damaged source", {dir.file("cut.vrn"), out, "-grid", like}, "cannot read volume file"},
        {"no grid", {src, out}, "no target grid"},
        {"two grids", {src, out, "-grid", like, "-sizes", "2", "2", "2"}, "not both"},
        {"bad interpolation", {src, out, "-grid", like, "-interp", "sinc"}, "-interp"},
        {"NaN into shorts", {src, out, "-grid", like, "-fill", "nan"}, "float or double"},
        {"unknown option", {src, out, "-grid", like, "-bogus"}, "unknown option"},
        {"bad number", {src, out, "-grid", like, "-fill", "lots"}, "floating-point"},
        {"one file", {src, "-grid", like}, "usage"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RunResult r = run(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(lines(r.err), 1) << r.err;
        EXPECT_EQ(r.err.rfind("vornresample: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // out.vrn never existed before these cases, so its absence shows that no case wrote it.
        EXPECT_FALSE(exists(out));
    }
    // The source is unchanged and like.vrn still reads, even after the cases naming them as the
    // output with -overwrite.
    EXPECT_EQ(read_file(src), source_bytes);
    OwnedVolume like_after(read_volume(like));
    EXPECT_NE(like_after.get(), nullptr);
}

// A version 2 file whose header claims side^3 voxels, none stored.
void write_huge_header(const std::string &path, int side) {
    vorn_output_options options;
    set_default_vorn_output_options(&options);
    set_vorn_output_file_version(&options, 2);
    // shape only supplies the sizes and a voxel-to-world transform for the header.
    OwnedVolume shape(create_volume(3, nullptr, NC_SHORT, TRUE, 0.0, 0.0));
    const int sizes[3] = {side, side, side};
    set_volume_sizes(shape.get(), sizes);
    Vorn_file file =
        initialize_vorn_output(path.c_str(), 3, nullptr, sizes, NC_SHORT, TRUE, 0.0, 100.0,
                               get_voxel_to_world_transform(shape.get()), shape.get(), &options);
    ASSERT_NE(file, nullptr);
    // The definition is ended and the file closed with no voxel written, so the file stays small
    // whatever side is.
    ASSERT_EQ(end_file_def(file), OK);
    CapturePrint quiet; // the warning that no voxel was written
    ASSERT_EQ(close_vorn_output(file), OK);
    delete_vorn_output_options(&options);
}

// Results that cannot fit are refused before any of them is made: one line
// saying how large and what there is, no output, nothing in the temporary
// folder.
TEST_F(VornResample, SizesThatCannotFitAreRefusedBeforeAnyWork) {
    // TMPDIR points at an empty folder made here, so any temporary file the program made would
    // show up in it.
    const std::string temporary = dir.file("tmp");
    ASSERT_EQ(mkdir(temporary.c_str(), 0700), 0);
    ScopedEnv tmpdir("TMPDIR", temporary.c_str());
    // nullptr unsets the variable, so cases with a null limit run with none set.
    ScopedEnv unset("TARVEX_SIZE_LIMIT", nullptr);
    write_huge_header(dir.file("huge.vrn"), 20000);
    const std::string src = dir.file("source.vrn"), out = dir.file("out.vrn");
    // Worked sizes: 100000^3 voxels of 2 bytes, twice over for the output and its temporary copy,
    // come to 4e15 bytes, or 3.6 PiB. 20000^3 counted the same way is 3.2e13 bytes, or 29.1 TiB.
    // 50^3 voxels of 2 bytes, in memory only, are 250000 bytes, or 244.1 KiB, above 100K taken as
    // 102400 bytes.
    struct Case {
        const char *name;
        std::vector<std::string> args;
        const char *limit; // TARVEX_SIZE_LIMIT, or null
        const char *says;
    } cases[] = {
        {"sizes beyond any disk",
         {src, out, "-sizes", "100000", "100000", "100000"},
         nullptr,
         "the resampled volume (100000 x 100000 x 100000 voxels of 2 bytes) and its temporary "
         "copy would take 3.6 PiB on disk, and "},
        {"a grid file's header",
         {src, out, "-grid", dir.file("huge.vrn")},
         nullptr,
         "(20000 x 20000 x 20000 voxels of 2 bytes) and its temporary copy would take 29.1 TiB on "
         "disk"},
        {"in memory, beyond the limit set",
         {src, out, "-sizes", "50", "50", "50"},
         "100K",
         "(50 x 50 x 50 voxels of 2 bytes) would take 244.1 KiB of memory, above the limit of "
         "100.0 KiB set by TARVEX_SIZE_LIMIT=100K"},
        {"beyond the option's limit",
         {src, out, "-sizes", "50", "50", "50", "-size_limit", "10K"},
         "none",
         "above the limit of 10.0 KiB set by 10K (the size limit given)"},
        {"an option that is not a size",
         {src, out, "-sizes", "5", "5", "5", "-size_limit", "big"},
         nullptr,
         "-size_limit must be a number of bytes"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set for this case only, and unset again when the case's limit is null.
        ScopedEnv limit("TARVEX_SIZE_LIMIT", c.limit);
        RunResult r = run(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(lines(r.err), 1) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_FALSE(exists(out));
        // The temporary folder is still empty, so the refusal came before any work was done.
        EXPECT_TRUE(std::filesystem::is_empty(temporary));
    }
    // The option lets through what the environment's limit would refuse.
    ScopedEnv limit("TARVEX_SIZE_LIMIT", "1K");
    // With the environment's limit at 1K, -size_limit 1M must take precedence and the run must
    // succeed.
    RunResult allowed = run({src, out, "-sizes", "5", "5", "5", "-size_limit", "1M"});
    EXPECT_EQ(allowed.status, 0) << allowed.err;
}

TEST_F(VornResample, HelpListsTheOptions) {
    // -help exits with status 0 and prints the option list to standard error.
    RunResult r = run({"-help"});
    EXPECT_EQ(r.status, 0);
    for (const char *option : {"-grid", "-sizes", "-transform", "-inverse", "-interp", "-fill",
                               "-type", "-version", "-overwrite", "-size_limit"})
        EXPECT_NE(r.err.find(option), std::string::npos) << option;
    // What -version means for each kind of output.
    EXPECT_NE(r.err.find("VORN version 1 (netCDF) or 2 (HDF5); for a .nii or .nii.gz output "
                         "NIfTI-1 or NIfTI-2"),
              std::string::npos)
        << r.err;
}

} // namespace
