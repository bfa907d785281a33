// Permutation inference from Python: NumPy arrays of the subjects' data,
// the design and the contrast in, the observed maps or a block of draws'
// maxima out. Each call fits the model afresh, so a block can run in any
// process that is handed the same arrays.

#include <cmath>
#include <optional>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <dezava_vo.h>

#include "Volume_maths/permutation_p_values.h"
#include "library_call.h"
#include "module_parts.h"

namespace tarvex_python {

namespace py = pybind11;

namespace {

using real_array = py::array_t<double, py::array::c_style | py::array::forcecast>;
using index_array = py::array_t<int64_t, py::array::c_style | py::array::forcecast>;

// The fit of one call, deleted when the call ends.
struct held_fit {
    // Stays null until fit_of succeeds. In both callers the LibraryCall is declared before the
    // held_fit, so the fit is deleted while the library lock is still held, on a normal return or
    // a throw.
    Permutation_fit fit = nullptr;
    ~held_fit() {
        if (fit != nullptr) delete_permutation_fit(fit);
    }
};

// Holds the arrays already converted by pybind11 (float64 or int64, C order), so observed and
// maxima check and fit them the same way. A grid needs both sizes and index: fit_of refuses sizes
// without index, and ignores index when sizes is absent.
struct call_inputs {
    real_array data, design, contrast;
    std::optional<std::vector<int64_t>> sizes;
    std::optional<index_array> index;
};

// Checks the shapes before the library sees any pointer: data is subjects x voxels, design is
// subjects x columns, and contrast has one weight per column. For example, data (20, 5000), design
// (20, 3) and contrast (3,) pass. kind is passed through unchanged; the module exposes SIGN_FLIPS
// and ROW_ORDERS for it.
Permutation_fit fit_of(const call_inputs &in, int kind) {
    if (in.data.ndim() != 2 || in.design.ndim() != 2 || in.contrast.ndim() != 1)
        throw ArgumentError("data and design must be 2-D, the contrast 1-D");
    if (in.design.shape(0) != in.data.shape(0))
        throw ArgumentError("the design has " + std::to_string(in.design.shape(0)) +
                            " rows for " + std::to_string(in.data.shape(0)) + " subjects");
    if (in.contrast.shape(0) != in.design.shape(1))
        throw ArgumentError("the contrast has " + std::to_string(in.contrast.shape(0)) +
                            " weights for " + std::to_string(in.design.shape(1)) + " columns");
    permutation_design design = {(int64_t)in.data.shape(0), (int)in.design.shape(1),
                                 in.design.data(), in.contrast.data(), kind};
    // Without sizes this grid, which holds only the voxel count, is never passed; the library
    // receives null instead.
    extent_grid grid = {{0, 0, 0}, nullptr, (int64_t)in.data.shape(1)};
    const bool has_grid = in.sizes.has_value();
    if (has_grid) {
        // With a grid, index must be 1-D with one entry per voxel, that is, of length
        // data.shape(1).
        if (in.sizes->size() != 3 || !in.index || in.index->ndim() != 1 ||
            in.index->shape(0) != in.data.shape(1))
            throw ArgumentError("the grid takes three sizes and one place per voxel");
        for (int d = 0; d < 3; ++d)
            grid.sizes[d] = (*in.sizes)[d];
        grid.index = in.index->data();
    }
    // The pointers refer to arrays held by in, which stays alive until the caller deletes the fit
    // in the same call.
    return create_permutation_fit(&design, in.data.data(), (int64_t)in.data.shape(1),
                                  has_grid ? &grid : nullptr);
}

permutation_options options_of(uint64_t seed, bool exhaustive, bool two_sided,
                               std::optional<double> cluster_threshold, bool tfce, int threads) {
    permutation_options options;
    options.seed = seed;
    options.exhaustive = exhaustive ? TRUE : FALSE;
    options.two_sided = two_sided ? TRUE : FALSE;
    // A missing cluster threshold is sent as NaN.
    options.cluster_threshold = cluster_threshold ? *cluster_threshold : NAN;
    options.tfce = tfce ? TRUE : FALSE;
    options.n_threads = threads;
    return options;
}

// (t, cluster sizes or None, enhancement or None, degrees of freedom).
py::tuple observed(real_array data, real_array design, real_array contrast, int kind,
                   std::optional<std::vector<int64_t>> sizes, std::optional<index_array> index,
                   uint64_t seed, bool exhaustive, bool two_sided,
                   std::optional<double> cluster_threshold, bool tfce, int threads) {
    const call_inputs in{data, design, contrast, sizes, index};
    const permutation_options options =
        options_of(seed, exhaustive, two_sided, cluster_threshold, tfce, threads);
    // The shape is read only for 2-D data. Other data gets 0-length arrays here, and fit_of then
    // throws its own ArgumentError.
    const py::ssize_t n_voxels = data.ndim() == 2 ? data.shape(1) : 0;
    py::array_t<double> t(n_voxels), enhancement(tfce ? n_voxels : 0);
    // Arrays that were not asked for have length 0, and the library receives null for them.
    py::array_t<int64_t> cluster_size(cluster_threshold ? n_voxels : 0);
    int64_t dof = 0;
    {
        LibraryCall call;
        held_fit held;
        held.fit = fit_of(in, kind);
        if (held.fit == nullptr) call.fail_argument("cannot fit the model");
        // The degrees of freedom are read from the fit and returned as the tuple's fourth item.
        dof = permutation_fit_dof(held.fit);
        if (permutation_observed_maps(held.fit, &options, t.mutable_data(),
                                      cluster_threshold ? cluster_size.mutable_data() : nullptr,
                                      tfce ? enhancement.mutable_data() : nullptr) != OK)
            call.fail_argument("cannot make the observed maps");
    }
    // The tuple is built after the block, once the interpreter lock is held again.
    return py::make_tuple(t, cluster_threshold ? py::object(cluster_size) : py::none(),
                          tfce ? py::object(enhancement) : py::none(), dof);
}

// (largest t, largest cluster or None, largest enhancement or None) of
// draws first .. first + count - 1.
py::tuple maxima(real_array data, real_array design, real_array contrast, int kind,
                 std::optional<std::vector<int64_t>> sizes, std::optional<index_array> index,
                 uint64_t seed, bool exhaustive, bool two_sided,
                 std::optional<double> cluster_threshold, bool tfce, int threads, int64_t first,
                 int64_t count) {
    const call_inputs in{data, design, contrast, sizes, index};
    const permutation_options options =
        options_of(seed, exhaustive, two_sided, cluster_threshold, tfce, threads);
    // The count is checked before it is used to size the arrays.
    if (count < 0) throw ArgumentError("the count of draws must be 0 or more");
    py::array_t<double> max_t(count), max_cluster(cluster_threshold ? count : 0),
        max_tfce(tfce ? count : 0);
    {
        LibraryCall call;
        held_fit held;
        held.fit = fit_of(in, kind);
        if (held.fit == nullptr) call.fail_argument("cannot fit the model");
        // Draws are numbered from first. With the same inputs, seed and options, a run of 1000
        // draws can be split into (first 0, count 500) and (first 500, count 500), and the two
        // results joined.
        if (permutation_maxima(held.fit, &options, first, count, max_t.mutable_data(),
                               cluster_threshold ? max_cluster.mutable_data() : nullptr,
                               tfce ? max_tfce.mutable_data() : nullptr) != OK)
            call.fail_argument("cannot run the draws");
    }
    return py::make_tuple(max_t, cluster_threshold ? py::object(max_cluster) : py::none(),
                          tfce ? py::object(max_tfce) : py::none());
}

// The share of the draws' maxima that reach each observed value.
py::array_t<double> p_values(real_array observed, real_array maxima) {
    // At least one maximum is required, so each observed value has draws to be compared with. This
    // runs without a LibraryCall, so the interpreter lock stays held throughout.
    if (observed.ndim() != 1 || maxima.ndim() != 1 || maxima.shape(0) < 1)
        throw ArgumentError("p values take 1-D observed values and at least one maximum");
    py::array_t<double> p(observed.shape(0));
    permutation_p_values(observed.data(), (int64_t)observed.shape(0), maxima.data(),
                         (int64_t)maxima.shape(0), p.mutable_data());
    return p;
}

} // namespace

void register_inference(py::module_ &module) {
    module.def("permutation_observed", &observed, py::arg("data"), py::arg("design"),
               py::arg("contrast"), py::arg("kind"), py::arg("sizes"), py::arg("index"),
               py::arg("seed"), py::arg("exhaustive"), py::arg("two_sided"),
               py::arg("cluster_threshold"), py::arg("tfce"), py::arg("threads"));
    module.def("permutation_maxima", &maxima, py::arg("data"), py::arg("design"),
               py::arg("contrast"), py::arg("kind"), py::arg("sizes"), py::arg("index"),
               py::arg("seed"), py::arg("exhaustive"), py::arg("two_sided"),
               py::arg("cluster_threshold"), py::arg("tfce"), py::arg("threads"),
               py::arg("first"), py::arg("count"));
    module.def("permutation_p_values", &p_values, py::arg("observed"), py::arg("maxima"));
    // Exposed as ints for the kind argument.
    module.attr("SIGN_FLIPS") = (int)SIGN_FLIPS;
    module.attr("ROW_ORDERS") = (int)ROW_ORDERS;
}

} // namespace tarvex_python
