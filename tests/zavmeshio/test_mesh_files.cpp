// Choosing the format, writing whole files safely, and the interactive page.

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Prog_utils/json_document.h"
#include "mesh_fixtures.h"
#include "comma_locale.h"
#include "print_capture.h"
#include "text_escapes.h"

using namespace mesh_test;

namespace {

// Adds a listing of the temporary directory, so tests can check which files a failed, refused or
// successful write leaves behind.
class MeshFiles : public tarvex_test::TempDirTest {
  protected:
    // Returns the entries of the temporary directory, sorted so the result can be compared with an
    // expected vector whatever order readdir gives. Names beginning with a dot are skipped, which
    // drops "." and "..". If the directory cannot be opened, the result is empty.
    std::vector<std::string> names_in_dir() const {
        std::vector<std::string> names;
        DIR *d = opendir(dir.path().c_str());
        // The loop condition tests d before calling readdir, so a failed opendir ends the loop
        // without readdir ever receiving null.
        for (dirent *entry; d != nullptr && (entry = readdir(d)) != nullptr;)
            if (entry->d_name[0] != '.') names.push_back(entry->d_name);
        if (d != nullptr) closedir(d);
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Decodes standard base64 by shifting in six bits per digit and emitting a byte whenever eight or
// more bits are pending. Any character outside the alphabet, such as '=' padding, is skipped
// rather than rejected. Example "Zg==": 'Z' is 25 and 'g' is 32, giving 12 pending bits; one byte
// (25 << 6 | 32) >> 4 = 102, the letter 'f', is emitted, and the 4 leftover bits are dropped.
std::string base64_decoded(const std::string &text) {
    std::string out;
    uint32_t bits = 0;
    int n_bits = 0;
    for (char c : text) {
        const char *digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        // strchr would match the terminating NUL of digits when c is '\0', so a NUL byte is routed
        // to the skip path explicitly.
        const char *at = c != '\0' ? strchr(digits, c) : nullptr;
        if (at == nullptr) continue; // padding
        // Before a byte is emitted, at most 13 bits are pending, and at most 5 afterwards. The
        // mask therefore always takes the 8 bits just above the pending ones, and the high bits
        // that pile up in the 32-bit value do not matter.
        bits = bits << 6 | uint32_t(at - digits);
        n_bits += 6;
        if (n_bits >= 8) {
            n_bits -= 8;
            out.push_back(char((bits >> n_bits) & 0xFF));
        }
    }
    return out;
}

// What lies between the two markers of text.
std::string between(const std::string &text, const std::string &open, const std::string &close) {
    // If open is absent, the result is empty. If close is absent after it, find returns npos, the
    // count passed to substr becomes huge, and the rest of the text is returned.
    size_t start = text.find(open);
    if (start == std::string::npos) return "";
    start += open.size();
    return text.substr(start, text.find(close, start) - start);
}

} // namespace

// Each case goes through either the name lookup or the suffix lookup. The cases expect names to be
// matched case-sensitively ("GLB" and "iv" are refused) and suffixes case-insensitively, with both
// .htm and .html accepted. The suffix must be the last dot-part of the last path component: ".gz"
// after ".glb" is refused, and so is a ".glb" that belongs only to a directory. A bare "glb" read
// as a path has no suffix at all.
TEST(MeshFileFormats, NamesAndSuffixesChooseTheFormat) {
    struct Case {
        const char *text;
        bool by_name;
        BOOLEAN known;
        Mesh_file_formats format;
    } cases[] = {
        {"glb", true, TRUE, GLB_FILE},
        {"gltf", true, TRUE, GLTF_FILE},
        {"ply", true, TRUE, PLY_FILE},
        {"ply_ascii", true, TRUE, PLY_ASCII_FILE},
        {"stl", true, TRUE, STL_FILE},
        {"html", true, TRUE, HTML_PAGE},
        {"GLB", true, FALSE, GLB_FILE},
        {"iv", true, FALSE, GLB_FILE},
        {"brain.glb", false, TRUE, GLB_FILE},
        {"a/b.c/Brain.GLTF", false, TRUE, GLTF_FILE},
        {"x.Ply", false, TRUE, PLY_FILE},
        {"x.stl", false, TRUE, STL_FILE},
        {"page.htm", false, TRUE, HTML_PAGE},
        {"page.html", false, TRUE, HTML_PAGE},
        {"x.obj", false, FALSE, GLB_FILE},
        {"x.glb.gz", false, FALSE, GLB_FILE},
        {"dir.glb/name", false, FALSE, GLB_FILE},
        {"glb", false, FALSE, GLB_FILE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // format starts at GLB_FILE and is compared only on success, so the refused cases do not
        // depend on what a failed lookup leaves in it.
        Mesh_file_formats format = GLB_FILE;
        EXPECT_EQ(c.by_name ? mesh_file_format_from_name(c.text, &format)
                            : mesh_file_format_from_suffix(c.text, &format),
                  c.known);
        if (c.known) {
            EXPECT_EQ(format, c.format);
        }
    }
}

// Nothing is written when nothing can be, and an older file is kept.
TEST_F(MeshFiles, NothingToWriteLeavesNoFileAndKeepsAnOlderOne) {
    // Neither a polyline nor a text yields any triangles, so the STL writer is expected to refuse
    // both a new name and an existing one.
    Objects objects{polyline({point(0, 0, 0), point(1, 0, 0)}, {{0, 1}}), text("a")};
    tarvex_test::write_file(dir.file("old.stl"), "older contents");
    tarvex_test::CapturePrint capture;
    EXPECT_EQ(output_mesh_file(dir.file("new.stl").c_str(), STL_FILE, nullptr, 0, objects.n(),
                               objects.list()),
              ERROR);
    // The refusal must come before old.stl is opened for writing; its contents are read back
    // unchanged below.
    EXPECT_EQ(output_mesh_file(dir.file("old.stl").c_str(), STL_FILE, nullptr, 0, objects.n(),
                               objects.list()),
              ERROR);
    EXPECT_NE(capture.err().find("Error: nothing in the objects can be written to an STL file.\n"),
              std::string::npos)
        << capture.err();
    // Only old.stl remains: neither attempt left a new.stl or any other file.
    EXPECT_EQ(names_in_dir(), std::vector<std::string>{"old.stl"});
    EXPECT_EQ(tarvex_test::read_file(dir.file("old.stl")), "older contents");

    // A stream gets nothing either.
    char *buffer = nullptr;
    size_t size = 0;
    // open_memstream updates size when the stream is flushed or closed, so size is read only after
    // fclose. Zero means the PLY writer emitted nothing, not even a header.
    FILE *stream = open_memstream(&buffer, &size);
    EXPECT_EQ(output_mesh_stream(stream, PLY_FILE, nullptr, 0, objects.n(), objects.list()), ERROR);
    fclose(stream);
    EXPECT_EQ(size, 0u);
    free(buffer);
}

// The write fails at open time because the parent directories do not exist. The listing stays
// empty, so no other file was created in the temporary directory either.
TEST_F(MeshFiles, AFailedWriteLeavesNoTemporaryFile) {
    Objects objects{square()};
    tarvex_test::CapturePrint capture;
    EXPECT_EQ(output_mesh_file(dir.file("no/such/dir/x.glb").c_str(), GLB_FILE, nullptr, 0,
                               objects.n(), objects.list()),
              ERROR);
    EXPECT_NE(capture.err().find("could not open file"), std::string::npos) << capture.err();
    EXPECT_TRUE(names_in_dir().empty());
    // The name is used as given: no suffix is added.
    ASSERT_EQ(output_mesh_file(dir.file("plain").c_str(), PLY_FILE, nullptr, 0, objects.n(),
                               objects.list()),
              OK);
    EXPECT_EQ(names_in_dir(), std::vector<std::string>{"plain"});
}

TEST_F(MeshFiles, ThePageHoldsTheSceneTheLegendAndTheScript) {
    // The sphere contributes 162 points and 320 triangles, and the polyline 3 points and 2
    // segments, giving 165 points in the counts line. The marker is counted only as a marker.
    Objects objects{sphere(320), marker(SPHERE_MARKER, point(0, 0, 60), 3),
                    polyline({point(0, 0, 0), point(0, 0, 70), point(5, 0, 70)}, {{0, 1, 2}})};
    // The title contains every HTML-special character, to check escaping. The white background is
    // expected to appear as a hex colour in the settings JSON.
    ASSERT_EQ(output_mesh_file(dir.file("page.html").c_str(), HTML_PAGE, "<b>&brain's.obj",
                               make_Colour(255, 255, 255), objects.n(), objects.list()),
              OK);
    const std::string page = tarvex_test::read_file(dir.file("page.html"));
    EXPECT_EQ(page.rfind("<!DOCTYPE html>\n", 0), 0u);
    EXPECT_NE(page.find("<title>&lt;b&gt;&amp;brain&#39;s.obj</title>"), std::string::npos);
    EXPECT_EQ(between(page, "<div class=\"tarvex-counts\">", "</div>"),
              "3 objects: 165 points, 320 triangles, 2 line segments, 1 marker");
    EXPECT_EQ(between(page, "id=\"tarvex-settings\">", "</script>"),
              "{\"background\":\"#ffffff\"}");
    // Three script elements, each closed once: the data cannot end one early.
    size_t closings = 0;
    for (size_t at = page.find("</script"); at != std::string::npos;
         at = page.find("</script", at + 1))
        ++closings;
    EXPECT_EQ(closings, 3u);
    // Nothing is fetched: no element outside the script names a source
    // (the browser tests watch the requests themselves).
    const std::string markup = page.substr(0, page.find("<script>"));
    EXPECT_EQ(markup.find("src="), std::string::npos);
    EXPECT_EQ(markup.find("href=\"http"), std::string::npos);

    // The embedded scene is a glTF file of its own, valid like the others.
    const std::string glb = base64_decoded(between(page, "id=\"tarvex-scene\">", "</script>"));
    EXPECT_EQ(glb.compare(0, 4, "glTF"), 0);
    tarvex_test::write_file(dir.file("page-scene.glb"), glb);
    expect_valid_gltf(dir, {dir.file("page-scene.glb")});
}

// A program that links us may set a comma-decimal locale: the text files
// are the same bytes, and read back the same.
TEST_F(MeshFiles, TextFormatsDoNotDependOnTheLocale) {
    // The 3 by 4 grid has 12 points and the sphere marker becomes a solid of 162 points, so the
    // read-back holds 3 * (12 + 162) floats.
    Objects objects{grid(3, 4), marker(SPHERE_MARKER, point(0.25f, -1.5f, 2), 0.75)};
    const Mesh_file_formats formats[] = {PLY_ASCII_FILE, GLTF_FILE, HTML_PAGE};
    std::vector<std::string> plain;
    // Reference bytes for each text format are taken under the starting locale. Every format
    // writes to the same name, and each file is read before the next write overwrites it.
    for (Mesh_file_formats format : formats) {
        ASSERT_EQ(output_mesh_file(dir.file("plain").c_str(), format, "x", 0, objects.n(),
                                   objects.list()),
                  OK);
        plain.push_back(tarvex_test::read_file(dir.file("plain")));
    }
    // The ASCII PLY bytes are kept under their own name so the lambda reads identical input before
    // and after the locale switch.
    tarvex_test::write_file(dir.file("ascii.ply"), plain[0]);
    auto points_read = [&] {
        object_struct *read = nullptr;
        EXPECT_EQ(input_mesh_file(dir.file("ascii.ply").c_str(), &read), OK);
        std::vector<float> xyz;
        // A failed read has already been reported by the EXPECT above; the empty vector then fails
        // the later comparisons as well.
        if (read == nullptr) return xyz;
        const polygons_struct &p = *get_polygons_ptr(read);
        // Treats the point array as 3 * n_points consecutive floats and copies them in one step.
        xyz.assign(&p.points[0].coords[0], &p.points[0].coords[0] + 3 * p.n_points);
        delete_object(read);
        return xyz;
    };
    const std::vector<float> in_c_locale = points_read();
    ASSERT_EQ(in_c_locale.size(), 3u * (12 + 162));

    // Switches the process to a locale whose decimal separator is a comma, as a host program
    // might. The test is skipped, not failed, when no such locale can be made.
    tarvex_test::CommaLocale comma(dir);
    if (!comma.set()) GTEST_SKIP() << "no comma-decimal locale could be made";
    for (size_t f = 0; f < 3; ++f) {
        ASSERT_EQ(output_mesh_file(dir.file("under-comma").c_str(), formats[f], "x", 0, objects.n(),
                                   objects.list()),
                  OK);
        // EXPECT_TRUE on == avoids printing two whole files on a mismatch; the format name
        // identifies which file differs.
        EXPECT_TRUE(tarvex_test::read_file(dir.file("under-comma")) == plain[f])
            << mesh_file_format_name(formats[f]);
    }
    // Reading under the comma locale must parse exactly the same floats as before the switch.
    EXPECT_EQ(points_read(), in_c_locale);
}

// Each text goes through both JSON quoting and HTML escaping. The cases expect: control characters
// escaped for JSON; in HTML, newline and tab kept but other control bytes substituted; valid
// multi-byte UTF-8 passed through unchanged; and each byte of an invalid sequence (overlong,
// surrogate, beyond the code-point range, cut off at the end) replaced by the same three-byte
// substitute.
TEST(TextEscapes, TextIsEscapedAndMadeValidUtf8) {
    struct Case {
        const char *text, *json, *html;
    } cases[] = {
        {"plain", "\"plain\"", "plain"},
        {"a\"b\\c\nd\te\x01", "\"a\\\"b\\\\c\\nd\\te\\u0001\"", "a&quot;b\\c\nd\te\xef\xbf\xbd"},
        {"<&'>", "\"<&'>\"", "&lt;&amp;&#39;&gt;"},
        {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x99\x82", "\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x99\x82\"",
         "\xc3\xa9\xe2\x82\xac\xf0\x9f\x99\x82"},
        {"\xc0\xaf", "\"\xef\xbf\xbd\xef\xbf\xbd\"", "\xef\xbf\xbd\xef\xbf\xbd"}, // overlong
        {"\xed\xa0\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\"",
         "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"}, // a surrogate
        {"\xf4\x90\x80\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\"",
         "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"}, // past U+10FFFF
        {"end\xe2\x82", "\"end\xef\xbf\xbd\xef\xbf\xbd\"", "end\xef\xbf\xbd\xef\xbf\xbd"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        std::string json, html;
        json = json_line(json_text(c.text));
        append_html_text(&html, c.text);
        EXPECT_EQ(json, c.json);
        EXPECT_EQ(html, c.html);
    }
    struct Bytes {
        std::string in, out;
    } base64[] = {{"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
                  {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {std::string("\0\xff\x10", 3), "AP8Q"}};
    for (const Bytes &b : base64) {
        std::string out;
        append_base64(&out, reinterpret_cast<const unsigned char *>(b.in.data()), b.in.size());
        EXPECT_EQ(out, b.out);
    }
}
