// The description program run as a child on volume files the project
// writes: the text, the JSON line, one attribute, several files with a
// damaged one among them, and the storage of version 2 files.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <dezava_vo.h>

#include "Prog_utils/json_document.h"

#include "../dezava_vo/owned_volume.h"
#include "../dezava_vo/resample_fixtures.h"
#include "run_tarvex.h"

using namespace tarvex_test;

namespace {

// The options start from the defaults, so the file version is the only setting that differs
// between calls.
void write_volume(const std::string &path, Volume volume, int version, const char *history) {
    vorn_output_options options;
    set_default_vorn_output_options(&options);
    set_vorn_output_file_version(&options, version);
    ASSERT_EQ(output_volume(path.c_str(), NC_NAT, FALSE, 0.0, 0.0, volume, history, &options), OK);
    delete_vorn_output_options(&options);
}

class VornInfo : public TempDirTest {
  protected:
    void SetUp() override {
        // Geometry index 0 is the x axis and index 2 the z axis, as the expected text shows:
        // xspace has step 0.75 and start -3.5, zspace has step -1.5 and start 0.25.
        SpatialGeometry g = plain_geometry();
        g.steps[0] = 0.75, g.steps[1] = 2.0, g.steps[2] = -1.5;
        g.starts[0] = -3.5, g.starts[1] = 10.0, g.starts[2] = 0.25;
        // The voxels are signed shorts over a real range of -10 to 90, with a time axis of 2
        // points.
        OwnedVolume v(field_volume({"time", "zspace", "yspace", "xspace"}, {2, 4, 5, 6}, NC_SHORT,
                                   TRUE, g, wavy, -10.0, 90.0));
        // The history holds quotes, a tab and a byte that is not UTF-8, which the text and JSON
        // outputs have to carry through.
        write_volume(dir.file("a.vrn"), v.get(), 1, "first \"step\"\n\tsecond \xff\n");
        {
            // VORN_COMPRESS is set only inside this block, so b.vrn is written with deflate level
            // 4 and a.vrn without compression.
            ScopedEnv compress("VORN_COMPRESS", "4");
            write_volume(dir.file("b.vrn"), v.get(), 2, "made\n");
        }
    }
    // Runs vorninfo in the test's directory with the given arguments.
    RunResult run(std::vector<std::string> args) { return run_tarvex(dir, "vorninfo", args); }
};

TEST_F(VornInfo, TextTellsDimensionsTypeRangesStorageAndHistory) {
    // With one file and no options, the text description goes to stdout and nothing goes to
    // stderr.
    RunResult r = run({dir.file("a.vrn")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    for (const char *line :
         {"version:      1 (netCDF)", "image:        short, signed", "real range:   -10 to 90",
          "storage:      contiguous, not compressed", "time  size 2",
          "zspace  size 4  step -1.5  start 0.25  cosines 0 0 1",
          "xspace  size 6  step 0.75  start -3.5  cosines 1 0 0", "    first \"step\""})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
}

// A vector dimension is told as a dimension of its own, without geometry.
TEST_F(VornInfo, VectorDimensionIsTold) {
    // vector_dimension of size 3 follows three spatial dimensions.
    OwnedVolume v(field_volume({"zspace", "yspace", "xspace", "vector_dimension"}, {3, 4, 5, 3},
                               NC_FLOAT, TRUE, plain_geometry(), wavy));
    write_volume(dir.file("v.vrn"), v.get(), 2, "vectors\n");
    RunResult r = run({dir.file("v.vrn")});
    ASSERT_EQ(r.status, 0) << r.err;
    // The line ends right after the size, with no step, start or cosines.
    EXPECT_NE(r.out.find("    vector_dimension  size 3\n"), std::string::npos) << r.out;
}

// Each line parses whole as JSON; numbers as they were written, text
// escaped, a byte that is not UTF-8 replaced.
TEST_F(VornInfo, JsonIsOneSoundLinePerFile) {
    RunResult r = run({"-json", dir.file("a.vrn"), dir.file("b.vrn")});
    ASSERT_EQ(r.status, 0) << r.err;
    // Two files give exactly two lines, one JSON document each.
    ASSERT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2);
    // This is the first line with its newline; everything after it is the second file's line.
    const std::string first = r.out.substr(0, r.out.find('\n') + 1);
    const std::string second = r.out.substr(first.size());
    json_document a, b;
    ASSERT_NO_THROW(a = json_document::parse(first)) << first;
    ASSERT_NO_THROW(b = json_document::parse(second)) << second;
    EXPECT_EQ(a["file"], dir.file("a.vrn"));
    EXPECT_EQ(a["version"], 1);
    EXPECT_EQ(a["type"], "short");
    EXPECT_EQ(a["signed"], true);
    EXPECT_EQ(a["real_range"], json_document::parse("[-10, 90]"));
    EXPECT_EQ(a["dimensions"].size(), 4u);
    EXPECT_EQ(a["dimensions"][3], json_document::parse(R"({"name": "xspace", "size": 6,
        "step": 0.75, "start": -3.5, "direction_cosines": [1, 0, 0]})"));
    // The time dimension reports step 1 and start 0 and, unlike the spatial ones, has no
    // direction_cosines.
    EXPECT_EQ(a["dimensions"][0], json_document::parse(R"({"name": "time", "size": 2,
        "step": 1, "start": 0})"));
    EXPECT_EQ(a["history"], "first \"step\"\n\tsecond \xef\xbf\xbd\n");
    // A version 1 file has neither chunks nor a deflate level, so both are null.
    EXPECT_EQ(a["storage"], json_document::parse(R"({"chunks": null, "deflate_level": null})"));
    // Members in the order the text gives them.
    EXPECT_LT(first.find("\"file\""), first.find("\"version\""));
    EXPECT_LT(first.find("\"dimensions\""), first.find("\"history\""));
    EXPECT_EQ(b["version"], 2);
    // b.vrn's deflate level is the 4 from VORN_COMPRESS in SetUp, and it is stored in chunks.
    EXPECT_EQ(b["storage"]["deflate_level"], 4);
    EXPECT_TRUE(b["storage"]["chunks"].is_array()) << second;
}

TEST_F(VornInfo, AttributeGivesOneValue) {
    // An empty name before the colon asks for a global attribute. An empty expected value means
    // only that the history text must appear in the output.
    struct {
        std::string wanted, value;
    } cases[] = {{"xspace:step", "0.75\n"}, {"zspace:start", "0.25\n"}, {":history", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.wanted);
        RunResult r = run({"-attribute", c.wanted, dir.file("a.vrn")});
        ASSERT_EQ(r.status, 0) << r.err;
        if (!c.value.empty())
            EXPECT_EQ(r.out, c.value);
        else
            EXPECT_NE(r.out.find("first \"step\""), std::string::npos) << r.out;
    }
    // An attribute the dimension does not have fails with status 1 and one line naming it.
    RunResult missing = run({"-attribute", "xspace:nothing", dir.file("a.vrn")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(std::count(missing.err.begin(), missing.err.end(), '\n'), 1) << missing.err;
    EXPECT_NE(missing.err.find("nothing"), std::string::npos);
    // A request without a colon is malformed and is refused.
    RunResult malformed = run({"-attribute", "step", dir.file("a.vrn")});
    EXPECT_EQ(malformed.status, 1);
}

// A NIfTI file is told with the same fields, its kind and version, the
// codes of its forms and its intent; a VORN file written from it keeps them.
TEST_F(VornInfo, NiftiFilesAndTheirCodes) {
    OwnedVolume v(field_volume({"zspace", "yspace", "xspace"}, {3, 4, 5}, NC_SHORT, TRUE,
                               plain_geometry(), wavy, -10.0, 90.0));
    // The .nii.gz name selects a gzip-compressed NIfTI file, and version 2 here gives NIfTI-2, as
    // the expected text shows.
    write_volume(dir.file("n.nii.gz"), v.get(), 2, "made\nlast line\n");
    RunResult r = run({dir.file("n.nii.gz")});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char *line :
         {"format:       NIfTI", "version:      2 (NIfTI-2, gzip-compressed)",
          "image:        short, signed", "real range:   -10 to 90",
          "storage:      contiguous, datatype int16, the whole file gzip-compressed",
          "forms:        sform 2 (aligned), qform 0 (unknown)",
          "intent:       0 (none), parameters 0 0 0", "    last line"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;

    Volume read = nullptr;
    ASSERT_EQ(input_volume(dir.file("n.nii.gz").c_str(), 3, nullptr, NC_NAT, FALSE, 0, 0, TRUE,
                           &read, nullptr),
              OK);
    // An intent code and a first parameter are set on the volume read back, to show that they
    // survive in a VORN file.
    read->nifti_codes.intent_code = 3;
    read->nifti_codes.intent_params[0] = 20.5;
    write_volume(dir.file("kept.vrn"), read, 2, "kept\n");
    delete_volume(read);
    r = run({"-json", dir.file("kept.vrn")});
    ASSERT_EQ(r.status, 0) << r.err;
    json_document j = json_document::parse(r.out);
    EXPECT_EQ(j["format"], "vorn");
    // Code 3 is told as "t test", with the parameters in order and an empty intent name.
    EXPECT_EQ(j["nifti"], json_document::parse(R"({"sform_code": 2, "sform": "aligned",
        "qform_code": 0, "qform": "unknown", "intent_code": 3, "intent": "t test",
        "intent_params": [20.5, 0, 0], "intent_name": ""})"));

    // A NIfTI header field can be asked for on its own under the name nifti_header.
    RunResult attribute = run({"-attribute", "nifti_header:qform_code", dir.file("n.nii.gz")});
    EXPECT_EQ(attribute.status, 0) << attribute.err;
    EXPECT_EQ(attribute.out, "0\n");
}

// A damaged file among others: one line for it, the others told, status 1.
TEST_F(VornInfo, DamagedFileIsOneLineAndTheOthersAreStillTold) {
    const std::string bytes = read_file(dir.file("b.vrn"));
    // This is the first half of b.vrn, so it starts like a volume file but ends early.
    write_file(dir.file("cut.vrn"), bytes.substr(0, bytes.size() / 2));
    write_file(dir.file("text.vrn"), "not a volume\n");
    // Good files before and after the bad ones show that the run goes on past failures.
    RunResult r = run(
        {"-json", dir.file("a.vrn"), dir.file("cut.vrn"), dir.file("text.vrn"), dir.file("b.vrn")});
    // The status is 1 because some files failed, even though two were told.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2) << r.out;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
    // Each says why once, in its own words.
    EXPECT_NE(r.err.find("\"" + dir.file("cut.vrn") + "\": damaged or truncated: it starts as a "),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("\"" + dir.file("text.vrn") + "\": not a volume file\n"), std::string::npos)
        << r.err;
    // Labels from inside the library do not reach the message.
    EXPECT_EQ(r.err.find("entry point"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("a.vrn"), std::string::npos);
    EXPECT_NE(r.out.find("b.vrn"), std::string::npos);
}

} // namespace
