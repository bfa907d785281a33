// The converter run in-process: the same code as the program, so the same
// bytes.

#include <string>

#include <tarvex_convert.h>

#include "library_call.h"
#include "module_parts.h"

namespace tarvex_python {

namespace py = pybind11;

namespace {

void convert(const std::string &object_path, const std::string &scene_path) {
    LibraryCall call;
    if (convert_graphics_file_to_inventor(object_path.c_str(), scene_path.c_str()) == 0) return;
    // Which file stood in the way, if either did; else the object file's
    // content.
    std::string what = "cannot convert '" + object_path + "' to '" + scene_path + "'";
    if (file_access_error(object_path, false) != 0) call.fail_reading(object_path, what, "obj");
    if (file_access_error(scene_path, true) != 0) call.fail_writing(scene_path, what);
    call.fail_argument(what);
}

} // namespace

void register_scenes(py::module_ &module) {
    module.def("convert", &convert, py::arg("object_path"), py::arg("scene_path"));
}

} // namespace tarvex_python
