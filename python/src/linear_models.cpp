// The linear models of many voxels from Python: the first-level design from
// an events table, a design factorised and fitted to a series given as a
// NumPy array (time by voxel), and contrasts of the fit.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <dezava_vo.h>

#include "library_call.h"
#include "module_parts.h"

namespace tarvex_python {

namespace py = pybind11;

namespace {

// The design's columns as an n_rows x n_columns array.
py::array_t<double> design_array(const named_columns &design) {
    // The row count is taken from the first column, so each column is read as having that many
    // rows; with no names no column is touched and the result is a 0 x 0 array.
    const py::ssize_t p = (py::ssize_t)design.names.size();
    const py::ssize_t n = p == 0 ? 0 : (py::ssize_t)design.columns[0].size();
    // The array is row-major while the design is held column by column, so the loop transposes:
    // with 3 rows and 2 columns, columns[1][2] lands at x[2, 1].
    py::array_t<double> x({n, p});
    auto view = x.mutable_unchecked<2>();
    for (py::ssize_t c = 0; c < p; ++c)
        for (py::ssize_t i = 0; i < n; ++i)
            view(i, c) = design.columns[c][i];
    return x;
}

// (names, columns) of the first-level design.
py::tuple first_level_design(const std::string &events_text,
                             std::optional<std::vector<std::string>> confound_names,
                             std::optional<py::array_t<double, py::array::c_style | py::array::forcecast>> confounds,
                             int64_t n_volumes, double tr, const std::string &hrf, bool derivatives,
                             double high_pass) {
    design_options options;
    // Defaults are filled first and then only the HRF, derivatives and high-pass settings are
    // overwritten, so any other option keeps its library default.
    set_default_design_options(&options);
    // An unknown HRF name raises before the events text is parsed.
    if (!hrf_kind_of_name(hrf, &options.hrf))
        throw ArgumentError("hrf must be \"spm\" or \"glover\", not \"" + hrf + "\"");
    options.derivatives = derivatives;
    options.high_pass = high_pass;
    std::vector<design_event> events;
    // Library helpers return an empty string on success and the reason otherwise; that reason
    // becomes the text of the Python error.
    std::string why = parse_events_text(events_text, &events);
    if (!why.empty()) throw ArgumentError(why);
    named_columns table;
    // The confound table is built only when an array is given; its columns come from the array and
    // its names from confound_names as passed.
    if (confounds) {
        const auto view = confounds->unchecked<2>();
        table.names = *confound_names;
        // One vector per array column: a 100 x 6 array becomes 6 columns of 100 values each.
        table.columns.assign(view.shape(1), std::vector<double>(view.shape(0)));
        for (py::ssize_t c = 0; c < view.shape(1); ++c)
            for (py::ssize_t i = 0; i < view.shape(0); ++i)
                table.columns[c][i] = view(i, c);
    }
    named_columns design;
    // Without confounds a null table pointer is passed, not an empty table.
    why = make_first_level_design(events, confounds ? &table : nullptr, n_volumes, tr, options,
                                  &design);
    if (!why.empty()) throw ArgumentError(why);
    // The names and the array built from the same columns, so the names match the array's columns
    // in order.
    return py::make_tuple(design.names, design_array(design));
}

// Turns a row-major array and its names back into columns, the inverse of design_array, and
// formats them with columns_text; forcecast turns any numeric array into C-ordered doubles first.
std::string design_text(const std::vector<std::string> &names,
                        py::array_t<double, py::array::c_style | py::array::forcecast> x) {
    // unchecked<2> raises if x is not two-dimensional, so no separate check is made here.
    const auto view = x.unchecked<2>();
    named_columns table;
    table.names = names;
    table.columns.assign(view.shape(1), std::vector<double>(view.shape(0)));
    for (py::ssize_t c = 0; c < view.shape(1); ++c)
        for (py::ssize_t i = 0; i < view.shape(0); ++i)
            table.columns[c][i] = view(i, c);
    return columns_text(table);
}

// A design factorised and fitted to one series; contrasts asked of it later.
class LinearFit {
  public:
    // Every check runs before the design is factorised, so bad input fails early, and the fit
    // itself runs only after all arguments are known to be usable.
    LinearFit(py::array_t<double, py::array::c_style | py::array::forcecast> x,
              std::vector<std::string> names, py::array series, std::optional<py::array_t<uint8_t, py::array::c_style | py::array::forcecast>> mask,
              const std::string &noise, int threads)
        : names_(std::move(names)), threads_(threads) {
        // forcecast fixes the design's type and layout but not its number of dimensions, so that
        // is checked here.
        if (x.ndim() != 2) throw ArgumentError("the design must be a 2-D array");
        if ((size_t)x.shape(1) != names_.size())
            throw ArgumentError("the design has " + std::to_string(x.shape(1)) + " columns and " +
                                std::to_string(names_.size()) + " names");
        noise_model model;
        // Only "ols" and "ar1" are accepted; the name maps to the noise model given to fit_voxels.
        if (noise == "ols") model = NOISE_OLS;
        else if (noise == "ar1") model = NOISE_AR1;
        else throw ArgumentError("noise must be \"ar1\" or \"ols\", not \"" + noise + "\"");
        // Rows of the series are time points and must match the design's rows; its columns are
        // voxels.
        if (series.ndim() != 2 || series.shape(0) != x.shape(0))
            throw ArgumentError("the series must be a 2-D array of " + std::to_string(x.shape(0)) +
                                " rows, one per row of the design");
        // The series is not cast, so float32 and float64 are both taken as they are and is_double
        // tells the library which one it reads.
        const bool is_double = series.dtype().is(py::dtype::of<double>());
        if (!is_double && !series.dtype().is(py::dtype::of<float>()))
            throw ArgumentError("the series must be float32 or float64");
        // Only the raw pointer of the series is passed on, so a transposed or strided view is
        // refused rather than read in the wrong order.
        if (!(series.flags() & py::array::c_style))
            throw ArgumentError("the series must be C-contiguous");
        // The mask is optional but, when given, holds one entry per voxel, that is per series
        // column.
        if (mask && (mask->ndim() != 1 || mask->shape(0) != series.shape(1)))
            throw ArgumentError("the mask must hold one value per voxel");
        // The factorised design is kept in design_ and reused by every later contrast.
        const std::string why =
            factor_design(x.data(), x.shape(0), (int)x.shape(1), names_, &design_);
        if (!why.empty()) throw ArgumentError(why);
        // Built from the series' pointer, its type flag, its voxel count (given twice) and the
        // mask's pointer, or nullptr when there is no mask.
        voxel_series s{series.data(), is_double, (int64_t)series.shape(1),
                       (int64_t)series.shape(1), mask ? mask->data() : nullptr};
        // The interpreter lock is released for the fit; series and mask are arguments of this
        // call, so their buffers stay alive until it returns.
        py::gil_scoped_release release;
        fit_voxels(design_, s, model, threads_, &fits_);
    }

    // Parses a contrast expression against the column names into one weight per column, which can
    // then be passed to contrast.
    std::vector<double> weights(const std::string &expression) const {
        std::vector<double> w;
        const std::string why = parse_contrast(expression, names_, &w);
        if (!why.empty()) throw ArgumentError(why);
        return w;
    }

    py::dict contrast(const std::vector<double> &weights) const {
        // The weight count must equal the design's column count, and so the names' count.
        if (weights.size() != names_.size())
            throw ArgumentError("a contrast needs one weight per column (" +
                                std::to_string(names_.size()) + ")");
        contrast_maps maps;
        {
            // Only C++ data are used in this block, so the lock can be released while the contrast
            // is computed for each voxel.
            py::gil_scoped_release release;
            contrast_voxels(design_, fits_, weights, threads_, &maps);
        }
        py::dict out;
        // Each array is built from a size and pointer with no base object, so pybind11 copies the
        // values before the local maps are freed.
        out["effect"] = py::array_t<double>(maps.effect.size(), maps.effect.data());
        out["variance"] = py::array_t<double>(maps.variance.size(), maps.variance.data());
        out["t"] = py::array_t<double>(maps.t.size(), maps.t.data());
        out["z"] = py::array_t<double>(maps.z.size(), maps.z.data());
        return out;
    }

    // Copies the fitted coefficients as n_voxels x n_columns; each call makes a new array.
    py::array_t<double> betas() const {
        return py::array_t<double>({(py::ssize_t)fits_.n_voxels, (py::ssize_t)fits_.n_columns},
                                   fits_.betas.data());
    }
    py::array_t<double> sigma2() const {
        // sigma2 and rho are copied out the same way, as 1-D arrays of whatever length the fit
        // produced.
        return py::array_t<double>(fits_.sigma2.size(), fits_.sigma2.data());
    }
    py::array_t<double> rho() const { return py::array_t<double>(fits_.rho.size(), fits_.rho.data()); }
    // The degrees of freedom as the fit recorded them.
    double dof() const { return fits_.dof; }
    py::tuple ar1_table() const {
        // The rho and expected-value tables held by the factorised design, copied as two 1-D
        // arrays.
        return py::make_tuple(py::array_t<double>(design_.table_rho.size(), design_.table_rho.data()),
                              py::array_t<double>(design_.table_expected.size(),
                                                  design_.table_expected.data()));
    }

  private:
    // Kept to parse contrast expressions and to check weight counts.
    std::vector<std::string> names_;
    // The same thread count is used for the fit and for each contrast.
    int threads_;
    // Filled by factor_design in the constructor and read by every contrast.
    factored_design design_;
    // Filled once by fit_voxels; the accessors below only copy from it.
    voxel_fits fits_;
};

} // namespace

void register_linear_models(py::module_ &module) {
    module.def("first_level_design", &first_level_design, py::arg("events_text"),
               py::arg("confound_names"), py::arg("confounds"), py::arg("n_volumes"), py::arg("tr"),
               py::arg("hrf"), py::arg("derivatives"), py::arg("high_pass"));
    module.def("design_text", &design_text, py::arg("names"), py::arg("x"));
    // py::vectorize applies z_of_t element by element with NumPy broadcasting, so t and dof can be
    // scalars or arrays.
    module.def("z_of_t", py::vectorize(&z_of_t), py::arg("t"), py::arg("dof"));
    module.def("t_upper_p", py::vectorize(&t_upper_p), py::arg("t"), py::arg("dof"));
    // The HRF name is resolved on each call; an unknown name raises instead of evaluating.
    module.def("hrf_value", [](const std::string &hrf, double t) {
        hrf_kind kind;
        if (!hrf_kind_of_name(hrf, &kind)) throw ArgumentError("unknown hrf " + hrf);
        return hrf_value(kind, t);
    });
    // The template arguments repeat the constructor's parameter types, which pybind11 needs to
    // pick that constructor.
    py::class_<LinearFit>(module, "LinearFit")
        .def(py::init<py::array_t<double, py::array::c_style | py::array::forcecast>,
                      std::vector<std::string>, py::array,
                      std::optional<py::array_t<uint8_t, py::array::c_style | py::array::forcecast>>,
                      const std::string &, int>(),
             py::arg("x"), py::arg("names"), py::arg("series"), py::arg("mask"), py::arg("noise"),
             py::arg("threads"))
        .def("weights", &LinearFit::weights)
        .def("contrast", &LinearFit::contrast)
        .def("betas", &LinearFit::betas)
        .def("sigma2", &LinearFit::sigma2)
        .def("rho", &LinearFit::rho)
        .def("dof", &LinearFit::dof)
        .def("ar1_table", &LinearFit::ar1_table);
}

} // namespace tarvex_python
