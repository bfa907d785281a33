// GIFTI files through the GIFTI library: what is written comes back, damaged
// files are refused with one line saying why, and the library's own
// complaints never reach standard error. nibabel, the independent reader,
// checks the same files from Python (python/tests/test_gifti.py).

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "../vorn/stream_capture.h"
#include "comma_locale.h"
#include "mesh_fixtures.h"
#include "print_capture.h"

using namespace mesh_test;
using tarvex_test::CapturePrint;
using tarvex_test::read_file;
using tarvex_test::StreamCapture;
using tarvex_test::write_file;

namespace {

// One DataArray element; data is the text inside <Data>.
std::string array_text(const std::string &intent, const std::string &type,
                       const std::vector<int> &dims, const std::string &data,
                       const std::string &encoding = "ASCII", const std::string &more = "",
                       const std::string &inside = "") {
    // Builds the start tag attribute by attribute. Dimensionality is the count of dims, so {4, 3}
    // gives Dimensionality="2" Dim0="4" Dim1="3".
    std::string text = "<DataArray Intent=\"" + intent + "\" DataType=\"" + type +
                       "\" ArrayIndexingOrder=\"RowMajorOrder\" Dimensionality=\"" +
                       std::to_string(dims.size()) + "\"";
    // One DimN attribute per entry, numbered from zero in the order given.
    for (size_t d = 0; d < dims.size(); ++d)
        text += " Dim" + std::to_string(d) + "=\"" + std::to_string(dims[d]) + "\"";
    // The `more` text goes inside the start tag after Endian, which is where the external-file
    // attributes go. The `inside` text goes before <Data>, for a coordinate system element. With
    // the defaults the tag ends in a space before ">", which XML allows.
    text += " Encoding=\"" + encoding + "\" Endian=\"LittleEndian\" " + more + ">" + inside +
            "<Data>" + data + "</Data></DataArray>\n";
    return text;
}

// The default declared = -1 means the real number of arrays is declared. A non-negative value lets
// a test declare a count that disagrees, such as 3 for two arrays. The `before` text goes ahead of
// the arrays, for metadata, label tables or foreign elements.
std::string gifti_text(const std::vector<std::string> &arrays, int declared = -1,
                       const std::string &before = "") {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GIFTI Version=\"1.0\" "
                       "NumberOfDataArrays=\"" +
                       std::to_string(declared >= 0 ? declared : int(arrays.size())) + "\">\n" +
                       before;
    // Arrays are joined in the order given, and the reader numbers them in that order, as in
    // "array 1" in the messages below.
    for (const std::string &array : arrays)
        text += array;
    return text + "</GIFTI>\n";
}

// The four corners of a unit square in the z = 0 plane, as x y z triples. The double spaces only
// group the triples for a human reader.
const char POINTS[] = "0 0 0  1 0 0  1 1 0  0 1 0";
// Two triangles over those corners, with indices from zero, splitting the square along the
// diagonal from 0 to 2.
const char TRIANGLES[] = "0 1 2  0 2 3";

// An array of n rows of three. Passing an n that differs from the data makes the dimensions
// disagree with the numbers, as the "huge" case does.
std::string points_array(const std::string &data = POINTS, int n = 4) {
    return array_text("NIFTI_INTENT_POINTSET", "NIFTI_TYPE_FLOAT32", {n, 3}, data);
}
// Triangles as INT32, n rows of three indices each.
std::string triangles_array(const std::string &data = TRIANGLES, int n = 2) {
    return array_text("NIFTI_INTENT_TRIANGLE", "NIFTI_TYPE_INT32", {n, 3}, data);
}

// A surface of four points and two triangles, two maps, a space and labels.
gifti_file_struct sample_file() {
    gifti_file_struct gifti;
    gifti.has_surface = true;
    // The coordinates 1.5, 2.25 and -0.125 are exact in binary, so they survive float storage and
    // can be compared with EXPECT_EQ.
    gifti.points = {0, 0, 0, 1.5f, 0, 0, 1.5f, 2.25f, 0, -0.125f, 2.25f, 100.0f};
    gifti.triangles = {0, 1, 2, 0, 2, 3};
    gifti.has_space = true;
    gifti.space.data_space = "NIFTI_XFORM_TALAIRACH";
    gifti.space.transformed_space = "NIFTI_XFORM_MNI_152";
    const double matrix[4][4] = {
        {0.5, 0, 0, -12.25}, {0, -1, 0, 3}, {0, 0, 2, 0.125}, {0, 0, 0, 1}};
    // Copies the whole 4x4 table at once; sizeof matrix covers all 16 doubles.
    memcpy(gifti.space.matrix, matrix, sizeof matrix);
    gifti.n_vertices = 4;
    // Eight values over four vertices make two maps, one for each intent below. 1e-300 only fits
    // in a double, so it checks that FLOAT64 is kept.
    gifti.values = {0.1, 2, -3, 1e-300, 7, 8, 9, 10};
    gifti.intents = {"NIFTI_INTENT_SHAPE", "NIFTI_INTENT_TIME_SERIES"};
    gifti.value_type = "NIFTI_TYPE_FLOAT64";
    // `unknown` gets no colour, so expect_same expects it back as opaque white.
    gifti_label_struct unknown, cortex;
    unknown.key = 0, unknown.name = "???";
    // The name holds &, < and >, so it checks that the writer escapes them for XML and the reader
    // unescapes them.
    cortex.key = 7, cortex.name = "cortex & <more>", cortex.has_colour = true;
    cortex.colour = make_rgba_Colour(255, 128, 3, 200);
    gifti.labels = {unknown, cortex};
    return gifti;
}

// Points, triangles and values are compared exactly. Only the matrix has a tolerance, because it
// passes through text with fixed decimals.
void expect_same(const gifti_file_struct &read, const gifti_file_struct &written) {
    EXPECT_EQ(read.has_surface, written.has_surface);
    EXPECT_EQ(read.points, written.points);
    EXPECT_EQ(read.triangles, written.triangles);
    EXPECT_EQ(read.n_vertices, written.n_vertices);
    EXPECT_EQ(read.values, written.values);
    EXPECT_EQ(read.intents, written.intents);
    EXPECT_EQ(read.value_type, written.value_type);
    // This is an ASSERT so that space fields are never compared when only one side has a space.
    ASSERT_EQ(read.has_space, written.has_space);
    if (written.has_space) {
        EXPECT_EQ(read.space.data_space, written.space.data_space);
        EXPECT_EQ(read.space.transformed_space, written.space.transformed_space);
        // The library writes the matrix with six decimals.
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                EXPECT_NEAR(read.space.matrix[i][j], written.space.matrix[i][j], 1e-6);
    }
    // This is an ASSERT so that the loop below never indexes past the shorter label list.
    ASSERT_EQ(read.labels.size(), written.labels.size());
    for (size_t l = 0; l < read.labels.size(); ++l) {
        EXPECT_EQ(read.labels[l].key, written.labels[l].key);
        EXPECT_EQ(read.labels[l].name, written.labels[l].name);
        // Labels without a colour are written opaque white.
        EXPECT_EQ(read.labels[l].colour,
                  written.labels[l].has_colour ? written.labels[l].colour : 0xFFFFFFFFu);
    }
}

// Elements GIFTI does not define, one inside another n deep.
std::string nested(int n) {
    // Each pass wraps what came before: n = 2 gives <a><a></a></a>, and n = 0 gives an empty
    // string.
    std::string text;
    for (int k = 0; k < n; ++k)
        text = "<a>" + text + "</a>";
    return text;
}

// The fixture supplies `dir`, a temporary folder that holds each test's files.
class GiftiFiles : public tarvex_test::TempDirTest {};

TEST_F(GiftiFiles, SurfaceValuesLabelsAndSpaceComeBackAsWritten) {
    gifti_file_struct written = sample_file();
    // The sample file is written and read back under one name, so this checks the writer and the
    // reader together; expect_same then compares every field the sample sets.
    ASSERT_EQ(output_gifti_file(dir.file("all.gii").c_str(), written), OK);
    gifti_file_struct read;
    ASSERT_EQ(input_gifti_file(dir.file("all.gii").c_str(), &read), OK);
    expect_same(read, written);

    // Labels as 32-bit integers, values alone (a .label.gii).
    gifti_file_struct labels;
    labels.n_vertices = 5;
    // The INT32 extremes check that label values are neither clipped nor rounded on their way
    // through doubles.
    labels.values = {0, 7, 7, -2147483648.0, 2147483647.0};
    labels.intents = {"NIFTI_INTENT_LABEL"};
    labels.value_type = "NIFTI_TYPE_INT32";
    labels.labels = written.labels;
    ASSERT_EQ(output_gifti_file(dir.file("l.label.gii").c_str(), labels), OK);
    ASSERT_EQ(input_gifti_file(dir.file("l.label.gii").c_str(), &read), OK);
    expect_same(read, labels);
    // A file with values but no points or triangles yields no surface object.
    EXPECT_EQ(gifti_surface_object(read), nullptr);

    // Float32 maps hold what a float holds.
    gifti_file_struct shape;
    // No value type or intents are set. The expectations below show the data comes back as float32
    // with NIFTI_INTENT_NONE.
    shape.n_vertices = 2;
    shape.values = {0.1, -5};
    ASSERT_EQ(output_gifti_file(dir.file("s.shape.gii").c_str(), shape), OK);
    ASSERT_EQ(input_gifti_file(dir.file("s.shape.gii").c_str(), &read), OK);
    // 0.1 comes back as the float nearest 0.1, widened to a double, not as the double 0.1.
    EXPECT_EQ(read.values, std::vector<double>({double(0.1f), -5.0}));
    EXPECT_EQ(read.intents, std::vector<std::string>({"NIFTI_INTENT_NONE"}));
}

// The library reads and writes numbers through the C library, which
// follows the locale: a comma-decimal one changes nothing.
TEST_F(GiftiFiles, NumbersDoNotDependOnTheLocale) {
    const gifti_file_struct written = sample_file();
    ASSERT_EQ(output_gifti_file(dir.file("c.gii").c_str(), written), OK);
    // A byte-for-byte snapshot of the output in the default locale, taken before any locale
    // switch.
    const std::string in_c_locale = read_file(dir.file("c.gii"));
    tarvex_test::CommaLocale comma(dir);
    // The test is skipped rather than failed when set() reports that no comma-decimal locale can
    // be had.
    if (!comma.set()) GTEST_SKIP() << "no comma-decimal locale could be made";
    ASSERT_EQ(output_gifti_file(dir.file("comma.gii").c_str(), written), OK);
    // Output under the comma locale must equal the earlier output byte for byte.
    EXPECT_EQ(read_file(dir.file("comma.gii")), in_c_locale);
    gifti_file_struct read;
    // This reads the default-locale file while the comma locale is active.
    ASSERT_EQ(input_gifti_file(dir.file("c.gii").c_str(), &read), OK);
    expect_same(read, written);
    // The decimals 0.5 and 1.25 use a point, which a comma-decimal parse would misread.
    write_file(dir.file("ascii.gii"),
               gifti_text({points_array("0.5 0 0  1.25 0 0  1 1 0  0 1 0"), triangles_array()}));
    ASSERT_EQ(input_gifti_file(dir.file("ascii.gii").c_str(), &read), OK);
    EXPECT_EQ(read.points[0], 0.5f);
    EXPECT_EQ(read.points[3], 1.25f);
}

// Arrays stored column by column, of any integer or real type, and
// external data beside the file in either byte order.
TEST_F(GiftiFiles, LayoutsTypesAndExternalDataReadTheSame) {
    // In column-major order the data lists every x, then every y, then every z. So point 2 is (1,
    // 1, 0), as the expectation below shows.
    std::string text = array_text("NIFTI_INTENT_POINTSET", "NIFTI_TYPE_FLOAT64", {4, 3},
                                  "0 1 1 0  0 0 1 1  0 0 0 0");
    // 13 is the length of "RowMajorOrder".
    text.replace(text.find("RowMajorOrder"), 13, "ColumnMajorOrder");
    // Three arrays: the column-major points, triangles stored as UINT8, and an INT16 shape array
    // of 4 vertices by 2 maps.
    write_file(
        dir.file("columns.gii"),
        gifti_text(
            {text, array_text("NIFTI_INTENT_TRIANGLE", "NIFTI_TYPE_UINT8", {2, 3}, TRIANGLES),
             array_text("NIFTI_INTENT_SHAPE", "NIFTI_TYPE_INT16", {4, 2}, "1 -1 2 -2 3 -3 4 -4")}));
    gifti_file_struct read;
    ASSERT_EQ(input_gifti_file(dir.file("columns.gii").c_str(), &read), OK);
    EXPECT_EQ(read.points, std::vector<float>({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}));
    EXPECT_EQ(read.triangles, std::vector<int>({0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(read.n_maps(), 2);
    // The row-major 4x2 data "1 -1 2 -2 ..." has vertices as rows and maps as columns. So map 0 is
    // 1 2 3 4 and map 1 is -1 -2 -3 -4, and values stores them map after map.
    EXPECT_EQ(read.values, std::vector<double>({1, 2, 3, 4, -1, -2, -3, -4}));
    EXPECT_EQ(read.value_type, "NIFTI_TYPE_INT16");

    // External data, read beside the GIFTI file whatever the working folder.
    ASSERT_EQ(mkdir(dir.file("data").c_str(), 0700), 0);
    // Eight bytes holding 1.5 and -2.0 as floats, copied straight from memory.
    std::string bytes(8, '\0');
    const float little[2] = {1.5f, -2.0f};
    memcpy(&bytes[0], little, 8);
    std::string big = bytes;
    // Reverses each 4-byte float in place, giving the opposite byte order for the BigEndian array.
    for (int v = 0; v < 2; ++v)
        std::reverse(big.begin() + 4 * v, big.begin() + 4 * v + 4);
    // The layout is 4 bytes of "head", then the first copy at offset 4, then the reversed copy at
    // offset 12. These match the two ExternalFileOffset values.
    write_file(dir.file("data/values.dat"), "head" + bytes + big);
    const std::string external = "ExternalFileName=\"values.dat\" ExternalFileOffset=\"4\"";
    std::string big_array =
        array_text("NIFTI_INTENT_SHAPE", "NIFTI_TYPE_FLOAT32", {2}, "", "ExternalFileBinary",
                   "ExternalFileName=\"values.dat\" ExternalFileOffset=\"12\"");
    // 12 is the length of "LittleEndian".
    big_array.replace(big_array.find("LittleEndian"), 12, "BigEndian");
    write_file(dir.file("data/external.gii"),
               gifti_text({array_text("NIFTI_INTENT_SHAPE", "NIFTI_TYPE_FLOAT32", {2}, "",
                                      "ExternalFileBinary", external),
                           big_array}));
    // A short file of the same name in the working folder, where the GIFTI
    // library looks first, changes nothing.
    write_file(dir.file("values.dat"), "x");
    // Holds the working folder so that it can be restored after the read.
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    // Moving into the temporary folder makes the relative path data/external.gii resolve. It also
    // puts the one-byte decoy values.dat in the working folder.
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    const Status status = input_gifti_file("data/external.gii", &read);
    // The working folder is restored before the status is asserted, because a failing ASSERT
    // returns at once and would leave the process in the temporary folder.
    ASSERT_EQ(chdir(here), 0);
    ASSERT_EQ(status, OK);
    // Both arrays decode to the same two numbers, giving two maps of two vertices each.
    EXPECT_EQ(read.values, std::vector<double>({1.5, -2, 1.5, -2}));
}

// Damaged and foreign files: one line through print_error naming the file
// and the reason, nothing on standard error, whatever the library thinks.
TEST_F(GiftiFiles, DamagedFilesAreRefusedWithOneLineSayingWhy) {
    const std::string base64_points = "AAAAAAAAAAAAAAAA"; // 12 bytes
    // The erase takes out everything from <Data> to the end of </Data> (7 characters), leaving a
    // DataArray with no Data. The insert puts a second Data before the closing tag.
    std::string no_data = points_array(), two_data = points_array();
    no_data.erase(no_data.find("<Data>"), no_data.find("</Data>") + 7 - no_data.find("<Data>"));
    two_data.insert(two_data.find("</DataArray>"), "<Data>1</Data>");
    std::string bad_size = gifti_text({points_array(), triangles_array()});
    // 8 is the length of Dim0="4".
    bad_size.replace(bad_size.find("Dim0=\"4\""), 8, "Dim0=\"4x\"");
    // Each reason is a substring the message must contain, not the whole message. In "huge",
    // 2000000000 rows of 3 call for 6000000000 values, more than an int holds. In "overflow",
    // 2147483647 cubed overflows any count. "cut short" keeps only the first 300 characters, so
    // the XML ends mid-document.
    struct Case {
        const char *name;
        std::string contents;
        const char *reason;
    } cases[] = {
        {"empty", "", "XML is damaged at line 1"},
        {"not xml", "solid x\n", "XML is damaged at line 1"},
        {"cut short", gifti_text({points_array(), triangles_array()}).substr(0, 300),
         "XML is damaged"},
        {"other xml", "<?xml version=\"1.0\"?><svg/>",
         "not a GIFTI file: its first element is <svg>"},
        {"count", gifti_text({points_array(), triangles_array()}, 3),
         "declares 3 data arrays but holds 2"},
        {"encoding",
         gifti_text({array_text("NIFTI_INTENT_SHAPE", "NIFTI_TYPE_FLOAT32", {3}, "",
                                "GIFTI_ENCODING_B64BIN")}),
         "encoding \"GIFTI_ENCODING_B64BIN\", which GIFTI does not define"},
        {"type",
         gifti_text({array_text("NIFTI_INTENT_SHAPE", "NIFTI_TYPE_COMPLEX64", {3}, "1 2 3")}),
         "DataType \"NIFTI_TYPE_COMPLEX64\", none we read"},
        {"dimensionality",
         gifti_text(
             {array_text("NIFTI_INTENT_SHAPE", "NIFTI_TYPE_FLOAT32", {1, 1, 1, 1, 1, 1, 1}, "1")}),
         "Dimensionality \"7\", not 1 to 6"},
        {"huge", gifti_text({points_array(POINTS, 2000000000)}),
         "holds 12 numbers where its dimensions call for 6000000000"},
        {"overflow",
         gifti_text({array_text("NIFTI_INTENT_SHAPE", "NIFTI_TYPE_FLOAT64",
                                {2147483647, 2147483647, 2147483647}, "1")}),
         "call for more values than can be held"},
        {"size", bad_size, "Dim0 \"4x\" is not a size"},
        {"no data", gifti_text({no_data, triangles_array()}), "array 1 holds no Data element"},
        // Text beside a CDATA section, or an element inside text, crash the library.
        {"after cdata",
         gifti_text({points_array(), triangles_array()}, 2,
                    "<MetaData><MD><Name><![CDATA[a]]> </Name><Value>b</Value></MD></MetaData>"),
         "its <Name> holds more after its CDATA section"},
        {"two cdata",
         gifti_text({points_array(), triangles_array()}, 2,
                    "<LabelTable><Label Key=\"1\"><![CDATA[a]]><![CDATA[b]]></Label></LabelTable>"),
         "its <Label> holds more after its CDATA section"},
        {"element in text",
         gifti_text({points_array(), triangles_array()}, 2,
                    "<MetaData><MD><Name>da<b/>te</Name><Value>b</Value></MD></MetaData>"),
         "its <Name> holds an element <b>"},
        {"data outside an array",
         gifti_text({points_array(), triangles_array()}, 2, "<Data>AADAPwAAAMA=</Data>"),
         "its element <Data> stands inside <GIFTI>, not inside <DataArray>"},
        {"deep", gifti_text({points_array(), triangles_array()}, 2, nested(11)),
         "nest deeper than 11"},
        {"two data", gifti_text({two_data, triangles_array()}),
         "its <DataArray> holds more than one <Data>"},
        {"two spaces",
         gifti_text(
             {array_text("NIFTI_INTENT_POINTSET", "NIFTI_TYPE_FLOAT32", {4, 3}, POINTS, "ASCII", "",
                         "<CoordinateSystemTransformMatrix><DataSpace>A</DataSpace>"
                         "<DataSpace>B</DataSpace></CoordinateSystemTransformMatrix>"),
              triangles_array()}),
         "its <CoordinateSystemTransformMatrix> holds more than one <DataSpace>"},
        {"element in data",
         gifti_text({points_array("0 0 0 1 0 0 1 1 0 0 1 <b/> 0"), triangles_array()}),
         "numbers hold an element <b>"},
        {"too few", gifti_text({points_array("0 0 0  1 0 0  1 1 0"), triangles_array()}),
         "holds 9 numbers where its dimensions call for 12"},
        {"too many", gifti_text({points_array(), triangles_array("0 1 2 0 2 3 1")}),
         "holds 7 numbers where its dimensions call for 6"},
        {"word", gifti_text({points_array("0 0 0  1 x 0  1 1 0  0 1 0"), triangles_array()}),
         "holds \"x\", not a number"},
        {"real index", gifti_text({points_array(), triangles_array("0 1 2 0 2 3.5")}),
         "holds \"3.5\", not an integer"},
        {"base64 length",
         gifti_text({array_text("NIFTI_INTENT_POINTSET", "NIFTI_TYPE_FLOAT32", {2, 3},
                                base64_points, "Base64Binary")}),
         "holds 12 bytes where its dimensions call for 24"},
        {"base64 character",
         gifti_text(
             {array_text("NIFTI_INTENT_SHAPE", "NIFTI_TYPE_FLOAT32", {3}, "AAA*", "Base64Binary")}),
         "not base64: it holds \"*\""},
        {"gzip", // deflated data cut short: the library finds it
         gifti_text({array_text("NIFTI_INTENT_SHAPE", "NIFTI_TYPE_FLOAT32", {3},
                                "eJxjYGBgYARiJiAGAAAc", "GZipBase64Binary")}),
         "uncompress"},
        {"index past points", gifti_text({points_array(), triangles_array("0 1 2 0 2 4")}),
         "triangle 1 has the index 4, past its 4 points"},
        {"negative index", gifti_text({points_array(), triangles_array("0 1 2 0 -1 3")}),
         "triangle 1 has the index -1"},
        {"points alone", gifti_text({points_array()}), "holds points but no triangles"},
        {"two surfaces", gifti_text({points_array(), triangles_array(), points_array()}),
         "more than one array of points"},
        {"points not triples",
         gifti_text({array_text("NIFTI_INTENT_POINTSET", "NIFTI_TYPE_FLOAT32", {6, 2}, POINTS),
                     triangles_array()}),
         "are not a list of x, y and z"},
        {"map length",
         gifti_text({points_array(), triangles_array(),
                     array_text("NIFTI_INTENT_SHAPE", "NIFTI_TYPE_FLOAT32", {3}, "1 2 3")}),
         "holds 3 values per map, its surface 4"},
        {"map dimensions",
         gifti_text({array_text("NIFTI_INTENT_SHAPE", "NIFTI_TYPE_FLOAT32", {2, 1, 1}, "1 2")}),
         "has 3 dimensions"},
        {"not finite",
         gifti_text({points_array("0 0 0  1 0 0  1 1 0  0 1 nan"), triangles_array()}),
         "point 3 is not three finite numbers"},
        {"matrix",
         gifti_text(
             {array_text("NIFTI_INTENT_POINTSET", "NIFTI_TYPE_FLOAT32", {4, 3}, POINTS, "ASCII", "",
                         "<CoordinateSystemTransformMatrix><DataSpace>A</DataSpace>"
                         "<TransformedSpace>B</TransformedSpace><MatrixData>1 0 0"
                         "</MatrixData></CoordinateSystemTransformMatrix>"),
              triangles_array()}),
         "matrix holds 3 numbers, not 16"},
        {"external missing",
         gifti_text({array_text("NIFTI_INTENT_SHAPE", "NIFTI_TYPE_FLOAT32", {2}, "",
                                "ExternalFileBinary", "ExternalFileName=\"none.dat\"")}),
         "none.dat\" cannot be read"},
        {"external short",
         gifti_text({array_text("NIFTI_INTENT_SHAPE", "NIFTI_TYPE_FLOAT32", {2}, "",
                                "ExternalFileBinary", "ExternalFileName=\"short.dat\"")}),
         "holds fewer than 8 bytes after offset 0"},
    };
    // Seven bytes, one short of the 8 that two float32 values need, for "external short". The
    // none.dat of "external missing" is never written.
    write_file(dir.file("short.dat"), "1234567");
    for (const Case &c : cases) {
        // Tags any failure with the case's name.
        SCOPED_TRACE(c.name);
        // Each case gets its own file, so the expected message can name that exact path.
        const std::string path = dir.file(std::string(c.name) + ".gii");
        write_file(path, c.contents);
        // CapturePrint collects what goes through print_error. StreamCapture(2) collects anything
        // written to file descriptor 2, standard error, directly.
        CapturePrint print;
        StreamCapture standard_error(2);
        gifti_file_struct gifti;
        EXPECT_EQ(input_gifti_file(path.c_str(), &gifti), ERROR);
        EXPECT_EQ(standard_error.finish(), "");
        const std::string said = print.err();
        // The message must start at position 0 with the fixed prefix naming the file.
        EXPECT_EQ(said.find("Error: the GIFTI file \"" + path + "\" cannot be read: "), 0u) << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        // Exactly one newline means exactly one line.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        // Rules out a colon followed straight by a period, which an empty reason would produce.
        EXPECT_EQ(said.find(": ."), std::string::npos) << said;
        // A refused file must leave the struct with no surface and no values.
        EXPECT_FALSE(gifti.has_surface);
        EXPECT_TRUE(gifti.values.empty());
    }
}

// Notes the library prints about files that read well (a last dimension of
// 1, a coordinate system on values) are kept from standard error.
TEST_F(GiftiFiles, TheLibrarysNotesOnGoodFilesAreNotShown) {
    // An identity matrix between unknown spaces, attached below to a values array, which is one of
    // the cases the library prints a note about.
    const std::string space = "<CoordinateSystemTransformMatrix><DataSpace>NIFTI_XFORM_UNKNOWN"
                              "</DataSpace><TransformedSpace>NIFTI_XFORM_UNKNOWN</TransformedSpace>"
                              "<MatrixData>1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</MatrixData>"
                              "</CoordinateSystemTransformMatrix>";
    // Elements it does not know are passed over, whatever they hold.
    write_file(dir.file("notes.gii"),
               gifti_text({array_text("NIFTI_INTENT_SHAPE", "NIFTI_TYPE_FLOAT32", {3, 1}, "1 2 3",
                                      "ASCII", "", space + "<Extra><Data>9</Data></Extra>")},
                          1, nested(10)));
    // In the file above, {3, 1} gives a last dimension of 1, and nested(10) stays one level under
    // the nested(11) refused earlier. The Data inside <Extra> is passed over, unlike the Data
    // directly under <GIFTI> refused earlier.
    CapturePrint print;
    StreamCapture standard_error(2);
    gifti_file_struct gifti;
    EXPECT_EQ(input_gifti_file(dir.file("notes.gii").c_str(), &gifti), OK);
    EXPECT_EQ(standard_error.finish(), "");
    EXPECT_EQ(print.err(), "");
    // The 3x1 array is read as one map of three values.
    EXPECT_EQ(gifti.values, std::vector<double>({1, 2, 3}));
}

TEST_F(GiftiFiles, WhatCannotBeWrittenIsRefusedAndNothingIsLeft) {
    // Each spoil breaks the sample in one way. triangles[4] is the second triangle's middle index,
    // set past the 4 points. The sample's values 0.1 and 1e-300 are not 32-bit integers. Seven
    // values over 4 vertices are not whole maps. One intent is left for two maps. An empty struct
    // has nothing to write.
    struct Case {
        const char *name;
        void (*spoil)(gifti_file_struct *);
        const char *reason;
    } cases[] = {
        {"index", [](gifti_file_struct *g) { g->triangles[4] = 4; }, "has the index 4, past its 4"},
        {"integers", [](gifti_file_struct *g) { g->value_type = "NIFTI_TYPE_INT32"; },
         "not an integer of 32 bits"},
        {"maps", [](gifti_file_struct *g) { g->values.pop_back(); }, "not whole maps"},
        {"intents", [](gifti_file_struct *g) { g->intents.pop_back(); }, "intents differ"},
        {"nothing", [](gifti_file_struct *g) { *g = gifti_file_struct(); }, "nothing to write"},
    };
    // The old contents must survive every refused write, so a refusal must leave no partial output
    // in its place.
    write_file(dir.file("old.gii"), "old");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gifti_file_struct gifti = sample_file();
        c.spoil(&gifti);
        CapturePrint print;
        EXPECT_EQ(output_gifti_file(dir.file("old.gii").c_str(), gifti), ERROR);
        EXPECT_NE(print.err().find(c.reason), std::string::npos) << print.err();
        EXPECT_EQ(read_file(dir.file("old.gii")), "old");
    }
    CapturePrint print;
    // Writing into a folder that does not exist must fail with a message that names the file.
    EXPECT_EQ(output_gifti_file(dir.file("no/such/folder.gii").c_str(), sample_file()), ERROR);
    EXPECT_NE(print.err().find("folder.gii"), std::string::npos) << print.err();
}

// Objects written as one GIFTI surface, and read back as the programs read
// surfaces: by suffix, by content, and refused when compressed whole.
TEST_F(GiftiFiles, ObjectsBecomeOneSurfaceAndReadBack) {
    // The square brings 4 points and 2 triangles, and grid(3, 2) brings 6 points and 4 triangles,
    // per the counts checked below. The text at index 2 is left out.
    Objects objects{square(), grid(3, 2), text("left out")};
    CapturePrint print;
    ASSERT_EQ(output_mesh_file(dir.file("objects.gii").c_str(), GIFTI_FILE, nullptr, 0, objects.n(),
                               objects.list()),
              OK);
    // The skipped text object is reported through print, by its index.
    EXPECT_NE(print.err().find("GIFTI: object 2 (Text"), std::string::npos) << print.err();
    gifti_file_struct read;
    ASSERT_EQ(input_gifti_file(dir.file("objects.gii").c_str(), &read), OK);
    // 3 * (4 + 6) = 30 coordinates: the square's points, then the grid's.
    ASSERT_EQ(read.points.size(), size_t(3 * (4 + 6)));
    // The grid's first point takes indices 12 to 14 and its second 15 to 17, so index 16 is the
    // second point's y.
    EXPECT_EQ(read.points[3 * 4 + 4], 1.0f); // the grid's second point (0, 1, 0) follows the square
    EXPECT_EQ(read.triangles.size(), size_t(3 * (2 + 4)));
    // After the square's 6 indices, every grid index is shifted by the square's 4 points, so each
    // is at least 4.
    for (size_t t = 6; t < read.triangles.size(); ++t)
        EXPECT_GE(read.triangles[t], 4);
    EXPECT_EQ(read.n_maps(), 0);
    // Points of no known space are said so, as nibabel writes them.
    EXPECT_EQ(read.space.data_space, "NIFTI_XFORM_UNKNOWN");
    // A diagonal entry of 1, consistent with an identity matrix.
    EXPECT_EQ(read.space.matrix[1][1], 1.0);

    // The same bytes under a .xml name, so input_surface_file must recognise GIFTI by content, not
    // by suffix.
    write_file(dir.file("renamed.xml"), read_file(dir.file("objects.gii")));
    for (const char *name : {"objects.gii", "renamed.xml"}) {
        int n = 0;
        object_struct **list = nullptr;
        ASSERT_EQ(input_surface_file(dir.file(name).c_str(), &n, &list), OK) << name;
        ASSERT_EQ(n, 1);
        // Both objects come back merged into one polygons object of 10 points and 6 triangles.
        EXPECT_EQ(get_polygons_ptr(list[0])->n_points, 10);
        EXPECT_EQ(get_polygons_ptr(list[0])->n_items, 6);
        // Frees the list that input_surface_file allocated before the next pass.
        delete_object_list(n, list);
    }
    // The contents are not GIFTI at all; the check is only that the read is refused with the
    // compressed-as-a-whole message.
    write_file(dir.file("whole.gii.gz"), "anything");
    int n = 0;
    object_struct **list = nullptr;
    // Clears earlier messages, so the find below sees only this read's output.
    print.clear();
    EXPECT_EQ(input_surface_file(dir.file("whole.gii.gz").c_str(), &n, &list), ERROR);
    EXPECT_NE(print.err().find("compressed as a whole"), std::string::npos) << print.err();
    EXPECT_EQ(n, 0);
}

} // namespace
