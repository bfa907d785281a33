// Smoothing, voxel arithmetic and masks from Python: each takes volume
// handles and gives a new one; the interpreter lock is released while the
// library's threads work.

#include <memory>
#include <string>
#include <vector>

#include <pybind11/stl.h>

#include <dezava_vo.h>

#include "library_call.h"
#include "module_parts.h"
#include "volume_handle.h"

namespace tarvex_python {

namespace py = pybind11;

namespace {

Volume volume_of(const py::object &handle) {
    // pybind11's cast throws a cast_error when the object is not a VolumeHandle, so every caller
    // rejects foreign objects here.
    return handle.cast<const VolumeHandle &>().volume();
}

std::unique_ptr<VolumeHandle> smooth(py::object volume, std::vector<double> fwhm, double truncate,
                                     int threads) {
    Volume source = volume_of(volume);
    // Three FWHM values are needed; the handle cast above runs first, so a wrong object is
    // reported before a wrong count.
    if (fwhm.size() != 3) throw ArgumentError("fwhm takes three values");
    smoothing_options options;
    set_default_smoothing_options(&options);
    options.truncate = truncate;
    options.n_threads = threads;
    LibraryCall call;
    Volume result = smooth_volume(source, fwhm.data(), &options);
    if (result == nullptr) call.fail_argument("cannot smooth the volume");
    // The smoothed volume keeps the source handle's history, unlike calc and threshold, whose
    // results start empty.
    return std::make_unique<VolumeHandle>(result, volume.cast<const VolumeHandle &>().history());
}

// The names the expression uses, comma-separated.
std::string check_expression(const std::string &expression, const std::vector<std::string> &names) {
    // The C pointers point into names, which outlives the library call.
    std::vector<const char *> pointers;
    for (const std::string &name : names)
        pointers.push_back(name.c_str());
    LibraryCall call;
    std::string used;
    if (check_voxel_expression(expression.c_str(), (int)pointers.size(), pointers.data(), &used) !=
        OK)
        call.fail_argument("cannot evaluate the expression");
    // The result is the comma-separated list the library wrote into used.
    return used;
}

std::unique_ptr<VolumeHandle> calc(const std::string &expression,
                                   const std::vector<std::string> &names,
                                   const std::vector<py::object> &volumes, int type, bool is_signed,
                                   bool largest, int threads) {
    // Names pair with volumes by position, so both lists must have the same length and at least
    // one entry.
    if (names.size() != volumes.size() || names.empty())
        throw ArgumentError("one name for each volume, and at least one volume");
    std::vector<const char *> pointers;
    std::vector<Volume> handles;
    // pointers[v] and handles[v] are filled together, so name v refers to volume v in the
    // expression.
    for (size_t v = 0; v < names.size(); ++v) {
        pointers.push_back(names[v].c_str());
        handles.push_back(volume_of(volumes[v]));
    }
    voxel_arithmetic_options options;
    set_default_voxel_arithmetic_options(&options);
    // The output storage type and signedness come from the caller, not from the input volumes.
    options.nc_data_type = nc_type(type);
    options.signed_flag = is_signed ? TRUE : FALSE;
    options.n_threads = threads;
    LibraryCall call;
    Volume result = evaluate_voxel_expression(expression.c_str(), (int)handles.size(),
                                              pointers.data(), handles.data(), &options);
    if (result == nullptr) call.fail_argument("cannot evaluate the expression");
    // The largest piece is only kept on request; if that step fails, the result is deleted before
    // the error is raised.
    if (largest && keep_largest_voxel_piece(result, nullptr) != OK) {
        delete_volume(result);
        call.fail_argument("cannot keep the largest piece");
    }
    return std::make_unique<VolumeHandle>(result, "");
}

std::unique_ptr<VolumeHandle> threshold(py::object volume, double low, double high, bool largest,
                                        int threads) {
    Volume source = volume_of(volume);
    LibraryCall call;
    // The largest-piece flag is passed to the library as TRUE or FALSE.
    Volume mask = threshold_volume(source, low, high, largest ? TRUE : FALSE, threads);
    if (mask == nullptr) call.fail_argument("cannot make the mask");
    return std::make_unique<VolumeHandle>(mask, "");
}

} // namespace

void register_voxel_maths(py::module_ &module) {
    module.def("smooth", &smooth, py::arg("volume"), py::arg("fwhm"), py::arg("truncate"),
               py::arg("threads"));
    module.def("check_expression", &check_expression, py::arg("expression"), py::arg("names"));
    module.def("calc", &calc, py::arg("expression"), py::arg("names"), py::arg("volumes"),
               py::arg("nc_type"), py::arg("signed"), py::arg("largest"), py::arg("threads"));
    module.def("threshold", &threshold, py::arg("volume"), py::arg("low"), py::arg("high"),
               py::arg("largest"), py::arg("threads"));
}

} // namespace tarvex_python
