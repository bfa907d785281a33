#ifndef TARVEX_PYTHON_MODULE_PARTS_H
#define TARVEX_PYTHON_MODULE_PARTS_H

// Each source file of the extension adds its functions to the module.

#include <pybind11/pybind11.h>

#include "volume_handle.h"

namespace tarvex_python {

void register_object_files(pybind11::module_ &module);
void register_tags_and_transforms(pybind11::module_ &module);
void register_scenes(pybind11::module_ &module);
void register_scan(pybind11::module_ &module);
void register_meshes(pybind11::module_ &module);
void register_gifti(pybind11::module_ &module);
void register_resample(pybind11::module_ &module);
void register_registration(pybind11::module_ &module);

// The library record behind a TransformHandle object (it stays the
// object's).
General_transform *general_transform_of(pybind11::handle transform_handle);
// A new TransformHandle object that takes over what transform holds (the
// record is left empty). With the interpreter lock held.
pybind11::object transform_handle_taking(General_transform *transform);
void register_surfaces(pybind11::module_ &module);
void register_pictures(pybind11::module_ &module);
void register_label_statistics(pybind11::module_ &module);
void register_voxel_maths(pybind11::module_ &module);
void register_clusters(pybind11::module_ &module);
void register_inference(pybind11::module_ &module);
void register_dicom(pybind11::module_ &module);
void register_linear_models(pybind11::module_ &module);
void register_motion(pybind11::module_ &module);

} // namespace tarvex_python

#endif
