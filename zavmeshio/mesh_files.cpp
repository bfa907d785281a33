#include "mesh_files.h"

#include <cctype>
#include <cstring>
#include <string>

#include "gltf_scene.h"
#include "mesh_file_bytes.h"

namespace {

struct format_row_struct {
    const char *name;
    const char *file_kind;   // for messages: "STL"
    const char *a_file;      // for messages: "an STL file"
    bool keeps_lines;
};

const format_row_struct format_rows[N_MESH_FILE_FORMATS] = {
    {"glb", "glTF", "a glTF file", true},
    {"gltf", "glTF", "a glTF file", true},
    {"ply", "PLY", "a PLY file", false},
    {"ply_ascii", "PLY", "a PLY file", false},
    {"stl", "STL", "an STL file", false},
    {"html", "HTML page", "an HTML page", true},
};

bool valid(Mesh_file_formats format) {
    return format >= 0 && format < N_MESH_FILE_FORMATS;
}

// The whole file in memory: nothing is opened before it is known to be good.
Status file_bytes(Mesh_file_formats format, const char *title, Colour background, int n_objects,
                  object_struct *objects[], std::string *bytes) {
    const format_row_struct &row = format_rows[format];
    std::vector<mesh_part_struct> parts =
        make_mesh_parts(n_objects, objects, row.keeps_lines, row.file_kind);
    if (parts.empty()) {
        print_error("Error: nothing in the objects can be written to %s.\n", row.a_file);
        return ERROR;
    }
    switch (format) {
    case GLB_FILE:
    case GLTF_FILE:
        return gltf_file_bytes(&parts, format == GLB_FILE, title, bytes);
    case PLY_FILE:
    case PLY_ASCII_FILE:
        return ply_file_bytes(&parts, format == PLY_FILE, title, bytes);
    case STL_FILE:
        return stl_file_bytes(&parts, bytes);
    default:
        return html_page_bytes(&parts, title, background, bytes);
    }
}

} // namespace

Status gltf_file_bytes(std::vector<mesh_part_struct> *parts, bool binary, const char *source_name,
                       std::string *bytes) {
    gltf_scene_struct scene;
    build_gltf_scene(parts, source_name, !binary, &scene);
    if (!binary) {
        bytes->swap(scene.json);
        return OK;
    }
    if (!assemble_glb(scene, bytes)) {
        print_error("Error: the scene is larger than the 4 GiB a glTF binary file can hold.\n");
        return ERROR;
    }
    return OK;
}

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
    const char *dot = strrchr(slash != nullptr ? slash : filename, '.');
    if (dot == nullptr) return FALSE;
    std::string suffix(dot + 1);
    for (char &c : suffix)
        c = char(tolower(static_cast<unsigned char>(c)));
    const char *const suffixes[] = {"glb", "gltf", "ply", "stl", "html", "htm"};
    const Mesh_file_formats formats[] = {GLB_FILE, GLTF_FILE, PLY_FILE, STL_FILE, HTML_PAGE,
                                         HTML_PAGE};
    for (int s = 0; s < 6; ++s) {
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
    std::string bytes;
    if (file_bytes(format, title, background, n_objects, objects, &bytes) != OK) return ERROR;
    if (fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || fflush(file) != 0) {
        print_error("Error writing %s.  ", format_rows[format].a_file);
        print_system_error();
        return ERROR;
    }
    return OK;
}

Status output_mesh_file(const char *filename, Mesh_file_formats format, const char *title,
                        Colour background, int n_objects, object_struct *objects[]) {
    if (!valid(format)) {
        handle_internal_error("output_mesh_file");
        return ERROR;
    }
    std::string bytes;
    if (file_bytes(format, title, background, n_objects, objects, &bytes) != OK) return ERROR;
    replacement_file_struct out;
    if (open_replacement_file(filename, nullptr, BINARY_FORMAT, &out) != OK)
        return ERROR;
    Status status = OK;
    if (fwrite(bytes.data(), 1, bytes.size(), out.file) != bytes.size()) {
        print_error("Error writing the file %s.  ", out.filename);
        print_system_error();
        status = ERROR;
    }
    return close_replacement_file(&out, status);
}
