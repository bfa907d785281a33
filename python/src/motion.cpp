// Motion correction from Python: a run's handle in, the corrected run's
// handle and each frame's six parameters and framewise displacement out.

#include <memory>
#include <string>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <dezava_vo.h>
#include <Registration/motion_run.h>

#include "library_call.h"
#include "module_parts.h"
#include "volume_handle.h"

namespace tarvex_python {

namespace py = pybind11;

namespace {

py::tuple correct_motion(const VolumeHandle &run, const std::string &reference, int index,
                         bool bspline, int threads) {
    motion_run_options options;
    set_default_motion_run_options(&options);
    // Any reference other than "mean" or "first" selects a frame by number, and only then is index
    // used.
    if (reference == "mean") options.reference = MOTION_REFERENCE_MEAN;
    else if (reference == "first") options.reference = MOTION_REFERENCE_FIRST;
    else {
        options.reference = MOTION_REFERENCE_INDEX;
        options.reference_index = index;
    }
    options.bspline = bspline;
    // The thread count goes to the alignment options used for each frame.
    options.alignment.n_threads = threads;
    Volume corrected = nullptr;
    std::vector<motion_parameters> params;
    {
        // A failed correction is reported through call as an argument error.
        LibraryCall call;
        if (correct_run_motion(run.volume(), &options, &corrected, &params) != OK)
            call.fail_argument("cannot correct the run's motion");
    }
    // One row per frame with 7 columns: 0-2 translations, 3-5 rotations, 6 framewise displacement;
    // for frame f, rotations[1] goes to column 4.
    py::array_t<double> table({(py::ssize_t)params.size(), (py::ssize_t)7});
    auto view = table.mutable_unchecked<2>();
    for (size_t f = 0; f < params.size(); ++f) {
        for (int a = 0; a < 3; ++a) {
            view(f, a) = params[f].translations[a];
            view(f, 3 + a) = params[f].rotations[a];
        }
        view(f, 6) = params[f].framewise_displacement;
    }
    // The corrected volume is wrapped in a new handle that carries the input run's history.
    return py::make_tuple(std::make_unique<VolumeHandle>(corrected, run.history()), table);
}

} // namespace

void register_motion(py::module_ &module) {
    module.def("correct_motion", &correct_motion, py::arg("run"), py::arg("reference"),
               py::arg("index"), py::arg("bspline"), py::arg("threads"));
}

} // namespace tarvex_python
