// Scanning whole objects through the dispatch, with our primitives: models,
// kinds that are not scanned, and bad input.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <zavpl.h>

#include "object_builders.h"
#include "print_capture.h"
#include "scan_fixtures.h"

using namespace tarvex_test;

namespace {

// The label written by every scan below, and the one looked for afterwards.
const int LABEL = 9;

// A square in the plane z = 3 spanning x 1 to 4 and y 2 to 6. Scanned with distance 0 it fills 4 ×
// 5 voxels.
std::vector<Point> square() {
    return {scan_point(1, 2, 3), scan_point(4, 2, 3), scan_point(4, 6, 3), scan_point(1, 6, 3)};
}

// TRUE when every voxel of a 3-D volume holds value.
bool all_hold(Volume volume, Real value) {
    // Reads voxel values, not real values, so it can be compared directly with SCAN_FILL across
    // label types.
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);
    for (int i = 0; i < sizes[0]; ++i)
        for (int j = 0; j < sizes[1]; ++j)
            for (int k = 0; k < sizes[2]; ++k)
                if (get_volume_voxel_value(volume, i, j, k, 0, 0) != value) return false;
    return true;
}

// A label volume of the scan volume's definition with the given sizes and
// type, filled.
Volume other_labels(Volume like, const int sizes[3], nc_type type, BOOLEAN signed_flag) {
    // Copies the scan volume's definition with a new type, then sets its own sizes. Passing sizes
    // unlike the scan volume's produces the mismatched label volume used in the bad-input cases.
    Volume labels = copy_volume_definition_no_alloc(like, type, signed_flag, 0.0, 0.0);
    set_volume_sizes(labels, sizes);
    alloc_volume_data(labels);
    for (int i = 0; i < sizes[0]; ++i)
        for (int j = 0; j < sizes[1]; ++j)
            for (int k = 0; k < sizes[2]; ++k)
                set_volume_voxel_value(labels, i, j, k, 0, 0, SCAN_FILL);
    return labels;
}

// Zero-initialised and visible; callers fill in the specific part. The object lives on the stack,
// and its points stay owned by the Polylines or PolygonSet they come from.
object_struct wrap(Object_types type) {
    object_struct object{};
    object.object_type = type;
    object.visibility = TRUE;
    return object;
}

} // namespace

// A model holding the square and an inner model holding a marker. The expected voxels come from
// scanning both primitives directly with the same label and distance.
TEST(ScanObject, ModelContentsAreScannedAndTheModelReported) {
    // The model and its marker are invisible: scanned all the same.
    object_struct *polygons = make_polygons_object({square()});
    object_struct *marker = make_marker_object(scan_point(7, 9, 5));
    marker->visibility = FALSE;
    object_struct *inner = make_model_object({marker});
    object_struct *model = make_model_object({polygons, inner});
    model->visibility = FALSE;

    ScanVolumes direct;
    scan_polygons_to_voxels(get_polygons_ptr(polygons), direct.volume(), direct.labels(), LABEL,
                            0.75);
    scan_marker_to_voxels(get_marker_ptr(marker), direct.volume(), direct.labels(), LABEL);
    VoxelSet expected = direct.labelled(LABEL);
    // Checks that the reference itself holds the marker's voxel and a voxel inside the square, so
    // an empty expectation cannot pass.
    EXPECT_TRUE(expected.count({7, 9, 5}));
    EXPECT_TRUE(expected.count({2, 4, 3}));

    ScanVolumes volumes;
    CapturePrint capture;
    scan_object_to_volume(model, volumes.volume(), volumes.labels(), LABEL, 0.75);
    // One line per model object in the tree: two models, two lines, where the next test has one
    // model and one line.
    EXPECT_EQ(capture.err(), "scan_object_to_volume: object type 2 not handled.\n"
                             "scan_object_to_volume: object type 2 not handled.\n");
    EXPECT_VOXELS(volumes.labelled(LABEL), expected);
    delete_object(model);
}

TEST(ScanObject, ModelOfPolygonsAndMarkerReportsOnce) {
    object_struct *model = make_model_object(
        {make_polygons_object({square()}), make_marker_object(scan_point(7, 9, 5))});
    ScanVolumes volumes;
    CapturePrint capture;
    scan_object_to_volume(model, volumes.volume(), volumes.labels(), LABEL, 0.0);
    EXPECT_EQ(capture.err(), "scan_object_to_volume: object type 2 not handled.\n");
    VoxelSet got = volumes.labelled(LABEL);
    // The square's 4 × 5 voxels plus the marker's one.
    EXPECT_EQ(got.size(), 4u * 5u + 1u);
    EXPECT_TRUE(got.count({7, 9, 5}));
    delete_object(model);
}

TEST(ScanObject, KindsThatAreNotScanned) {
    struct Case {
        object_struct *object;
        const char *message;
    };
    // Text and pixels are reported by type and label nothing. A null object labels nothing and
    // prints nothing.
    const Case cases[] = {
        {make_text_object("label"), "scan_object_to_volume: object type 6 not handled.\n"},
        {make_pixels_object(2, 2, RGB_PIXEL),
         "scan_object_to_volume: object type 3 not handled.\n"},
        {nullptr, ""},
    };
    for (const Case &c : cases) {
        ScanVolumes volumes;
        CapturePrint capture;
        scan_object_to_volume(c.object, volumes.volume(), volumes.labels(), LABEL, 1.0);
        EXPECT_EQ(capture.err(), c.message);
        EXPECT_VOXELS(volumes.labelled(LABEL), VoxelSet{});
        // Only objects that were built need deleting.
        if (c.object != nullptr) delete_object(c.object);
    }
}

TEST(ScanObject, LabelVolumesOfOtherTypes) {
    // Labels the types can hold, written as they are.
    struct Case {
        nc_type type;
        BOOLEAN signed_flag;
        int label;
    };
    // Each label is an extreme its type holds exactly, e.g. 16777216 is 2^24, the largest integer
    // float keeps without rounding.
    const Case cases[] = {{NC_BYTE, TRUE, -128},      {NC_SHORT, TRUE, -32768},
                          {NC_SHORT, FALSE, 65535},   {NC_INT, TRUE, -2000000000},
                          {NC_FLOAT, TRUE, 16777216}, {NC_DOUBLE, TRUE, 2147483647}};
    object_struct *marker = make_marker_object(scan_point(3, 4, 5));
    for (const Case &c : cases) {
        ScanVolumes volumes;
        // Sizes run z, y, x, the order the label volume's axes take.
        const int sizes[] = {SCAN_SIZE_Z, SCAN_SIZE_Y, SCAN_SIZE_X};
        Volume labels = other_labels(volumes.volume(), sizes, c.type, c.signed_flag);
        CapturePrint capture;
        scan_object_to_volume(marker, volumes.volume(), labels, c.label, 0.0);
        EXPECT_EQ(capture.err(), "");
        // The marker at world (3, 4, 5) lands at index (5, 4, 3) because the axes run z, y, x.
        EXPECT_EQ(get_volume_voxel_value(labels, 5, 4, 3, 0, 0), (Real)c.label);
        // Resetting that one voxel and finding every voxel back at SCAN_FILL proves nothing else
        // was written.
        set_volume_voxel_value(labels, 5, 4, 3, 0, 0, SCAN_FILL);
        EXPECT_TRUE(all_hold(labels, SCAN_FILL));
        delete_volume(labels);
    }
    delete_object(marker);
}

TEST(ScanObject, BadInputIsRefusedWithAMessage) {
    using Run = std::function<void(ScanVolumes &)>;
    struct Case {
        const char *what;
        const char *message;
        Run run;
    };
    // Two polyline items, damaged before scanning. The scan must stop with a message and label no
    // voxel.
    auto lines_with = [](std::function<void(Polylines &)> damage) -> Run {
        return [damage](ScanVolumes &v) {
            Polylines lines({{scan_point(1, 1, 1), scan_point(4, 4, 4)}, {scan_point(2, 2, 2)}});
            damage(lines);
            object_struct object = wrap(LINES);
            object.specific.lines = lines.record;
            scan_object_to_volume(&object, v.volume(), v.labels(), LABEL, 0.0);
        };
    };
    // The square plus a triangle at z = 2, damaged in the same way.
    auto polygons_with = [](std::function<void(PolygonSet &)> damage) -> Run {
        return [damage](ScanVolumes &v) {
            PolygonSet polygons(
                {square(), {scan_point(2, 2, 2), scan_point(2, 5, 2), scan_point(5, 5, 2)}});
            damage(polygons);
            object_struct object = wrap(POLYGONS);
            object.specific.polygons = polygons.record;
            scan_object_to_volume(&object, v.volume(), v.labels(), LABEL, 1.0);
        };
    };
    // A quadmesh of m by n over four points, for testing dimensions below 1.
    auto quadmesh_of = [](int m, int n) -> Run {
        return [m, n](ScanVolumes &v) {
            std::vector<Point> points(4, scan_point(2, 2, 2));
            object_struct object = wrap(QUADMESH);
            object.specific.quadmesh.m = m;
            object.specific.quadmesh.n = n;
            object.specific.quadmesh.points = points.data();
            scan_object_to_volume(&object, v.volume(), v.labels(), LABEL, 1.0);
        };
    };
    // A marker, a polygon and a line into the given volumes; the label
    // volume given must keep its fill.
    auto all_kinds_into = [](Volume volume, Volume labels, int label) {
        object_struct *model = make_model_object(
            {make_marker_object(scan_point(2, 2, 2)), make_polygons_object({square()}),
             make_lines_object({scan_point(0, 0, 0), scan_point(9, 15, 7)})});
        scan_object_to_volume(model, volume, labels, label, 1.0);
        delete_object(model);
    };
    // The sizes are copied into s so the returned Run does not keep a pointer to the caller's
    // array. When allocate is false the data is freed, so the fill check is skipped because there
    // is nothing to read.
    auto with_labels = [all_kinds_into](const int sizes[3], nc_type type, BOOLEAN signed_flag,
                                        int label, bool allocate) -> Run {
        std::vector<int> s(sizes, sizes + 3);
        return [=](ScanVolumes &v) {
            Volume labels = other_labels(v.volume(), s.data(), type, signed_flag);
            if (!allocate) free_volume_data(labels);
            all_kinds_into(v.volume(), labels, label);
            if (allocate) {
                EXPECT_TRUE(all_hold(labels, SCAN_FILL));
            }
            delete_volume(labels);
        };
    };
    // A volume with the given axis names. The fill check runs only for three dimensions, because
    // all_hold reads three indices.
    auto with_volume = [all_kinds_into](int n_dimensions, std::vector<const char *> names) -> Run {
        return [=](ScanVolumes &) {
            Volume volume = create_volume(n_dimensions, names.data(), NC_BYTE, FALSE, 0, 255);
            int sizes[] = {SCAN_SIZE_Z, SCAN_SIZE_Y, SCAN_SIZE_X};
            set_volume_sizes(volume, sizes);
            Volume labels = other_labels(volume, sizes, NC_BYTE, FALSE);
            all_kinds_into(volume, labels, LABEL);
            EXPECT_TRUE(n_dimensions != 3 || all_hold(labels, SCAN_FILL));
            delete_volume(labels);
            delete_volume(volume);
        };
    };
    const int same[] = {SCAN_SIZE_Z, SCAN_SIZE_Y, SCAN_SIZE_X};
    const int wider[] = {SCAN_SIZE_Z, SCAN_SIZE_Y, SCAN_SIZE_X + 1};
    // Each message need only appear within the error output, so a case can match just the start of
    // a longer line.
    const Case cases[] = {
        {"lines with a negative point count", "scan_lines_to_voxels: negative point",
         lines_with([](Polylines &l) { l.record.n_points = -1; })},
        {"lines with a negative item count", "scan_lines_to_voxels: negative point",
         lines_with([](Polylines &l) { l.record.n_items = -2; })},
        {"lines with an index past the points", "scan_lines_to_voxels: index 3 lies outside",
         lines_with([](Polylines &l) { l.indices[1] = 3; })},
        {"lines with a negative index", "scan_lines_to_voxels: index -1 lies outside",
         lines_with([](Polylines &l) { l.indices[2] = -1; })},
        {"lines whose end indices decrease", "scan_lines_to_voxels: end indices decrease",
         lines_with([](Polylines &l) {
             // Item ends that decrease, 3 then 2. The record is pointed at the new vector because
             // it holds a raw pointer.
             l.end_indices = {3, 2};
             l.record.end_indices = l.end_indices.data();
         })},
        {"lines without their points", "scan_lines_to_voxels: points or end indices missing",
         lines_with([](Polylines &l) { l.record.points = nullptr; })},
        {"polygons with an index past the points", "scan_polygons_to_voxels: index 7 lies",
         polygons_with([](PolygonSet &p) { p.indices[5] = 7; })},
        {"polygons whose end indices decrease", "scan_polygons_to_voxels: end indices decrease",
         polygons_with([](PolygonSet &p) { p.end_indices[0] = -1; })},
        {"polygons with a negative item count", "scan_polygons_to_voxels: negative point",
         polygons_with([](PolygonSet &p) { p.record.n_items = -1; })},
        {"a quadmesh with m of 0", "scan_quadmesh_to_voxels: a 0 by 4 mesh", quadmesh_of(0, 4)},
        {"a quadmesh with n below 1", "scan_quadmesh_to_voxels: a 4 by -1 mesh",
         quadmesh_of(4, -1)},
        {"a label volume of other sizes", "the label volume does not have the sizes",
         with_labels(wider, NC_BYTE, FALSE, LABEL, true)},
        {"a label volume without storage", "the label volume has no storage",
         with_labels(same, NC_BYTE, FALSE, LABEL, false)},
        {"a label above a byte", "type cannot hold the label 256",
         with_labels(same, NC_BYTE, FALSE, 256, true)},
        {"a negative label in unsigned bytes", "type cannot hold the label -1",
         with_labels(same, NC_BYTE, FALSE, -1, true)},
        {"a label beyond signed shorts", "type cannot hold the label 40000",
         with_labels(same, NC_SHORT, TRUE, 40000, true)},
        {"a label that single precision rounds", "type cannot hold the label 16777217",
         with_labels(same, NC_FLOAT, TRUE, 16777217, true)},
        {"no label volume", "no volume or no label volume",
         [all_kinds_into](ScanVolumes &v) { all_kinds_into(v.volume(), nullptr, LABEL); }},
        {"no volume", "no volume or no label volume",
         [all_kinds_into](ScanVolumes &v) { all_kinds_into(nullptr, v.labels(), LABEL); }},
        {"a volume of two dimensions", "does not have three spatial dimensions",
         with_volume(2, {"yspace", "xspace"})},
        {"a volume without a z dimension", "does not have three spatial dimensions",
         with_volume(3, {"time", "yspace", "xspace"})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ScanVolumes volumes;
        CapturePrint capture;
        c.run(volumes);
        EXPECT_NE(capture.err().find(c.message), std::string::npos) << capture.err();
        // Whatever the case, the shared label volume must end with no voxel holding LABEL.
        EXPECT_VOXELS(volumes.labelled(LABEL), VoxelSet{});
    }
}
