// Surface files of other tools chosen by their suffix, and object files
// beside them.

#include <cstring>

#include "gifti_files.h"
#include "gifti_scan.h"
#include "mesh_readers.h"

namespace {

// Checks both the lower-case and the upper-case spelling of the suffix.
bool has_suffix(const char *filename, const char *lower, const char *upper) {
    return filename_extension_matches(filename, lower) ||
           filename_extension_matches(filename, upper);
}

bool compressed(const char *filename) {
    // The ending must be strictly shorter than the name, so "lh.gii.gz" counts as compressed but a
    // bare ".gz" does not.
    const size_t length = strlen(filename);
    for (const char *ending : {".gz", ".z", ".Z"})
        if (length > strlen(ending) && strcmp(filename + length - strlen(ending), ending) == 0)
            return true;
    return false;
}

// A GIFTI file by its suffix, or by its contents whatever its name.
bool is_gifti(const char *filename) {
    // A matching suffix is taken without opening the file; otherwise the expanded name's contents
    // are checked.
    if (has_suffix(filename, "gii", "GII")) return true;
    STRING expanded = expand_filename(filename);
    const bool gifti = expanded != nullptr && looks_like_gifti(expanded);
    delete_string(expanded);
    return gifti;
}

Status input_gifti_surface(const char *filename, object_struct **object) {
    // Checked on the name as given, before it is expanded.
    if (compressed(filename)) {
        print_error("Error: the GIFTI file \"%s\" cannot be read: it is compressed as a whole; "
                    "GIFTI files are read as they are (their arrays may be compressed).\n",
                    filename);
        return ERROR;
    }
    STRING expanded = expand_filename(filename);
    if (expanded == nullptr) return ERROR;
    gifti_file_struct gifti;
    Status status = input_gifti_file(expanded, &gifti);
    // A file read without error that has no surface is still an ERROR.
    if (status == OK && !gifti.has_surface) {
        print_error("Error: the GIFTI file \"%s\" holds no surface (an array of points and one "
                    "of triangles); values per vertex go with a surface of their own.\n",
                    expanded);
        status = ERROR;
    }
    delete_string(expanded);
    // The object is made only on success, after the expanded name is freed.
    if (status == OK) *object = gifti_surface_object(gifti);
    return status;
}

} // namespace

// Chosen by suffix alone, with .gii checked first; *object stays null on every failure.
Status input_mesh_file(const char *filename, object_struct **object) {
    *object = nullptr;
    const bool ply = has_suffix(filename, "ply", "PLY");
    if (has_suffix(filename, "gii", "GII")) return input_gifti_surface(filename, object);
    if (!ply && !has_suffix(filename, "stl", "STL")) {
        print_error("Error: \"%s\" is neither a PLY (.ply), an STL (.stl) nor a GIFTI (.gii) "
                    "file.\n",
                    filename);
        return ERROR;
    }
    FILE *file;
    if (open_file(filename, READ_FILE, BINARY_FORMAT, &file) != OK) return ERROR;
    polygons_struct polygons;
    Status status = ply ? input_ply(file, filename, &polygons)
                        : input_stl(file, filename, STL_MERGE_TOLERANCE, &polygons);
    close_file(file);
    // The file is closed before the status is checked, so it is closed on failure too.
    if (status != OK) return status;
    *object = create_object(POLYGONS);
    (*object)->specific.polygons = polygons;
    return OK;
}

Status input_surface_file(const char *filename, int *n_objects, object_struct ***objects) {
    *n_objects = 0;
    *objects = nullptr;
    // GIFTI is recognised by suffix or contents, PLY and STL by suffix; anything else is read as
    // an object file.
    const bool gifti = is_gifti(filename);
    if (gifti || has_suffix(filename, "ply", "PLY") || has_suffix(filename, "stl", "STL")) {
        object_struct *object = nullptr;
        if ((gifti ? input_gifti_surface(filename, &object) : input_mesh_file(filename, &object)) !=
            OK)
            return ERROR;
        add_object_to_list(n_objects, objects, object);
        return OK;
    }
    File_formats format;
    if (input_graphics_file(filename, &format, n_objects, objects) != OK) {
        // A failed read may have built part of the list, so it is deleted and the caller gets an
        // empty one.
        delete_object_list(*n_objects, *objects);
        *n_objects = 0;
        *objects = nullptr;
        return ERROR;
    }
    return OK;
}
