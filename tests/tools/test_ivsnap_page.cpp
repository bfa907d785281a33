// ivsnap's volume page (an output named .html): what the page holds is
// checked by the Python tests and drawn by the browser tests
// (web/test/volume_page.test.mjs); here the program's side: the page is
// written whole, and options and inputs a page cannot take are refused on
// one line, leaving nothing.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <string>

#include "ivsnap_volume_snap.h"

namespace {

// The volume pictures' fixture, under a name of this file's own.
class VolumePage : public VolumeSnap {};

// Both spellings of the name, lower-case ".html" and upper-case ".HTM", must give a page. The
// suffix is matched whatever its case.
TEST_F(VolumePage, PageOfAVolumeIsWrittenWhole) {
    TestVolume layout = centred_cube(6, 300);
    std::string volume = dir.file("cube.vrn");
    ASSERT_TRUE(write_test_volume(volume, layout, 2));
    for (const char *name : {"view.html", "VIEW.HTM"}) {
        std::string page = dir.file(name);
        RunResult result = run({volume, "-out_file", page, "-title", "a cube"});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        const std::string text = tarvex_test::read_file(page);
        // An rfind from position 0 can only match at the start, so this checks that the text
        // begins with the doctype.
        EXPECT_EQ(text.rfind("<!DOCTYPE html>", 0), 0u);
        EXPECT_NE(text.find("<title>a cube</title>"), std::string::npos);
        EXPECT_NE(text.find("id=\"tarvex-voxels-image\""), std::string::npos);
        // The last eight characters must be the closing tag and its newline, so a page cut short
        // fails here.
        EXPECT_EQ(text.substr(text.size() - 8), "</html>\n");
    }
    // Without a title, the file's name.
    RunResult named = run({volume, "-out_file", dir.file("named.html")});
    EXPECT_EQ(named.status, 0) << named.err;
    // With no -title, the title is the input's file name without its folder: "cube.vrn", not the
    // full path.
    EXPECT_NE(tarvex_test::read_file(dir.file("named.html")).find("<title>cube.vrn</title>"),
              std::string::npos);
}

TEST_F(VolumePage, PageRefusalsSayWhyOnOneLineAndLeaveNothing) {
    TestVolume layout = centred_cube(6, 300);
    std::string volume = dir.file("cube.vrn");
    ASSERT_TRUE(write_test_volume(volume, layout, 1));
    std::string scene = dir.file("scene.iv");
    // An Inventor scene is a valid input for pictures, but a page needs a volume, so it is
    // refused.
    tarvex_test::write_file(scene, "#Inventor V2.1 ascii\n\nSeparator { Sphere {} }\n");
    const std::string page = dir.file("page.html");
    const std::string old = dir.file("old.html");
    tarvex_test::write_file(old, "an older page");
    // "said" is a prefix of the message. The "cannot write" case stops after ": " because the
    // system's reason follows it.
    struct Case {
        std::vector<std::string> args;
        std::string said;
    } cases[] = {
        {{volume, "-montage", "4", "-o", page},
         "ivsnap: -montage is for pictures; a page (" + page +
             ") shows the three slices and fits its window\n"},
        {{volume, "-size", "100", "100", "-o", page}, "ivsnap: -size is for pictures;"},
        {{volume, "-no_annotations", "-o", page}, "ivsnap: -no_annotations is for pictures;"},
        {{volume, "-interpolation", "cubic", "-o", page},
         "ivsnap: -interpolation is for pictures;"},
        {{scene, "-o", page},
         "ivsnap: a page (" + page + ") shows a volume; " + scene + " is not a volume file\n"},
        {{volume, "-cut", "500", "0", "0", "-o", page},
         "ivsnap: cut point 500 0 0 is outside the volume " + volume + "\n"},
        {{volume, "-o", dir.file("no/such/folder/page.html")},
         "ivsnap: cannot write " + dir.file("no/such/folder/page.html") + ": "},
        {{volume, "-o", old, "-labels", old},
         "ivsnap: will not write the picture over the input file " + old + "\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.said);
        RunResult result = run(c.args);
        EXPECT_EQ(result.status, 1);
        // Only the first said.size() characters are compared. A message shorter than "said" comes
        // back whole from substr and fails.
        EXPECT_EQ(result.err.substr(0, c.said.size()), c.said);
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        // A line ending in ": " right before its newline would mean the reason after the colon was
        // left empty.
        EXPECT_NE(result.err.substr(result.err.size() - 3), ": \n");
        // access fails only if page.html does not exist, so no case may leave even a partial page.
        EXPECT_NE(access(page.c_str(), F_OK), 0);
    }
    // old.html was named both as the output and as -labels, and it must still hold its original
    // bytes.
    EXPECT_EQ(tarvex_test::read_file(old), "an older page");
}

} // namespace
