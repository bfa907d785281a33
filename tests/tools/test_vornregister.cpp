// The registration program run as a child on volume files the project
// writes: its transform file and resampled volume held to the library calls
// on the same files; every refusal one line, exit status 1 and no output.

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <zavpl.h>

#include "../dezava_vo/owned_volume.h"
#include "../dezava_vo/register_fixtures.h"
#include "run_tarvex.h"

using namespace tarvex_test;

namespace {

// Writes a phantom target and a source moved by a known rotation and shift, runs vornregister on
// them through run_tarvex, and checks its outputs against the library calls made here. The
// transform file is held to register_volumes, and the -resampled volume to resample_volume, both
// called on the same files read back. SetUp writes the two volumes before each test, and
// expected() rebuilds the library's answer from them. written() reads the program's transform
// file, so a test must run the program before calling it. Refusals are checked for exit status, a
// single line holding a given phrase, and an unchanged folder listing; sizes gives the voxel
// counts of every 3-D volume made here.
const int sizes[3] = {30, 36, 30};

// Counts newline characters, so a message of one line ending in a newline gives 1, and a message
// with no final newline gives 0.
int lines(const std::string &text) {
    return (int)std::count(text.begin(), text.end(), '\n');
}

// The names in a folder, hidden ones too (a temporary file left behind
// would start with a dot).
std::vector<std::string> folder_names(const std::string &folder) {
    std::vector<std::string> names;
    DIR *d = opendir(folder.c_str());
    // A folder that cannot be opened yields an empty list rather than a failure.
    if (d == nullptr) return names;
    while (struct dirent *entry = readdir(d))
        if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
            names.push_back(entry->d_name);
    closedir(d);
    // Sorted so that two listings compare equal whatever order readdir returned the names in.
    std::sort(names.begin(), names.end());
    return names;
}

// ASSERT_EQ inside a void helper only returns from the helper on failure; the calling test records
// the failure and carries on.
void write_volume(const std::string &path, Volume volume) {
    ASSERT_EQ(output_volume(path.c_str(), NC_NAT, FALSE, 0.0, 0.0, volume, "made by the test\n",
                            nullptr),
              OK);
}

// EXPECT_EQ lets a failed read return nullptr, so callers that go on to use the volume check it
// with ASSERT_NE first.
Volume read_volume(const std::string &path) {
    Volume volume = nullptr;
    EXPECT_EQ(input_volume_in_file_order(path.c_str(), &volume), OK);
    return volume;
}

class VornRegister : public TempDirTest {
  protected:
    // The source is the phantom moved by truth, with the lambda leaving its intensities as they
    // are, and the target is the phantom unmoved. Both are built at step 4.0 and written to disk,
    // then freed when SetUp returns, so only the files remain.
    void SetUp() override {
        const Real degrees[3] = {6, -9, 12}, shift[3] = {4, -3, 5}, ones[3] = {1, 1, 1},
                   zero[3] = {0, 0, 0};
        truth = make_test_transform(degrees, shift, ones, zero);
        OwnedVolume target(make_phantom_volume(sizes, 4.0, head_phantom));
        OwnedVolume source(make_moved_phantom(sizes, 4.0, truth, [](Real v) { return v; }));
        write_volume(dir.file("target.vrn"), target.get());
        write_volume(dir.file("source.vrn"), source.get());
    }
    // Runs the vornregister program in the temporary folder and returns its exit status with its
    // captured standard output and error.
    RunResult run(std::vector<std::string> args) { return run_tarvex(dir, "vornregister", args); }

    // The library's transform for these files and options.
    Transform expected(const register_options &options) {
        // The volumes are read back from the written files rather than rebuilt, so the library
        // sees exactly the values the program read.
        OwnedVolume source(read_volume(dir.file("source.vrn")));
        OwnedVolume target(read_volume(dir.file("target.vrn")));
        General_transform found;
        Transform result;
        make_identity_transform(&result);
        EXPECT_EQ(register_volumes(source.get(), target.get(), &options, &found, nullptr), OK);
        // The matrix is copied out of found before delete_general_transform releases it.
        result = *get_linear_transform_ptr(&found);
        delete_general_transform(&found);
        return result;
    }
    // Reads the program's transform file of that name; a read failure is recorded by EXPECT_EQ
    // without stopping the test.
    Transform written(const std::string &name) {
        Transform t;
        make_identity_transform(&t);
        EXPECT_EQ(read_transform_file(dir.file(name).c_str(), &t), OK);
        return t;
    }
    // The motion SetUp applied to make the source; mean_head_displacement measures the program's
    // transform against it.
    Transform truth;
};

// Elements are compared with EXPECT_EQ and no tolerance, so the program must reach the library
// through the same call with the same options. The row and column are printed for any mismatch.
void expect_same_matrix(const Transform &a, const Transform &b) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(Transform_elem(a, r, c), Transform_elem(b, r, c)) << r << " " << c;
}

// The transform file holds the library's transform (and, as comments, what
// was found); the resampled volume is the source carried through it onto the
// target's grid; nothing goes to standard output off a terminal.
TEST_F(VornRegister, WritesTheLibrarysTransformAndTheResampledSource) {
    // Apart from -resampled no option is given, so every registration option is the library's
    // default; this is why expected() below is fed set_default_register_options.
    RunResult r = run({dir.file("source.vrn"), dir.file("target.vrn"), dir.file("out.xfm"),
                       "-resampled", dir.file("lined_up.vrn")});
    // ASSERT stops this test if the program failed, printing its standard error.
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "");
    register_options defaults;
    set_default_register_options(&defaults);
    const Transform found = written("out.xfm");
    expect_same_matrix(found, expected(defaults));
    OwnedVolume target(read_volume(dir.file("target.vrn")));
    // Besides matching the library, the transform must come within 0.5 of truth on average over
    // the head, so a program and library agreeing on a wrong answer would still fail.
    EXPECT_LE(mean_head_displacement(target.get(), found, truth), 0.5);
    const std::string text = read_file(dir.file("out.xfm"));
    // Each of these words must appear somewhere in the transform file's text.
    for (const char *word : {"vornregister", "affine model", "normalised mutual information",
                             "rotations", "levels"})
        EXPECT_NE(text.find(word), std::string::npos) << word;

    OwnedVolume source(read_volume(dir.file("source.vrn")));
    General_transform transform;
    // found is wrapped as a general transform because resample_volume takes one.
    create_linear_transform(&transform, &found);
    // With degrees 0 and no options, this is the call the program's -resampled output must equal
    // voxel for voxel.
    OwnedVolume want(resample_volume(source.get(), &transform, target.get(), 0, 0.0, nullptr));
    delete_general_transform(&transform);
    OwnedVolume got(read_volume(dir.file("lined_up.vrn")));
    ASSERT_NE(got.get(), nullptr);
    int got_sizes[3], target_sizes[3];
    get_volume_sizes(got.get(), got_sizes);
    get_volume_sizes(target.get(), target_sizes);
    // The resampled volume lies on the target's grid, so its sizes must be the target's.
    for (int d = 0; d < 3; ++d)
        EXPECT_EQ(got_sizes[d], target_sizes[d]);
    // Voxels are compared exactly with !=, each mismatch adding 1.
    int n_different = 0;
    for (int k = 0; k < target_sizes[0]; ++k)
        for (int j = 0; j < target_sizes[1]; ++j)
            for (int i = 0; i < target_sizes[2]; ++i)
                n_different += get_volume_real_value(got.get(), k, j, i, 0, 0) !=
                               get_volume_real_value(want.get(), k, j, i, 0, 0);
    EXPECT_EQ(n_different, 0);
    // Six entries are expected: source.vrn, target.vrn, out.xfm and lined_up.vrn plus the run's
    // stdout and stderr files, so a leftover temporary file would make seven.
    EXPECT_EQ(folder_names(dir.file("")).size(), 6u); // and no temporary file
}

// The options reach the library: the same transform as the call with them,
// starting from a transform file.
TEST_F(VornRegister, OptionsAndAStartingTransform) {
    Transform start;
    // A shift of 3, -2, 4 is written to start.xfm so that -init has a file to read.
    make_translation_transform(3.0, -2.0, 4.0, &start);
    ASSERT_EQ(write_transform_file(dir.file("start.xfm").c_str(), nullptr, &start), OK);
    // The output name has no extension, yet the transform is read back at the end as rigid.xfm.
    // -threads 1 has no counterpart in the options built below.
    RunResult r = run({dir.file("source.vrn"), dir.file("target.vrn"), dir.file("rigid"),
                       "-model", "rigid", "-cost", "nc", "-levels", "8,4", "-init",
                       dir.file("start.xfm"), "-samples", "2000", "-search", "0", "-bins", "16",
                       "-threads", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    register_options options;
    set_default_register_options(&options);
    options.model = REGISTER_RIGID;
    options.cost = REGISTER_NORMALISED_CORRELATION;
    // -levels 8,4 becomes two levels, with steps 8 and then 4.
    options.n_levels = 2;
    options.level_steps[0] = 8;
    options.level_steps[1] = 4;
    options.init = REGISTER_INIT_TRANSFORM;
    // -init with a file name maps to REGISTER_INIT_TRANSFORM, with that file's matrix as the
    // initial transform.
    options.initial = start;
    options.max_samples = 2000;
    options.search_degrees = 0;
    options.n_bins = 16;
    expect_same_matrix(written("rigid.xfm"), expected(options)); // ".xfm" added
}

TEST_F(VornRegister, OverwriteReplacesAndItsAbsenceRefuses) {
    // Both outputs already exist, holding text that is not a valid file, so an untouched file
    // reads back byte for byte and a replaced one reads as a volume or transform.
    write_file(dir.file("out.xfm"), "an older file");
    write_file(dir.file("lined_up.vrn"), "another older file");
    const std::vector<std::string> args = {dir.file("source.vrn"), dir.file("target.vrn"),
                                           dir.file("out.xfm"), "-resampled",
                                           dir.file("lined_up.vrn"), "-levels", "8"};
    // Without -overwrite the run must refuse in one line naming -overwrite and leave both older
    // files as they were.
    RunResult refused = run(args);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(lines(refused.err), 1) << refused.err;
    EXPECT_NE(refused.err.find("-overwrite"), std::string::npos);
    EXPECT_EQ(read_file(dir.file("out.xfm")), "an older file");
    EXPECT_EQ(read_file(dir.file("lined_up.vrn")), "another older file");
    std::vector<std::string> again = args;
    // The same arguments plus -overwrite must succeed and replace both files with readable ones.
    again.push_back("-overwrite");
    RunResult replaced = run(again);
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    OwnedVolume got(read_volume(dir.file("lined_up.vrn")));
    EXPECT_NE(got.get(), nullptr);
    // The returned transform is ignored; the EXPECT_EQ inside written() checks that out.xfm now
    // parses.
    written("out.xfm");
}

TEST_F(VornRegister, FailuresSayOneLineAndLeaveNoOutput) {
    // Each input made below triggers one refusal. They are a constant volume, an all-zero mask, a
    // phantom whose starts are moved by 600, a phantom one voxel thick, and a phantom stretched by
    // 1.15 in its second scale, which -max_scale 1.1 refuses.
    OwnedVolume constant(make_phantom_volume(sizes, 4.0, [](const Real *) { return 3.0; }));
    write_volume(dir.file("constant.vrn"), constant.get());
    OwnedVolume zero(make_phantom_volume(sizes, 4.0, [](const Real *) { return 0.0; }));
    write_volume(dir.file("zero.vrn"), zero.get());
    OwnedVolume far(make_phantom_volume(sizes, 4.0, head_phantom));
    Real starts[3];
    get_volume_starts(far.get(), starts);
    starts[2] += 600.0;
    set_volume_starts(far.get(), starts);
    write_volume(dir.file("far.vrn"), far.get());
    const int flat_sizes[3] = {30, 36, 1};
    OwnedVolume flat(make_phantom_volume(flat_sizes, 4.0, head_phantom));
    write_volume(dir.file("flat.vrn"), flat.get());
    const Real none[3] = {0, 0, 0}, scales[3] = {1.0, 1.15, 1.0};
    OwnedVolume stretched(make_moved_phantom(sizes, 4.0, make_test_transform(none, none, scales, none),
                                             [](Real v) { return v; }));
    write_volume(dir.file("stretched.vrn"), stretched.get());
    // The Linear_Transform line holds six numbers instead of a full matrix, so the file cannot be
    // read as a transform.
    write_file(dir.file("garbled.xfm"), "KEL Transform File\nTransform_Type = Linear;\n"
                                        "Linear_Transform = 1 0 0 0 0 1;\n");
    const std::string source_bytes = read_file(dir.file("source.vrn"));
    // Keeps the first third of the source's bytes: a file that starts like a volume but is cut
    // short.
    write_file(dir.file("cut.vrn"), source_bytes.substr(0, source_bytes.size() / 3));
    // The listing is taken once every input is written; each case must leave it unchanged.
    const std::vector<std::string> before = folder_names(dir.file(""));

    const std::string src = dir.file("source.vrn"), tgt = dir.file("target.vrn"),
                      out = dir.file("out.xfm"), res = dir.file("res.vrn");
    // Each case holds its arguments and a phrase that the single error line must contain.
    struct Case {
        const char *name;
        std::vector<std::string> args;
        const char *says;
    } cases[] = {
        {"output is the source", {src, tgt, src, "-overwrite"}, "is the input file"},
        {"resampled is the target", {src, tgt, out, "-resampled", tgt, "-overwrite"},
         "is the input file"},
        {"both outputs one file", {src, tgt, out, "-resampled", out}, "the same file"},
        {"constant source", {dir.file("constant.vrn"), tgt, out}, "constant"},
        {"no overlap", {dir.file("far.vrn"), tgt, out, "-init", "none"}, "do not overlap"},
        {"2-D source", {dir.file("flat.vrn"), tgt, out}, "1 voxel along z"},
        {"damaged source", {dir.file("cut.vrn"), tgt, out}, "cannot read volume file"},
        {"no such mask", {src, tgt, out, "-target_mask", dir.file("none.vrn")},
         "cannot read volume file"},
        {"empty mask", {src, tgt, out, "-source_mask", dir.file("zero.vrn"), "-levels", "8"},
         "holds no voxel"},
        {"damaged start", {src, tgt, out, "-init", dir.file("garbled.xfm")},
         "cannot read transform file"},
        {"transform cannot be written",
         {src, tgt, dir.file("missing/out.xfm"), "-resampled", res, "-levels", "8"},
         "cannot write"},
        // Checked before the registration runs (the constant source would
        // be refused otherwise), naming the output as given.
        {"resampled folder missing",
         {dir.file("constant.vrn"), tgt, out, "-resampled", "nofolder/x.nii"},
         "cannot write \"nofolder/x.nii\": No such file or directory"},
        {"transform folder missing", {dir.file("constant.vrn"), tgt, "nofolder/out.xfm"},
         "cannot write \"nofolder/out.xfm\""},
        {"folder is a file", {dir.file("constant.vrn"), tgt, dir.file("source.vrn/out.xfm")},
         "not a directory"},
        {"implausible scale", {dir.file("stretched.vrn"), tgt, out, "-max_scale", "1.1",
                               "-search", "0", "-cost", "nc", "-resampled", res},
         "the registration failed: the transform found scales y by"},
        {"bad max_scale", {src, tgt, out, "-max_scale", "0.5"}, "-max_scale"},
        {"bad model", {src, tgt, out, "-model", "bent"}, "-model"},
        {"bad cost", {src, tgt, out, "-cost", "mi"}, "-cost"},
        {"bad levels", {src, tgt, out, "-levels", "8,,4"}, "-levels"},
        {"negative level", {src, tgt, out, "-levels", "8,-1"}, "-levels"},
        {"too many levels", {src, tgt, out, "-levels", "9,8,7,6,5,4,3,2,1"}, "-levels"},
        {"bad bins", {src, tgt, out, "-bins", "2"}, "-bins"},
        {"bad search", {src, tgt, out, "-search", "120"}, "-search"},
        {"unknown option", {src, tgt, out, "-bogus"}, "unknown option"},
        {"two files", {src, tgt}, "usage"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RunResult r = run(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(lines(r.err), 1) << r.err;
        // rfind at position 0 can only match at the start, so the line must begin with the
        // program's name and a colon.
        EXPECT_EQ(r.err.rfind("vornregister: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // No function's name, no temporary file's, no second voice.
        EXPECT_EQ(r.err.find("()"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find(".vornregister-"), std::string::npos) << r.err;
        // The search starts at index 1, so any "Error" after the first character fails the case.
        EXPECT_EQ(r.err.find("Error", 1), std::string::npos) << r.err;
        // Nothing new beside the inputs (no output, no temporary file); the
        // run's own stdout and stderr files excepted.
        std::vector<std::string> now = folder_names(dir.file(""));
        // stdout and stderr are removed from both listings because the run itself creates them.
        now.erase(std::remove_if(now.begin(), now.end(),
                                 [](const std::string &n) { return n == "stdout" || n == "stderr"; }),
                  now.end());
        std::vector<std::string> was = before;
        was.erase(std::remove_if(was.begin(), was.end(),
                                 [](const std::string &n) { return n == "stdout" || n == "stderr"; }),
                  was.end());
        // Equal listings mean the failed run left no output or temporary file and removed no
        // input.
        EXPECT_EQ(now, was);
    }
    // The source is still byte for byte as written, even after the case that names it as the
    // output with -overwrite.
    EXPECT_EQ(read_file(src), source_bytes);
}

TEST_F(VornRegister, HelpListsTheOptions) {
    // The help text goes to standard error, and asking for it exits with status 0, unlike every
    // refusal.
    RunResult r = run({"-help"});
    EXPECT_EQ(r.status, 0);
    for (const char *option : {"-model", "-cost", "-source_mask", "-target_mask", "-levels",
                               "-init", "-resampled", "-overwrite", "-threads", "-max_scale"})
        EXPECT_NE(r.err.find(option), std::string::npos) << option;
}

} // namespace
