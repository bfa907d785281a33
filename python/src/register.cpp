// Registration from Python: the linear transform carrying one volume onto
// another (each a handle or a file read whole), with the masks and options
// of register_volumes; the interpreter lock is released while the
// library's threads work. The transform comes back as its matrix, with the
// report as a dictionary.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <pybind11/numpy.h>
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

using Matrix = std::array<std::array<double, 4>, 4>;

// A volume argument: a handle, a file to read, or none.
struct VolumeArgument {
    const VolumeHandle *handle = nullptr;
    // Set only when a str was given; an empty optional with a null handle means the argument was
    // None.
    std::optional<std::string> path;
    // The word used in the reading error, so "source mask" gives "cannot read the source mask
    // volume file 'brain'".
    const char *what = "";
};

// None leaves both handle and path unset, a str becomes a path, and any other object is cast to a
// VolumeHandle, which raises pybind11's cast error when it is not one. The handle points into the
// caller's Python object, which lives for the whole call.
VolumeArgument volume_argument(const py::object &value, const char *what) {
    VolumeArgument argument;
    argument.what = what;
    if (value.is_none()) return argument;
    if (py::isinstance<py::str>(value))
        argument.path = value.cast<std::string>();
    else
        argument.handle = &value.cast<const VolumeHandle &>();
    return argument;
}

// The volume of an argument (null for none), read when it is a file.
Volume take_volume(const LibraryCall &call, const VolumeArgument &argument, CallVolume *volume) {
    // A handle's volume is borrowed, not copied. A path is read whole, in file order, into storage
    // the CallVolume owns. A failed read is reported through the call. With neither, the
    // CallVolume is left as it was.
    if (argument.handle != nullptr) {
        volume->borrow(argument.handle->volume());
    } else if (argument.path &&
               input_volume_in_file_order(argument.path->c_str(), volume->own()) != OK) {
        call.fail_reading(*argument.path, std::string("cannot read the ") + argument.what +
                                              " volume file '" + *argument.path + "'");
    }
    return volume->get();
}

// Per-level arrays become lists cut to the report's n_levels entries, so index l of every list
// describes the same level. The fixed triples (centre, translations, rotations, scales, shears)
// become 3-element lists.
py::dict report_of(const register_report &r) {
    py::dict report;
    std::vector<double> steps, costs;
    std::vector<int> iterations, evaluations;
    std::vector<int64_t> samples;
    for (int l = 0; l < r.n_levels; ++l) {
        steps.push_back(r.level_steps[l]);
        costs.push_back(r.level_costs[l]);
        iterations.push_back(r.iterations[l]);
        evaluations.push_back(r.evaluations[l]);
        samples.push_back(r.n_samples[l]);
    }
    report["final_cost"] = r.final_cost;
    // "levels" holds each level's step, not a count of levels.
    report["levels"] = steps;
    report["iterations"] = iterations;
    report["evaluations"] = evaluations;
    report["level_costs"] = costs;
    report["samples"] = samples;
    report["threads"] = r.n_threads;
    report["centre"] = std::vector<double>(r.centre, r.centre + 3);
    report["translations"] = std::vector<double>(r.translations, r.translations + 3);
    report["rotations"] = std::vector<double>(r.rotations, r.rotations + 3);
    report["scales"] = std::vector<double>(r.scales, r.scales + 3);
    report["shears"] = std::vector<double>(r.shears, r.shears + 3);
    report["start_cost"] = r.start_cost;
    // The overlap comes back as a pair: [start, final].
    report["overlap"] = std::vector<double>{r.start_overlap, r.final_overlap};
    return report;
}

// All options are checked and filled before the library call, so a bad argument raises before any
// volume is read. The volumes are read and registered under the library lock, and the matrix and
// report are built only after that scope ends.
py::tuple register_call(py::object source, py::object target, py::object source_mask,
                        py::object target_mask, int model, int cost, std::vector<double> levels,
                        int init, std::optional<Matrix> initial, int bins, int64_t samples,
                        uint64_t seed, double search, double tolerance, int max_iterations,
                        int threads, double max_scale) {
    // Python arguments are resolved here, while the interpreter lock is held. Indices 0 to 3
    // (source, target, source mask, target mask) are the ones used below.
    const VolumeArgument arguments[4] = {
        volume_argument(source, "source"), volume_argument(target, "target"),
        volume_argument(source_mask, "source mask"), volume_argument(target_mask, "target mask")};
    register_options options;
    // Defaults come first, so every field not set below keeps the library's default.
    set_default_register_options(&options);
    // The integers are taken as the library's enum values as they stand; the Python layer passes
    // values those enums define.
    options.model = Register_model(model);
    options.cost = Register_cost(cost);
    // level_steps has REGISTER_MAX_LEVELS slots, so this check keeps the copy below in range. An
    // empty list is accepted and gives n_levels 0.
    if (levels.size() > REGISTER_MAX_LEVELS)
        throw ArgumentError("at most " + std::to_string(REGISTER_MAX_LEVELS) + " levels");
    options.n_levels = (int)levels.size();
    for (size_t l = 0; l < levels.size(); ++l)
        options.level_steps[l] = levels[l];
    options.init = Register_init(init);
    // Copied row by row, only when a matrix was given; otherwise the default initial transform
    // stays.
    if (initial)
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                Transform_elem(options.initial, r, c) = (*initial)[(size_t)r][(size_t)c];
    options.n_bins = bins;
    options.max_samples = samples;
    options.seed = seed;
    options.search_degrees = search;
    options.tolerance = tolerance;
    options.max_iterations = max_iterations;
    options.n_threads = threads;
    options.max_scale = max_scale;

    General_transform found;
    register_report report;
    {
        // The CallVolumes are declared after the LibraryCall, so they are destroyed first, and any
        // volume read from a file is freed while the library lock is still held.
        LibraryCall call;
        MemoryOnly memory_only;
        CallVolume volumes[4];
        for (int k = 0; k < 4; ++k)
            take_volume(call, arguments[k], &volumes[k]);
        // Mask indices 2 and 3; a mask given as None passes whatever its empty CallVolume holds.
        options.source_mask = volumes[2].get();
        options.target_mask = volumes[3].get();
        if (register_volumes(volumes[0].get(), volumes[1].get(), &options, &found, &report) != OK)
            call.fail_argument("cannot register the source onto the target");
    }
    // The 4x4 result is copied out of the linear part of the found transform. The transform is
    // deleted only after the copy, since the array holds its own values.
    py::array_t<double> matrix({4, 4});
    auto m = matrix.mutable_unchecked<2>();
    const Transform *linear = get_linear_transform_ptr(&found);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m(r, c) = Transform_elem(*linear, r, c);
    delete_general_transform(&found);
    return py::make_tuple(matrix, report_of(report));
}

// The deformable registration: source and target as above, the linear
// start (init, initial, and the affine's options), the deformation's
// options; the transform and its inverse as TransformHandle objects, and
// the two reports.
py::tuple register_nonlinear_call(py::object source, py::object target, int init,
                                  std::optional<Matrix> initial, int linear_cost, int bins,
                                  int64_t samples, uint64_t seed, double search, int cost,
                                  int radius, std::vector<int> iterations, double fluid,
                                  double elastic, int threads) {
    // Only source and target here; no masks are taken for the deformable path.
    const VolumeArgument arguments[2] = {volume_argument(source, "source"),
                                         volume_argument(target, "target")};
    register_options linear;
    set_default_register_options(&linear);
    // The linear start is always affine, whatever model the plain call would allow.
    linear.model = REGISTER_AFFINE;
    linear.cost = Register_cost(linear_cost);
    linear.init = Register_init(init);
    if (initial)
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                Transform_elem(linear.initial, r, c) = (*initial)[(size_t)r][(size_t)c];
    linear.n_bins = bins;
    linear.max_samples = samples;
    linear.seed = seed;
    linear.search_degrees = search;
    linear.n_threads = threads;
    nonlinear_options options;
    set_default_nonlinear_options(&options);
    options.cost = Register_nonlinear_cost(cost);
    options.radius = radius;
    // At least one level is required here, unlike the linear call. For example, [50, 20] gives two
    // levels of 50 and 20 iterations.
    if (iterations.empty() || iterations.size() > REGISTER_MAX_LEVELS)
        throw ArgumentError("1 to " + std::to_string(REGISTER_MAX_LEVELS) + " levels");
    options.n_levels = (int)iterations.size();
    for (size_t l = 0; l < iterations.size(); ++l)
        options.iterations[l] = iterations[l];
    options.fluid = fluid;
    options.elastic = elastic;
    options.n_threads = threads;

    // These are not deleted here; transform_handle_taking receives both after the lock is
    // released.
    General_transform found, inverse;
    // Value-initialised, so any field the library leaves unset reads as zero.
    register_report linear_report{};
    nonlinear_report report{};
    {
        LibraryCall call;
        MemoryOnly memory_only;
        CallVolume volumes[2];
        for (int k = 0; k < 2; ++k)
            take_volume(call, arguments[k], &volumes[k]);
        if (register_volumes_nonlinear(volumes[0].get(), volumes[1].get(), &linear, &options,
                                       &found, &inverse, &linear_report, &report) != OK)
            call.fail_argument("cannot register the source onto the target");
    }
    py::dict fields;
    std::vector<int> steps;
    std::vector<double> similarity;
    // Lists are cut to the report's n_levels, as in report_of.
    for (int l = 0; l < report.n_levels; ++l) {
        steps.push_back(report.iterations[l]);
        similarity.push_back(report.similarity[l]);
    }
    fields["iterations"] = steps;
    fields["similarity"] = similarity;
    fields["least_jacobian"] = report.least_jacobian;
    fields["inverse_error"] = report.inverse_error;
    fields["threads"] = report.n_threads;
    py::object forward_handle = transform_handle_taking(&found);
    py::object inverse_handle = transform_handle_taking(&inverse);
    return py::make_tuple(forward_handle, inverse_handle, fields);
}

// The Jacobian determinant of a transform on like's grid, as a new volume.
std::unique_ptr<VolumeHandle> jacobian_call(py::object transform, const VolumeHandle &like,
                                            int threads) {
    // The transform is resolved from its Python object before the library lock is taken.
    General_transform *t = general_transform_of(transform);
    Volume result = nullptr;
    {
        LibraryCall call;
        MemoryOnly memory_only;
        // A null result is the only failure signal checked, and it is reported through the call.
        result = transform_jacobian_volume(t, like.volume(), threads);
        if (result == nullptr) call.fail_argument("cannot take the transform's Jacobian");
    }
    // The new volume is handed to a VolumeHandle named "tarvex.jacobian".
    return std::make_unique<VolumeHandle>(result, std::string("tarvex.jacobian"));
}

} // namespace

// All arguments are required by keyword, except register_volumes' max_scale, which defaults to
// 2.0.
void register_registration(py::module_ &module) {
    module.def("register_nonlinear", &register_nonlinear_call, py::arg("source"),
               py::arg("target"), py::arg("init"), py::arg("initial"), py::arg("linear_cost"),
               py::arg("bins"), py::arg("samples"), py::arg("seed"), py::arg("search"),
               py::arg("cost"), py::arg("radius"), py::arg("iterations"), py::arg("fluid"),
               py::arg("elastic"), py::arg("threads"));
    module.def("transform_jacobian", &jacobian_call, py::arg("transform"), py::arg("like"),
               py::arg("threads"));
    module.def("register_volumes", &register_call, py::arg("source"), py::arg("target"),
               py::arg("source_mask"), py::arg("target_mask"), py::arg("model"), py::arg("cost"),
               py::arg("levels"), py::arg("init"), py::arg("initial"), py::arg("bins"),
               py::arg("samples"), py::arg("seed"), py::arg("search"), py::arg("tolerance"),
               py::arg("max_iterations"), py::arg("threads"),
               py::arg("max_scale") = 2.0);
}

} // namespace tarvex_python
