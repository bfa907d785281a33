// A C++-only program outside the project, built against an installed tree:
// converts a marker to Inventor nodes through the scene-conversion library.
#include <cstdio>

#include <Inventor/SoDB.h>

#include <zavInventor.h>

int main() {
    SoDB::init();
    object_struct *object = create_object(MARKER);
    initialize_marker(get_marker_ptr(object), SPHERE_MARKER, make_rgba_Colour(255, 0, 0, 255));
    SoSeparator *group = zav_marker_to_iv(get_marker_ptr(object));
    group->ref();
    // Colour binding, colour, transform and the sphere.
    bool ok = group->getNumChildren() == 4;
    group->unref();
    delete_object(object);
    std::printf("installed tree\n");
    return ok ? 0 : 1;
}
