// Landmark files: records read as markers (labels, line endings, records
// spread over lines), damaged files ending the list quietly, the writer's
// text, and round trips without a volume and with 3-D volumes stored in
// either dimension order.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <zavpl.h>

#include "comma_locale.h"
#include "marker_list_fixtures.h"
#include "print_capture.h"
#include "test_helpers.h"

using namespace tarvex_test;

namespace {

class LandmarkFiles : public TempDirTest {
  protected:
    static void SetUpTestSuite() { use_default_talairach_grid(); }

    // The volume defaults to nullptr, so records are read as world coordinates; the caller's
    // colour, size and type are passed on so that expect_marker can check that each marker took
    // them.
    MarkerList read_landmarks(const std::string &path, Volume volume = nullptr) {
        return read_marker_list([&](int *n, object_struct ***list) {
            return input_landmark_file(volume, path.c_str(), caller_colour(), caller_size,
                                       caller_type, n, list);
        });
    }
    // Always writes to the same marks.lmk, so a second call overwrites the first; the 3-D round
    // trip relies on this when it calls read_text once per dimension order.
    MarkerList read_text(const std::string &contents, Volume volume = nullptr) {
        write_file(dir.file("marks.lmk"), contents);
        return read_landmarks(dir.file("marks.lmk"), volume);
    }
};

// Lets the unique_ptr call delete_volume when an OwnedVolume leaves scope, including when an
// ASSERT returns early.
struct VolumeDeleter {
    void operator()(volume_struct *v) const { delete_volume(v); }
};
using OwnedVolume = std::unique_ptr<volume_struct, VolumeDeleter>;

// Per world axis x, y, z: 40, 30 and 20 voxels, steps of 2, 1.5 and -3 mm.
const int xyz_sizes[3] = {40, 30, 20};
// The negative z step makes z fall as its index rises: with a start of 30, voxel 5 lies at 30 - 5
// * 3 = 15.
const Real xyz_steps[3] = {2.0, 1.5, -3.0};
const Real xyz_starts[3] = {-40.0, -20.0, 30.0};

// A 3-D volume of that geometry whose dimensions are stored in the named
// order.
OwnedVolume make_volume(const char *const names[]) {
    // The volume holds bytes with a range of 0 to 255; its data is allocated only after the sizes
    // are set.
    OwnedVolume v(create_volume(3, names, NC_BYTE, FALSE, 0, 255));
    int sizes[3];
    Real steps[3], starts[3];
    for (int d = 0; d < 3; ++d) {
        int c;
        // Maps the stored dimension's name to its world axis c, so each dimension takes that
        // axis's geometry: in zyx_order, dimension 0 gets 20 voxels, a step of -3 and a start of
        // 30.
        EXPECT_TRUE(convert_dim_name_to_spatial_axis(names[d], &c));
        sizes[d] = xyz_sizes[c];
        steps[d] = xyz_steps[c];
        starts[d] = xyz_starts[c];
    }
    set_volume_sizes(v.get(), sizes);
    set_volume_separations(v.get(), steps);
    set_volume_starts(v.get(), starts);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a function that
    // returns a value; a failed allocation is reported but the volume is still returned.
    EXPECT_EQ(alloc_volume_data(v.get()), OK);
    return v;
}

const char *const xyz_order[] = {"xspace", "yspace", "zspace"};
const char *const zyx_order[] = {"zspace", "yspace", "xspace"};

marker_struct make_marker(float x, float y, float z, int structure_id, int patient_id,
                          const char *label) {
    marker_struct m;
    // Fills in defaults for a box marker in the caller's colour first; the fields set below then
    // override them.
    initialize_marker(&m, BOX_MARKER, caller_colour());
    fill_Point(m.position, x, y, z);
    m.structure_id = structure_id;
    m.patient_id = patient_id;
    // A null label is kept null so that WriterText can check the writer on a marker with no label
    // at all.
    m.label = label != nullptr ? create_string(label) : nullptr;
    return m;
}

// What io_tag_point writes for the marker, or the status when it fails.
std::string written_record(const marker_struct &marker, Volume volume, Status *status) {
    char *buffer = nullptr;
    size_t size = 0;
    // open_memstream collects the output in a buffer that grows as needed; buffer and size are
    // only valid after the fclose below.
    FILE *stream = open_memstream(&buffer, &size);
    // io_tag_point takes a non-const pointer; this shallow copy shares its label with marker, so
    // the caller still deletes marker.
    marker_struct copy = marker;
    *status = io_tag_point(stream, WRITE_FILE, volume, 1.0, &copy);
    fclose(stream);
    // Built with an explicit size so any byte, including a null, is kept; the buffer is released
    // with free, as open_memstream requires.
    std::string text(buffer, size);
    free(buffer);
    return text;
}

// Coordinates are compared exactly, so only values that are exact in float can be expected; size,
// colour and type must always be the caller's.
void expect_marker(const ReadMarker &m, float x, float y, float z, int structure_id, int patient_id,
                   const std::string &label) {
    EXPECT_EQ(m.x, x);
    EXPECT_EQ(m.y, y);
    EXPECT_EQ(m.z, z);
    EXPECT_EQ(m.structure_id, structure_id);
    EXPECT_EQ(m.patient_id, patient_id);
    EXPECT_EQ(m.label, label);
    EXPECT_EQ(m.size, caller_size);
    EXPECT_EQ(m.colour, caller_colour());
    EXPECT_EQ(m.type, caller_type);
}

} // namespace

TEST_F(LandmarkFiles, DefaultSuffixIsAddedWhenOnlyTheSuffixedFileExists) {
    EXPECT_STREQ(get_default_landmark_file_suffix(), "lmk");
    // Only brain.lmk exists, so reading "brain" succeeds only if the reader appends the default
    // suffix; 9.5 is the size field.
    write_file(dir.file("brain.lmk"), "1 2 3 9.5 4 5 hippocampus\n");
    MarkerList list = read_landmarks(dir.file("brain"));
    EXPECT_EQ(list.status, OK);
    ASSERT_EQ(list.markers.size(), 1u);
    // The size field is not used: the caller's size is.
    expect_marker(list.markers[0], 1, 2, 3, 4, 5, "hippocampus");
    EXPECT_EQ(list.errors, "");
}

struct RecordCase {
    const char *name;
    std::string text;
    std::vector<std::string> labels; // one per landmark; each at 1 2 3, ids 4 5
};

class LandmarkRecords : public LandmarkFiles, public ::testing::WithParamInterface<RecordCase> {};

// Makes gtest show the case name in failure messages instead of the struct's bytes.
void PrintTo(const RecordCase &c, std::ostream *os) {
    *os << c.name;
}

// Each record is x y z, size, structure id, patient id, then the rest of the line as its label:
// outer blanks are trimmed, one quote is dropped at each end, inner blanks are kept, a carriage
// return is dropped, numbers may span lines and blank lines are skipped.
const RecordCase record_cases[] = {
    {"Plain", "1 2 3 9.5 4 5 hippocampus\n", {"hippocampus"}},
    {"QuotedWithOuterBlanks", "1 2 3 0 4 5   \"left eye\"  \n", {"left eye"}},
    {"InnerBlanksUnquoted", "1 2 3 0 4 5 left  eye\n", {"left  eye"}},
    {"OneQuoteEachEnd", "1 2 3 0 4 5 \"\"twice\"\"\n", {"\"twice\""}},
    {"NoLabel", "1 2 3 0 4 5\n", {""}},
    {"CarriageReturnBeforeNewline", "1 2 3 0 4 5 nose\r\n1 2 3 0 4 5\r\n", {"nose", ""}},
    {"LastLineWithoutNewline", "1 2 3 0 4 5 a\n1 2 3 0 4 5 last", {"a", "last"}},
    {"LastLineEndsAtPatientId", "1 2 3 0 4 5", {""}},
    {"NumbersSpreadOverLines", "1\n2\n  3\n0\n4\n5 spread\n", {"spread"}},
    {"BlankLinesBetweenAndAfter", "\n1 2 3 0 4 5 a\n\n\n1 2 3 0 4 5 b\n\n  \n", {"a", "b"}},
};

// Uses the case name as the test's suffix, e.g. Records/LandmarkRecords.ReadAsMarkers/Plain.
INSTANTIATE_TEST_SUITE_P(Records, LandmarkRecords, ::testing::ValuesIn(record_cases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_P(LandmarkRecords, ReadAsMarkers) {
    const RecordCase &c = GetParam();
    MarkerList list = read_text(c.text);
    EXPECT_EQ(list.status, OK);
    EXPECT_EQ(list.errors, "");
    // ASSERT, so the loop below never indexes past the markers read.
    ASSERT_EQ(list.markers.size(), c.labels.size());
    for (size_t i = 0; i < c.labels.size(); ++i)
        expect_marker(list.markers[i], 1, 2, 3, 4, 5, c.labels[i]);
}

// A record that does not read ends the list there, quietly and with OK; the
// landmarks before it are kept.
struct DamagedCase {
    const char *name;
    std::string text;
    size_t n_kept;
};

class DamagedLandmarkFile : public LandmarkFiles,
                            public ::testing::WithParamInterface<DamagedCase> {};

void PrintTo(const DamagedCase &c, std::ostream *os) {
    *os << c.name;
}

// In TextAfterThreeNumbers, "foo" stands where the size should be, so the list ends there and "b"
// is never reached; 99999999999 is beyond int; BinaryBytes has an explicit length of 18 (14 bytes
// of record, then 4) so that its null byte is kept.
const DamagedCase damaged_cases[] = {
    {"Empty", "", 0},
    {"OnlyBlankLines", "\n \n\t\n", 0},
    {"TextAfterThreeNumbers", "1 2 3 0 4 5 a\n7 8 9 foo\n1 2 3 0 4 5 b\n", 1},
    {"TextInsteadOfPoint", "x 1 2 3\n1 2 3 0 4 5 a\n", 0},
    {"TruncatedInIds", "1 2 3 0 4 5 a\n7 8 9 0 4", 1},
    {"TruncatedInPoint", "1 2 3 0 4 5 a\n7 8", 1},
    {"IdBeyondInt", "1 2 3 0 4 5 a\n1 2 3 0 99999999999 5 b\n", 1},
    {"RealAsId", "1 2 3 0 4.5 5 a\n", 0},
    {"BinaryBytes", std::string("1 2 3 0 4 5 a\n\x01\xff\0\x02", 18), 1},
};

INSTANTIATE_TEST_SUITE_P(Damaged, DamagedLandmarkFile, ::testing::ValuesIn(damaged_cases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_P(DamagedLandmarkFile, EndsTheListQuietly) {
    const DamagedCase &c = GetParam();
    MarkerList list = read_text(c.text);
    EXPECT_EQ(list.status, OK);
    EXPECT_EQ(list.errors, "");
    ASSERT_EQ(list.markers.size(), c.n_kept);
    // Every kept marker comes from an "a" record at 1 2 3 with ids 4 and 5.
    for (const ReadMarker &m : list.markers)
        expect_marker(m, 1, 2, 3, 4, 5, "a");
}

TEST_F(LandmarkFiles, MissingFileIsTheOpenFailure) {
    MarkerList list = read_landmarks(dir.file("absent.lmk"));
    EXPECT_EQ(list.status, ERROR);
    EXPECT_TRUE(list.markers.empty());
    // Matched as a substring, since the message may go on with more text after this prefix.
    EXPECT_NE(list.errors.find("Error:  could not open file"), std::string::npos) << list.errors;
}

TEST_F(LandmarkFiles, WriterText) {
    struct Case {
        const char *label;
        const char *text;
    } cases[] = {
        // The size field repeats x.
        {"left eye", " 1.5 -2 3.25 1.5 4 -1 \"left eye\"\n"},
        {"", " 1.5 -2 3.25 1.5 4 -1\n"},
        {nullptr, " 1.5 -2 3.25 1.5 4 -1\n"},
    };
    for (const Case &c : cases) {
        marker_struct m = make_marker(1.5f, -2, 3.25f, 4, -1, c.label);
        Status status;
        EXPECT_EQ(written_record(m, nullptr, &status), c.text);
        EXPECT_EQ(status, OK);
        delete_marker(&m);
    }
}

// Output must be empty: a refused label writes no part of the record.
TEST_F(LandmarkFiles, LabelWithNewlineIsRefusedAndNothingWritten) {
    marker_struct m = make_marker(1, 2, 3, 4, 5, "two\nlines");
    CapturePrint capture;
    Status status;
    EXPECT_EQ(written_record(m, nullptr, &status), "");
    EXPECT_EQ(status, ERROR);
    EXPECT_EQ(capture.err(), "io_tag_point(): a landmark label cannot hold a newline.\n");
    delete_marker(&m);
}

TEST_F(LandmarkFiles, FailedWriteIsAnError) {
    FILE *full = fopen("/dev/full", "w");
    if (full == nullptr) GTEST_SKIP() << "no /dev/full";
    // Unbuffered, so the failed write surfaces inside io_tag_point rather than later at fclose.
    setvbuf(full, nullptr, _IONBF, 0);
    marker_struct m = make_marker(1, 2, 3, 4, 5, "nose");
    {
        // Scoped so that capturing ends before the stream is closed.
        CapturePrint capture;
        EXPECT_EQ(io_tag_point(full, WRITE_FILE, nullptr, 1.0, &m), ERROR);
        EXPECT_NE(capture.err(), "");
    }
    fclose(full);
    delete_marker(&m);
}

// Markers written one record at a time and read back as a list.
TEST_F(LandmarkFiles, RoundTripWithoutVolume) {
    // Blanks at the ends, inner quotes, a tab and a semicolon must all survive the writer's
    // quoting; the empty label is written without a label field and read back as "".
    const char *labels[] = {"hippocampus", "left eye",   "",          "  padded  ",
                            "say \"hi\"",  "\"quoted\"", "tab\there", "semi;colon"};
    std::vector<marker_struct> written;
    // For i = 2 the marker is at (-2.5, 102.5, -15.5) with ids 2 and -2; every coordinate is exact
    // in float, so the exact comparisons hold.
    for (int i = 0; i < (int)(sizeof labels / sizeof labels[0]); ++i)
        written.push_back(make_marker(0.25f * i - 3, 100.5f + i, -7.75f * i, i, -i, labels[i]));

    FILE *file = fopen(dir.file("out.lmk").c_str(), "w");
    ASSERT_NE(file, nullptr);
    for (marker_struct &m : written)
        EXPECT_EQ(io_tag_point(file, WRITE_FILE, nullptr, 1.0, &m), OK);
    // Closing flushes the records before the file is read back.
    EXPECT_EQ(close_file(file), OK);

    MarkerList list = read_landmarks(dir.file("out.lmk"));
    EXPECT_EQ(list.status, OK);
    ASSERT_EQ(list.markers.size(), written.size());
    for (size_t i = 0; i < written.size(); ++i) {
        SCOPED_TRACE(labels[i]);
        const marker_struct &w = written[i];
        expect_marker(list.markers[i], Point_x(w.position), Point_y(w.position),
                      Point_z(w.position), w.structure_id, w.patient_id, labels[i]);
    }
    for (marker_struct &m : written)
        delete_marker(&m);
}

// World (-20, -11, 15) is voxel x 10 of 40, y 6 of 30, z 5 of 20: grid 32,
// 25.6 and 20. The file holds the same grid values however the volume
// stores its dimensions.
TEST_F(LandmarkFiles, RoundTripThroughTalairachGridOfA3DVolume) {
    for (const char *const *order : {xyz_order, zyx_order}) {
        SCOPED_TRACE(order[0]);
        OwnedVolume volume = make_volume(order);
        marker_struct m = make_marker(-20, -11, 15, 4, 5, "a");
        Status status;
        std::string text = written_record(m, volume.get(), &status);
        EXPECT_EQ(status, OK);
        // The size field repeats grid x, 32.
        EXPECT_EQ(text, " 32 25.6 20 32 4 5 \"a\"\n");
        delete_marker(&m);

        // Grid 64, 64, 40 is voxel 20, 15, 10 of 40, 30, 20, i.e. world (0, 2.5, 0).
        MarkerList list = read_text(text + " 64 64 40 0 1 2\n", volume.get());
        EXPECT_EQ(list.status, OK);
        EXPECT_EQ(list.errors, "");
        ASSERT_EQ(list.markers.size(), 2u);
        const ReadMarker &back = list.markers[0];
        // Near rather than equal, because the conversion to the grid and back goes through
        // fractions such as 25.6.
        EXPECT_NEAR(back.x, -20, 1e-4);
        EXPECT_NEAR(back.y, -11, 1e-4);
        EXPECT_NEAR(back.z, 15, 1e-4);
        EXPECT_EQ(back.label, "a");
        // The middle of the grid is the middle of the volume's extents.
        const ReadMarker &middle = list.markers[1];
        EXPECT_NEAR(middle.x, -40 + 20 * 2.0, 1e-4);
        EXPECT_NEAR(middle.y, -20 + 15 * 1.5, 1e-4);
        EXPECT_NEAR(middle.z, 30 - 10 * 3.0, 1e-4);
    }
}

TEST_F(LandmarkFiles, VolumeThatIsNot3DIsReportedOnEveryReadAndNotUsed) {
    // A 2-D volume with default dimension names; it is never allocated, since only its dimension
    // count matters here.
    OwnedVolume flat(create_volume(2, nullptr, NC_BYTE, FALSE, 0, 255));
    int sizes[2] = {10, 10};
    set_volume_sizes(flat.get(), sizes);
    // Two records give three messages: one per record, plus one for the read that meets the end of
    // the file.
    MarkerList list = read_text("1 2 3 0 4 5 a\n1 2 3 0 4 5 a\n", flat.get());
    EXPECT_EQ(list.status, OK);
    // Once for each record and once more for the read that meets the end.
    const std::string line = "Error:  volume must be 3d to use for input landmarks.\n";
    EXPECT_EQ(list.errors, line + line + line);
    ASSERT_EQ(list.markers.size(), 2u);
    // Unused, the volume leaves the record in world coordinates, as with no volume.
    expect_marker(list.markers[1], 1, 2, 3, 4, 5, "a");

    // Each record alone reports it too, and writes world coordinates.
    marker_struct m = make_marker(1.5f, 2, 3, 4, 5, "");
    CapturePrint capture;
    Status status;
    EXPECT_EQ(written_record(m, flat.get(), &status), " 1.5 2 3 1.5 4 5\n");
    EXPECT_EQ(status, OK);
    EXPECT_EQ(capture.err(), "Error:  volume must be 3d to use for input landmarks.\n");
    delete_marker(&m);
}

TEST_F(LandmarkFiles, TextDoesNotDependOnTheLocale) {
    CommaLocale comma(dir);
    // Skipped where no locale with a comma decimal separator can be set up.
    if (!comma.set()) GTEST_SKIP() << "no comma-decimal locale";
    marker_struct m = make_marker(1.5f, -2.25f, 3, 4, 5, "x");
    Status status;
    std::string text = written_record(m, nullptr, &status);
    // A decimal point, never a comma, both when written and when read back.
    EXPECT_EQ(text, " 1.5 -2.25 3 1.5 4 5 \"x\"\n");
    delete_marker(&m);
    MarkerList list = read_text(text);
    ASSERT_EQ(list.markers.size(), 1u);
    expect_marker(list.markers[0], 1.5f, -2.25f, 3, 4, 5, "x");
}
