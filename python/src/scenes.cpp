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
    if (convert_graphics_file_to_inventor(object_path.c_str(), scene_path.c_str()) != 0)
        call.fail_file("cannot convert '" + object_path + "' to '" + scene_path + "'");
}

} // namespace

void register_scenes(py::module_ &module) {
    module.def("convert", &convert, py::arg("object_path"), py::arg("scene_path"));
}

} // namespace tarvex_python
