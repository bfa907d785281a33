/*
 * Picks the converter's output. An explicit format name wins, else the output name's suffix. An
 * Inventor scene is chosen when there is no name, no suffix, or "iv". choice is first set to
 * Inventor with GLB_FILE, and changed only when a mesh format matches.
 */
#include "tarvex_formats.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

const char FORMAT_NAMES[] = "iv, glb, gltf, ply, ply_ascii, stl, gifti or html";

// The suffix after the last "." of the last path component, or null.
const char *suffix_of(const char *filename) {
    const char *slash = strrchr(filename, '/');
    // The search starts at the last slash, so a dot in a directory, as in "out.d/scene", gives no
    // suffix. A trailing dot gives an empty suffix, which goes to the suffix lookup.
    const char *dot = strrchr(slash != nullptr ? slash : filename, '.');
    return dot != nullptr ? dot + 1 : nullptr;
}

} // namespace

bool choose_output_format(const char *format_name, const char *output_filename,
                          output_choice_struct *choice) {
    choice->inventor = true;
    choice->format = GLB_FILE;
    if (format_name != nullptr) {
        // The name is compared case-sensitively, unlike the suffix below.
        if (strcmp(format_name, "iv") == 0) return true;
        if (mesh_file_format_from_name(format_name, &choice->format)) {
            choice->inventor = false;
            return true;
        }
        fprintf(stderr, "unknown -format \"%s\": the formats are %s\n", format_name, FORMAT_NAMES);
        fflush(stderr);
        return false;
    }
    const char *suffix = output_filename != nullptr ? suffix_of(output_filename) : nullptr;
    // strcasecmp lets ".IV" choose Inventor too.
    if (suffix == nullptr || strcasecmp(suffix, "iv") == 0) return true;
    if (mesh_file_format_from_suffix(output_filename, &choice->format)) {
        choice->inventor = false;
        return true;
    }
    fprintf(stderr,
            "no output format is known for the suffix \".%s\" of \"%s\": use .iv, .glb, .gltf, "
            ".ply, .stl, .gii or .html, or name the format with -format\n",
            suffix, output_filename);
    fflush(stderr);
    return false;
}
