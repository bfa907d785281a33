/*
 * Tests the reader and writer of tag point files: by file name, by stream and one tag at a time,
 * exact text written, optional fields, comments, line ends and damaged input. Tag and at()
 * describe an expected tag. TagList holds what input_tag_file or input_tag_points give back and
 * frees it with free_tag_points when it leaves scope. TagArrays turns Tags into the parallel
 * arrays the writers take. count_open_descriptors, compared before and after a call, shows that
 * failed reads and writes close what they opened.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <dirent.h>
#include <string>
#include <unistd.h>
#include <vector>

#include <dezava_vo.h>

#include "kel_streams.h"
#include "print_capture.h"
#include "test_helpers.h"

using tarvex_test::CapturePrint;
using tarvex_test::read_file;
using tarvex_test::TempDirTest;
using tarvex_test::TextStream;
using tarvex_test::write_file;

namespace {

// One tag as the tests build and compare them.
struct Tag {
    std::vector<Real> volume1;
    // Left empty for one-volume tags; expect_tag reads it only when the list has two volumes.
    std::vector<Real> volume2;
    // These defaults are what a tag read from a line with only coordinates must come back with:
    // weight 0, both ids -1, no label.
    Real weight = 0.0;
    int structure_id = -1;
    int patient_id = -1;
    const char *label = nullptr;
};

// A tag in the first volume only.
Tag at(Real x, Real y, Real z, Real weight = 0.0, int structure_id = -1, int patient_id = -1,
       const char *label = nullptr) {
    Tag tag;
    tag.volume1 = {x, y, z};
    tag.weight = weight;
    tag.structure_id = structure_id;
    tag.patient_id = patient_id;
    tag.label = label;
    return tag;
}

// A tag list read from a file, released at the end of its scope.
struct TagList {
    int n_volumes = 0;
    // Starts at -1 so the tests can see that the reader set it, to 0 even when a read fails.
    int n = -1;
    Real **volume1 = nullptr;
    Real **volume2 = nullptr;
    Real *weights = nullptr;
    int *structure_ids = nullptr;
    int *patient_ids = nullptr;
    STRING *labels = nullptr;

    Status read(const std::string &path) {
        return input_tag_file(path.c_str(), &n_volumes, &n, &volume1, &volume2, &weights,
                              &structure_ids, &patient_ids, &labels);
    }
    Status read(FILE *file) {
        return input_tag_points(file, &n_volumes, &n, &volume1, &volume2, &weights, &structure_ids,
                                &patient_ids, &labels);
    }
    // Also runs after a failed read, so the tags kept before damage in DamagedFilesFailCleanly are
    // freed as well.
    ~TagList() {
        free_tag_points(n_volumes, n, volume1, volume2, weights, structure_ids, patient_ids,
                        labels);
    }

    // Tag i against the expected fields.
    void expect_tag(int i, const Tag &tag) const {
        SCOPED_TRACE("tag " + std::to_string(i));
        // Fails only this check function, so the caller's loop goes on to the next tag.
        ASSERT_LT(i, n);
        // Exact equality holds because expected values either print exactly or were first rounded
        // through "%.15g" as the writer rounds them.
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(volume1[i][c], tag.volume1[c]);
        if (n_volumes == 2) {
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(volume2[i][c], tag.volume2[c]);
        }
        EXPECT_EQ(weights[i], tag.weight);
        EXPECT_EQ(structure_ids[i], tag.structure_id);
        EXPECT_EQ(patient_ids[i], tag.patient_id);
        // A null expected label demands a null pointer back, which differs from an empty label
        // given as "".
        if (tag.label == nullptr)
            EXPECT_EQ(labels[i], nullptr);
        else
            EXPECT_STREQ(labels[i], tag.label);
    }
};

// The arrays output_tag_file takes, built from tags.
struct TagArrays {
    // Holds pointers into the Tags' vectors and labels, not copies, so the tags must outlive these
    // arrays and not be resized while they are used.
    explicit TagArrays(const std::vector<Tag> &tags) {
        for (const Tag &tag : tags) {
            volume1.push_back(const_cast<Real *>(tag.volume1.data()));
            volume2.push_back(const_cast<Real *>(tag.volume2.data()));
            weights.push_back(tag.weight);
            structure_ids.push_back(tag.structure_id);
            patient_ids.push_back(tag.patient_id);
            labels.push_back(const_cast<STRING>(tag.label));
        }
    }
    std::vector<Real *> volume1, volume2;
    std::vector<Real> weights;
    std::vector<int> structure_ids, patient_ids;
    std::vector<STRING> labels;
};

// Everything up to "Points ="; the tests add a newline and their own tag lines after it.
const char ONE_VOLUME_HEADER[] = "KEL Tag Point File\nVolumes = 1;\nPoints =";

// The count includes "." and ".." and the descriptor of the listing itself, which cancel out since
// tests only compare two counts. Without /proc both counts are -1 and the comparison still holds.
int count_open_descriptors() {
    int n = 0;
    DIR *dir = opendir("/proc/self/fd");
    if (dir == nullptr) return -1;
    while (readdir(dir) != nullptr)
        ++n;
    closedir(dir);
    return n;
}

class TagFiles : public TempDirTest {};

} // namespace

TEST_F(TagFiles, DefaultSuffix) {
    EXPECT_STREQ(get_default_tag_file_suffix(), "tag");
}

// Eye is given weight and both ids, so all three numbers are written; nose gives only a label, so
// none are, and it reads back with weight 0 and ids -1.
TEST_F(TagFiles, WritersExampleByteForByteAndReadBack) {
    std::string path = dir.file("example.tag");
    FILE *file = fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    Real eye[3] = {10, 20, 30}, nose[3] = {-5.25, 0, 12};
    Real weight = 1.5;
    int structure_id = 4, patient_id = -1;
    char eye_label[] = "left eye", nose_label[] = "nose";
    EXPECT_EQ(initialize_tag_file_output(file, "made by hand", 1), OK);
    EXPECT_EQ(output_one_tag(file, 1, eye, nullptr, &weight, &structure_id, &patient_id, eye_label),
              OK);
    EXPECT_EQ(output_one_tag(file, 1, nose, nullptr, nullptr, nullptr, nullptr, nose_label), OK);
    EXPECT_EQ(terminate_tag_file_output(file), OK);
    fclose(file);
    // Each tag line begins with a newline and a space, and termination writes ";" and a newline,
    // which is why the last tag line carries the ";".
    EXPECT_EQ(read_file(path), "KEL Tag Point File\n"
                               "Volumes = 1;\n"
                               "%made by hand\n"
                               "\n"
                               "Points =\n"
                               " 10 20 30 1.5 4 -1 \"left eye\"\n"
                               " -5.25 0 12 \"nose\";\n");

    TagList list;
    ASSERT_EQ(list.read(path), OK);
    EXPECT_EQ(list.n_volumes, 1);
    ASSERT_EQ(list.n, 2);
    list.expect_tag(0, at(10, 20, 30, 1.5, 4, -1, "left eye"));
    list.expect_tag(1, at(-5.25, 0, 12, 0.0, -1, -1, "nose"));
}

// Edge values: thirds, tiny and huge exponents, a value below the normal double range, both int
// limits, an empty label and a label holding a tab and single quotes.
TEST_F(TagFiles, TwoVolumesRoundTripToFifteenDigits) {
    std::vector<Tag> tags = {
        {{1.0 / 3, -2e-7, 123456.789012345678}, {M_PI, -M_E, 1e300}, 0.1, 7, 12, "a b c"},
        {{0, -0.5, 7}, {8, 9, 10}, -2.5, -1, 2147483647, ""},
        {{1e-320, 5, 6}, {-1, -2, -3}, 0, -2147483647 - 1, 0, "\ttabbed 'quote'"},
    };
    TagArrays arrays(tags);
    // No suffix is given; the writer adds ".tag", as read_file of path plus ".tag" shows.
    std::string path = dir.file("pairs");
    ASSERT_EQ(output_tag_file(path.c_str(), "two\nlines", 2, (int)tags.size(),
                              arrays.volume1.data(), arrays.volume2.data(), arrays.weights.data(),
                              arrays.structure_ids.data(), arrays.patient_ids.data(),
                              arrays.labels.data()),
              OK);
    std::string text = read_file(path + ".tag");
    // A two-line comment is written as two lines each starting with "%".
    const std::string start = "KEL Tag Point File\nVolumes = 2;\n%two\n%lines\n\nPoints =\n ";
    EXPECT_EQ(text.substr(0, start.size()), start);

    // Every value comes back as "%.15g" gives it.
    auto fifteen = [](Real value) {
        char text[40];
        snprintf(text, sizeof(text), "%.15g", value);
        return strtod(text, nullptr);
    };
    for (Tag &tag : tags) {
        for (Real &value : tag.volume1)
            value = fifteen(value);
        for (Real &value : tag.volume2)
            value = fifteen(value);
        tag.weight = fifteen(tag.weight);
    }
    TagList list;
    ASSERT_EQ(list.read(path), OK); // the default suffix finds pairs.tag
    EXPECT_EQ(list.n_volumes, 2);
    ASSERT_EQ(list.n, 3);
    for (int i = 0; i < 3; ++i)
        list.expect_tag(i, tags[i]);
    // For example 1/3 prints as 0.333333333333333 and comes back about 3.3e-16 off, inside 1e-15.
    EXPECT_NEAR(list.volume1[0][0], 1.0 / 3, 1e-15);
}

// The fields after the coordinates, in every form a line may give them.
TEST_F(TagFiles, OptionalFieldForms) {
    // Each case puts the fields after "1 2 3"; if after is not empty a second tag and ";" follow,
    // else the first line's ";" must end the list, so one tag is expected.
    struct Case {
        const char *fields;
        Tag expected;
        const char *after; // a second tag's line, or "" when the list ended
    } cases[] = {
        {"", at(1, 2, 3), " 4 5 6\n;\n"},
        {" nose", at(1, 2, 3, 0, -1, -1, "nose"), " 4 5 6\n;\n"},
        {"  \"left eye\"  ", at(1, 2, 3, 0, -1, -1, "left eye"), " 4 5 6\n;\n"},
        {" \"unclosed label", at(1, 2, 3, 0, -1, -1, "unclosed label"), " 4 5 6\n;\n"},
        {" \"\"", at(1, 2, 3, 0, -1, -1, ""), " 4 5 6\n;\n"},
        {" 1.5 4 -1", at(1, 2, 3, 1.5, 4, -1), " 4 5 6\n;\n"},
        {" 1.5 4 -1 \"left eye\"", at(1, 2, 3, 1.5, 4, -1, "left eye"), " 4 5 6\n;\n"},
        {" +2 +4 -1 nose", at(1, 2, 3, 2, 4, -1, "nose"), " 4 5 6\n;\n"},
        {"\t2.5\t3\t7\ttabs", at(1, 2, 3, 2.5, 3, 7, "tabs"), " 4 5 6\n;\n"},
        {" 1 2 3 \"a\"\r", at(1, 2, 3, 1, 2, 3, "a"), " 4 5 6\r\n;\r\n"},
        // A ";" ending the line ends the list, whether or not blanks precede it.
        {";", at(1, 2, 3), ""},
        {" nose;", at(1, 2, 3, 0, -1, -1, "nose"), ""},
        {" nose ;", at(1, 2, 3, 0, -1, -1, "nose"), ""},
        {" 1.5 4 -1 ;  ", at(1, 2, 3, 1.5, 4, -1), ""},
        {" 1.5 4 -1 \"left eye\";", at(1, 2, 3, 1.5, 4, -1, "left eye"), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fields);
        // Cases show that one bare word or a quoted string is a label, an unclosed quote takes the
        // rest of the line, numbers may carry "+", and a trailing carriage return is ignored.
        std::string text = std::string(ONE_VOLUME_HEADER) + "\n 1 2 3" + c.fields + "\n" + c.after;
        TextStream in(text);
        TagList list;
        ASSERT_EQ(list.read(in.get()), OK);
        ASSERT_EQ(list.n, c.after[0] != '\0' ? 2 : 1);
        list.expect_tag(0, c.expected);
        if (list.n == 2) list.expect_tag(1, at(4, 5, 6));
    }
}

// A list with no closing ";" is still read in full when the file ends, with or without a last
// newline.
TEST_F(TagFiles, TheListMayEndWithTheFile) {
    struct Case {
        const char *tail;
        Tag last;
    } cases[] = {
        {" 4 5 6", at(4, 5, 6)},
        {" 4 5 6\n", at(4, 5, 6)},
        {" 4 5 6 nose", at(4, 5, 6, 0, -1, -1, "nose")},
        {" 4 5 6 1.5 4 -1 \"left eye\"", at(4, 5, 6, 1.5, 4, -1, "left eye")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tail);
        TextStream in(std::string(ONE_VOLUME_HEADER) + "\n 1 2 3\n" + c.tail);
        TagList list;
        EXPECT_EQ(list.read(in.get()), OK);
        ASSERT_EQ(list.n, 2);
        list.expect_tag(0, at(1, 2, 3));
        list.expect_tag(1, c.last);
    }
}

// The header line may have blanks around it, and lines starting with "%" or "#" are comments.
TEST_F(TagFiles, HeadersCommentsAndLineEnds) {
    {
        // Blank lines, comments, trailing blanks and carriage returns around
        // the header are allowed; comment lines may come between the parts.
        TextStream in("\n% made by\r\n# someone\r\n  KEL Tag Point File  \r\nVolumes = 1;\r\n"
                      "% between\r\n\r\nPoints =\r\n 1 2 3 \"eye\"\r\n% inside\r\n 4 5 6;\r\n");
        TagList list;
        ASSERT_EQ(list.read(in.get()), OK);
        ASSERT_EQ(list.n, 2);
        list.expect_tag(0, at(1, 2, 3, 0, -1, -1, "eye"));
        list.expect_tag(1, at(4, 5, 6));
    }
    {
        // Zero tags read back as n of 0 with no array allocated.
        TextStream in("KEL Tag Point File\nVolumes = 2;\nPoints =\n;\n");
        TagList list;
        ASSERT_EQ(list.read(in.get()), OK);
        EXPECT_EQ(list.n_volumes, 2);
        EXPECT_EQ(list.n, 0);
        EXPECT_EQ(list.volume1, nullptr);
    }
}

TEST_F(TagFiles, ZeroTagsAreWrittenAndReadBack) {
    std::string path = dir.file("none.tag");
    ASSERT_EQ(output_tag_file(path.c_str(), nullptr, 1, 0, nullptr, nullptr, nullptr, nullptr,
                              nullptr, nullptr),
              OK);
    // With no tags nothing stands between "Points =" and ";", since only tag lines bring their own
    // leading newline.
    EXPECT_EQ(read_file(path), "KEL Tag Point File\nVolumes = 1;\n\nPoints =;\n");
    TagList list;
    ASSERT_EQ(list.read(path), OK);
    EXPECT_EQ(list.n, 0);
}

// The optional fields written for each combination of what is given.
TEST_F(TagFiles, OneTagLineForms) {
    // Giving any of weight, structure id or patient id writes all three, a missing weight as 0 and
    // missing ids as -1; a label is always quoted; two volumes put the second point after the
    // first.
    Real at[3] = {1, 2.5, -3}, other[3] = {4, 5, 6};
    Real weight = 2;
    int structure_id = 9, patient_id = 7;
    char label[] = "x y", empty[] = "";
    struct Case {
        int n_volumes;
        Real *weight;
        int *structure_id;
        int *patient_id;
        STRING label;
        const char *line;
    } cases[] = {
        {1, nullptr, nullptr, nullptr, nullptr, "\n 1 2.5 -3"},
        {1, nullptr, nullptr, &patient_id, nullptr, "\n 1 2.5 -3 0 -1 7"},
        {1, nullptr, &structure_id, nullptr, nullptr, "\n 1 2.5 -3 0 9 -1"},
        {1, &weight, nullptr, nullptr, nullptr, "\n 1 2.5 -3 2 -1 -1"},
        {1, &weight, &structure_id, &patient_id, label, "\n 1 2.5 -3 2 9 7 \"x y\""},
        {1, nullptr, nullptr, nullptr, empty, "\n 1 2.5 -3 \"\""},
        {2, nullptr, nullptr, nullptr, label, "\n 1 2.5 -3 4 5 6 \"x y\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        TextStream out("");
        EXPECT_EQ(output_one_tag(out.get(), c.n_volumes, at, other, c.weight, c.structure_id,
                                 c.patient_id, c.label),
                  OK);
        EXPECT_EQ(out.all(), c.line);
    }
}

// Damaged files fail with the reader's message; tags before the damage are
// kept and counted.
TEST_F(TagFiles, DamagedFilesFailCleanly) {
    // Each case gives the text, how many tags precede the damage and must still be counted, and
    // the exact error text.
    const std::string header = std::string(ONE_VOLUME_HEADER) + "\n";
    const std::string bad_tag = "input_tag_points(): error reading tag point\n";
    const std::string bad_point = "read_one_tag(): error reading tag point\n";
    struct Case {
        std::string text;
        int n_kept;
        std::string message;
    } cases[] = {
        {"kel tag point file\nVolumes = 1;\nPoints =\n;\n", 0,
         "input_tag_points(): invalid header in file.\n"},
        {"KEL Tag Point File extra\nVolumes = 1;\n", 0,
         "input_tag_points(): invalid header in file.\n"},
        {"", 0, "input_tag_points(): invalid header in file.\n"},
        {std::string("\x7f\x45LF\x01\x00\xff\xfe junk", 13), 0,
         "input_tag_points(): invalid header in file.\n"},
        {"KEL Tag Point File\nVolumes = 3;\nPoints =\n;\n", 0,
         "input_tag_points(): invalid # volumes: 3 \n"},
        {"KEL Tag Point File\nVolumes = one;\n", 0,
         "input_tag_points(): expected # volumes after Volumes.\n"},
        {"KEL Tag Point File\nVolumes = 99999999999;\n", 0,
         "input_tag_points(): expected # volumes after Volumes.\n"},
        {"KEL Tag Point File\nVolumes = 1\nPoints =\n", 0, "Expected ';', found 'P'.\n"},
        {"KEL Tag Point File\nVolume = 1;\n", 0, "Expected \"Volumes =\"\n"},
        {"KEL Tag Point File\nVolumes = 1;\n 1 2 3;\n", 0, "Expected \"Points =\"\n"},
        {"KEL Tag Point File\nVolumes = 1;\nPoints\n", 0, "Expected \"Points =\"\n"},
        {header + " 1 2;\n", 0, bad_point},
        {header + " 1 x 3\n;\n", 0, bad_point},
        {header + " 1 2 3\n 4 5", 1, bad_point}, // cut inside a tag
        {header + " 1 2 3\n 4 5 6abc\n", 1, bad_point},
        {header + " 1 2 3\n 4 5 6 a b\n;\n", 1, bad_tag},    // two words
        {header + " 1 2 3\n 4 5 6 1 2 3 a b\n", 1, bad_tag}, // five words
        {header + " 1 2 3 1.5 4.5 -1\n", 0, bad_tag},        // a non-integer id
        {header + " 1 2 3 1.5 4 -1.5 x\n", 0, bad_tag},
        {header + " 1 2 3 1.5 4 99999999999\n", 0, bad_tag},
        {header + " 1 2 3 w 4 5\n", 0, bad_tag},
        {header + " 1 2 3\n" + std::string("\x01\xff\x00\x02", 4), 1,
         std::string("Expected ';', found '\x01'.\n")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        std::string path = dir.file("damaged.tag");
        write_file(path, c.text);
        CapturePrint capture;
        // Counted after the capture is set up, so any descriptor the capture holds is in both
        // counts.
        int descriptors = count_open_descriptors();
        TagList list;
        EXPECT_EQ(list.read(path), ERROR);
        EXPECT_EQ(list.n, c.n_kept);
        // In every case that keeps a tag it is the first line's tag at 1 2 3.
        if (c.n_kept > 0) list.expect_tag(0, at(1, 2, 3));
        EXPECT_EQ(capture.err(), c.message);
        EXPECT_EQ(count_open_descriptors(), descriptors); // closed on failure too
    }
}

// A null output pointer tells the reader not to keep that field; free_tag_points then gets null
// for the same fields.
TEST_F(TagFiles, ArraysNotWantedAreNotKept) {
    std::string path = dir.file("some.tag");
    write_file(path, "KEL Tag Point File\nVolumes = 2;\nPoints =\n"
                     " 1 2 3 4 5 6 0.5 1 2 \"one\"\n 7 8 9 10 11 12 \"two\";\n");
    int n_volumes = 0, n = 0;
    Real **volume2 = nullptr;
    STRING *labels = nullptr;
    ASSERT_EQ(input_tag_file(path.c_str(), &n_volumes, &n, nullptr, &volume2, nullptr, nullptr,
                             nullptr, &labels),
              OK);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(volume2[1][2], 12.0);
    EXPECT_STREQ(labels[1], "two");
    free_tag_points(n_volumes, n, nullptr, volume2, nullptr, nullptr, nullptr, labels);

    // One tag at a time, with the label declined.
    FILE *file = fopen(path.c_str(), "r");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(initialize_tag_file_input(file, &n_volumes), OK);
    Real first[3], second[3];
    Status status = ERROR;
    int count = 0;
    while (
        input_one_tag(file, n_volumes, first, second, nullptr, nullptr, nullptr, nullptr, &status))
        ++count;
    fclose(file);
    EXPECT_EQ(status, OK);
    EXPECT_EQ(count, 2);
    // The arrays keep the last tag read, whose second point starts at 10.
    EXPECT_EQ(second[0], 10.0);
}

TEST_F(TagFiles, MissingFileLeavesAnEmptyList) {
    CapturePrint capture;
    TagList list;
    // A planted pointer that is not from malloc: the test passes only if the failed read resets it
    // to null without freeing it.
    list.volume1 = reinterpret_cast<Real **>(&list); // must be reset, never freed
    EXPECT_EQ(list.read(dir.file("absent")), ERROR);
    EXPECT_EQ(list.n, 0);
    EXPECT_EQ(list.volume1, nullptr);
    EXPECT_NE(capture.err().find("absent"), std::string::npos);
}

TEST_F(TagFiles, NullStreamsAndMissingCoordinates) {
    CapturePrint capture;
    int n_volumes;
    // A null stream is reported by name and refused before anything is read.
    EXPECT_EQ(initialize_tag_file_input(nullptr, &n_volumes), ERROR);
    EXPECT_EQ(capture.err(), "initialize_tag_file_input(): passed NULL FILE ptr.\n");

    capture.clear();
    Status status = OK;
    EXPECT_FALSE(
        input_one_tag(nullptr, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &status));
    EXPECT_EQ(status, ERROR);
    EXPECT_EQ(capture.err(), "read_one_tag(): passed NULL FILE ptr.\n");

    // The volume check runs after the null stream's message.
    capture.clear();
    EXPECT_EQ(initialize_tag_file_output(nullptr, nullptr, 3), ERROR);
    EXPECT_EQ(capture.err(), "start_writing_tags(): passed NULL FILE ptr.\n"
                             "output_tag_points(): can only support 1 or 2 volumes;\n"
                             "     you've supplied 3.\n");

    Real at[3] = {1, 2, 3};
    capture.clear();
    EXPECT_EQ(output_one_tag(nullptr, 1, at, nullptr, nullptr, nullptr, nullptr, nullptr), ERROR);
    EXPECT_NE(capture.err(), "");

    // Each call below lacks a point: two volumes with no second point, a null entry in the points,
    // no points array at all; none may write a byte.
    TextStream out("");
    capture.clear();
    EXPECT_EQ(output_one_tag(out.get(), 2, at, nullptr, nullptr, nullptr, nullptr, nullptr), ERROR);
    Real *one[1] = {at}, *none[1] = {nullptr};
    EXPECT_EQ(output_tag_points(out.get(), nullptr, 1, 1, none, nullptr, nullptr, nullptr, nullptr,
                                nullptr),
              ERROR);
    EXPECT_EQ(output_tag_points(out.get(), nullptr, 2, 1, one, nullptr, nullptr, nullptr, nullptr,
                                nullptr),
              ERROR);
    EXPECT_EQ(output_tag_points(out.get(), nullptr, 1, 1, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr),
              ERROR);
    EXPECT_EQ(out.all(), "");
    EXPECT_NE(capture.err(), "");
}

// A label that would read back as other tags is refused before anything is
// written, and before a file is even opened.
TEST_F(TagFiles, LabelsThatCannotReadBackAreRefused) {
    Real a[3] = {1, 2, 3}, b[3] = {4, 5, 6};
    Real *points[2] = {a, b};
    for (const char *bad : {"say \"hi\"", "two\nlines", "carriage\rreturn"}) {
        SCOPED_TRACE(bad);
        char good[] = "fine";
        STRING labels[2] = {good, const_cast<STRING>(bad)};
        CapturePrint capture;
        std::string path = dir.file("refused.tag");
        EXPECT_EQ(output_tag_file(path.c_str(), nullptr, 1, 2, points, nullptr, nullptr, nullptr,
                                  nullptr, labels),
                  ERROR);
        // access failing shows the label check ran before the output file was created.
        EXPECT_NE(access(path.c_str(), F_OK), 0);
        TextStream out("");
        EXPECT_EQ(output_tag_points(out.get(), nullptr, 1, 2, points, nullptr, nullptr, nullptr,
                                    nullptr, labels),
                  ERROR);
        EXPECT_EQ(output_one_tag(out.get(), 1, a, nullptr, nullptr, nullptr, nullptr, labels[1]),
                  ERROR);
        EXPECT_EQ(out.all(), "");
        EXPECT_NE(capture.err(), "");
    }

    // A wrong number of volumes is refused before the open too.
    CapturePrint capture;
    std::string path = dir.file("three.tag");
    // The volume count is checked before opening, so no file three.tag appears.
    EXPECT_EQ(output_tag_file(path.c_str(), nullptr, 3, 2, points, points, nullptr, nullptr,
                              nullptr, nullptr),
              ERROR);
    EXPECT_NE(access(path.c_str(), F_OK), 0);
    EXPECT_EQ(capture.err(), "output_tag_points(): can only support 1 or 2 volumes;\n"
                             "     you've supplied 3.\n");
}

// Every write to /dev/full fails for lack of room, so the error must be reported even though the
// data may sit in the stream's buffer until it is flushed.
TEST_F(TagFiles, FailedWritesAreReported) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    Real a[3] = {1, 2, 3};
    Real *points[1] = {a};
    CapturePrint capture;
    FILE *full = fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(
        output_tag_points(full, nullptr, 1, 1, points, nullptr, nullptr, nullptr, nullptr, nullptr),
        ERROR);
    fclose(full);

    // Through a file name, the stream is closed as well.
    std::string path = dir.file("full.tag");
    // A link named like a tag file sends output_tag_file's own open to /dev/full; an unchanged
    // descriptor count shows it closes the stream after the failed write.
    ASSERT_EQ(symlink("/dev/full", path.c_str()), 0);
    int descriptors = count_open_descriptors();
    EXPECT_EQ(output_tag_file(path.c_str(), nullptr, 1, 1, points, nullptr, nullptr, nullptr,
                              nullptr, nullptr),
              ERROR);
    EXPECT_EQ(count_open_descriptors(), descriptors);
    EXPECT_NE(capture.err(), "");
}
