// The extension module behind the Python package: conversions between NumPy
// arrays and the libraries' records, nothing more. The friendly interface
// (argument checks, defaults, classes) is the pure-Python layer.

#include <pybind11/pybind11.h>

#include "library_call.h"
#include "module_parts.h"

PYBIND11_MODULE(_tarvex, module) {
    module.doc() = "Bindings of the tarvex libraries; use the tarvex package.";
    tarvex_python::register_errors(module);
    tarvex_python::register_volume_handle(module);
    tarvex_python::register_volume_reading(module);
    tarvex_python::register_volume_writing(module);
    tarvex_python::register_volume_values(module);
    tarvex_python::register_object_files(module);
    tarvex_python::register_tags_and_transforms(module);
    tarvex_python::register_scenes(module);
    tarvex_python::register_scan(module);
    tarvex_python::register_meshes(module);
    tarvex_python::register_gifti(module);
    tarvex_python::register_resample(module);
    tarvex_python::register_registration(module);
    tarvex_python::register_surfaces(module);
    tarvex_python::register_pictures(module);
    tarvex_python::register_label_statistics(module);
    tarvex_python::register_voxel_maths(module);
    tarvex_python::register_clusters(module);
    tarvex_python::register_inference(module);
    tarvex_python::register_dicom(module);
    tarvex_python::register_linear_models(module);
    tarvex_python::register_motion(module);
}
