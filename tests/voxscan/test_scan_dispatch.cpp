// The object module of the scan dispatch, linked with recording primitives
// of this program in place of the library's: what each call receives.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <zavpl.h>

#include "print_capture.h"

using namespace tarvex_test;

namespace {

// One call as a recording primitive received it; record is the type-specific struct pointer,
// compared by address with what the get_*_ptr accessor gives for the scanned object.
struct Call {
    std::string primitive;
    const void *record;
    Volume volume;
    Volume label_volume;
    int label;
    Real max_distance; // NaN for the primitives without one
};

// A function-local static, so the primitives defined outside the anonymous namespace and the tests
// append to and read one list; SetUp empties it before each test.
std::vector<Call> &calls() {
    static std::vector<Call> list;
    return list;
}

// Stored by the lines and marker primitives; since NaN never equals itself, expect_call checks it
// with std::isnan and not with EXPECT_EQ.
const Real NONE = std::numeric_limits<Real>::quiet_NaN();

// Stand-ins for volumes: the dispatch only passes them on.
Volume fake_volume(int n) {
    // n of 1 and 2 give the distinct values 0x1000 and 0x2000, so a dispatch that swapped volume
    // and label_volume would fail expect_call; the recording primitives only store them.
    return reinterpret_cast<Volume>(static_cast<uintptr_t>(0x1000 * n));
}

// Creates an object of the kind and runs that kind's initializer, so each record is set up before
// it is scanned; kinds not listed are left as create_object made them.
object_struct *new_object(Object_types type) {
    object_struct *object = create_object(type);
    switch (type) {
    case LINES:
        initialize_lines(get_lines_ptr(object), make_Colour(1, 2, 3));
        break;
    case MARKER:
        initialize_marker(get_marker_ptr(object), BOX_MARKER, make_Colour(1, 2, 3));
        break;
    case MODEL:
        initialize_model(get_model_ptr(object));
        break;
    case POLYGONS:
        initialize_polygons(get_polygons_ptr(object), make_Colour(1, 2, 3), nullptr);
        break;
    case QUADMESH:
        initialize_quadmesh(get_quadmesh_ptr(object), make_Colour(1, 2, 3), nullptr, 2, 2);
        break;
    case TEXT: {
        Point origin;
        fill_Point(origin, 0, 0, 0);
        initialize_text(get_text_ptr(object), &origin, make_Colour(1, 2, 3), FIXED_FONT, 10.0);
        break;
    }
    case PIXELS:
        initialize_pixels(get_pixels_ptr(object), 0, 0, 1, 1, 1.0, 1.0, RGB_PIXEL);
        break;
    default:
        break;
    }
    return object;
}

// Contents are added in the given order, which the scan-order checks rely on; the tests then
// delete only the returned model.
object_struct *new_model(std::vector<object_struct *> contents) {
    object_struct *object = new_object(MODEL);
    for (object_struct *content : contents)
        add_object_to_model(get_model_ptr(object), content);
    return object;
}

// Checks one recorded call against the expected kind, record address, label and distance, and
// checks that the volumes arrived in the order scan passes them: fake_volume(1) first,
// fake_volume(2) second.
void expect_call(const Call &call, const char *primitive, const void *record, int label,
                 Real max_distance) {
    EXPECT_EQ(call.primitive, primitive);
    EXPECT_EQ(call.record, record);
    EXPECT_EQ(call.volume, fake_volume(1));
    EXPECT_EQ(call.label_volume, fake_volume(2));
    EXPECT_EQ(call.label, label);
    // An expected NONE means the primitive must have stored NaN, which holds for lines and marker
    // whatever distance the scan was given.
    if (std::isnan(max_distance))
        EXPECT_TRUE(std::isnan(call.max_distance));
    else
        EXPECT_EQ(call.max_distance, max_distance);
}

// Each test starts with an empty call list; capture collects what the dispatch prints, read back
// through capture.err().
class ScanDispatch : public ::testing::Test {
  protected:
    void SetUp() override { calls().clear(); }
    // Fixes both volumes, so tests vary only the object, the label and the distance.
    void scan(object_struct *object, int label, Real max_distance) {
        scan_object_to_volume(object, fake_volume(1), fake_volume(2), label, max_distance);
    }
    CapturePrint capture;
};

} // namespace

// The primitives this program links in place of the library's.
void scan_lines_to_voxels(lines_struct *lines, Volume volume, Volume label_volume, int label) {
    // The lines and marker primitives take no distance, so they record NONE.
    calls().push_back({"lines", lines, volume, label_volume, label, NONE});
}
void scan_marker_to_voxels(marker_struct *marker, Volume volume, Volume label_volume, int label) {
    calls().push_back({"marker", marker, volume, label_volume, label, NONE});
}
void scan_polygons_to_voxels(polygons_struct *polygons, Volume volume, Volume label_volume,
                             int label, Real max_distance) {
    // Polygons and quadmesh record max_distance exactly as they received it.
    calls().push_back({"polygons", polygons, volume, label_volume, label, max_distance});
}
void scan_quadmesh_to_voxels(quadmesh_struct *quadmesh, Volume volume, Volume label_volume,
                             int label, Real max_distance) {
    calls().push_back({"quadmesh", quadmesh, volume, label_volume, label, max_distance});
}

// Each round scans one object of every kind that has a primitive; the labels include a negative
// value and 70000, which is beyond 16 bits, and each must arrive unchanged.
TEST_F(ScanDispatch, EachKindGoesToItsPrimitiveWithItsRecord) {
    // max_distance is passed as given, whatever its value.
    const Real distances[] = {0.5, -3.0, NONE, std::numeric_limits<Real>::infinity()};
    for (Real distance : distances) {
        // SetUp empties the list only once per test, and each round expects exactly four calls.
        calls().clear();
        object_struct *lines = new_object(LINES), *marker = new_object(MARKER),
                      *polygons = new_object(POLYGONS), *quadmesh = new_object(QUADMESH);
        scan(lines, 4, distance);
        scan(marker, -5, distance);
        scan(polygons, 6, distance);
        scan(quadmesh, 70000, distance);
        ASSERT_EQ(calls().size(), 4u);
        // Even when the distance is 0.5, lines and marker get NONE, because their primitives take
        // no distance.
        expect_call(calls()[0], "lines", get_lines_ptr(lines), 4, NONE);
        expect_call(calls()[1], "marker", get_marker_ptr(marker), -5, NONE);
        expect_call(calls()[2], "polygons", get_polygons_ptr(polygons), 6, distance);
        expect_call(calls()[3], "quadmesh", get_quadmesh_ptr(quadmesh), 70000, distance);
        // Kinds that have a primitive print nothing.
        EXPECT_EQ(capture.err(), "");
        for (object_struct *object : {lines, marker, polygons, quadmesh})
            delete_object(object);
    }
}

// The model has no primitive of its own and is reported once as type 2, while its contents go to
// their primitives in the order they were added, each with the model's label and distance.
TEST_F(ScanDispatch, ModelOfPolygonsAndMarkerReportsTheModelOnce) {
    object_struct *polygons = new_object(POLYGONS), *marker = new_object(MARKER);
    object_struct *model = new_model({polygons, marker});
    scan(model, 2, 1.5);
    EXPECT_EQ(capture.err(), "scan_object_to_volume: object type 2 not handled.\n");
    ASSERT_EQ(calls().size(), 2u);
    expect_call(calls()[0], "polygons", get_polygons_ptr(polygons), 2, 1.5);
    expect_call(calls()[1], "marker", get_marker_ptr(marker), 2, NONE);
    delete_object(model);
}

// Visibility FALSE on the objects and on both models does not stop the scan. Contents are scanned
// depth first: lines, then the inner model's quadmesh, then marker. The message order 2, 2, 6
// shows that both models are reported before the text inside the inner one.
TEST_F(ScanDispatch, NestedInvisibleObjectsDepthFirst) {
    object_struct *lines = new_object(LINES), *quadmesh = new_object(QUADMESH),
                  *marker = new_object(MARKER), *text = new_object(TEXT);
    object_struct *inner = new_model({quadmesh, text});
    object_struct *model = new_model({lines, inner, marker});
    for (object_struct *object : {lines, quadmesh, inner, model})
        object->visibility = FALSE;
    scan(model, 1, 0.25);
    EXPECT_EQ(capture.err(), "scan_object_to_volume: object type 2 not handled.\n"
                             "scan_object_to_volume: object type 2 not handled.\n"
                             "scan_object_to_volume: object type 6 not handled.\n");
    ASSERT_EQ(calls().size(), 3u);
    expect_call(calls()[0], "lines", get_lines_ptr(lines), 1, NONE);
    expect_call(calls()[1], "quadmesh", get_quadmesh_ptr(quadmesh), 1, 0.25);
    expect_call(calls()[2], "marker", get_marker_ptr(marker), 1, NONE);
    delete_object(model);
}

// TEXT, PIXELS and MODEL print type numbers 6, 3 and 2 and reach no primitive; capture.clear()
// before each one makes each message checked on its own.
TEST_F(ScanDispatch, KindsWithoutAPrimitiveAreReported) {
    const Object_types kinds[] = {TEXT, PIXELS, MODEL};
    const char *messages[] = {"scan_object_to_volume: object type 6 not handled.\n",
                              "scan_object_to_volume: object type 3 not handled.\n",
                              "scan_object_to_volume: object type 2 not handled.\n"};
    for (int k = 0; k < 3; ++k) {
        capture.clear();
        object_struct *object = new_object(kinds[k]);
        scan(object, 1, 1.0);
        EXPECT_EQ(capture.err(), messages[k]);
        delete_object(object);
    }
    EXPECT_TRUE(calls().empty());
}

// A null object neither calls a primitive nor prints.
TEST_F(ScanDispatch, NullObjectDoesNothing) {
    scan(nullptr, 1, 1.0);
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(capture.err(), "");
}
