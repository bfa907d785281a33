// The converter's formats for other tools: chosen by -format or by the
// output's suffix, written to files or standard output; refused formats and
// objects no format can hold.

#include <gtest/gtest.h>

#include "mesh_fixtures.h"
#include "run_tarvex.h"

using namespace mesh_test;

namespace {

// mixed_objects writes a binary object file holding a square mesh, a two-point polyline, a sphere
// marker and the text "note". EXPECT_EQ records a write failure but still returns the path.
class TarvexFormats : public tarvex_test::TempDirTest {
  protected:
    // An object file of a mesh, a polyline, a marker and text.
    std::string mixed_objects() {
        const std::string path = dir.file("mixed.obj");
        Objects objects{square(), polyline({point(0, 0, 0), point(1, 1, 1)}, {{0, 1}}),
                        marker(SPHERE_MARKER, point(2, 2, 2), 0.5), text("note")};
        EXPECT_EQ(output_graphics_file(path.c_str(), BINARY_FORMAT, objects.n(), objects.list()),
                  OK);
        return path;
    }
};

} // namespace

TEST_F(TarvexFormats, TheSuffixOrTheFormatOptionChoosesWhatIsWritten) {
    const std::string input = mixed_objects();
    // The reference Inventor scene, taken from standard output with no options.
    const std::string inventor = run_tarvex(dir, "tarvex", {input}).out;
    ASSERT_EQ(inventor.rfind("#Inventor V2.1 ascii", 0), 0u);
    struct Case {
        const char *name;
        std::vector<std::string> options;
        std::string begins;
    } cases[] = {
        {"a.iv", {}, "#Inventor V2.1 ascii"},
        {"a.IV", {}, "#Inventor V2.1 ascii"},
        {"scene", {}, "#Inventor V2.1 ascii"},
        {"b.glb", {}, "glTF"},
        {"c.gltf", {}, "{\"asset\":{\"version\":\"2.0\""},
        {"d.ply", {}, "ply\nformat binary_little_endian 1.0\n"},
        {"e.ply", {"-format", "ply_ascii"}, "ply\nformat ascii 1.0\n"},
        {"f.stl", {}, "binary STL written by tarvex"},
        {"g.HTM", {}, "<!DOCTYPE html>"},
        {"h.html", {"-f", "html"}, "<!DOCTYPE html>"},
        {"i.glb", {"-format", "iv"}, "#Inventor V2.1 ascii"},
        {"j.out", {"-format", "gltf"}, "{\"asset\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {input, "-out_file", dir.file(c.name)};
        args.insert(args.end(), c.options.begin(), c.options.end());
        RunResult result = run_tarvex(dir, "tarvex", args);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, "");
        const std::string written = tarvex_test::read_file(dir.file(c.name));
        EXPECT_EQ(written.rfind(c.begins, 0), 0u) << written.substr(0, 60);
        // The Inventor scene is the same bytes whatever the name or option.
        if (c.begins[0] == '#') {
            // Only cases whose expected start is the Inventor header are compared with the
            // reference scene.
            EXPECT_TRUE(written == inventor);
        }
    }
    expect_valid_gltf(dir, {dir.file("b.glb"), dir.file("c.gltf"), dir.file("j.out")});
}

TEST_F(TarvexFormats, StandardOutputGetsInventorUnlessAFormatIsNamed) {
    const std::string input = mixed_objects();
    RunResult file = run_tarvex(dir, "tarvex", {input, "-out_file", dir.file("x.glb")});
    // Without -out_file, -format glb must send the same bytes to standard output that a .glb file
    // receives.
    RunResult out = run_tarvex(dir, "tarvex", {input, "-format", "glb"});
    EXPECT_EQ(out.status, 0) << out.err;
    EXPECT_TRUE(out.out == tarvex_test::read_file(dir.file("x.glb")));
    // The notes go to standard error, never into the file.
    EXPECT_EQ(out.err, "glTF: object 3 (Text (note)) is left out: models, text and pixel images "
                       "are not converted.\n");
    RunResult ply = run_tarvex(dir, "tarvex", {input, "-format", "ply_ascii"});
    EXPECT_EQ(ply.status, 0);
    EXPECT_EQ(ply.out.rfind("ply\n", 0), 0u);
    EXPECT_NE(ply.err.find("object 1 (Lines (1:2)) is left out: the format holds only surfaces"),
              std::string::npos)
        << ply.err;
    expect_valid_gltf(dir, {dir.file("x.glb")});
}

TEST_F(TarvexFormats, UnknownFormatsAndSuffixesAreRefused) {
    const std::string input = mixed_objects();
    struct Case {
        const char *name;
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {"unknown suffix",
         {input, "-out_file", dir.file("x.obj")},
         "no output format is known for the suffix \".obj\" of \"" + dir.file("x.obj") +
             "\": use .iv, .glb, .gltf, .ply, .stl, .gii or .html, or name the format with "
             "-format\n"},
        {"compressed suffix",
         {input, "-out_file", dir.file("x.glb.gz")},
         "no output format is known for the suffix \".gz\""},
        {"unknown format",
         {input, "-format", "jpeg", "-out_file", dir.file("x.glb")},
         "unknown -format \"jpeg\": the formats are iv, glb, gltf, ply, ply_ascii, stl, gifti or "
         "html\n"},
        {"format name in capitals", {input, "-format", "GLB"}, "unknown -format \"GLB\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RunResult result = run_tarvex(dir, "tarvex", c.args);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err.rfind(c.err, 0), 0u) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
        EXPECT_EQ(result.out, "");
    }
    EXPECT_FALSE(file_exists(dir.file("x.obj")));
    EXPECT_FALSE(file_exists(dir.file("x.glb")));
    EXPECT_FALSE(file_exists(dir.file("x.glb.gz")));
}

// Nothing the format holds: a message, status 1, no file; an older file of
// the name stays as it was.
TEST_F(TarvexFormats, ObjectsTheFormatCannotHoldLeaveNoFile) {
    const std::string input = dir.file("lines.obj");
    // A polyline and text only, so STL and PLY, which hold only surfaces, have nothing to write.
    Objects objects{polyline({point(0, 0, 0), point(1, 1, 1)}, {{0, 1}}), text("only")};
    ASSERT_EQ(output_graphics_file(input.c_str(), ASCII_FORMAT, objects.n(), objects.list()), OK);
    tarvex_test::write_file(dir.file("old.stl"), "older");
    for (const char *name : {"new.stl", "old.stl", "new.ply"}) {
        SCOPED_TRACE(name);
        RunResult result = run_tarvex(dir, "tarvex", {input, "-out_file", dir.file(name)});
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find("Error: nothing in the objects can be written to a"),
                  std::string::npos)
            << result.err;
    }
    EXPECT_FALSE(file_exists(dir.file("new.stl")));
    EXPECT_FALSE(file_exists(dir.file("new.ply")));
    // The refused run must leave the older file of the same name untouched.
    EXPECT_EQ(tarvex_test::read_file(dir.file("old.stl")), "older");
    // The same file holds what glTF can: the polyline.
    RunResult gltf = run_tarvex(dir, "tarvex", {input, "-out_file", dir.file("lines.glb")});
    EXPECT_EQ(gltf.status, 0) << gltf.err;
    expect_valid_gltf(dir, {dir.file("lines.glb")});
}

TEST_F(TarvexFormats, AFileOfAnotherFormatIsNeverWrittenOverTheInput) {
    const std::string input = mixed_objects();
    const std::string before = tarvex_test::read_file(input);
    tarvex_test::ScopedEnv here("TARVEX_TEST_DIR", dir.path().c_str());
    // The second name reaches the input only when $TARVEX_TEST_DIR is expanded to dir's path,
    // which ScopedEnv sets for these runs.
    for (const std::string &output : {input, std::string("$TARVEX_TEST_DIR/mixed.obj")}) {
        SCOPED_TRACE(output);
        RunResult result =
            run_tarvex(dir, "tarvex", {input, "-format", "glb", "-out_file", output});
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find("is the input file"), std::string::npos) << result.err;
    }
    // Neither run may change a byte of the input.
    EXPECT_TRUE(tarvex_test::read_file(input) == before);
}
