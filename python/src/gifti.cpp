// GIFTI files read and written through the mesh library: the surface, the
// values per vertex and the label table as arrays and plain Python values.

#include <cstring>
#include <string>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <zavmeshio.h>

#include "library_call.h"
#include "module_parts.h"

namespace tarvex_python {

namespace py = pybind11;

namespace {

// Builds a C-ordered rows x columns NumPy array and copies values into it byte for byte. The
// caller must make rows * columns equal values.size(), because the copy length comes from the
// vector and not from the shape. An empty vector skips the copy, so its data() is never handed to
// memcpy.
template <typename T>
py::array_t<T> array_of(const std::vector<T> &values, py::ssize_t rows, py::ssize_t columns) {
    py::array_t<T> array(std::vector<py::ssize_t>{rows, columns});
    if (!values.empty()) memcpy(array.mutable_data(), values.data(), values.size() * sizeof(T));
    return array;
}

// Builds the dict that read_gifti returns. Every key is always present: the optional ones start as
// None and are replaced only when the file carries that part, so Python code can index any key
// without checking first.
py::dict record_of(const gifti_file_struct &gifti) {
    py::dict r;
    r["points"] = py::none();
    r["triangles"] = py::none();
    r["space"] = py::none();
    if (gifti.has_surface) {
        // The library stores points and triangles as flat triples, so the row count is the size
        // over 3. For example, 30 floats become a (10, 3) array.
        r["points"] = array_of(gifti.points, py::ssize_t(gifti.points.size() / 3), 3);
        r["triangles"] = array_of(gifti.triangles, py::ssize_t(gifti.triangles.size() / 3), 3);
    }
    if (gifti.has_space) {
        py::array_t<double> matrix(std::vector<py::ssize_t>{4, 4});
        // The copy length is the library matrix's own size, which fills the 4 x 4 array in C
        // order, row after row.
        memcpy(matrix.mutable_data(), gifti.space.matrix, sizeof gifti.space.matrix);
        r["space"] = py::make_tuple(gifti.space.data_space, gifti.space.transformed_space, matrix);
    }
    // Map after map in the library; one column per map here.
    const py::ssize_t n = py::ssize_t(gifti.n_vertices), k = gifti.n_maps();
    // Shape (k, n) matches the library's layout of one map after another. Transposing gives (n, k)
    // as a view with no second copy. For example, 2 maps of 5 vertices stored as 10 doubles read
    // back as a (5, 2) array.
    py::array_t<double> values(std::vector<py::ssize_t>{k, n});
    if (!gifti.values.empty())
        memcpy(values.mutable_data(), gifti.values.data(), gifti.values.size() * sizeof(double));
    // With no maps this key is None rather than an empty (n, 0) array.
    r["values"] = k > 0 ? py::object(values.attr("T")) : py::object(py::none());
    r["intents"] = gifti.intents;
    r["value_type"] = gifti.value_type;
    py::list labels;
    for (const gifti_label_struct &label : gifti.labels) {
        py::object rgba = py::none();
        // The colour is one packed word with the first channel in the top byte and the last in the
        // low byte. For example, 0xFF000080 gives (255, 0, 0, 128).
        if (label.has_colour)
            rgba = py::make_tuple((label.colour >> 24) & 0xFF, (label.colour >> 16) & 0xFF,
                                  (label.colour >> 8) & 0xFF, label.colour & 0xFF);
        labels.append(py::make_tuple(label.key, label.name, rgba));
    }
    r["labels"] = labels;
    return r;
}

// The library work sits in an inner block so that the library lock is released and the interpreter
// lock regained before record_of builds Python objects. A name that cannot be expanded counts as a
// read failure. fail_reading then raises OSError when the file cannot be opened, or ValueError
// when its content is wrong.
py::dict read_gifti(const std::string &path) {
    gifti_file_struct gifti;
    {
        LibraryCall call;
        STRING expanded = expand_filename(path.c_str());
        Status status = expanded != nullptr ? input_gifti_file(expanded, &gifti) : ERROR;
        delete_string(expanded);
        if (status != OK) call.fail_reading(path, "cannot read the GIFTI file '" + path + "'");
    }
    return record_of(gifti);
}

// points (n, 3) float32 and triangles (m, 3) int32, or both None; values
// (k, n) float64, a map per row, or None; labels as (key, name, rgba or
// None); space as (data space, transformed space, 4 x 4 matrix) or None.
void write_gifti(const std::string &path, const py::object &points, const py::object &triangles,
                 const py::object &values, const std::vector<std::string> &intents,
                 const std::string &value_type, const py::list &labels, const py::object &space) {
    gifti_file_struct gifti;
    if (!points.is_none()) {
        // forcecast converts any numeric dtype to float32 or int32, and c_style makes the data
        // contiguous, so the flat assign reads rows in order. triangles is converted only when
        // points is given.
        auto p = points.cast<py::array_t<float, py::array::c_style | py::array::forcecast>>();
        auto t = triangles.cast<py::array_t<int, py::array::c_style | py::array::forcecast>>();
        gifti.has_surface = true;
        gifti.points.assign(p.data(), p.data() + p.size());
        gifti.triangles.assign(t.data(), t.data() + t.size());
        // The vertex count comes from the point rows. When values are given, their second axis
        // overrides it.
        gifti.n_vertices = int64_t(p.size() / 3);
    }
    if (!values.is_none()) {
        auto v = values.cast<py::array_t<double, py::array::c_style | py::array::forcecast>>();
        if (v.ndim() != 2) throw ArgumentError("values must be (maps, vertices)");
        gifti.n_vertices = int64_t(v.shape(1));
        gifti.values.assign(v.data(), v.data() + v.size());
        // intents are kept only together with values.
        gifti.intents = intents;
    }
    gifti.value_type = value_type;
    for (auto item : labels) {
        auto entry = item.cast<py::tuple>();
        gifti_label_struct label;
        label.key = entry[0].cast<int>();
        label.name = entry[1].cast<std::string>();
        if (!entry[2].is_none()) {
            auto rgba = entry[2].cast<std::vector<unsigned>>();
            if (rgba.size() != 4) throw ArgumentError("a label's colour is four bytes");
            label.has_colour = true;
            // The four channels are packed with the first in the top byte, the inverse of the
            // unpacking in record_of.
            label.colour = Colour(rgba[0] << 24 | rgba[1] << 16 | rgba[2] << 8 | rgba[3]);
        }
        gifti.labels.push_back(label);
    }
    if (!space.is_none()) {
        auto entry = space.cast<py::tuple>();
        auto matrix =
            entry[2].cast<py::array_t<double, py::array::c_style | py::array::forcecast>>();
        // The check counts 16 elements and not the shape, so any 16-element array is read in C
        // order as the 4 x 4 matrix.
        if (matrix.size() != 16) throw ArgumentError("a coordinate system's matrix is 4 x 4");
        gifti.has_space = true;
        gifti.space.data_space = entry[0].cast<std::string>();
        gifti.space.transformed_space = entry[1].cast<std::string>();
        memcpy(gifti.space.matrix, matrix.data(), sizeof gifti.space.matrix);
    }
    // The LibraryCall is made only here, after every Python cast, because those casts need the
    // interpreter lock that LibraryCall releases.
    LibraryCall call;
    if (output_gifti_file(path.c_str(), gifti) != OK)
        call.fail_writing(path, "cannot write the GIFTI file '" + path + "'");
}

} // namespace

// Exposes both functions with keyword names matching their parameters. None of write_gifti's
// arguments has a default.
void register_gifti(py::module_ &module) {
    module.def("read_gifti", &read_gifti, py::arg("path"));
    module.def("write_gifti", &write_gifti, py::arg("path"), py::arg("points"),
               py::arg("triangles"), py::arg("values"), py::arg("intents"), py::arg("value_type"),
               py::arg("labels"), py::arg("space"));
}

} // namespace tarvex_python
