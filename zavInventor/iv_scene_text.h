#ifndef ZAVINVENTOR_IV_SCENE_TEXT_H
#define ZAVINVENTOR_IV_SCENE_TEXT_H

// Scenes written as ASCII Inventor files. write_iv_scene_text gives, byte for
// byte, the text that a default SoWriteAction gives for the same scene, but
// formats numbers itself into a large buffer, many times faster than the
// action on big meshes. It knows the node types the converters make (with
// the fields they set) and nothing else; for any other scene it writes
// nothing and says so, and the caller uses the write action.

#include <cstdio>

#include <Inventor/nodes/SoNode.h>

enum Iv_text_status {
    IV_TEXT_WRITTEN, // the whole scene went out
    IV_TEXT_UNKNOWN, // nothing written: the scene holds a node, field or
                     // state that the writer does not know
    IV_TEXT_FAILED   // a write failed; the text may be cut short
};

// Whether write_iv_scene_text knows every node and field under root: node
// types, field types and values, names, no field ignored or connected, no
// node reached twice.
bool iv_scene_text_known(SoNode *root);

// Writes the scene under root to file as the write action would.
Iv_text_status write_iv_scene_text(SoNode *root, FILE *file);

// Writes the scene under root to file with a default write action; false
// when a byte failed to go out.
bool write_iv_scene_with_action(SoNode *root, FILE *file);

#endif
