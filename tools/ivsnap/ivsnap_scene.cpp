#include "ivsnap_scene.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include <Inventor/SbBox3f.h>
#include <Inventor/SbVec3f.h>
#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoLight.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>

#include "ivsnap_messages.h"

namespace {

bool contains(SoNode *scene, SoType type) {
    SoSearchAction search;
    search.setType(type);
    search.setInterest(SoSearchAction::FIRST);
    search.apply(scene);
    return search.getPath() != nullptr;
}

// The camera looks along +y with z up at azimuth and elevation 0; azimuth
// turns it about z towards +x, elevation raises it above the x-y plane.
SbRotation view_orientation(double azimuth, double elevation) {
    const double to_radians = M_PI / 180.0;
    SbRotation along_y(SbVec3f(1, 0, 0), (float)(M_PI / 2));
    SbRotation raise(SbVec3f(1, 0, 0), (float)(-elevation * to_radians));
    SbRotation turn(SbVec3f(0, 0, 1), (float)(azimuth * to_radians));
    return along_y * raise * turn;
}

// The first camera the scene holds (it has one).
SoCamera *first_camera(SoNode *scene) {
    SoSearchAction search;
    search.setType(SoCamera::getClassTypeId());
    search.setInterest(SoSearchAction::FIRST);
    search.apply(scene);
    return static_cast<SoCamera *>(search.getPath()->getTail());
}

} // namespace

SoSeparator *read_inventor_scene(const char *path, std::string *why) {
    // Tried here first so a missing file gets the system's reason.
    FILE *file = fopen(path, "rb");
    struct stat info;
    int error = file == nullptr                   ? errno
                : fstat(fileno(file), &info) != 0 ? errno
                : S_ISDIR(info.st_mode)           ? EISDIR
                                                  : 0;
    if (file != nullptr) fclose(file);
    if (error != 0) {
        *why = std::string("cannot open ") + path + ": " + strerror(error);
        return nullptr;
    }

    SoInput input;
    take_inventor_read_error();
    if (!input.openFile(path)) {
        *why = std::string("cannot open ") + path;
        return nullptr;
    }
    SoSeparator *root = nullptr;
    if (!input.isValidFile()) {
        *why = std::string(path) + " is not an Inventor file";
    } else {
        root = SoDB::readAll(&input);
        std::string reason = take_inventor_read_error();
        if (root == nullptr)
            *why = std::string("cannot read ") + path + (reason.empty() ? "" : ": " + reason);
        else
            root->ref();
    }
    take_inventor_read_error();
    return root;
}

SoSeparator *stage_scene(SoSeparator *scene, const SbViewportRegion &viewport, double azimuth,
                         double elevation, SbRotation *orientation) {
    SoGetBoundingBoxAction bounds(viewport);
    bounds.apply(scene);
    SbBox3f box = bounds.getBoundingBox();
    if (box.isEmpty()) return nullptr;
    float dx, dy, dz;
    box.getSize(dx, dy, dz);
    // A lone point has no extent to frame; the camera would sit on it.
    if (dx == 0 && dy == 0 && dz == 0) {
        SbVec3f centre = box.getCenter();
        box.setBounds(centre - SbVec3f(1, 1, 1), centre + SbVec3f(1, 1, 1));
    }

    SoSeparator *root = new SoSeparator;
    root->ref();
    // A light met before any camera keeps its direction in the camera's
    // frame: pointing along the view, it is a headlight.
    if (!contains(scene, SoLight::getClassTypeId())) root->addChild(new SoDirectionalLight);
    if (!contains(scene, SoCamera::getClassTypeId())) {
        SoPerspectiveCamera *camera = new SoPerspectiveCamera;
        camera->orientation.setValue(view_orientation(azimuth, elevation));
        *orientation = camera->orientation.getValue();
        // Framing the box already backs off for an image taller than wide;
        // left to adjust itself to the viewport, the camera would widen its
        // angle for that once more and draw the scene far too small.
        camera->viewportMapping = SoCamera::LEAVE_ALONE;
        camera->aspectRatio = viewport.getViewportAspectRatio();
        root->addChild(camera);
        root->addChild(scene);
        camera->viewBoundingBox(box, viewport.getViewportAspectRatio(), 1.0f);
    } else {
        root->addChild(scene);
        *orientation = first_camera(scene)->orientation.getValue();
    }
    return root;
}
