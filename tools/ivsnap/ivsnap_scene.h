#ifndef IVSNAP_SCENE_H
#define IVSNAP_SCENE_H

// Reading an Inventor scene and making it ready to render: a camera that
// frames it and a headlight when it brings neither.

#include <string>

#include <Inventor/SbRotation.h>
#include <Inventor/SbViewportRegion.h>

class SoSeparator;

// Reads the Inventor file at path. Returns its root, referenced once, or
// null with *why saying what is wrong on one line.
SoSeparator *read_inventor_scene(const char *path, std::string *why);

// A new root, referenced once, that draws scene as seen in viewport: with a
// perspective camera framing all of it from azimuth and elevation (degrees)
// unless the scene has a camera, and with a headlight unless it has a light.
// *orientation gets the camera's orientation (the scene's first camera's,
// when it has one). Null when the scene has nothing to draw.
SoSeparator *stage_scene(SoSeparator *scene, const SbViewportRegion &viewport, double azimuth,
                         double elevation, SbRotation *orientation);

#endif
