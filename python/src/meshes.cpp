// Surfaces for other tools: object records written as glTF, PLY, STL or the
// interactive page through the mesh library, and PLY and STL files read
// into polygon records.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <pybind11/numpy.h>

#include <zavmeshio.h>

#include "library_call.h"
#include "module_parts.h"
#include "object_records.h"

namespace tarvex_python {

namespace py = pybind11;

namespace {

// The whole file in memory, made by the library's stream writer; a failure
// is about the objects (nothing the format holds), so a ValueError.
std::string file_bytes(const LibraryCall &call, Mesh_file_formats format, const char *title,
                       Colour background, const BuiltObjects &built) {
    char *buffer = nullptr;
    size_t size = 0;
    FILE *stream = open_memstream(&buffer, &size);
    if (stream == nullptr) call.fail_file("cannot make a stream in memory");
    Status status =
        output_mesh_stream(stream, format, title, background, built.n_objects, built.objects);
    fclose(stream);
    std::string bytes(buffer != nullptr ? buffer : "", size);
    free(buffer);
    if (status != OK)
        call.fail_argument(std::string("cannot write the objects as ") +
                           mesh_file_format_name(format));
    return bytes;
}

Mesh_file_formats format_of(const std::string &name) {
    Mesh_file_formats format;
    if (!mesh_file_format_from_name(name.c_str(), &format))
        throw ArgumentError("unknown mesh format '" + name + "'");
    return format;
}

// Writes the objects to path in one piece: an older file of the name stays
// as it was after any failure.
void write_mesh(const std::string &path, const py::list &records, const std::string &format_name,
                const std::string &title, uint32_t background) {
    Mesh_file_formats format = format_of(format_name);
    std::vector<ObjectParts> wanted = parts_of_records(records);
    LibraryCall call;
    BuiltObjects built;
    build_all(wanted, call, &built);
    std::string bytes = file_bytes(call, format, title.c_str(), background, built);
    replacement_file_struct out;
    if (open_replacement_file(path.c_str(), nullptr, BINARY_FORMAT, &out) != OK)
        call.fail_writing(path, "cannot write '" + path + "'");
    Status status = fwrite(bytes.data(), 1, bytes.size(), out.file) == bytes.size() ? OK : ERROR;
    if (status != OK) print_system_error();
    if (close_replacement_file(&out, status) != OK)
        call.fail_writing(path, "cannot write '" + path + "'");
}

py::bytes mesh_bytes(const py::list &records, const std::string &format_name,
                     const std::string &title, uint32_t background) {
    Mesh_file_formats format = format_of(format_name);
    std::vector<ObjectParts> wanted = parts_of_records(records);
    std::string bytes;
    {
        LibraryCall call;
        BuiltObjects built;
        build_all(wanted, call, &built);
        bytes = file_bytes(call, format, title.c_str(), background, built);
    }
    return py::bytes(bytes);
}

template <typename T> py::array copied(const T *data, py::ssize_t n, py::ssize_t columns) {
    py::array_t<T> array(std::vector<py::ssize_t>{n, columns});
    if (n > 0) memcpy(array.mutable_data(), data, size_t(n) * size_t(columns) * sizeof(T));
    return columns == 1 ? array.reshape({n}) : array;
}

// A polygons record of the mesh read (arrays copied out of the library's,
// which are freed here).
py::dict polygons_record(const polygons_struct &p) {
    const int n_indices = p.n_items > 0 ? p.end_indices[p.n_items - 1] : 0;
    const int n_colours = get_n_colours(p.colour_flag, p.n_points, p.n_items);
    py::dict r;
    r["points"] = copied(&p.points[0].coords[0], p.n_points, 3);
    r["normals"] = copied(&p.normals[0].coords[0], p.n_points, 3);
    r["end_indices"] = copied(p.end_indices, p.n_items, 1);
    r["indices"] = copied(p.indices, n_indices, 1);
    r["colour_flag"] = int(p.colour_flag);
    r["colours"] = copied(p.colours, n_colours, 1);
    return r;
}

// Reads a PLY or STL file: a file that cannot be opened is an OSError, one
// that is not a mesh of the format a ValueError.
py::dict read_mesh(const std::string &path, bool stl) {
    polygons_struct polygons;
    {
        LibraryCall call;
        FILE *file;
        if (open_file(path.c_str(), READ_FILE, BINARY_FORMAT, &file) != OK)
            call.fail_reading(path, "cannot open '" + path + "'");
        Status status = stl ? input_stl(file, path.c_str(), STL_MERGE_TOLERANCE, &polygons)
                            : input_ply(file, path.c_str(), &polygons);
        close_file(file);
        // A folder opens for reading too: it is told as such, else the
        // content is of another kind.
        if (status != OK)
            call.fail_reading(path, std::string("cannot read the ") + (stl ? "STL" : "PLY") +
                                        " file '" + path + "'");
    }
    py::dict record = polygons_record(polygons);
    LibraryCall call;
    delete_polygons(&polygons);
    return record;
}

} // namespace

void register_meshes(py::module_ &module) {
    module.def("write_mesh", &write_mesh, py::arg("path"), py::arg("records"), py::arg("format"),
               py::arg("title"), py::arg("background"));
    module.def("mesh_bytes", &mesh_bytes, py::arg("records"), py::arg("format"), py::arg("title"),
               py::arg("background"));
    module.def(
        "read_ply", [](const std::string &path) { return read_mesh(path, false); },
        py::arg("path"));
    module.def(
        "read_stl", [](const std::string &path) { return read_mesh(path, true); }, py::arg("path"));
}

} // namespace tarvex_python
