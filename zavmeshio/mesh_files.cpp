/*
 * Maps format names and file-name suffixes to formats through one table indexed by format, and
 * writes objects in a chosen format. make_and_write turns the objects into mesh parts, keeping
 * polylines only where the format's row allows, and builds the whole file in memory with that
 * format's builder. Only once that succeeds does it call a write-out step: one writes to an open
 * stream and flushes it, the other writes a replacement file that is closed with the outcome. Both
 * public writers reject a format outside the table before it is used as an index.
 */
#include "mesh_files.h"

#include <cctype>
#include <cstring>
#include <string>

#include "gltf_scene.h"
#include "file_writers.h"

namespace {

// keeps_lines is passed to make_mesh_parts; when false, polylines are left out with a note.
struct format_row_struct {
    const char *name;
    const char *file_kind; // for messages: "STL"
    const char *a_file;    // for messages: "an STL file"
    bool keeps_lines;
};

// Rows are looked up by format value, so they must stay in the enum's order, GLB_FILE first.
const format_row_struct format_rows[N_MESH_FILE_FORMATS] = {
    {"glb", "glTF", "a glTF file", true},      {"gltf", "glTF", "a glTF file", true},
    {"ply", "PLY", "a PLY file", false},       {"ply_ascii", "PLY", "a PLY file", false},
    {"stl", "STL", "an STL file", false},      {"html", "HTML page", "an HTML page", true},
    {"gifti", "GIFTI", "a GIFTI file", false},
};

bool valid(Mesh_file_formats format) {
    return format >= 0 && format < N_MESH_FILE_FORMATS;
}

// Makes the file's contents and, only once they are complete, hands them to
// write_out, which writes them to a stream or a file.
template <typename WriteOut>
Status make_and_write(Mesh_file_formats format, const char *title, Colour background, int n_objects,
                      object_struct *objects[], WriteOut write_out) {
    // The format is already valid here: both callers check it before calling.
    const format_row_struct &row = format_rows[format];
    std::vector<mesh_part_struct> parts =
        make_mesh_parts(n_objects, objects, row.keeps_lines, row.file_kind);
    if (parts.empty()) {
        print_error("Error: nothing in the objects can be written to %s.\n", row.a_file);
        return ERROR;
    }
    FileContents contents;
    Status status = OK;
    switch (format) {
    case GLB_FILE:
    case GLTF_FILE:
        if (!gltf_file_contents(&parts, title, format == GLB_FILE, &contents)) {
            print_error("Error: the scene is larger than the 4 GiB a glTF binary file can "
                        "hold.\n");
            status = ERROR;
        }
        break;
    case PLY_FILE:
    case PLY_ASCII_FILE:
        status = ply_file_contents(&parts, format == PLY_FILE, title, &contents);
        break;
    case STL_FILE:
        status = stl_file_contents(&parts, &contents);
        break;
    case GIFTI_FILE:
        status = gifti_file_contents(parts, &contents);
        break;
    // Only HTML_PAGE reaches the default, since every other valid format has its own case.
    default:
        status = html_page_contents(&parts, title, background, &contents);
        break;
    }
    // write_out runs only after the contents are complete, so a failed build opens no file and
    // writes nothing to the stream.
    return status == OK ? write_out(contents) : ERROR;
}

} // namespace

// A null name matches no row; on FALSE *format is left unchanged.
BOOLEAN mesh_file_format_from_name(const char *name, Mesh_file_formats *format) {
    for (int f = 0; f < N_MESH_FILE_FORMATS; ++f) {
        if (name != nullptr && strcmp(name, format_rows[f].name) == 0) {
            *format = Mesh_file_formats(f);
            return TRUE;
        }
    }
    return FALSE;
}

BOOLEAN mesh_file_format_from_suffix(const char *filename, Mesh_file_formats *format) {
    if (filename == nullptr) return FALSE;
    const char *slash = strrchr(filename, '/');
    // The dot is searched for after the last slash, so in "maps.v2/brain" the dot in the directory
    // is ignored and the call returns FALSE.
    const char *dot = strrchr(slash != nullptr ? slash : filename, '.');
    if (dot == nullptr) return FALSE;
    std::string suffix(dot + 1);
    // Lower-cased, so "Brain.GLB" gives GLB_FILE; only the text after the last dot counts, so
    // "lh.surf.gii" gives GIFTI_FILE, and ".ply" always means binary PLY.
    for (char &c : suffix)
        c = char(tolower(static_cast<unsigned char>(c)));
    const char *const suffixes[] = {"glb", "gltf", "ply", "stl", "html", "htm", "gii"};
    const Mesh_file_formats formats[] = {GLB_FILE,  GLTF_FILE, PLY_FILE,  STL_FILE,
                                         HTML_PAGE, HTML_PAGE, GIFTI_FILE};
    // 7 is the length of both arrays, which must change together.
    for (int s = 0; s < 7; ++s) {
        if (suffix == suffixes[s]) {
            *format = formats[s];
            return TRUE;
        }
    }
    return FALSE;
}

const char *mesh_file_format_name(Mesh_file_formats format) {
    return valid(format) ? format_rows[format].name : "unknown";
}

Status output_mesh_stream(FILE *file, Mesh_file_formats format, const char *title,
                          Colour background, int n_objects, object_struct *objects[]) {
    if (!valid(format)) {
        handle_internal_error("output_mesh_stream");
        return ERROR;
    }
    return make_and_write(format, title, background, n_objects, objects,
                          [&](const FileContents &contents) {
                              if (contents.write(file) && fflush(file) == 0) return OK;
                              print_error("Error writing %s.  ", format_rows[format].a_file);
                              print_system_error();
                              return ERROR;
                          });
}

Status output_mesh_file(const char *filename, Mesh_file_formats format, const char *title,
                        Colour background, int n_objects, object_struct *objects[]) {
    if (!valid(format)) {
        handle_internal_error("output_mesh_file");
        return ERROR;
    }
    return make_and_write(
        format, title, background, n_objects, objects, [&](const FileContents &contents) {
            replacement_file_struct out;
            // The temporary file is opened only now, after the contents are built.
            if (open_replacement_file(filename, nullptr, BINARY_FORMAT, &out) != OK) return ERROR;
            Status status = OK;
            if (!contents.write(out.file)) {
                print_error("Error writing the file %s.  ", out.filename);
                print_system_error();
                status = ERROR;
            }
            // The write status goes to the close, which renames the file into place only on
            // success.
            return close_replacement_file(&out, status);
        });
}
