// Tag point files, transform files, the tag-based fit and applying a
// transform to arrays of points.

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <zavpl.h>

#include "arrays.h"
#include "library_call.h"
#include "module_parts.h"

namespace tarvex_python {

namespace py = pybind11;

namespace {

// A general transform owned from Python.
class TransformHandle {
  public:
    // A new handle holds a value-initialized transform that is not yet filled.
    TransformHandle() = default;
    // Only a transform marked filled is deleted. A handle whose read, parse or fit failed before
    // mark_filled frees nothing.
    ~TransformHandle() {
        if (!filled_) return;
        LibraryCall call;
        delete_general_transform(&transform_);
    }
    TransformHandle(const TransformHandle &) = delete;
    TransformHandle &operator=(const TransformHandle &) = delete;

    // Callers fill the transform through this pointer and call mark_filled only after the library
    // reports success.
    General_transform *get() { return &transform_; }
    void mark_filled() { filled_ = true; }

  private:
    General_transform transform_{};
    bool filled_ = false;
};

// Any type outside these five cases gives "unknown".
const char *kind_name(Transform_types type) {
    switch (type) {
    case LINEAR:
        return "linear";
    case THIN_PLATE_SPLINE:
        return "thin_plate_spline";
    case USER_TRANSFORM:
        return "user";
    case CONCATENATED_TRANSFORM:
        return "concatenated";
    case GRID_TRANSFORM:
        return "grid";
    }
    return "unknown";
}

py::dict read_tags(const std::string &path) {
    int n_volumes = 0, n = 0;
    Real **tags1 = nullptr, **tags2 = nullptr, *weights = nullptr;
    int *structure_ids = nullptr, *patient_ids = nullptr;
    STRING *labels = nullptr;
    py::dict result;
    std::vector<double> first, second, weight;
    std::vector<int> structures, patients;
    std::vector<std::optional<std::string>> names;
    {
        LibraryCall call;
        Status status = input_tag_file(path.c_str(), &n_volumes, &n, &tags1, &tags2, &weights,
                                       &structure_ids, &patient_ids, &labels);
        // Each tag's coordinates are appended as three numbers, so first and second are flat lists
        // of triples.
        for (int i = 0; i < n; ++i) {
            first.insert(first.end(), tags1[i], tags1[i] + 3);
            // Second points exist only when the file holds two volumes, and points2 is None
            // otherwise.
            if (n_volumes == 2) second.insert(second.end(), tags2[i], tags2[i] + 3);
            weight.push_back(weights[i]);
            structures.push_back(structure_ids[i]);
            patients.push_back(patient_ids[i]);
            // A null label becomes None, so the labels list stays aligned with the points.
            names.push_back(labels[i] ? std::optional<std::string>(labels[i]) : std::nullopt);
        }
        // The library's arrays are freed before the status is checked, so they are released on
        // failure too.
        free_tag_points(n_volumes, n, tags1, tags2, weights, structure_ids, patient_ids, labels);
        if (status != OK) call.fail_reading(path, "cannot read tag file '" + path + "'", "tag");
    }
    // rows turns a flat list of triples into a copied (n, 3) array. For example, six numbers give
    // shape (2, 3).
    auto rows = [](const std::vector<double> &values) {
        py::array_t<double> array({py::ssize_t(values.size() / 3), py::ssize_t(3)});
        std::copy(values.begin(), values.end(), array.mutable_data());
        return array;
    };
    result["n_volumes"] = n_volumes;
    result["points"] = rows(first);
    result["points2"] = n_volumes == 2 ? py::object(rows(second)) : py::object(py::none());
    // array_t built from a size and a pointer with no base copies the data, so the local vectors
    // may go out of scope.
    result["weights"] = py::array_t<double>(py::ssize_t(weight.size()), weight.data());
    result["structure_ids"] = py::array_t<int>(py::ssize_t(structures.size()), structures.data());
    result["patient_ids"] = py::array_t<int>(py::ssize_t(patients.size()), patients.data());
    result["labels"] = names;
    return result;
}

// Row pointers into a C-contiguous (n, 3) array, as the tag functions take.
std::vector<Real *> row_pointers(py::array_t<double, py::array::c_style> &rows) {
    // Each pointer addresses the start of row i. The pointers stay valid only while rows lives.
    std::vector<Real *> pointers;
    for (py::ssize_t i = 0; i < rows.shape(0); ++i)
        pointers.push_back(rows.mutable_data(i, 0));
    return pointers;
}

void write_tags(const std::string &path, const py::object &point_rows,
                const py::object &point_rows2, const py::object &weight_values,
                const py::object &structure_values, const py::object &patient_values,
                std::optional<std::vector<std::string>> labels,
                std::optional<std::string> comments) {
    auto points = rows_of(point_rows, 3, "points");
    std::optional<py::array_t<double, py::array::c_style>> points2;
    if (!point_rows2.is_none()) points2 = rows_of(point_rows2, 3, "points2");
    auto weights = native_as<double>(weight_values, "weights");
    auto structure_ids = native_as<int>(structure_values, "structure_ids");
    auto patient_ids = native_as<int>(patient_values, "patient_ids");
    py::ssize_t n_tags = points.shape(0);
    // Every per-tag input must have exactly as many entries as points has rows, and labels must
    // too when given.
    if ((points2 && points2->shape(0) != n_tags) || weights.size() != n_tags ||
        structure_ids.size() != n_tags || patient_ids.size() != n_tags ||
        (labels && py::ssize_t(labels->size()) != n_tags))
        throw ArgumentError("every tag needs its points, weight, ids and label");
    auto first = row_pointers(points);
    std::vector<Real *> second;
    if (points2) second = row_pointers(*points2);
    std::vector<STRING> label_pointers;
    if (labels)
        for (auto &label : *labels)
            label_pointers.push_back(&label[0]);
    int n = int(first.size());
    LibraryCall call;
    Status status =
        output_tag_file(path.c_str(), comments ? comments->c_str() : nullptr, points2 ? 2 : 1, n,
                        n ? first.data() : nullptr, points2 && n ? second.data() : nullptr,
                        weights.mutable_data(), structure_ids.mutable_data(),
                        patient_ids.mutable_data(), labels ? label_pointers.data() : nullptr);
    if (status != OK) call.fail_writing(path, "cannot write tag file '" + path + "'");
}

std::unique_ptr<TransformHandle> read_transform(const std::string &path) {
    auto handle = std::make_unique<TransformHandle>();
    LibraryCall call;
    FILE *file = nullptr;
    // open_file_with_default_suffix receives "xfm" as the default suffix for both reading and
    // writing.
    if (open_file_with_default_suffix(path.c_str(), "xfm", READ_FILE, ASCII_FORMAT, &file) != OK)
        call.fail_reading(path, "cannot open transform file '" + path + "'", "xfm");
    Status status = input_transform(file, path.c_str(), handle->get());
    // The file is closed before the status is checked, so it is closed on failure too.
    close_file(file);
    if (status != OK) call.fail_reading(path, "cannot read transform file '" + path + "'", "xfm");
    // The handle is marked filled only after a successful read.
    handle->mark_filled();
    return handle;
}

void write_transform(const std::string &path, TransformHandle &handle,
                     std::optional<std::string> comments) {
    LibraryCall call;
    FILE *file = nullptr;
    if (open_file_with_default_suffix(path.c_str(), "xfm", WRITE_FILE, ASCII_FORMAT, &file) != OK)
        call.fail_writing(path, "cannot create transform file '" + path + "'");
    Status status = output_transform(file, path.c_str(), nullptr,
                                     comments ? comments->c_str() : nullptr, handle.get());
    // A failed close also counts as a write failure.
    if (close_file(file) != OK) status = ERROR;
    if (status != OK) call.fail_writing(path, "cannot write transform file '" + path + "'");
}

std::unique_ptr<TransformHandle> linear_transform(const py::object &values) {
    auto matrix = native_as<double>(values, "the matrix");
    // The matrix must be exactly 4 by 4, and it is read in row-major order through matrix.at.
    if (matrix.ndim() != 2 || matrix.shape(0) != 4 || matrix.shape(1) != 4)
        throw ArgumentError("a linear transform is a 4 by 4 matrix");
    Transform linear;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            Transform_elem(linear, i, j) = matrix.at(i, j);
    auto handle = std::make_unique<TransformHandle>();
    LibraryCall call;
    Transform inverse;
    // The inverse is computed only to reject a singular matrix and is then discarded.
    if (!compute_transform_inverse(&linear, &inverse)) call.fail_argument("the matrix is singular");
    create_linear_transform(handle->get(), &linear);
    handle->mark_filled();
    return handle;
}

// src and dst must both be (n, 3) with the same n. kind is cast to Trans_type as given.
std::unique_ptr<TransformHandle> fit_transform(const py::object &source, const py::object &target,
                                               int kind) {
    auto from = rows_of(source, 3, "src");
    auto to = rows_of(target, 3, "dst");
    if (from.shape(0) != to.shape(0))
        throw ArgumentError("src and dst must hold the same number of points");
    auto from_rows = row_pointers(from), to_rows = row_pointers(to);
    auto handle = std::make_unique<TransformHandle>();
    LibraryCall call;
    if (compute_transform_from_tags(int(from_rows.size()), from_rows.data(), to_rows.data(),
                                    Trans_type(kind), handle->get()) != OK)
        call.fail_argument("cannot fit a transform to these points");
    handle->mark_filled();
    return handle;
}

// inverse chooses general_inverse_transform_point over general_transform_point for every row. The
// output has the input's shape, (n, 3).
py::array apply(TransformHandle &handle, const py::object &points, bool inverse) {
    auto in = rows_of(points, 3, "points");
    py::ssize_t n = in.shape(0);
    py::array_t<double> out({n, py::ssize_t(3)});
    const double *p = in.data();
    double *q = out.mutable_data();
    {
        LibraryCall call;
        for (py::ssize_t i = 0; i < n; ++i) {
            if (inverse)
                general_inverse_transform_point(handle.get(), p[3 * i], p[3 * i + 1], p[3 * i + 2],
                                                &q[3 * i], &q[3 * i + 1], &q[3 * i + 2]);
            else
                general_transform_point(handle.get(), p[3 * i], p[3 * i + 1], p[3 * i + 2],
                                        &q[3 * i], &q[3 * i + 1], &q[3 * i + 2]);
        }
    }
    return out;
}

py::object matrix_of(TransformHandle &handle) {
    General_transform *transform = handle.get();
    // A transform of any kind but linear gives None rather than a matrix.
    if (get_transform_type(transform) != LINEAR) return py::none();
    py::array_t<double> matrix({4, 4});
    double *m = matrix.mutable_data();
    {
        LibraryCall call;
        const Transform *linear = get_linear_transform_ptr(transform);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                m[4 * i + j] = Transform_elem(*linear, i, j);
    }
    // The matrix is moved into the returned py::object.
    return std::move(matrix);
}

} // namespace

// The handle takes over the transform by copying the struct, and the caller's copy is reset to a
// value-initialized transform. Only the handle then holds the transform's parts.
py::object transform_handle_taking(General_transform *transform) {
    auto handle = std::make_unique<TransformHandle>();
    *handle->get() = *transform;
    *transform = General_transform{};
    handle->mark_filled();
    return py::cast(std::move(handle));
}

// The cast throws pybind11's cast error for anything but a TransformHandle. The pointer is valid
// only while that Python object lives.
General_transform *general_transform_of(py::handle transform_handle) {
    return transform_handle.cast<TransformHandle &>().get();
}

void register_tags_and_transforms(py::module_ &module) {
    // kind is read-only and recomputed from the transform's type on each access.
    py::class_<TransformHandle>(module, "TransformHandle")
        .def_property_readonly(
            "kind", [](TransformHandle &h) { return kind_name(get_transform_type(h.get())); })
        .def("matrix", &matrix_of)
        .def("apply", &apply, py::arg("points"), py::arg("inverse"));
    module.def("read_tags", &read_tags, py::arg("path"));
    module.def("write_tags", &write_tags, py::arg("path"), py::arg("points"), py::arg("points2"),
               py::arg("weights"), py::arg("structure_ids"), py::arg("patient_ids"),
               py::arg("labels"), py::arg("comments"));
    module.def("read_transform", &read_transform, py::arg("path"));
    module.def("write_transform", &write_transform, py::arg("path"), py::arg("handle"),
               py::arg("comments"));
    module.def("linear_transform", &linear_transform, py::arg("matrix"));
    module.def("fit_transform", &fit_transform, py::arg("src"), py::arg("dst"), py::arg("kind"));
}

} // namespace tarvex_python
