/*
 * Helpers shared by the surface programs: failure lines, checks on file names, reading and writing
 * meshes, and number text. KeptLibraryMessages catches the libraries' output from its
 * construction. A file-wide pointer records the latest instance, so fail() can finish it and
 * restore standard error before printing. The readers and the writer each construct one before the
 * library call, so a failure line can end with the library's first message.
 */
#include "surface_program.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

// The latest constructed instance, until it finishes.
KeptLibraryMessages *active = nullptr;

} // namespace

KeptLibraryMessages::KeptLibraryMessages() : written_to_stderr_(false) {
    active = this;
}

KeptLibraryMessages::~KeptLibraryMessages() {
    finish();
}

void KeptLibraryMessages::finish() {
    // Only the first call stops the catcher and keeps its text. The destructor, first_line() and
    // fail() may each call it.
    if (finished_) return;
    finished_ = true;
    // The pointer is cleared only if it still names this object.
    if (active == this) active = nullptr;
    written_ = written_to_stderr_.finish();
}

std::string KeptLibraryMessages::first_line() {
    // Finishing first makes sure the caught text is complete before it is returned.
    finish();
    return written_;
}

int fail(const char *program, const std::string &what, KeptLibraryMessages *kept) {
    // Standard error is restored before this line is printed, even when kept is null.
    if (active != nullptr) active->finish();
    std::string said = kept != nullptr ? kept->first_line() : "";
    fprintf(stderr, "%s: %s%s%s\n", program, what.c_str(), said.empty() ? "" : ": ", said.c_str());
    fflush(stderr);
    return 1;
}

// Both names must exist, so a new output file that does not exist yet never matches here.
bool names_same_file(const std::string &a, const std::string &b) {
    struct stat sa, sb;
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

std::string output_over_input(const std::vector<std::string> &inputs,
                              const std::vector<std::string> &outputs) {
    // Each output is checked against every input, then against the outputs before it. For example,
    // outputs {a, b, a} return "a" at the third entry.
    for (size_t o = 0; o < outputs.size(); ++o) {
        for (const std::string &input : inputs)
            if (outputs[o] == input || names_same_file(outputs[o], input)) return outputs[o];
        for (size_t p = 0; p < o; ++p)
            if (outputs[o] == outputs[p] || names_same_file(outputs[o], outputs[p]))
                return outputs[o];
    }
    return "";
}

Volume read_volume_file(const char *program, const std::string &filename) {
    // Constructed before the library call, so that call's messages are caught for the failure
    // line.
    KeptLibraryMessages kept;
    Volume volume = nullptr;
    if (input_volume(filename.c_str(), 0, nullptr, NC_NAT, FALSE, 0.0, 0.0, TRUE, &volume,
                     nullptr) != OK) {
        fail(program, "cannot read the volume file " + filename, &kept);
        return nullptr;
    }
    return volume;
}

bool read_polygon_meshes(const char *program, const std::string &filename, int *n_objects,
                         object_struct ***objects) {
    KeptLibraryMessages kept;
    if (input_surface_file(filename.c_str(), n_objects, objects) != OK) {
        fail(program, "cannot read the surface file " + filename, &kept);
        return false;
    }
    std::string why;
    // An empty file fails, and so does any object that is not a polygon mesh. Only the first such
    // object is named, counting from 1.
    if (*n_objects == 0) why = "holds no objects";
    for (int i = 0; i < *n_objects && why.empty(); ++i)
        if (get_object_type((*objects)[i]) != POLYGONS)
            why = "object " + std::to_string(i + 1) + " is not a polygon mesh";
    if (!why.empty()) {
        // kept is not passed: the file was read, so the line gives only the reason.
        fail(program, filename + " " + why);
        // The list is freed and the outputs cleared, so the caller has nothing to delete after
        // false.
        delete_object_list(*n_objects, *objects);
        *n_objects = 0;
        *objects = nullptr;
        return false;
    }
    return true;
}

bool write_objects(const char *program, const std::string &filename, bool ascii, int n_objects,
                   object_struct **objects) {
    KeptLibraryMessages kept;
    Mesh_file_formats format;
    const bool other_tools = mesh_file_format_from_suffix(filename.c_str(), &format);
    // Only PLY takes the ascii flag here. Other suffix formats ignore it.
    if (other_tools && format == PLY_FILE && ascii) format = PLY_ASCII_FILE;
    STRING title = remove_directories_from_filename(filename.c_str());
    const Status status =
        other_tools ? output_mesh_file(filename.c_str(), format, title, make_Colour(0, 0, 0),
                                       n_objects, objects)
                    : output_graphics_file(filename.c_str(), ascii ? ASCII_FORMAT : BINARY_FORMAT,
                                           n_objects, objects);
    // Freed before the status is checked, on both paths.
    delete_string(title);
    if (status != OK) {
        fail(program, "cannot write " + filename, &kept);
        return false;
    }
    return true;
}

std::string real_text(double value) {
    // A NaN of either sign gives "nan".
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buffer[64];
    // to_chars with no format gives the shortest text that reads back as the same value, whatever
    // the locale. 64 bytes is ample for a double.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}
