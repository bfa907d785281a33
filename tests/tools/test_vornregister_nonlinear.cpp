// vornregister -model nonlinear run as a child: the transform file and its
// displacement volume hold the library's deformation for the same inputs,
// -resampled equals resampling through the written file, the inverse is
// written as a grid of its own, and every refusal is one line with no
// output left.

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <zavpl.h>

#include "../dezava_vo/owned_volume.h"
#include "../dezava_vo/register_fixtures.h"
#include "run_tarvex.h"

using namespace tarvex_test;

namespace {

// Runs vornregister -model nonlinear on a phantom target and a source bent by one local bump, and
// holds the written deformation grid to register_volumes_nonlinear called here with matching
// options. The written transform file is then read back. The test checks that -resampled equals
// resample_volume through it and that the -inverse file carries forward-mapped points back. SetUp
// writes both volumes and an identity start.xfm before each test. folder_names leaves out the
// run's stdout and stderr so listings compare directly, and sizes and step give the grid of every
// volume made here.
const int sizes[3] = {27, 33, 25};
const Real step = 4.0;

std::vector<std::string> folder_names(const std::string &folder) {
    std::vector<std::string> names;
    DIR *d = opendir(folder.c_str());
    if (d == nullptr) return names;
    while (struct dirent *entry = readdir(d))
        if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0 &&
            strcmp(entry->d_name, "stdout") != 0 && strcmp(entry->d_name, "stderr") != 0)
            names.push_back(entry->d_name);
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

void write_volume(const std::string &path, Volume volume) {
    ASSERT_EQ(output_volume(path.c_str(), NC_FLOAT, FALSE, 0.0, 0.0, volume, "made by the test\n",
                            nullptr),
              OK);
}

Volume read_volume(const std::string &path) {
    Volume volume = nullptr;
    EXPECT_EQ(input_volume_in_file_order(path.c_str(), &volume), OK);
    return volume;
}

// The phantom bent by one bump of about 5 mm.
Real bent_phantom(const Real p[3]) {
    // g is a Gaussian weight centred at (-12, 10, 8) with width 18, equal to 1 at the centre. At
    // the origin the squared distance is 144 + 100 + 64 = 308, so g = exp(-0.5 * 308 / 324), about
    // 0.62.
    const Real g = std::exp(-0.5 * ((p[0] + 12) * (p[0] + 12) + (p[1] - 10) * (p[1] - 10) +
                                    (p[2] - 8) * (p[2] - 8)) /
                            (18.0 * 18.0));
    // The phantom is sampled at p moved by (4, -3, 2) times g. That is a shift of length sqrt(29),
    // about 5.4, at the bump's centre and almost none far from it.
    const Real q[3] = {p[0] + 4.0 * g, p[1] - 3.0 * g, p[2] + 2.0 * g};
    return head_phantom(q);
}

// Every voxel of two volumes of the same sizes is the same.
int n_different(Volume a, Volume b) {
    int sa[MAX_DIMENSIONS], sb[MAX_DIMENSIONS];
    get_volume_sizes(a, sa);
    get_volume_sizes(b, sb);
    // A volume that is not 3-D, or whose three sizes differ from the other's, gives -1, so a shape
    // mismatch never reads as zero differences.
    if (get_volume_n_dimensions(a) != 3 || sa[0] != sb[0] || sa[1] != sb[1] || sa[2] != sb[2])
        return -1;
    // Values are compared exactly, each unequal voxel adding 1.
    int n = 0;
    for (int k = 0; k < sa[0]; ++k)
        for (int j = 0; j < sa[1]; ++j)
            for (int i = 0; i < sa[2]; ++i)
                n += get_volume_real_value(a, k, j, i, 0, 0) != get_volume_real_value(b, k, j, i, 0, 0);
    return n;
}

class VornRegisterNonlinear : public TempDirTest {
  protected:
    // The target is the plain phantom and the source the bent one, so only a nonlinear deformation
    // lines them up; start.xfm holds the identity for -initial.
    void SetUp() override {
        OwnedVolume target(make_phantom_volume(sizes, step, head_phantom));
        OwnedVolume source(make_phantom_volume(sizes, step, bent_phantom));
        write_volume(dir.file("target.vrn"), target.get());
        write_volume(dir.file("source.vrn"), source.get());
        Transform identity;
        make_identity_transform(&identity);
        ASSERT_EQ(write_transform_file(dir.file("start.xfm").c_str(), "identity", &identity), OK);
    }
    RunResult run(std::vector<std::string> args) { return run_tarvex(dir, "vornregister", args); }
};

TEST_F(VornRegisterNonlinear, WritesTheLibrarysDeformationItsInverseAndTheResampledSource) {
    // -iterations 20,15,10 gives three levels, and -threads 2 differs from the single thread used
    // by the library call below.
    RunResult r = run({dir.file("source.vrn"), dir.file("target.vrn"), dir.file("out.xfm"),
                       "-model", "nonlinear", "-initial", dir.file("start.xfm"), "-iterations",
                       "20,15,10", "-radius", "3", "-inverse", dir.file("inv.xfm"), "-resampled",
                       dir.file("res.vrn"), "-threads", "2"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The names are in sorted order. Each transform file has one displacement volume beside it,
    // named from the transform's name plus _grid_0.
    const std::vector<std::string> expected_files = {
        "inv.xfm", "inv_grid_0.vrn", "out.xfm", "out_grid_0.vrn", "res.vrn",
        "source.vrn", "start.xfm", "target.vrn"};
    EXPECT_EQ(folder_names(dir.path()), expected_files);
    const std::string text = read_file(dir.file("out.xfm"));
    // The transform file names its displacement volume relative to itself, not by the full path.
    EXPECT_NE(text.find("Displacement_Volume = out_grid_0.vrn;"), std::string::npos) << text;
    EXPECT_NE(read_file(dir.file("inv.xfm")).find("Displacement_Volume = inv_grid_0.vrn;"),
              std::string::npos);

    // The library's deformation for the same files and options.
    OwnedVolume source(read_volume(dir.file("source.vrn")));
    OwnedVolume target(read_volume(dir.file("target.vrn")));
    // -initial with an identity file corresponds to REGISTER_INIT_TRANSFORM with an identity
    // initial transform, all other linear options at their defaults.
    register_options linear;
    set_default_register_options(&linear);
    linear.init = REGISTER_INIT_TRANSFORM;
    make_identity_transform(&linear.initial);
    nonlinear_options options;
    set_default_nonlinear_options(&options);
    options.n_levels = 3;
    options.iterations[0] = 20;
    options.iterations[1] = 15;
    options.iterations[2] = 10;
    options.radius = 3;
    // One thread here against two in the run, with an exact comparison below, so the deformation
    // must not depend on the thread count.
    options.n_threads = 1;
    General_transform want;
    ASSERT_EQ(register_volumes_nonlinear(source.get(), target.get(), &linear, &options, &want,
                                         nullptr, nullptr, nullptr),
              OK);
    OwnedVolume grid(read_volume(dir.file("out_grid_0.vrn")));
    // want_grid is read from component 1 of want and belongs to want, which is deleted only after
    // the comparison is done.
    Volume want_grid = get_nth_general_transform(&want, 1)->displacement_volume;
    int gs[MAX_DIMENSIONS], ws[MAX_DIMENSIONS];
    get_volume_sizes(grid.get(), gs);
    get_volume_sizes(want_grid, ws);
    // Four sizes are compared: the three spatial ones and the dimension holding the three
    // displacement components.
    for (int d = 0; d < 4; ++d)
        ASSERT_EQ(gs[d], ws[d]);
    int n_off = 0;
    // Every component at every grid point must be equal exactly.
    for (int k = 0; k < gs[0]; ++k)
        for (int j = 0; j < gs[1]; ++j)
            for (int i = 0; i < gs[2]; ++i)
                for (int e = 0; e < 3; ++e)
                    n_off += get_volume_real_value(grid.get(), k, j, i, e, 0) !=
                             get_volume_real_value(want_grid, k, j, i, e, 0);
    EXPECT_EQ(n_off, 0);
    delete_general_transform(&want);

    // -resampled is the source resampled through the written file, as
    // vornresample reads and applies it.
    FILE *written = fopen(dir.file("out.xfm").c_str(), "r");
    ASSERT_NE(written, nullptr);
    General_transform read_back;
    // input_transform also reads the displacement volume the file names, so the check uses the
    // transform as it was written to disk.
    ASSERT_EQ(input_transform(written, dir.file("out.xfm").c_str(), &read_back), OK);
    fclose(written);
    OwnedVolume resampled(read_volume(dir.file("res.vrn")));
    OwnedVolume resampled_again(
        resample_volume(source.get(), &read_back, target.get(), 0, 0.0, nullptr));
    delete_general_transform(&read_back);
    EXPECT_EQ(n_different(resampled.get(), resampled_again.get()), 0);

    // The inverse file undoes the transform file on points in the head.
    FILE *file = fopen(dir.file("out.xfm").c_str(), "r");
    FILE *inverse_file = fopen(dir.file("inv.xfm").c_str(), "r");
    ASSERT_TRUE(file != nullptr && inverse_file != nullptr);
    General_transform forward, inverse;
    ASSERT_EQ(input_transform(file, dir.file("out.xfm").c_str(), &forward), OK);
    ASSERT_EQ(input_transform(inverse_file, dir.file("inv.xfm").c_str(), &inverse), OK);
    fclose(file);
    fclose(inverse_file);
    // The bump's centre, the origin and a third point are mapped forward and then back through the
    // inverse file.
    const Real points[3][3] = {{-12, 10, 8}, {0, 0, 0}, {20, -15, -10}};
    for (const auto &p : points) {
        Real f[3], b[3];
        general_transform_point(&forward, p[0], p[1], p[2], &f[0], &f[1], &f[2]);
        general_transform_point(&inverse, f[0], f[1], f[2], &b[0], &b[1], &b[2]);
        // Each coordinate must come back within 0.3, a tolerance rather than equality, since the
        // inverse is a grid of its own.
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(b[c], p[c], 0.3) << p[0];
    }
    delete_general_transform(&forward);
    delete_general_transform(&inverse);
}

TEST_F(VornRegisterNonlinear, FailuresSayOneLineAndLeaveNoOutput) {
    OwnedVolume constant(make_phantom_volume(sizes, step, [](const Real *) { return 3.0; }));
    write_volume(dir.file("constant.vrn"), constant.get());
    // The NAN values are written through the NC_FLOAT write_volume here, and the case below
    // expects such a source to be refused as constant.
    OwnedVolume nan(make_phantom_volume(sizes, step, [](const Real *) { return NAN; }));
    write_volume(dir.file("nan.vrn"), nan.get());
    const int flat_sizes[3] = {27, 33, 1};
    OwnedVolume flat(make_phantom_volume(flat_sizes, step, head_phantom));
    write_volume(dir.file("flat.vrn"), flat.get());
    // Taken once all inputs exist; folder_names already leaves out stdout and stderr.
    const std::vector<std::string> before = folder_names(dir.path());
    const std::string src = dir.file("source.vrn"), tgt = dir.file("target.vrn"),
                      out = dir.file("out.xfm"), start = dir.file("start.xfm");
    // Every case but one passes -model nonlinear, so these are refusals on the nonlinear path.
    // -inverse without it is refused on its own, naming -model nonlinear.
    struct Case {
        const char *name;
        std::vector<std::string> args;
        const char *says;
    } cases[] = {
        {"2-D image", {dir.file("flat.vrn"), tgt, out, "-model", "nonlinear", "-initial", start},
         "1 voxel along z"},
        {"constant target", {src, dir.file("constant.vrn"), out, "-model", "nonlinear",
                             "-initial", start}, "constant"},
        {"source of NaN", {dir.file("nan.vrn"), tgt, out, "-model", "nonlinear", "-initial",
                           start}, "constant"},
        {"missing -initial", {src, tgt, out, "-model", "nonlinear", "-initial",
                              dir.file("none.xfm")}, "cannot read transform file"},
        {"bad cost", {src, tgt, out, "-model", "nonlinear", "-cost", "nmi"}, "-cost"},
        {"bad radius", {src, tgt, out, "-model", "nonlinear", "-radius", "0"}, "-radius"},
        {"bad iterations", {src, tgt, out, "-model", "nonlinear", "-iterations", "10,,5"},
         "-iterations"},
        {"bad fluid", {src, tgt, out, "-model", "nonlinear", "-fluid", "-1"}, "-fluid"},
        {"inverse is the output", {src, tgt, out, "-model", "nonlinear", "-inverse", out},
         "the same file"},
        {"-inverse without nonlinear", {src, tgt, out, "-inverse", dir.file("inv.xfm")},
         "-model nonlinear"},
        {"transform cannot be written", {src, tgt, dir.file("missing/out.xfm"), "-model",
                                         "nonlinear", "-initial", start, "-iterations", "2"},
         "cannot write"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RunResult r = run(c.args);
        EXPECT_EQ(r.status, 1);
        // Exactly one newline on standard error.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.err.rfind("vornregister: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // No transform file, grid volume or temporary file may be left behind.
        EXPECT_EQ(folder_names(dir.path()), before);
    }
}

} // namespace
