/*
 * Reads object files into lists that are owned here and freed in the destructor. Each read runs
 * inside a CaughtMessages scope, so the libraries' lines become the reason for a failure.
 */
#include "Inputs/object_files.h"

#include <zavmeshio.h>

#include "Inputs/caught_messages.h"

PictureObjectFiles::~PictureObjectFiles() {
    for (PictureObjects &list : lists_)
        delete_object_list(list.n_objects, list.objects);
}

bool PictureObjectFiles::add_file(const std::string &path, std::string *why) {
    CaughtMessages quiet;
    int n_objects = 0;
    object_struct **list = nullptr;
    // An object file, or the surface of a GIFTI, PLY or STL file.
    Status status = input_surface_file(path.c_str(), &n_objects, &list);
    // Finished before the status is checked, so the earlier message destinations come back on both
    // paths.
    std::string said = quiet.finish();
    if (status != OK) {
        *why = "cannot read overlay " + path + (said.empty() ? "" : ": " + said);
        return false;
    }
    // A file with no objects succeeds but adds no list, so lists_ holds no empty list.
    if (n_objects > 0) lists_.push_back({n_objects, list});
    return true;
}
