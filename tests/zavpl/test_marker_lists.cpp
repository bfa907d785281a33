// Marker lists from point files: tag point files as markers, the reader
// chosen by extension (compressed names too), and damaged tag files giving
// the tag reader's message and an empty list.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <zavpl.h>

#include "marker_list_fixtures.h"
#include "print_capture.h"
#include "test_helpers.h"

using namespace tarvex_test;

namespace {

class MarkerLists : public TempDirTest {
  protected:
    static void SetUpTestSuite() { use_default_talairach_grid(); }
};

MarkerList read_tag_objects(const std::string &path) {
    return read_marker_list([&](int *n, object_struct ***list) {
        return input_tag_objects_file(path.c_str(), caller_colour(), caller_size, caller_type, n,
                                      list);
    });
}

MarkerList read_any_format(const std::string &path) {
    return read_marker_list([&](int *n, object_struct ***list) {
        return input_objects_any_format(nullptr, path.c_str(), caller_colour(), caller_size,
                                        caller_type, n, list);
    });
}

// A tag file of one volume holding one tag labelled label.
void write_one_tag(const std::string &path, const char *label) {
    Real point[3] = {1, 2, 3};
    Real *points[1] = {point};
    STRING labels[1] = {const_cast<char *>(label)};
    ASSERT_EQ(output_tag_file(path.c_str(), nullptr, 1, 1, points, nullptr, nullptr, nullptr,
                              nullptr, labels),
              OK);
}

// A graphics object file holding one marker labelled label.
void write_graphics_marker(const std::string &path, const char *label) {
    object_struct *object = create_object(MARKER);
    marker_struct *m = get_marker_ptr(object);
    initialize_marker(m, BOX_MARKER, caller_colour());
    fill_Point(m->position, 1, 2, 3);
    m->label = create_string(label);
    ASSERT_EQ(output_graphics_file(path.c_str(), ASCII_FORMAT, 1, &object), OK);
    delete_object(object);
}

void gzip(const std::string &path) {
    // gzip replaces the file by path + ".gz".
    ASSERT_EQ(run_program({"gzip", "-f", path}), 0);
}

} // namespace

TEST_F(MarkerLists, TagPointsBecomeMarkers) {
    // Two volumes: the second one's points are not used.
    Real first[3][3] = {{1.5, -2, 3}, {10, 20, 30}, {-0.125, 0, 1e6}};
    Real second[3][3] = {{9, 9, 9}, {8, 8, 8}, {7, 7, 7}};
    Real *points1[3] = {first[0], first[1], first[2]};
    Real *points2[3] = {second[0], second[1], second[2]};
    Real weights[3] = {0.0, 2.5, -1.0};
    int structure_ids[3] = {4, -7, 0};
    int patient_ids[3] = {-1, 3, -9};
    char eye[] = "left eye", nose[] = "nose";
    STRING labels[3] = {eye, nose, nullptr};
    std::string path = dir.file("points.tag");
    ASSERT_EQ(output_tag_file(path.c_str(), "made here", 2, 3, points1, points2, weights,
                              structure_ids, patient_ids, labels),
              OK);

    MarkerList list = read_tag_objects(path);
    EXPECT_EQ(list.status, OK);
    EXPECT_EQ(list.errors, "");
    ASSERT_EQ(list.markers.size(), 3u);
    const Real sizes[3] = {caller_size, 2.5, caller_size};
    const int expected_structure_ids[3] = {4, -1, 0};
    const int expected_patient_ids[3] = {-1, 3, -1};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const ReadMarker &m = list.markers[i];
        EXPECT_EQ(m.x, (float)first[i][0]);
        EXPECT_EQ(m.y, (float)first[i][1]);
        EXPECT_EQ(m.z, (float)first[i][2]);
        EXPECT_EQ(m.size, sizes[i]);
        EXPECT_EQ(m.structure_id, expected_structure_ids[i]);
        EXPECT_EQ(m.patient_id, expected_patient_ids[i]);
        EXPECT_EQ(m.has_label, labels[i] != nullptr);
        EXPECT_EQ(m.label, labels[i] != nullptr ? labels[i] : "");
        EXPECT_EQ(m.colour, caller_colour());
        EXPECT_EQ(m.type, caller_type);
    }
}

TEST_F(MarkerLists, EmptyTagListGivesNoMarkers) {
    std::string path = dir.file("none.tag");
    ASSERT_EQ(output_tag_file(path.c_str(), nullptr, 1, 0, nullptr, nullptr, nullptr, nullptr,
                              nullptr, nullptr),
              OK);
    MarkerList list = read_tag_objects(path);
    EXPECT_EQ(list.status, OK);
    EXPECT_TRUE(list.markers.empty());
}

// Each file holds one marker whose label names the reader that can read it:
// a file read by the wrong reader fails or gives another label.
TEST_F(MarkerLists, ReaderChosenByExtension) {
    struct Case {
        const char *name;
        const char *kind; // "landmark", "tag" or "graphics"
        bool compressed;  // stored with ".gz" appended, read by that name
    } cases[] = {
        {"landmarks.lmk", "landmark", false},  {"points.tag", "tag", false},
        {"points.tag.gz", "tag", true},        {"marks.lmk.gz", "landmark", true},
        {"scene.obj", "graphics", false},      {"scene.txt", "graphics", false},
        {"points.tag.obj", "graphics", false}, {"tag", "graphics", false},
        {"lmk.tags", "graphics", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir.file(c.name);
        std::string plain = c.compressed ? path.substr(0, path.size() - 3) : path;
        std::string kind = c.kind;
        if (kind == "landmark")
            write_file(plain, "1 2 3 0 4 5 landmark\n");
        else if (kind == "tag")
            write_one_tag(plain, "tag");
        else
            write_graphics_marker(plain, "graphics");
        if (c.compressed) gzip(plain);

        MarkerList list = read_any_format(path);
        EXPECT_EQ(list.status, OK);
        EXPECT_EQ(list.errors, "");
        ASSERT_EQ(list.markers.size(), 1u);
        EXPECT_EQ(list.markers[0].label, kind);
        EXPECT_EQ(list.markers[0].x, 1.0f);
        EXPECT_EQ(list.markers[0].z, 3.0f);
        // Markers from point files take the caller's colour; a graphics
        // file's marker keeps its own type.
        EXPECT_EQ(list.markers[0].type, kind == "graphics" ? BOX_MARKER : caller_type);
    }
}

TEST_F(MarkerLists, LandmarkBranchUsesTheVolume) {
    struct VolumeDeleter {
        void operator()(volume_struct *v) const { delete_volume(v); }
    };
    std::unique_ptr<volume_struct, VolumeDeleter> flat(
        create_volume(2, nullptr, NC_BYTE, FALSE, 0, 255));
    write_file(dir.file("a.lmk"), "1 2 3 0 4 5 x\n");
    MarkerList list = read_marker_list([&](int *n, object_struct ***objects) {
        return input_objects_any_format(flat.get(), dir.file("a.lmk").c_str(), caller_colour(),
                                        caller_size, caller_type, n, objects);
    });
    EXPECT_EQ(list.status, OK);
    // The record's read and the one that meets the end each report it.
    const std::string line = "Error:  volume must be 3d to use for input landmarks.\n";
    EXPECT_EQ(list.errors, line + line);
    ASSERT_EQ(list.markers.size(), 1u);
    EXPECT_EQ(list.markers[0].x, 1.0f);
}

// A tag file that cannot be read gives the tag reader's message and status
// and an empty list: tags read before the damage are released.
struct DamagedTagCase {
    const char *name;
    std::string text; // not written for "Missing"
    const char *message;
};

class DamagedTagFile : public MarkerLists, public ::testing::WithParamInterface<DamagedTagCase> {};

void PrintTo(const DamagedTagCase &c, std::ostream *os) {
    *os << c.name;
}

const std::string header = "KEL Tag Point File\nVolumes = 1;\nPoints =\n";

const DamagedTagCase damaged_tag_cases[] = {
    {"Missing", "", "Error:  could not open file"},
    {"HeaderCase", "KEL tag point file\nVolumes = 1;\nPoints =\n 1 2 3;\n",
     "input_tag_points(): invalid header in file.\n"},
    {"ThreeVolumes", "KEL Tag Point File\nVolumes = 3;\nPoints =\n 1 2 3;\n",
     "input_tag_points(): invalid # volumes: 3 \n"},
    {"TwoOptionalWordsInSecondTag", header + " 1 2 3 \"a\"\n 4 5 6 1.5 2\n 7 8 9;\n",
     "input_tag_points(): error reading tag point\n"},
    {"TruncatedThirdTag", header + " 1 2 3 \"a\"\n 4 5 6 \"b\"\n 7 8",
     "read_one_tag(): error reading tag point\n"},
    {"LetterInCoordinates", header + " 1 2 3 \"a\"\n 4 y 6\n;\n",
     "read_one_tag(): error reading tag point\n"},
};

INSTANTIATE_TEST_SUITE_P(Damaged, DamagedTagFile, ::testing::ValuesIn(damaged_tag_cases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_P(DamagedTagFile, GivesTheTagReadersStatusAndAnEmptyList) {
    const DamagedTagCase &c = GetParam();
    std::string path = dir.file("damaged.tag");
    if (std::string(c.name) != "Missing") write_file(path, c.text);
    for (MarkerList (*reader)(const std::string &) : {read_tag_objects, read_any_format}) {
        MarkerList list = reader(path);
        EXPECT_EQ(list.status, ERROR);
        EXPECT_TRUE(list.markers.empty());
        EXPECT_NE(list.errors.find(c.message), std::string::npos) << list.errors;
    }
}
