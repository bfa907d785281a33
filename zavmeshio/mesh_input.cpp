// Surface files of other tools chosen by their suffix.

#include "mesh_readers.h"

namespace {

bool has_suffix(const char *filename, const char *lower, const char *upper) {
    return filename_extension_matches(filename, lower) ||
           filename_extension_matches(filename, upper);
}

} // namespace

Status input_mesh_file(const char *filename, object_struct **object) {
    *object = nullptr;
    const bool ply = has_suffix(filename, "ply", "PLY");
    if (!ply && !has_suffix(filename, "stl", "STL")) {
        print_error("Error: \"%s\" is neither a PLY (.ply) nor an STL (.stl) file.\n", filename);
        return ERROR;
    }
    FILE *file;
    if (open_file(filename, READ_FILE, BINARY_FORMAT, &file) != OK) return ERROR;
    polygons_struct polygons;
    Status status = ply ? input_ply(file, filename, &polygons)
                        : input_stl(file, filename, STL_MERGE_TOLERANCE, &polygons);
    close_file(file);
    if (status != OK) return status;
    *object = create_object(POLYGONS);
    (*object)->specific.polygons = polygons;
    return OK;
}
