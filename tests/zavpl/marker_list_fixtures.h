#ifndef TARVEX_MARKER_LIST_FIXTURES_H
#define TARVEX_MARKER_LIST_FIXTURES_H

// Marker lists read from point files, copied out of the objects (which are
// then deleted) so that tests compare plain values; and the Talairach
// settings fixed to their defaults before any test converts.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include <zavpl.h>

#include "print_capture.h"
#include "test_helpers.h"

namespace tarvex_test {

struct ReadMarker {
    Marker_types type;
    Colour colour;
    float x, y, z;
    Real size;
    int structure_id, patient_id;
    bool has_label;
    std::string label;
};

struct MarkerList {
    Status status;
    std::vector<ReadMarker> markers;
    std::string errors;
};

// Copies every marker of the list and deletes the list; an object of
// another kind fails the test.
inline std::vector<ReadMarker> take_markers(int n_objects, object_struct **objects) {
    std::vector<ReadMarker> markers;
    for (int i = 0; i < n_objects; ++i) {
        if (get_object_type(objects[i]) != MARKER) {
            ADD_FAILURE() << "object " << i << " is not a marker";
            continue;
        }
        const marker_struct &m = objects[i]->specific.marker;
        markers.push_back({m.type, m.colour, Point_x(m.position), Point_y(m.position),
                           Point_z(m.position), m.size, m.structure_id, m.patient_id,
                           m.label != nullptr, m.label != nullptr ? m.label : ""});
    }
    if (n_objects > 0) delete_object_list(n_objects, objects);
    return markers;
}

// The colour, size and type callers pass in these tests.
inline Colour caller_colour() {
    return make_rgba_Colour(10, 20, 30, 255);
}
const Real caller_size = 2.0;
const Marker_types caller_type = SPHERE_MARKER;

// One of the readers of marker lists, called with the arguments above.
template <typename Reader> MarkerList read_marker_list(Reader reader) {
    int n_objects = 0;
    object_struct **objects = nullptr;
    MarkerList list;
    {
        CapturePrint capture;
        list.status = reader(&n_objects, &objects);
        list.errors = capture.err();
    }
    if (n_objects == 0) {
        EXPECT_EQ(objects, nullptr);
    }
    list.markers = take_markers(n_objects, objects);
    return list;
}

// Looks for the Talairach settings from an empty directory without PET_ROI,
// so that every conversion in this process uses the default grid.
inline void use_default_talairach_grid() {
    TempDir empty;
    ScopedEnv no_roi("PET_ROI", nullptr);
    char *saved = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(empty.path().c_str()), 0);
    {
        CapturePrint quiet;
        check_initialized();
    }
    ASSERT_EQ(chdir(saved), 0);
    free(saved);
}

} // namespace tarvex_test

#endif
