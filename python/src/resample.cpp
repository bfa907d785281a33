// Resampling from Python: a volume (a handle, or a file read whole in its
// own dimension order) through a transform onto the grid of another volume
// (a handle, or a file's header) or of numbers; the interpreter lock is
// released while the library's threads work.

#include <array>
#include <memory>
#include <optional>
#include <string>

#include <pybind11/stl.h>

#include <dezava_vo.h>

#include "call_volume.h"
#include "library_call.h"
#include "memory_only.h"
#include "module_parts.h"
#include "volume_handle.h"

namespace tarvex_python {

namespace py = pybind11;

namespace {

using GridNumbers = std::tuple<std::array<int, 3>, std::array<double, 3>, std::array<double, 3>,
                               std::array<std::array<double, 3>, 3>>;

// The source volume is a handle or, when source is None, the file at source_path. The target grid
// comes from like, then like_path, then grid, and falls back to the source's own grid. The result
// is a new handle carrying the source handle's history, or an empty history when the source came
// from a file.
std::unique_ptr<VolumeHandle> resample(py::object source, std::optional<std::string> source_path,
                                       py::object transform, bool invert, py::object like,
                                       std::optional<std::string> like_path,
                                       std::optional<GridNumbers> grid, int degrees, bool bspline,
                                       bool nearest_edge, double fill, int type, bool is_signed,
                                       int threads) {
    // A None transform passes a null transform pointer to resample_volume.
    General_transform *general = transform.is_none() ? nullptr : general_transform_of(transform);
    const VolumeHandle *source_handle =
        source.is_none() ? nullptr : &source.cast<const VolumeHandle &>();
    const VolumeHandle *like_handle = like.is_none() ? nullptr : &like.cast<const VolumeHandle &>();
    LibraryCall call;
    MemoryOnly memory_only;
    CallVolume input, target;
    // A handle's volume is borrowed. A file is read into input.own() in the file's own dimension
    // order, and a failed read is reported as a reading error for source_path.
    if (source_handle != nullptr) {
        input.borrow(source_handle->volume());
    } else if (input_volume_in_file_order(source_path->c_str(), input.own()) != OK) {
        call.fail_reading(*source_path, "cannot read volume file '" + *source_path + "'");
    }
    if (like_handle != nullptr) {
        target.borrow(like_handle->volume());
    } else if (like_path) {
        // Only the header of like_path is read, since the target supplies just the grid.
        if (input_volume_header_in_file_order(like_path->c_str(), target.own()) != OK)
            call.fail_reading(*like_path,
                              "cannot read the grid of volume file '" + *like_path + "'");
    } else if (grid) {
        // The grid tuple holds sizes, steps, starts and three rows of direction cosines. The
        // cosines are copied into a Real 3 by 3 array because the tuple holds doubles in
        // std::array.
        const auto &[sizes, steps, starts, cosines] = *grid;
        Real rows[3][3];
        for (int a = 0; a < 3; ++a)
            for (int i = 0; i < 3; ++i)
                rows[a][i] = cosines[a][i];
        *target.own() = create_resample_grid(sizes.data(), steps.data(), starts.data(), rows);
        if (target.get() == nullptr) call.fail_argument("unusable grid");
    } else {
        // With no like, like_path or grid, the output lies on the input's own grid.
        target.borrow(input.get());
    }

    resample_options options;
    set_default_resample_options(&options);
    options.use_transform_as_given = invert ? TRUE : FALSE;
    options.nc_data_type = nc_type(type);
    options.signed_flag = is_signed ? TRUE : FALSE;
    options.n_threads = threads;
    // bspline chooses prefiltered B-splines over evaluation splines. nearest_edge chooses the
    // nearest-value boundary for those splines over a constant one.
    options.interpolation = bspline ? PREFILTERED_BSPLINES : EVALUATION_SPLINES;
    options.bspline_boundary = nearest_edge ? BSPLINE_NEAREST : BSPLINE_CONSTANT;
    // degrees and fill are passed straight through. The remaining choices travel in options.
    Volume result = resample_volume(input.get(), general, target.get(), degrees, fill, &options);
    if (result == nullptr) call.fail_argument("cannot resample the volume");
    std::string history;
    if (source_handle != nullptr) history = source_handle->history();
    return std::make_unique<VolumeHandle>(result, history);
}

} // namespace

void register_resample(py::module_ &module) {
    module.def("resample", &resample, py::arg("source"), py::arg("source_path"),
               py::arg("transform"), py::arg("invert"), py::arg("like"), py::arg("like_path"),
               py::arg("grid"), py::arg("degrees"), py::arg("bspline"), py::arg("nearest_edge"),
               py::arg("fill"), py::arg("nc_type"), py::arg("signed"), py::arg("threads"));
}

} // namespace tarvex_python
